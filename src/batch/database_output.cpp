#include "batch/database_output.h"

#include <filesystem>

#include "batch/export_targets.h"
#include "common/ascii.h"
#include "export/table_archive.h"

namespace korvane {
namespace fs = std::filesystem;
namespace {

bool isFolder(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

}  // namespace

bool namesDatabaseFile(const std::string& outputPath, const ExportFormatInfo& format) {
    if (!hasTableArchive(format.format) || isFolder(outputPath)) return false;
    const std::string extension(format.fileExtension);
    return outputPath.size() > extension.size() &&
           asciiLowerCase(outputPath.substr(outputPath.size() - extension.size())) == extension;
}

bool writesOneDatabase(const std::string& outputPath, const ExportFormatInfo& format,
                       const std::vector<std::string>& inputPaths, const InputListing& listing) {
    const bool script = format.format == ExportFormat::Pgsql && outputKindOf(outputPath) == OutputKind::Stream;
    if (!script && !namesDatabaseFile(outputPath, format)) return false;
    if (listing.tables.size() > 1) return true;
    for (const std::string& input : inputPaths)
        if (isFolder(input)) return true;
    return false;
}

}  // namespace korvane
