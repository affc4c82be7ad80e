#include "app/startup.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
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

// Closed descriptors are taken in order, so each open lands on the lowest free number.
bool reserveIfClosed(int descriptor) {
    if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) return false;
    const int opened = ::open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != descriptor) {
        ::dup2(opened, descriptor);
        ::close(opened);
    }
    return true;
}

}  // namespace

ClosedStandardStreams reserveStandardStreams() {
    ClosedStandardStreams closed;
    closed.input = reserveIfClosed(STDIN_FILENO);
    closed.output = reserveIfClosed(STDOUT_FILENO);
    closed.error = reserveIfClosed(STDERR_FILENO);
    return closed;
}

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
