#include "viewer/korvane_application.h"

#include <cstdio>

namespace korvane::viewer {

KorvaneApplication::KorvaneApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Korvane"));
    setApplicationDisplayName(QStringLiteral("Korvane"));
}

bool KorvaneApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportException(std::current_exception(), receiver);
        return false;
    }
}

void KorvaneApplication::reportException(std::exception_ptr error, QObject* sender) {
    (void)sender;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvane: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "korvane: unknown error\n");
    }
}

}  // namespace korvane::viewer
