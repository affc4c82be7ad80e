#include "batch/run_batch.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>

#include "common/ascii.h"
#include "common/file_names.h"
#include "batch/batch_messages.h"
#include "batch/console_writer.h"
#include "app/find_files.h"
#include "app/process_context.h"
#include "dbase/dbf.h"
#include "encoding/codec_aliases.h"
#include "export/export_paths.h"
#include "export/grid_export.h"
#include "batch/console_loader.h"
#include "loading/memory_table.h"
#include "loading/prepare_fields.h"
#include "paradox/tabrix.h"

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

// The table path without its last three characters, followed by ".mb".
std::string blobPathOf(const std::string& tablePath) {
    return tablePath.substr(0, tablePath.size() >= 3 ? tablePath.size() - 3 : 0) + ".mb";
}

std::int32_t clampedCount(std::int64_t count) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(count, 0, std::numeric_limits<std::int32_t>::max()));
}

// Loads a dBase table; throws whatever the reader or the preparation raises.
std::unique_ptr<TMemoryTable> loadDbase(T_console& console, const std::string& tablePath, bool quiet) {
    auto memTable = std::make_unique<TMemoryTable>();
    std::int32_t recordCount = 0;
    {
        TDbf dbf;
        const std::string directory = extractFileDir(tablePath);
        dbf.SetFilePath(directory.empty() ? "./" : directory + "/");
        dbf.SetTableName(extractFileName(tablePath));
        dbf.Open();
        PrepareMemoryTable(*memTable, dbf.FieldDefs());
        recordCount = clampedCount(dbf.RecordCount());
    }
    const TCodecKind codec = systemDefaultCodecKind();
    TDBFCRT loader(codec, codec, kBatchErrorAction, kBatchErrorAction, kBatchReplacement, kBatchReplacement, 0,
                   recordCount, tablePath, blobPathOf(tablePath), *memTable, quiet, console.driver());
    loader.Run();
    return memTable;
}

// Loads a Paradox table; the record total is an estimate (page 0's records times the pages).
std::unique_ptr<TMemoryTable> loadParadox(T_console& console, const std::string& tablePath, bool quiet) {
    auto memTable = std::make_unique<TMemoryTable>();
    std::int32_t recordCount = 0;
    {
        TTabrix tabrix(tablePath, TTabrix::kOpenReadShareDenyWrite);
        const std::int32_t pages = tabrix.PageCount();
        if (pages > 0) {
            tabrix.SetPageIndex(0);
            recordCount = clampedCount(std::int64_t{tabrix.RecordCount()} * pages);
        }
        TFieldDefList fieldDefs;
        tabrix.FieldDefs().AssignTo(fieldDefs);
        PrepareMemoryTable(*memTable, fieldDefs);
    }
    const TCodecKind codec = systemDefaultCodecKind();
    TDBCRT loader(codec, codec, kBatchErrorAction, kBatchErrorAction, kBatchReplacement, kBatchReplacement, 0,
                  recordCount, tablePath, blobPathOf(tablePath), *memTable, quiet, console.driver());
    loader.Run();
    return memTable;
}

// One table: load it, export it, report. Everything made for it is released on return.
void convertTable(T_console& console, const std::string& tablePath, const std::string& outputPath,
                  const std::string& outputFormat, bool quiet) {
    const std::string extension = asciiLowerCase(extractFileExt(tablePath));
    const bool dbase = extension == ".dbf";
    if (!dbase && extension != ".db") return;
    std::unique_ptr<TMemoryTable> memTable;
    try {
        memTable = dbase ? loadDbase(console, tablePath, quiet) : loadParadox(console, tablePath, quiet);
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
        globals().HandleCurrentException(ExceptionSender::of("T_console", "ExportTable"));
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
