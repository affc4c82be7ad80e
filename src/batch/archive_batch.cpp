/*
 * Writes all tables of a listing into a single database and reports on the run. The tables go one
 * by one through convertTable, each with a writer that the shared archive hands out, and each
 * leaves its outcome in its own TableReport. The catalog rows, the totals and the closing lines
 * are all derived from those reports, so a failure must be recorded there before they are read.
 * The listing, the names and the reports share one index. For a stream the database script is
 * first written to a file and delivered once the archive is finished.
 */
#include "batch/archive_batch.h"

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "batch/batch_messages.h"
#include "batch/batch_summary.h"
#include "batch/console_writer.h"
#include "batch/export_targets.h"
#include "batch/run_batch.h"
#include "batch/staging_cleanup.h"
#include "batch/stream_export.h"
#include "batch/table_facts.h"
#include "batch/table_messages.h"
#include "batch/table_report.h"
#include "common/exception.h"
#include "common/file_names.h"
#include "export/table_archive.h"

namespace korvane {
namespace {

// A script headed for a stream is written into a file first, as any export for a stream is.
constexpr std::string_view kStreamScriptName = "korvane.sql";

// A table with problems still counts as held; only refused and failed ones are left out.
bool inDatabase(const TableReport& report) {
    const TableResult result = report.result();
    return result == TableResult::Converted || result == TableResult::WithProblems;
}

const char* resultText(TableResult result) {
    switch (result) {
        case TableResult::Converted: return batch_messages::kCatalogConverted;
        case TableResult::WithProblems: return batch_messages::kCatalogWithProblems;
        case TableResult::Refused: return batch_messages::kCatalogRefused;
        case TableResult::NotExported: break;
    }
    return batch_messages::kCatalogNotExported;
}

// Builds the row after the table's conversion has ended, since result, problems and records come
// from the report. The facts are looked up by path and fill the row for a table that was left out
// too; such a row has a reason in place of a table name and counts.
ArchiveCatalogRow catalogRow(const std::string& tablePath, const std::string& tableName, const TableReport& report) {
    const TableFacts facts = tableFacts(tablePath);
    ArchiveCatalogRow row;
    row.sourcePath = tablePath;
    row.kind = facts.kind;
    row.version = facts.version;
    row.codePage = facts.codePage;
    row.problems = report.problems();
    row.result = resultText(report.result());
    if (inDatabase(report)) {
        row.tableName = tableName;
        row.records = report.records();
        // 100 stored and 97 exported records give 3 deleted ones. When the stored count is absent
        // or below the exported one, no difference is taken and the field keeps its default.
        if (facts.storedRecords && *facts.storedRecords >= report.records())
            row.deletedRecords = *facts.storedRecords - report.records();
    } else {
        row.reason = report.reason();
    }
    return row;
}

// The names of the tables, in input order; the catalog's is taken first.
std::vector<std::string> tableNames(const InputListing& listing, SqlDialect dialect) {
    // The catalog's name is reserved before any table asks for one, so a table file of the same
    // name cannot claim it. Names are taken for the whole input, including tables that fail later,
    // which keeps names[i] in step with listing.tables[i].
    SqlNameSet names(dialect, SqlNameSet::Kind::Tables);
    names.reserve(kArchiveCatalogTable);
    std::vector<std::string> taken;
    for (const InputTable& table : listing.tables) taken.push_back(names.take(fileTitle(table.path), "table"));
    return taken;
}

GridExportSettings archiveSettings(const BatchOptions& options) {
    GridExportSettings settings;
    settings.pgsql = options.pgsql;
    return settings;
}

void watchFolderOf(const std::string& file) {
    // A bare file name has no folder part and stands for the current folder.
    const std::string folder = extractFileDir(file).empty() ? std::string(".") : extractFileDir(file);
    watchStagingFolder(folder);
    removeStaleStagingFiles(folder);
}

// Every table that was written is not in a database that failed as a whole.
void failEveryTable(ConsoleWriter& console, const std::string& output, const std::string& reason,
                    std::vector<std::unique_ptr<TableReport>>& reports) {
    // The console gets one line for the database instead of one per table. Tables that had already
    // failed on their own keep their own reason, because only those counted as held are changed.
    console.msg(format(batch_messages::kArchiveFailed, output.c_str(), reason.c_str()), "error", true);
    for (const auto& report : reports)
        if (inDatabase(*report)) report->exportFailed(reason);
}

void showHoldings(ConsoleWriter& console, const std::string& output, const InputListing& listing,
                  const std::vector<std::unique_ptr<TableReport>>& reports) {
    // Counted from the reports as they stand at the end, so a database that failed as a whole is
    // not shown as holding its tables.
    std::size_t held = 0;
    for (const auto& report : reports) held += inDatabase(*report) ? 1 : 0;
    console.msg(format(batch_messages::kArchiveHolds, output.c_str(), held, reports.size(),
                       std::string(kArchiveCatalogTable).c_str()),
                "nocategory", true, colour::yellow);
    for (std::size_t i = 0; i < reports.size(); ++i) {
        if (inDatabase(*reports[i])) continue;
        console.msg(format(batch_messages::kArchiveLeftOut, listing.tables[i].path.c_str(), reports[i]->reason().c_str()),
                    "error", true);
    }
}

}  // namespace

BatchResult convertIntoOneDatabase(ConsoleWriter& console, const BatchOptions& options, const InputListing& listing,
                                   const ExportFormatInfo& format) {
    const auto started = std::chrono::steady_clock::now();
    const std::string& output = options.outputPath;
    std::optional<StreamExport> stream;
    if (outputKindOf(output) == OutputKind::Stream) stream.emplace(output);
    // file is the path the archive writes to; output stays the name shown to the user. They differ
    // only for a stream.
    const std::string file = stream ? stream->fileFor(std::string(kStreamScriptName), format.fileExtension) : output;
    watchFolderOf(file);

    console.msg(std::string(batch_messages::kExportFormatPrefix) + options.outputFormat, "nocategory", true,
                colour::yellow);
    for (const std::string& missing : listing.missing) console.msg(missing, "error", true);

    // The reports exist before the archive is opened, so that a failure to open it can be recorded
    // for each table.
    std::vector<std::unique_ptr<TableReport>> reports;
    for (std::size_t i = 0; i < listing.tables.size(); ++i) reports.push_back(std::make_unique<TableReport>());
    std::unique_ptr<TableArchive> archive;
    // On a failure here archive stays null, the conversion below is skipped, and the run still
    // reaches its summary with each table marked as failed.
    try {
        archive = makeTableArchive(format.format, file, archiveSettings(options));
    } catch (...) {
        const std::string reason = currentExceptionMessage();
        for (std::size_t i = 0; i < listing.tables.size(); ++i)
            showExportFailure(console, listing.tables[i].path, file, *reports[i], reason);
    }
    if (archive) {
        const std::vector<std::string> names = tableNames(listing, archive->dialect());
        std::vector<ArchiveCatalogRow> catalog;
        for (std::size_t i = 0; i < listing.tables.size(); ++i) {
            const std::string& table = listing.tables[i].path;
            console.msg(table, "info", true);
            // The parameter named format hides the function of that name, hence the qualified
            // call.
            const std::string shown = korvane::format(batch_messages::kArchiveTableShown, output.c_str(), names[i].c_str());
            // convertTable supplies the writer options and this callback puts in the table's
            // reserved name. It holds references to archive and names, so it must not be called
            // after they are gone.
            const TableWriterMaker maker = [&archive, &name = names[i]](WriterOptions writerOptions) {
                writerOptions.settings.tableName = name;
                return archive->tableWriter(std::move(writerOptions));
            };
            convertTable(console, table, {file, shown, maker}, options, *reports[i]);
            // Failed tables get a row as well; the catalog covers the whole input.
            catalog.push_back(catalogRow(table, names[i], *reports[i]));
        }
        try {
            // The script is delivered only after finish has returned, so an archive that fails to
            // finish never reaches the stream. An exception from either step fails all the tables
            // held so far.
            archive->finish(catalog);
            if (stream) stream->deliver(file);
        } catch (...) {
            failEveryTable(console, output, currentExceptionMessage(), reports);
        }
    }

    BatchTotals totals;
    // Missing inputs have no report and have to be added to the refused ones by hand.
    totals.refused = listing.missing.size();
    for (const auto& report : reports) totals.add(*report);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    console.msg(summaryLine(totals, elapsed.count()), "nocategory", true, colour::yellow);
    showHoldings(console, output, listing, reports);
    console.footer();
    return {totals.clean() ? BatchEnd::Clean : BatchEnd::TablesFailed, {}};
}

}  // namespace korvane
