#include "export/export_paths.h"

#include "common/file_names.h"

namespace korvane {

std::string applyExtensionArgument(const std::string& fileName, std::string_view extension) {
    if (extension.empty()) return fileName;
    std::string ext = ".";
    ext += extension;
    return changeFileExt(fileName, ext);
}

}  // namespace korvane
