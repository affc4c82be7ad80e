/*
 * Decides how a batch runs and carries it out. Both public functions end in runBatchOf, which
 * branches off early for a check or a single database and otherwise gives each table a target,
 * converts it and adds up the reports. Tables, targets and reports share one index, so a job needs
 * only that number and writes to no other table's report. Input and usage errors are returned
 * before the first line is printed, and the staging folders are prepared before any table is
 * converted.
 */
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>

#include "batch/archive_batch.h"
#include "batch/batch_check.h"
#include "batch/batch_messages.h"
#include "batch/batch_summary.h"
#include "batch/console_writer.h"
#include "batch/database_output.h"
#include "batch/export_targets.h"
#include "batch/input_tables.h"
#include "batch/parallel_tables.h"
#include "batch/run_batch.h"
#include "batch/staging_cleanup.h"
#include "batch/stream_export.h"
#include "batch/table_messages.h"
#include "batch/table_report.h"
#include "common/exception.h"
#include "common/file_names.h"
#include "export/export_formats.h"

// The outer flow of a batch: what the inputs hold, where each table goes, the tables one
// after another or at once, and what the run as a whole did.
namespace korvane {
namespace fs = std::filesystem;
namespace {

// The order here is also the order in which the error message lists the formats.
constexpr ExportFormat kStreamFormats[] = {ExportFormat::Csv, ExportFormat::Text, ExportFormat::Html, ExportFormat::Xml,
                                           ExportFormat::Pgsql};

// An unknown format name falls back to text instead of failing.
const ExportFormatInfo& formatOf(const std::string& name) {
    const ExportFormatInfo* info = findExportFormat(name);
    return info ? *info : exportFormatInfo(ExportFormat::Text);
}

bool writesToStreams(const ExportFormatInfo& format) {
    for (ExportFormat streamed : kStreamFormats)
        if (streamed == format.format) return true;
    return false;
}

std::string streamFormatNames() {
    std::string names;
    for (ExportFormat streamed : kStreamFormats) {
        if (!names.empty()) names += ", ";
        names += exportFormatInfo(streamed).name;
    }
    return names;
}

std::string joined(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string text;
    for (const std::string& piece : pieces) {
        if (!text.empty()) text += separator;
        text += piece;
    }
    return text;
}

// Without an output path the tables are written beside the first one.
std::string outputOf(const BatchOptions& options, const InputListing& listing) {
    // The listing must hold at least one table, which runBatchOf has checked by then.
    if (!options.outputPath.empty()) return options.outputPath;
    const std::string folder = extractFileDir(listing.tables.front().path);
    return folder.empty() ? std::string(".") : folder;
}

// Each target pairs the file that is written with the name shown for it. A folder gives one target
// per table; any other output gives a single one for the first table, so outputMismatch must have
// turned away several tables before this is called.
std::vector<ExportTarget> targetsOf(const InputListing& listing, OutputKind kind, const std::string& output,
                                    const ExportFormatInfo& format, const StreamExport* stream) {
    std::vector<ExportTarget> targets;
    if (kind == OutputKind::Folder) {
        for (std::string& file : folderTargets(listing.tables, output, std::string(format.fileExtension)))
            targets.push_back({file, file});
    } else {
        const InputTable& table = listing.tables.front();
        targets.push_back({stream ? stream->fileFor(table.path, format.fileExtension) : output, output});
    }
    return targets;
}

// What makes the output unable to take the tables; empty when it can.
std::string outputMismatch(OutputKind kind, const std::string& output, std::size_t tableCount,
                           const ExportFormatInfo& format) {
    // Three tables and one output file, or one stream, are refused here. A single table on a
    // stream passes only in one of kStreamFormats.
    if (kind != OutputKind::Folder && tableCount > 1)
        return korvane::format(batch_messages::kOneFileManyTables, output.c_str(), tableCount);
    if (kind == OutputKind::Stream && !writesToStreams(format))
        return korvane::format(batch_messages::kStreamFormats, streamFormatNames().c_str(), output.c_str(),
                               std::string(format.name).c_str());
    return {};
}

// Every folder the exports are staged in is watched for a signal that ends the run, and
// cleared of what runs that ended before left there.
void prepareStagingFolders(const std::vector<ExportTarget>& targets) {
    // The set makes sure that a folder shared by many targets is watched and cleared once.
    std::set<std::string> folders;
    for (const ExportTarget& target : targets) {
        const std::string folder = extractFileDir(target.file);
        folders.insert(folder.empty() ? std::string(".") : folder);
    }
    for (const std::string& folder : folders) {
        watchStagingFolder(folder);
        removeStaleStagingFiles(folder);
    }
}

// A mirrored subfolder is made when its first table is converted; a folder that cannot be
// made shows in that table's export failure.
void makeFolderOf(const std::string& target) {
    // The error_code overload returns its failure instead of throwing it, so the job goes on to
    // convertTable.
    std::error_code ec;
    fs::create_directories(extractFileDir(target), ec);
}

// The batch, telling how each table ended when outcomes is given.
BatchResult runBatchOf(ConsoleWriter& console, const BatchOptions& options, std::vector<TableOutcome>* outcomes);

}  // namespace

BatchResult runBatch(ConsoleWriter& console, const BatchOptions& options) {
    return runBatchOf(console, options, nullptr);
}

BatchResult runBatchWithOutcomes(ConsoleWriter& console, const BatchOptions& options,
                                 std::vector<TableOutcome>& outcomes) {
    return runBatchOf(console, options, &outcomes);
}

namespace {

// outcomes is filled only when the run gets to its end here. A check, a single database, an empty
// listing and a mismatched output all return before that and leave the vector as it was.
BatchResult runBatchOf(ConsoleWriter& console, const BatchOptions& options, std::vector<TableOutcome>* outcomes) {
    if (options.check) return runCheck(console, options);
    const auto started = std::chrono::steady_clock::now();
    const InputListing listing = listInputs(options.inputPaths, options.recursive);
    if (listing.tables.empty()) return {BatchEnd::NoInput, joined(listing.missing, "; ")};
    const ExportFormatInfo& format = formatOf(options.outputFormat);
    // Tests the path the user gave, not the folder that outputOf would choose, so a run without an
    // output path never takes this way.
    if (!options.outputPath.empty() && writesOneDatabase(options.outputPath, format, options.inputPaths, listing))
        return convertIntoOneDatabase(console, options, listing, format);
    const std::string output = outputOf(options, listing);
    // A database file is one file, whether it exists yet or not.
    const OutputKind kind = namesDatabaseFile(output, format) ? OutputKind::File : outputKindOf(output);
    if (std::string mismatch = outputMismatch(kind, output, listing.tables.size(), format); !mismatch.empty())
        return {BatchEnd::UsageError, std::move(mismatch)};
    std::optional<StreamExport> stream;
    // The stream must exist before the targets are built, because it names the file its table is
    // written to.
    if (kind == OutputKind::Stream) stream.emplace(output);
    const std::vector<ExportTarget> targets = targetsOf(listing, kind, output, format, stream ? &*stream : nullptr);
    prepareStagingFolders(targets);

    console.msg(std::string(batch_messages::kExportFormatPrefix) + options.outputFormat, "nocategory", true,
                colour::yellow);
    for (const std::string& missing : listing.missing) console.msg(missing, "error", true);

    // One report per table, allocated up front, so that jobs running at once neither share a
    // report nor change the vector.
    std::vector<std::unique_ptr<TableReport>> reports;
    for (std::size_t i = 0; i < listing.tables.size(); ++i) reports.push_back(std::make_unique<TableReport>());
    // The job captures the locals of this function by reference, and the totals below read the
    // reports it fills. Every job must therefore have ended before the code moves on.
    const TableJob job = [&](ConsoleWriter& tableConsole, std::size_t index) {
        const std::string& table = listing.tables[index].path;
        TableReport& report = *reports[index];
        tableConsole.msg(table, "info", true);
        if (kind == OutputKind::Folder) makeFolderOf(targets[index].file);
        convertTable(tableConsole, table, targets[index], options, report);
        const TableResult result = report.result();
        // Only a table that was converted, with or without problems, has a file to deliver; a
        // refused or failed one stops here with its report already filled.
        if (!stream || (result != TableResult::Converted && result != TableResult::WithProblems)) return;
        try {
            stream->deliver(targets[index].file);
        } catch (...) {
            // A delivery can fail after a good conversion. The report is passed along so that the
            // failure belongs to this table, and the exception does not leave the job.
            showExportFailure(tableConsole, table, output, report, currentExceptionMessage());
        }
    };
    // A single table gains nothing from the scheduler, so it runs directly on the caller's
    // console, as does any batch with a job count of 1 or less.
    if (options.jobs <= 1 || listing.tables.size() < 2) {
        for (std::size_t i = 0; i < listing.tables.size(); ++i) job(console, i);
    } else {
        // Targets are distinct; a group per target keeps the scheduler's rule for ones that are not.
        std::vector<std::string> files;
        for (const ExportTarget& target : targets) files.push_back(target.file);
        runTablesInParallel(console, listing.tables.size(), groupByKey(files), options.jobs, job);
    }

    BatchTotals totals;
    // Inputs that were not found have no report; they enter the totals as refused.
    totals.refused = listing.missing.size();
    for (const auto& report : reports) totals.add(*report);
    if (outcomes) {
        // The outcomes follow the input order, whatever order parallel jobs finished in.
        for (std::size_t i = 0; i < listing.tables.size(); ++i) {
            const TableReport& report = *reports[i];
            outcomes->push_back({listing.tables[i].path, targets[i].file, report.result(), report.reason(),
                                 report.records(), report.problems(), report.firstProblem()});
        }
        // Missing inputs come after the tables, with empty path and file and only the reason
        // filled in.
        for (const std::string& missing : listing.missing) outcomes->push_back({{}, {}, TableResult::Refused, missing, 0, 0, {}});
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    console.msg(summaryLine(totals, elapsed.count()), "nocategory", true, colour::yellow);
    console.footer();
    return {totals.clean() ? BatchEnd::Clean : BatchEnd::TablesFailed, {}};
}

}  // namespace

}  // namespace korvane
