#include "batch/run_batch.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "app/find_files.h"
#include "app/process_context.h"
#include "batch/batch_messages.h"
#include "batch/console_chunks.h"
#include "batch/console_load.h"
#include "batch/console_writer.h"
#include "batch/deferred_errors.h"
#include "batch/input_tables.h"
#include "batch/table_messages.h"
#include "batch/table_report.h"
#include "common/exception.h"
#include "common/file_names.h"
#include "common/host_codepage.h"
#include "encoding/codec_aliases.h"
#include "export/export_paths.h"
#include "export/export_messages.h"
#include "export/grid_export.h"
#include "export/table_writer.h"
#include "loading/memory_table.h"
#include "loading/table_code_page.h"
#include "loading/table_reader.h"

namespace korvane {
namespace fs = std::filesystem;
namespace {

// Conversions in a batch never stop at a character: a byte the source cannot decode stands
// for the character of its number, and a character the destination lacks becomes "?" (taken
// as it is, only its low byte would be left: another character, or a control code). Codecs
// convert only a table read with -s or --detect.
constexpr CodecErrorAction kBatchDecodingAction = CodecErrorAction::Ignore;
constexpr CodecErrorAction kBatchEncodingAction = CodecErrorAction::Replace;
constexpr char kBatchReplacement = '?';

std::size_t surveyParts(const BatchOptions& options) {
    if (options.surveyParts != 0) return options.surveyParts;
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::min(cores, BatchOptions::kMaxSurveyParts);
}

const ExportFormatInfo& formatInfo(const std::string& outputFormat) {
    const ExportFormatInfo* info = findExportFormat(outputFormat);
    return info ? *info : exportFormatInfo(ExportFormat::Text);
}

// The codec a table's text is read with: the one chosen for every table, the one detected
// for a table that names none, or none: the table's own code page. A detection that fails
// leaves none: the load then meets the same failure and reports it.
CodecKind sourceCodecOf(const BatchOptions& options, const std::string& tablePath) {
    if (options.sourceCodec != CodecKind::None) return options.sourceCodec;
    if (!options.detectCodePages) return CodecKind::None;
    try {
        return findTableCodePage(tablePath, localeDefaultCodecKind()).detectedKind();
    } catch (...) {
        return CodecKind::None;
    }
}

// How a batch reads a table's text: from the codec of sourceCodecOf into UTF-8 for the data
// formats, which carry every character, and into the host's page for the display formats,
// which are written in it.
TextConversion batchConversion(const BatchOptions& options, const std::string& tablePath) {
    const bool dataFormat = formatInfo(options.outputFormat).kind == FormatKind::Data;
    const CodecKind destination = dataFormat ? CodecKind::Utf8 : systemDefaultCodecKind();
    const CodecKind source = sourceCodecOf(options, tablePath);
    return {source, destination, kBatchDecodingAction, kBatchEncodingAction, kBatchReplacement, kBatchReplacement};
}

GridExportSettings exportSettings(const ExportFormatInfo& format, const std::string& tablePath,
                                  const BatchOptions& options) {
    GridExportSettings settings;
    settings.saveAll = true;
    settings.extension = std::string(format.extensionArgument);
    settings.tableName = fileTitle(tablePath);
    settings.textCodePage = hostAnsiCodePage();
    settings.pgsql = options.pgsql;
    return settings;
}

// For use inside a catch block.
void reportExportError(ConsoleWriter& console, const std::string& tablePath, const std::string& target,
                       TableReport& report) {
    // The log keeps the reason, the console shows it too.
    processContext().reportCurrent(
        ExceptionSender::of(batch_messages::kConsoleSender, batch_messages::kExportTableSenderName));
    showExportFailure(console, tablePath, target, report, currentExceptionMessage());
}

void closeTable(ConsoleWriter& console) {
    console.msg(batch_messages::kExportDone, "nocategory", true, colour::yellow);
    console.msg("", "default", true);
}

// What a load met, said once after "loading done" (a file cut short says so in its progress
// line). Returns whether it met anything.
bool reportLoadProblems(ConsoleWriter& console, const LoadProblems& problems) {
    if (const std::optional<UnreadableFile>& file = problems.lostCompanion) {
        console.msg(format(batch_messages::kCompanionUnreadable, file->path.c_str(), file->reason.c_str()), "error", true);
    }
    return problems.any();
}

// Reads a whole table with the console load; throws whatever the reader raises.
std::unique_ptr<MemoryTable> loadTable(ConsoleWriter& console, const std::string& tablePath,
                                       const BatchOptions& options, TableReport& report, LoadProblems& problems) {
    ConsoleLoad load(options.quiet, console.driver());
    ReadOptions readOptions;
    readOptions.conversion = batchConversion(options, tablePath);
    readOptions.hostPages = hostCodePages();
    readOptions.batchRecords = 0;
    readOptions.errors = &report;
    readOptions.includeDeleted = options.includeDeleted;
    readOptions.observer = &load;
    const std::unique_ptr<TableReader> reader = openTable(tablePath, readOptions);
    auto memTable = std::make_unique<MemoryTable>();
    reader->prepareBatch(*memTable);
    auto whole = std::make_unique<MemoryTable>();
    reader->prepareBatch(*whole);
    load.run(*reader, *memTable, [&](MemoryTable& batch) { whole->takeRecordsFrom(batch); });
    problems = load.problems();
    return whole;
}

// One table loaded whole, then exported. Everything made for it is released on return.
void convertWhole(ConsoleWriter& console, const std::string& tablePath,
                  const ExportTarget& target, const BatchOptions& options, TableReport& report) {
    std::unique_ptr<MemoryTable> memTable;
    LoadProblems problems;
    try {
        memTable = loadTable(console, tablePath, options, report, problems);
    } catch (...) {
        showRefusal(console, tablePath, report, currentExceptionMessage());
        return;
    }
    report.setRecords(memTable->recordCount());
    console.msg(batch_messages::kLoadingDone, "complete", true);
    if (reportLoadProblems(console, problems)) report.markLoadProblem();
    exportTable(console, *memTable, options, tablePath, target, report);
    closeTable(console);
}

// The export of a table read in chunks: the writer takes the chunks of the load proper, which
// runs to its end even when the writer fails (so the progress line and the load's errors are
// those of the whole table). Returns the writer's failure and counts the records the load
// handed over; raises the chunks' ChunkedLoadFailure.
std::exception_ptr writeChunks(const ExportFormatInfo& format, const ExportTarget& target,
                               const ConsoleTableChunks& chunks, const GridExportSettings& settings,
                               ErrorSink& errors, std::uint64_t& records) {
    const GridView firstView(chunks.firstRecords(), kStandardViewName, settings.textCodePage);
    const ExportWarning warn = [&errors, sender = ExceptionSender::of(export_messages::kGridViewSender,
                                                                      firstView.name)](const std::string& message) {
        errors.report(sender, ExportError(message));
    };
    const std::string file = applyExtensionArgument(target.file, settings.extension);
    const std::unique_ptr<TableWriter> writer =
        target.writer ? target.writer({file, settings, warn}) : makeTableWriter(format, {file, settings, warn});
    std::exception_ptr failure;
    try {
        writer->begin({firstView, &chunks});
    } catch (const ChunkedLoadFailure&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        chunks.loadChunks([&](const MemoryTable& chunk, std::size_t firstOrdinal) {
            records += chunk.recordCount();
            if (!failure) writer->write({chunk, nullptr, firstOrdinal});
        });
        if (!failure) writer->finish();
    } catch (const ChunkedLoadFailure&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    return failure;
}

// One table read and exported a chunk of records at a time, with the console lines and log
// entries of convertWhole: the lines that follow the load are shown when the load proper
// ends, and what the export reports is passed on after the load's errors. Returns false,
// having shown and reported nothing, when the table is to be converted whole instead (chunks
// are turned off, or reading it failed before the load proper).
bool convertInChunks(ConsoleWriter& console, const std::string& tablePath,
                     const ExportTarget& target, const BatchOptions& options, TableReport& report) {
    const ExportFormatInfo& format = formatInfo(options.outputFormat);
    if (options.chunkRecords == 0) return false;
    std::unique_ptr<ConsoleTableChunks> chunks;
    try {
        ChunkedLoadSetup setup{tablePath,           batchConversion(options, tablePath),
                               hostCodePages(),     options.chunkRecords,
                               options.quiet,       surveyParts(options),
                               &report,             options.includeDeleted};
        chunks = std::make_unique<ConsoleTableChunks>(std::move(setup), console.driver());
    } catch (...) {
        return false;
    }
    chunks->onLoaded = [&] {
        console.msg(batch_messages::kLoadingDone, "complete", true);
        if (reportLoadProblems(console, chunks->problems())) report.markLoadProblem();
        console.msg(target.shown, "info", true);
    };
    std::uint64_t records = 0;
    DeferredErrors exportErrors;
    std::exception_ptr exportFailure;
    try {
        exportFailure =
            writeChunks(format, target, *chunks, exportSettings(format, tablePath, options), exportErrors, records);
    } catch (const ChunkedLoadFailure& failure) {
        if (!failure.shown) return false;
        showRefusal(console, tablePath, report, failure.what());
        return true;
    }
    report.setRecords(records);
    exportErrors.replayTo(report);
    if (exportFailure) {
        try {
            std::rethrow_exception(exportFailure);
        } catch (...) {
            reportExportError(console, tablePath, target.file, report);
        }
    }
    closeTable(console);
    return true;
}

}  // namespace

std::vector<std::string> listInputTables(const std::string& inputPath) {
    std::vector<std::string> paths;
    for (InputTable& table : listInputs({inputPath}, false).tables) paths.push_back(std::move(table.path));
    return paths;
}

std::string exportTargetName(const std::string& outputFormat, const std::string& tablePath,
                             const std::string& outputPath) {
    std::error_code ec;
    if (!fs::is_directory(outputPath, ec)) return outputPath;
    std::string target = outputPath;
    if (target.back() != '/') target += '/';
    return target + changeFileExt(extractFileName(tablePath), formatInfo(outputFormat).fileExtension);
}

void exportTable(ConsoleWriter& console, const MemoryTable& memTable, const BatchOptions& options,
                 const std::string& tablePath, const ExportTarget& target, TableReport& report) {
    const ExportFormatInfo& format = formatInfo(options.outputFormat);
    try {
        const GridExportSettings settings = exportSettings(format, tablePath, options);
        const GridView view(memTable, kStandardViewName, settings.textCodePage);
        console.msg(target.shown, "info", true);
        exportGridView(format.format, target.file, &view, settings, report, target.writer);
    } catch (...) {
        reportExportError(console, tablePath, target.file, report);
    }
}

void convertTable(ConsoleWriter& console, const std::string& tablePath, const ExportTarget& target,
                  const BatchOptions& options, TableReport& report) {
    if (const std::optional<std::string> refusal = inputRefusal(tablePath)) {
        showRefusal(console, tablePath, report, *refusal);
        return;
    }
    if (!convertInChunks(console, tablePath, target, options, report))
        convertWhole(console, tablePath, target, options, report);
    // What the load met was told as it met it; the errors logged on the way are told here.
    if (report.problems() > 0) showProblems(console, tablePath, report);
}

}  // namespace korvane
