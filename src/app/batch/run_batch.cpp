#include "app/batch/run_batch.h"

#include <filesystem>

#include "app/batch/batch_messages.h"
#include "app/console.h"
#include "app/globals.h"

namespace korvane {
namespace fs = std::filesystem;

std::vector<std::string> ListInputTables(const std::string& inputPath) {
    if (inputPath.empty()) return {};
    std::error_code ec;
    const fs::file_status status = fs::status(inputPath, ec);
    if (fs::is_directory(status)) {
        std::string directory = inputPath;
        if (directory.back() != '/') directory += '/';
        std::vector<TFoundFile> found;
        TGlobals::FindFiles(found, directory + "*.dbf", faArchive);
        TGlobals::FindFiles(found, directory + "*.db", faArchive);
        std::vector<std::string> tables;
        for (const TFoundFile& file : found) tables.push_back(file.path);
        return tables;
    }
    if (fs::exists(status)) return {inputPath};
    return {};
}

bool RunBatch(T_console& console, const std::string& inputPath, const std::string& /*outputPath*/,
              const std::string& outputFormat, bool /*quiet*/) {
    const std::vector<std::string> tables = ListInputTables(inputPath);
    if (tables.empty()) return false;
    console.Msg(std::string(batch_messages::kExportFormatPrefix) + outputFormat, "nocategory", true, colour::yellow);
    for (const std::string& table : tables) {
        console.Msg(table, "info", true);
        console.Msg(batch_messages::kConversionUnavailable, "error", true);
    }
    console.Footer();
    return true;
}

}  // namespace korvane
