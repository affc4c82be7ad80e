#include "python/batch_conversion.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <unordered_map>

#include "app/process_context.h"
#include "batch/batch_messages.h"
#include "batch/console_writer.h"
#include "batch/parallel_tables.h"
#include "batch/run_batch.h"
#include "encoding/code_page_numbers.h"
#include "export/export_formats.h"
#include "python/python_errors.h"
#include "python/python_messages.h"

namespace korvane {
namespace fs = std::filesystem;
namespace {

constexpr int kMostJobs = 256;

std::string formatNames() {
    std::string names;
    for (const ExportFormatInfo& format : exportFormats()) {
        if (!names.empty()) names += ", ";
        names += format.name;
    }
    return names;
}

BatchOptions batchOptionsOf(const ConversionRequest& request) {
    if (!findExportFormat(request.format))
        throw RequestError(format(python_messages::kUnknownFormat, request.format.c_str(), formatNames().c_str()));
    if (request.jobs < 0 || request.jobs > kMostJobs) throw RequestError(format(python_messages::kBadJobs, request.jobs));
    BatchOptions options;
    options.outputPath = request.output;
    options.outputFormat = request.format;
    options.jobs = 1;
    options.detectCodePages = request.detect;
    if (!request.codePage.empty()) {
        const std::optional<CodecKind> kind = codecKindOfUserName(request.codePage);
        if (!kind) throw RequestError(format(batch_messages::kUnknownCodePage, request.codePage.c_str()));
        options.sourceCodec = *kind;
    }
    return options;
}

// As the console run: an output that does not exist is made as a folder.
void prepareOutput(const std::string& output) {
    std::error_code ec;
    if (!output.empty() && fs::exists(output, ec)) return;
    if (!output.empty()) fs::create_directories(output, ec);
    if (output.empty() || ec || !fs::is_directory(output, ec)) throw RequestError(std::string(batch_messages::kNoOutput));
}

std::vector<std::string> inputTables(const std::vector<std::string>& inputs) {
    std::vector<std::string> tables;
    for (const std::string& input : inputs) {
        const std::vector<std::string> found = listInputTables(input);
        if (found.empty()) throw RequestError(format(python_messages::kNoInputTable, input.c_str()));
        tables.insert(tables.end(), found.begin(), found.end());
    }
    return tables;
}

std::string resultOf(const std::string& console) {
    if (console.find(batch_messages::kUnsupportedDatabaseFile) != std::string::npos) return "refused";
    if (console.find(batch_messages::kExportError) != std::string::npos) return "not exported";
    return "converted";
}

// The batch's conversion of one table, its console lines caught.
std::string convertOne(const std::string& table, const BatchOptions& options) {
    std::ostringstream caught;
    ConsoleDriver driver(caught, false, false);
    ConsoleWriter console(false, driver);
    BatchOptions one = options;
    one.inputPath = table;
    runBatch(console, one);
    return std::move(caught).str();
}

}  // namespace

std::string conversionTarget(const std::string& format, const std::string& table, const std::string& output) {
    return exportTargetName(format, table, output);
}

std::vector<TableOutcome> convertTables(const ConversionRequest& request) {
    const BatchOptions options = batchOptionsOf(request);
    // As in the console run, what a conversion survives goes to the exception log.
    processContext();
    const std::vector<std::string> tables = inputTables(request.inputs);
    prepareOutput(request.output);
    std::vector<TableOutcome> outcomes(tables.size());
    std::vector<std::string> targets;
    std::unordered_map<std::string, std::deque<std::size_t>> waiting;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        targets.push_back(conversionTarget(request.format, tables[i], request.output));
        outcomes[i] = {tables[i], targets.back(), {}};
        waiting[tables[i]].push_back(i);
    }
    // A table named twice has one target, so its turns run one after another, in order.
    std::mutex waitingMutex;
    const TableJob job = [&](ConsoleWriter&, const std::string& table) {
        std::size_t index = 0;
        {
            const std::lock_guard lock(waitingMutex);
            index = waiting[table].front();
            waiting[table].pop_front();
        }
        outcomes[index].result = resultOf(convertOne(table, options));
    };
    const int jobs = request.jobs == 0 ? static_cast<int>(std::max(1u, std::thread::hardware_concurrency())) : request.jobs;
    std::ostringstream unused;
    ConsoleDriver driver(unused, false, false);
    ConsoleWriter console(true, driver);
    runTablesInParallel(console, tables, groupByKey(targets), jobs, job);
    return outcomes;
}

}  // namespace korvane
