#include "app/special_folder.h"

#include <cstdlib>
#include <filesystem>

namespace korvane {
namespace fs = std::filesystem;

std::string getSpecialFolder(int folderId) {
    if (folderId != kPersonalFolder) return {};
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') return {};
    const std::string documents = std::string(home) + "/Documents";
    std::error_code ec;
    return fs::is_directory(documents, ec) ? documents : std::string(home);
}

}  // namespace korvane
