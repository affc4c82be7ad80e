#include "viewer/korvane_application.h"

#include <QString>

#include "app/process_context.h"
#include "viewer/viewer_messages.h"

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

namespace {

// The sender as the exception log names it: the class name without its namespace (the name
// the log has always used for the window's own classes), and the object name.
ExceptionSender senderOf(const QObject* object) {
    QString className = QString::fromLatin1(object->metaObject()->className());
    className = messages::loggedClassName(className.mid(className.lastIndexOf(QLatin1Char(':')) + 1));
    return ExceptionSender::of(className.toStdString(), object->objectName().toStdString());
}

}  // namespace

void KorvaneApplication::reportException(std::exception_ptr error, QObject* sender) {
    const ExceptionSender from = senderOf(sender != nullptr ? sender : this);
    try {
        std::rethrow_exception(error);
    } catch (...) {
        processContext().reportCurrent(from);
    }
}

}  // namespace korvane::viewer
