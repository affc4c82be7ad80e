#pragma once

#include <exception>

#include <QApplication>

namespace korvane::viewer {

// The windowing application of window mode. An exception that escapes an event handler is
// handed to the program's exception handler, which logs it; the event loop goes on.
class KorvaneApplication : public QApplication {
    Q_OBJECT
public:
    KorvaneApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
    // Hands an exception to the program's handler, with sender as the object it came from
    // (the application itself when none is given).
    void reportException(std::exception_ptr error, QObject* sender = nullptr);
};

}  // namespace korvane::viewer
