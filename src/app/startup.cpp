#include "app/startup.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

#include "app/app_messages.h"
#include "app/ini_file.h"
#include "common/host_codepage.h"

namespace korvane {
namespace {

int codePageSetting(const std::string& iniFile, std::string_view key) {
    const std::string text = iniReadString(std::string(messages::kGeneralSection), iniFile, std::string(key), "");
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) return 0;
    return value;
}

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

}  // namespace

void applyHostCodePageSettings(const std::string& iniFile) {
    setHostCodePages(codePageSetting(iniFile, messages::kAnsiCodePageKey),
                     codePageSetting(iniFile, messages::kOemCodePageKey));
}

bool windowDisplayAvailable() {
    if (const char* platform = std::getenv("QT_QPA_PLATFORM"); platform != nullptr && *platform != '\0') {
        const std::string_view name(platform);
        if (!name.starts_with("xcb") && !name.starts_with("wayland")) return true;
    }
    return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
}

}  // namespace korvane
