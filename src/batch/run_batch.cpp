#include "batch/run_batch.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/find_files.h"
#include "app/process_context.h"
#include "batch/batch_messages.h"
#include "batch/console_load.h"
#include "batch/console_writer.h"
#include "common/file_names.h"
#include "encoding/codec_aliases.h"
#include "export/export_paths.h"
#include "export/grid_export.h"
#include "loading/memory_table.h"
#include "loading/table_load.h"

namespace korvane {
namespace fs = std::filesystem;
namespace {

// Conversions in a batch never stop at a character: both sides use the same codec, and
// anything left over is taken as it is.
constexpr TCodecErrorAction kBatchErrorAction = eaIgnore;
constexpr char kBatchReplacement = '?';

const ExportFormatInfo& formatInfo(const std::string& outputFormat) {
    const ExportFormatInfo* info = FindExportFormat(outputFormat);
    return info ? *info : *FindExportFormat("text");
}

// Loads a table with the console load; throws whatever the reader or the preparation raises.
std::unique_ptr<TMemoryTable> loadTable(T_console& console, TableKind kind, const std::string& tablePath,
                                        bool quiet) {
    auto memTable = std::make_unique<TMemoryTable>();
    TLoadRequest request = prepareLoad(kind, tablePath, *memTable);
    const TCodecKind codec = systemDefaultCodecKind();
    request.conversion = {codec, codec, kBatchErrorAction, kBatchErrorAction, kBatchReplacement, kBatchReplacement};
    ConsoleLoad(std::move(request), quiet, console.driver()).run();
    return memTable;
}

// One table: load it, export it, report. Everything made for it is released on return.
void convertTable(T_console& console, const std::string& tablePath, const std::string& outputPath,
                  const std::string& outputFormat, bool quiet) {
    const std::optional<TableKind> kind = tableKindOf(tablePath);
    if (!kind) return;
    std::unique_ptr<TMemoryTable> memTable;
    try {
        memTable = loadTable(console, *kind, tablePath, quiet);
    } catch (...) {
        console.Msg(tablePath + std::string(batch_messages::kUnsupportedDatabaseFile), "error", true);
        return;
    }
    console.Msg(batch_messages::kLoadingDone, "complete", true);
    ExportTable(console, *memTable, outputFormat, tablePath, outputPath);
    console.Msg(batch_messages::kExportDone, "nocategory", true, colour::yellow);
    console.Msg("", "default", true);
}

}  // namespace

std::vector<std::string> ListInputTables(const std::string& inputPath) {
    if (inputPath.empty()) return {};
    std::error_code ec;
    const fs::file_status status = fs::status(inputPath, ec);
    if (fs::is_directory(status)) {
        std::string directory = inputPath;
        if (directory.back() != '/') directory += '/';
        std::vector<TFoundFile> found;
        FindFiles(found, directory + "*.dbf", faArchive);
        FindFiles(found, directory + "*.db", faArchive);
        std::vector<std::string> tables;
        for (const TFoundFile& file : found) tables.push_back(file.path);
        return tables;
    }
    if (fs::exists(status)) return {inputPath};
    return {};
}

std::string ExportTargetName(const std::string& outputFormat, const std::string& tablePath,
                             const std::string& outputPath) {
    std::error_code ec;
    if (!fs::is_directory(outputPath, ec)) return outputPath;
    std::string target = outputPath;
    if (target.back() != '/') target += '/';
    return target + changeFileExt(extractFileName(tablePath), formatInfo(outputFormat).fileExtension);
}

void ExportTable(T_console& console, const TMemoryTable& memTable, const std::string& outputFormat,
                 const std::string& tablePath, const std::string& outputPath) {
    const ExportFormatInfo& format = formatInfo(outputFormat);
    const std::string target = ExportTargetName(outputFormat, tablePath, outputPath);
    try {
        const GridView view(memTable);
        console.Msg(target, "info", true);
        GridExportSettings settings;
        settings.saveAll = true;
        settings.extension = std::string(format.extensionArgument);
        ExportGrid(format.format, target, &view, settings);
    } catch (...) {
        // The console shows the table; the log keeps the reason.
        globals().HandleCurrentException(
            ExceptionSender::of(batch_messages::kConsoleSender, batch_messages::kExportTableSenderName));
        console.Msg(tablePath + std::string(batch_messages::kExportError), "error", true);
    }
}

bool RunBatch(T_console& console, const std::string& inputPath, const std::string& outputPath,
              const std::string& outputFormat, bool quiet) {
    const std::vector<std::string> tables = ListInputTables(inputPath);
    if (tables.empty()) return false;
    // Without an output path the tables are written beside the first one.
    const std::string output = outputPath.empty() ? extractFileDir(tables.front()) : outputPath;
    console.Msg(std::string(batch_messages::kExportFormatPrefix) + outputFormat, "nocategory", true, colour::yellow);
    for (const std::string& table : tables) {
        console.Msg(table, "info", true);
        convertTable(console, table, output.empty() ? "." : output, outputFormat, quiet);
    }
    console.Footer();
    return true;
}

}  // namespace korvane
