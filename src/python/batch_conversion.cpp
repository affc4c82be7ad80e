/*
 * Runs the batch converter for callers that want results as values and refusals as exceptions
 * instead of console output. A request is first turned into BatchOptions, which also validates it,
 * and then either the whole batch runs at once or the tables are planned and converted one by one.
 * The planned way pairs plannedTables with convertPlannedTable: the first only lists tables and
 * targets, the second makes the target's folder and converts.
 */
#include "python/batch_conversion.h"

#include <filesystem>
#include <optional>
#include <sstream>
#include <thread>

#include "app/process_context.h"
#include "batch/batch_check.h"
#include "batch/batch_messages.h"
#include "batch/console_writer.h"
#include "batch/export_targets.h"
#include "batch/input_tables.h"
#include "batch/table_check.h"
#include "common/host_codepage.h"
#include "encoding/code_page_numbers.h"
#include "export/export_formats.h"
#include "python/python_errors.h"
#include "python/python_messages.h"

namespace korvane {
namespace fs = std::filesystem;
namespace {

constexpr int kMostJobs = 256;

BatchOptions batchOptionsOf(const ConversionRequest& request) {
    // Looked up here so that an unknown name is refused before any folder is made or table opened.
    if (!findExportFormat(request.format))
        throw RequestError(format(batch_messages::kUnknownFormat, request.format.c_str(), exportFormatNames().c_str()));
    if (request.jobs < 0 || request.jobs > kMostJobs) throw RequestError(format(python_messages::kBadJobs, request.jobs));
    BatchOptions options;
    options.inputPaths = request.inputs;
    options.outputPath = request.output;
    options.outputFormat = request.format;
    options.quiet = true;
    // hardware_concurrency may return 0 when the number of cores is unknown, hence the floor of 1.
    options.jobs = request.jobs != 0 ? request.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    options.recursive = request.recursive;
    options.detectCodePages = request.detect;
    options.includeDeleted = request.deleted;
    // Without a code page, sourceCodec keeps the default of BatchOptions.
    if (!request.codePage.empty()) {
        const std::optional<CodecKind> kind = codecKindOfUserName(request.codePage);
        if (!kind) throw RequestError(format(batch_messages::kUnknownCodePage, request.codePage.c_str()));
        options.sourceCodec = *kind;
    }
    return options;
}

// As the console run: an output that does not exist is made as a folder.
void prepareOutput(const std::string& output) {
    if (output.empty()) throw RequestError(std::string(batch_messages::kNoOutput));
    // A stream has no folder to make, so the file system is left alone.
    if (outputKindOf(output) == OutputKind::Stream) return;
    std::error_code ec;
    // An existing output passes whether it is a file or a folder. The error_code overloads report
    // instead of throwing, so a failure to create ends as a RequestError below.
    if (fs::exists(output, ec)) return;
    fs::create_directories(output, ec);
    if (ec || !fs::is_directory(output, ec)) throw RequestError(std::string(batch_messages::kNoOutput));
}

}  // namespace

std::vector<TableOutcome> convertTables(const ConversionRequest& request) {
    // Validated before prepareOutput, so a refused format, code page or jobs count leaves no new
    // folder behind.
    const BatchOptions options = batchOptionsOf(request);
    prepareOutput(request.output);
    // As in the console run, what a conversion survives goes to the exception log.
    processContext();
    std::ostringstream caught;
    ConsoleDriver driver(caught, false, false);
    ConsoleWriter console(true, driver, driver);
    std::vector<TableOutcome> outcomes;
    const BatchResult result = runBatchWithOutcomes(console, options, outcomes);
    // Just these two ends become exceptions; after any other end the caller finds each table's
    // fate in its outcome.
    if (result.end == BatchEnd::NoInput || result.end == BatchEnd::UsageError) throw RequestError(result.message);
    return outcomes;
}

std::vector<PlannedTable> plannedTables(const ConversionRequest& request) {
    const ExportFormatInfo* format = findExportFormat(request.format);
    // Both lookups use the same name, so batchOptionsOf is sure to throw here and format is not
    // null below.
    if (!format) batchOptionsOf(request);  // raises the unknown format's error
    const InputListing listing = listInputs(request.inputs, request.recursive);
    // Missing inputs raise an error only when no table at all was found; their reasons are then
    // joined, as in "a; b".
    if (listing.tables.empty()) {
        std::string reasons;
        for (const std::string& missing : listing.missing) reasons += (reasons.empty() ? "" : "; ") + missing;
        throw RequestError(reasons);
    }
    const std::vector<std::string> targets =
        folderTargets(listing.tables, request.output, std::string(format->fileExtension));
    std::vector<PlannedTable> planned;
    // folderTargets gives its targets in the order of the tables, so the two lists are paired by
    // index.
    for (std::size_t i = 0; i < listing.tables.size(); ++i) planned.push_back({listing.tables[i].path, targets[i]});
    return planned;
}

TableOutcome convertPlannedTable(const PlannedTable& planned, const ConversionRequest& request) {
    const BatchOptions options = batchOptionsOf(request);
    processContext();
    std::error_code ec;
    // A target that is a bare file name has an empty parent path; the error_code overload keeps
    // that from throwing.
    fs::create_directories(fs::path(planned.target).parent_path(), ec);
    std::ostringstream caught;
    ConsoleDriver driver(caught, false, false);
    ConsoleWriter console(true, driver, driver);
    TableReport report;
    convertTable(console, planned.table, {planned.target, planned.target}, options, report);
    return {planned.table, planned.target, report.result(), report.reason(), report.records(), report.problems(),
            report.firstProblem()};
}

const char* tableResultName(TableResult result) {
    switch (result) {
        case TableResult::Converted: return "converted";
        case TableResult::WithProblems: return "with problems";
        case TableResult::Refused: return "refused";
        // Leaves the switch for the common return, which also serves a value outside the
        // enumerators. Having no default lets the compiler warn when an enumerator is added.
        case TableResult::NotExported: break;
    }
    return "not exported";
}

std::string checkTableJson(const std::string& path) { return checkJson(checkInput(path)); }

}  // namespace korvane
