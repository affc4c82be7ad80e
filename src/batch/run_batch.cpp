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
#include "batch/parallel_tables.h"
#include "batch/console_chunks.h"
#include "batch/console_load.h"
#include "batch/console_writer.h"
#include "batch/deferred_errors.h"
#include "common/exception.h"
#include "common/file_names.h"
#include "common/host_codepage.h"
#include "encoding/codec_aliases.h"
#include "export/export_paths.h"
#include "export/grid_export.h"
#include "loading/memory_table.h"
#include "loading/table_code_page.h"
#include "loading/table_load.h"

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
CodecKind sourceCodecOf(const BatchOptions& options, TableKind kind, const std::string& tablePath) {
    if (options.sourceCodec != CodecKind::None) return options.sourceCodec;
    if (!options.detectCodePages) return CodecKind::None;
    try {
        return findTableCodePage(kind, tablePath, localeDefaultCodecKind()).detectedKind();
    } catch (...) {
        return CodecKind::None;
    }
}

// How a batch reads a table's text: from the codec of sourceCodecOf into UTF-8 for the data
// formats, which carry every character, and into the host's page for the display formats,
// which are written in it.
TextConversion batchConversion(const BatchOptions& options, TableKind kind, const std::string& tablePath) {
    const bool dataFormat = formatInfo(options.outputFormat).kind == FormatKind::Data;
    const CodecKind destination = dataFormat ? CodecKind::Utf8 : systemDefaultCodecKind();
    const CodecKind source = sourceCodecOf(options, kind, tablePath);
    return {source, destination, kBatchDecodingAction, kBatchEncodingAction, kBatchReplacement, kBatchReplacement};
}

GridExportSettings exportSettings(const ExportFormatInfo& format, const std::string& tablePath) {
    GridExportSettings settings;
    settings.saveAll = true;
    settings.extension = std::string(format.extensionArgument);
    settings.tableName = fileTitle(tablePath);
    settings.textCodePage = hostAnsiCodePage();
    return settings;
}

void reportExportError(ConsoleWriter& console, const std::string& tablePath) {
    // The console shows the table; the log keeps the reason.
    processContext().reportCurrent(
        ExceptionSender::of(batch_messages::kConsoleSender, batch_messages::kExportTableSenderName));
    console.msg(tablePath + std::string(batch_messages::kExportError), "error", true);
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

// Loads a table with the console load; throws whatever the reader or the preparation raises.
std::unique_ptr<MemoryTable> loadTable(ConsoleWriter& console, TableKind kind, const std::string& tablePath,
                                       const BatchOptions& options, LoadProblems& problems) {
    auto memTable = std::make_unique<MemoryTable>();
    LoadRequest request = prepareLoad(kind, tablePath, *memTable);
    request.conversion = batchConversion(options, kind, tablePath);
    ConsoleLoad load(std::move(request), options.quiet, console.driver());
    load.run();
    problems = load.problems();
    return memTable;
}

// One table loaded whole, then exported. Everything made for it is released on return.
void convertWhole(ConsoleWriter& console, const std::string& tablePath, TableKind kind,
                  const std::string& outputPath, const BatchOptions& options) {
    std::unique_ptr<MemoryTable> memTable;
    LoadProblems problems;
    try {
        memTable = loadTable(console, kind, tablePath, options, problems);
    } catch (...) {
        console.msg(tablePath + std::string(batch_messages::kUnsupportedDatabaseFile), "error", true);
        return;
    }
    console.msg(batch_messages::kLoadingDone, "complete", true);
    reportLoadProblems(console, problems);
    exportTable(console, *memTable, options.outputFormat, tablePath, outputPath);
    closeTable(console);
}

// One table read and exported a chunk of records at a time, with the console lines and log
// entries of convertWhole: the lines that follow the load are shown when the load proper
// ends, and what the export reports is passed on after the load's errors. Returns false,
// having shown and reported nothing, when the table is to be converted whole instead (chunks
// are turned off, or reading it failed before the load proper).
bool convertInChunks(ConsoleWriter& console, const std::string& tablePath, TableKind kind,
                     const std::string& outputPath, const BatchOptions& options) {
    const ExportFormatInfo& format = formatInfo(options.outputFormat);
    if (options.chunkRecords == 0) return false;
    std::unique_ptr<ConsoleTableChunks> chunks;
    try {
        ChunkedLoadSetup setup{kind, tablePath, batchConversion(options, kind, tablePath), options.chunkRecords,
                               options.quiet, surveyParts(options)};
        chunks = std::make_unique<ConsoleTableChunks>(std::move(setup), console.driver());
    } catch (...) {
        return false;
    }
    const std::string target = exportTargetName(options.outputFormat, tablePath, outputPath);
    chunks->onLoaded = [&] {
        console.msg(batch_messages::kLoadingDone, "complete", true);
        reportLoadProblems(console, chunks->problems());
        console.msg(target, "info", true);
    };
    DeferredErrors exportErrors;
    std::exception_ptr exportFailure;
    try {
        try {
            exportChunkedTable(format.format, target, *chunks, exportSettings(format, tablePath), exportErrors);
        } catch (const ChunkedLoadFailure&) {
            throw;
        } catch (...) {
            exportFailure = std::current_exception();
        }
        // An export that failed before reading the records (or needed none) still follows the load.
        if (!chunks->loadStarted()) chunks->loadChunks([](const MemoryTable&, std::size_t) {});
    } catch (const ChunkedLoadFailure& failure) {
        if (!failure.shown) return false;
        console.msg(tablePath + std::string(batch_messages::kUnsupportedDatabaseFile), "error", true);
        return true;
    }
    exportErrors.replayTo(ErrorSink::current());
    if (exportFailure) {
        try {
            std::rethrow_exception(exportFailure);
        } catch (...) {
            reportExportError(console, tablePath);
        }
    }
    closeTable(console);
    return true;
}

// One table: load it, export it, report.
void convertTable(ConsoleWriter& console, const std::string& tablePath, const std::string& outputPath,
                  const BatchOptions& options) {
    const std::optional<TableKind> kind = tableKindOf(tablePath);
    if (!kind) return;
    if (convertInChunks(console, tablePath, *kind, outputPath, options)) return;
    convertWhole(console, tablePath, *kind, outputPath, options);
}

}  // namespace

