#include "export/export_paths.h"

#include <filesystem>

namespace korvane {
namespace {

std::size_t fileNameStart(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

std::size_t extensionStart(const std::string& path) {
    const std::size_t start = fileNameStart(path);
    const std::size_t dot = path.find_last_of('.');
    return dot == std::string::npos || dot < start ? path.size() : dot;
}

}  // namespace

std::string ExtractFileDir(const std::string& path) {
    const std::size_t start = fileNameStart(path);
    if (start == 0) return {};
    if (start == 1) return "/";
    return path.substr(0, start - 1);
}

std::string ExtractFileName(const std::string& path) { return path.substr(fileNameStart(path)); }

std::string ExtractFileExt(const std::string& path) { return path.substr(extensionStart(path)); }

std::string ChangeFileExt(const std::string& path, std::string_view ext) {
    std::string result = path.substr(0, extensionStart(path));
    result += ext;
    return result;
}

std::string FileTitle(const std::string& path) {
    const std::size_t start = fileNameStart(path);
    return path.substr(start, extensionStart(path) - start);
}

std::string ExpandFileName(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

std::string ApplyExtensionArgument(const std::string& fileName, std::string_view extension) {
    if (extension.empty()) return fileName;
    std::string ext = ".";
    ext += extension;
    return ChangeFileExt(fileName, ext);
}

}  // namespace korvane
