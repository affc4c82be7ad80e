#include "viewer/window_start.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "viewer/korvane_application.h"
#include "viewer/frm_pdx.h"

namespace korvane::viewer {

namespace {

bool hasEnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// Creating a QApplication without a display aborts the process; say why and leave instead.
bool displayAvailable() {
    return hasEnvironmentValue("DISPLAY") || hasEnvironmentValue("WAYLAND_DISPLAY") ||
           hasEnvironmentValue("QT_QPA_PLATFORM");
}

}  // namespace

int runWindow(int argc, char** argv) {
    if (!displayAvailable()) {
        std::fprintf(stderr,
                     "korvane: no display found (DISPLAY and WAYLAND_DISPLAY are unset); "
                     "start the window from a graphical session, or use the console mode: "
                     "korvane -c -h\n");
        return 2;
    }
    KorvaneApplication app(argc, argv);
    try {
        T_frmPDX window(app.arguments().mid(1));
        window.show();
        app.exec();
    } catch (...) {
        app.reportException(std::current_exception());
    }
    return 0;
}

}  // namespace korvane::viewer