std::vector<std::string> listInputTables(const std::string& inputPath) {
    if (inputPath.empty()) return {};
    std::error_code ec;
    const fs::file_status status = fs::status(inputPath, ec);
    if (fs::is_directory(status)) {
        std::string directory = inputPath;
        if (directory.back() != '/') directory += '/';
        std::vector<FoundFile> found;
        findFiles(found, directory + "*.dbf", kAttrArchive);
        findFiles(found, directory + "*.db", kAttrArchive);
        std::vector<std::string> tables;
        for (const FoundFile& file : found) tables.push_back(file.path);
        return tables;
    }
    if (fs::exists(status)) return {inputPath};
    return {};
}

std::string exportTargetName(const std::string& outputFormat, const std::string& tablePath,
                             const std::string& outputPath) {
    std::error_code ec;
    if (!fs::is_directory(outputPath, ec)) return outputPath;
    std::string target = outputPath;
    if (target.back() != '/') target += '/';
    return target + changeFileExt(extractFileName(tablePath), formatInfo(outputFormat).fileExtension);
}

void exportTable(ConsoleWriter& console, const MemoryTable& memTable, const std::string& outputFormat,
                 const std::string& tablePath, const std::string& outputPath) {
    const ExportFormatInfo& format = formatInfo(outputFormat);
    const std::string target = exportTargetName(outputFormat, tablePath, outputPath);
    try {
        const GridExportSettings settings = exportSettings(format, tablePath);
        GridView view(memTable);
        view.textCodePage = settings.textCodePage;
        console.msg(target, "info", true);
        exportGridView(format.format, target, &view, settings);
    } catch (...) {
        reportExportError(console, tablePath);
    }
}

bool runBatch(ConsoleWriter& console, const BatchOptions& options) {
    const std::vector<std::string> tables = listInputTables(options.inputPath);
    if (tables.empty()) return false;
    // Without an output path the tables are written beside the first one.
    // (Built in one expression: assigning "." afterwards trips a false -Wrestrict in GCC 12.)
    const std::string given = options.outputPath.empty() ? extractFileDir(tables.front()) : options.outputPath;
    const std::string output = given.empty() ? std::string(".") : given;
    const std::string& format = options.outputFormat;
    console.msg(std::string(batch_messages::kExportFormatPrefix) + format, "nocategory", true, colour::yellow);
    const TableJob job = [&](ConsoleWriter& tableConsole, const std::string& table) {
        tableConsole.msg(table, "info", true);
        convertTable(tableConsole, table, output, options);
    };
    if (options.jobs <= 1 || tables.size() < 2) {
        for (const std::string& table : tables) job(console, table);
    } else {
        // Tables that would write the same file (a.db and a.dbf, say) stay in input order.
        std::vector<std::string> targets;
        for (const std::string& table : tables) targets.push_back(exportTargetName(format, table, output));
        runTablesInParallel(console, tables, groupByKey(targets), options.jobs, job);
    }
    console.footer();
    return true;
}

}  // namespace korvane
