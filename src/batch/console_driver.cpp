#include "batch/console_driver.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "batch/batch_messages.h"
#include "common/error_sink.h"

namespace korvane {
namespace {

constexpr std::string_view kEscape = "\x1b[";
constexpr std::string_view kResetColour = "\x1b[0m";
constexpr std::string_view kClearToRowEnd = "\x1b[K";

// Console colour bits (1 blue, 2 green, 4 red, 8 bright) as an ANSI foreground code.
int ansiForeground(int colourNumber) {
    const int ansiIndex = ((colourNumber & 4) ? 1 : 0) | ((colourNumber & 2) ? 2 : 0) |
                          ((colourNumber & 1) ? 4 : 0);
    return ((colourNumber & 8) ? 90 : 30) + ansiIndex;
}

bool noColourRequested() {
    const char* value = std::getenv("NO_COLOR");
    return value != nullptr && *value != '\0';
}

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

ConsoleDriver::ConsoleDriver(std::ostream& out, bool isTerminal, bool useColour)
    : out_(out), terminal_(isTerminal), useColour_(useColour) {}

ConsoleDriver& ConsoleDriver::standard() {
    static ConsoleDriver driver(std::cout, isatty(STDOUT_FILENO) == 1,
                                isatty(STDOUT_FILENO) == 1 && !noColourRequested());
    return driver;
}

ConsoleDriver& ConsoleDriver::standardError() {
    static ConsoleDriver driver(std::cerr, isatty(STDERR_FILENO) == 1,
                                isatty(STDERR_FILENO) == 1 && !noColourRequested());
    return driver;
}

void ConsoleDriver::markOutputFailed(int errorNumber) {
    if (failed_) return;
    failed_ = true;
    ErrorSink::current().report(
        ExceptionSender::of(batch_messages::kConsoleSender, batch_messages::kConsoleOutputSenderName),
        std::string(batch_messages::kConsoleOutputFailed) + std::strerror(errorNumber));
}

void ConsoleDriver::checkOutput() {
    if (!failed_ && !out_) markOutputFailed(errno != 0 ? errno : EIO);
}

void ConsoleDriver::open() {
    appliedColour_ = kOwnColour;
    column_ = 1;
}

void ConsoleDriver::close() {
    if (failed_) return;
    if (appliedColour_ != kOwnColour) out_ << kResetColour;
    appliedColour_ = kOwnColour;
    // The footer leaves its row open for the final wait; end it so a shell prompt starts clean.
    if (column_ != 1) out_ << '\n';
    column_ = 1;
    errno = 0;
    out_.flush();
    checkOutput();
}

void ConsoleDriver::setTextColour(int colourNumber) { colour_ = colourNumber & 0x0F; }

void ConsoleDriver::applyColour() {
    if (!useColour_ || appliedColour_ == colour_) return;
    out_ << kEscape << ansiForeground(colour_) << 'm';
    appliedColour_ = colour_;
}

void ConsoleDriver::writeText(std::string_view text) {
    out_ << text;
    for (char c : text) {
        if (c == '\n' || c == '\r')
            column_ = 1;
        else if (!isContinuationByte(c))
            ++column_;
    }
}

void ConsoleDriver::write(std::string_view text) {
    if (failed_) return;
    errno = 0;
    if (!text.empty()) {
        applyColour();
        writeText(text);
    }
    out_.flush();
    checkOutput();
}

void ConsoleDriver::writeCaught(std::string_view text) {
    if (failed_ || text.empty()) return;
    errno = 0;
    // Colour codes count as columns here; caught text ends its rows, so nothing is misplaced.
    writeText(text);
    if (useColour_) appliedColour_ = kUnknownColour;
    out_.flush();
    checkOutput();
}

void ConsoleDriver::writeLineEnd() { write("\n"); }

void ConsoleDriver::moveToColumn(int column) {
    if (!terminal_ || failed_) return;
    errno = 0;
    out_ << '\r';
    if (column > 1) out_ << kEscape << (column - 1) << 'C';
    out_ << kClearToRowEnd;
    column_ = column < 1 ? 1 : column;
    out_.flush();
    checkOutput();
}

ProgressLine::ProgressLine(ConsoleDriver& driver)
    : driver_(driver), startColumn_(driver.cursorColumn()) {}

void ProgressLine::restart() {
    if (driver_.isTerminal())
        driver_.moveToColumn(startColumn_);
    else
        pending_.clear();
}

void ProgressLine::write(int colourNumber, std::string_view text) {
    if (driver_.isTerminal()) {
        driver_.setTextColour(colourNumber);
        driver_.write(text);
    } else {
        pending_.push_back({colourNumber, std::string(text)});
    }
}

void ProgressLine::finish() {
    for (const Piece& piece : pending_) {
        driver_.setTextColour(piece.colourNumber);
        driver_.write(piece.text);
    }
    pending_.clear();
}

bool waitForEnter(ConsoleDriver& driver) {
    bool readSomething = false;
    char c = 0;
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n == 1) {
            readSomething = true;
            if (c == '\n') break;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;  // end of input, or no standard input at all
    }
    if (c == '\n' && isatty(STDIN_FILENO) == 1 && driver.isTerminal()) driver.rowEndedByInput();
    return readSomething;
}

}  // namespace korvane
