#include "viewer/window_start.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/process_context.h"
#include "viewer/korvane_application.h"
#include "viewer/main_window.h"
#include "viewer/table_memory.h"
#include "viewer/viewer_messages.h"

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
        std::fputs(messages::noDisplay, stderr);
        return 2;
    }
    giveLargeBlocksPagesOfTheirOwn();
    KorvaneApplication app(argc, argv);
    processContext();  // the exception handler must exist before the first event is handled
    try {
        MainWindow window(app.arguments().mid(1));
        window.show();
        app.exec();
    } catch (...) {
        app.reportException(std::current_exception());
    }
    return 0;
}

}  // namespace korvane::viewer
