#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// Console colour numbers: bit 0 blue, bit 1 green, bit 2 red, bit 3 bright.
namespace colour {
inline constexpr int green = 2;
inline constexpr int cyan = 3;
inline constexpr int red = 4;
inline constexpr int lightGrey = 7;
inline constexpr int brightBlue = 9;
inline constexpr int brightGreen = 10;
inline constexpr int yellow = 14;
inline constexpr int brightWhite = 15;
}  // namespace colour

// The output side of a console run: the terminal the program was started from. Colours go
// out as ANSI escape sequences only when the output is a terminal and NO_COLOR is unset;
// otherwise the text is plain. Single-threaded, like the run it serves.
class ConsoleDriver {
public:
    ConsoleDriver(std::ostream& out, bool isTerminal, bool useColour);
    ConsoleDriver(const ConsoleDriver&) = delete;
    ConsoleDriver& operator=(const ConsoleDriver&) = delete;

    // Standard output; terminal and colour decided from isatty and NO_COLOR.
    static ConsoleDriver& standard();
    // Standard error, decided the same way: where the run's errors go.
    static ConsoleDriver& standardError();

    // Start and end of a console run: open takes the current colour as the one to restore,
    // close restores the terminal's colour and ends a row left open.
    void open();
    void close();

    // Colour for the text written next (low four bits; the background is never changed).
    // Nothing is sent to the output until text follows.
    void setTextColour(int colourNumber);
    int textColour() const { return colour_; }

    // Writes text without a line end, flushed at once; "\n" in it ends a row.
    void write(std::string_view text);
    void writeLineEnd();
    // Text that another driver caught, its colour changes included: written as it is. The
    // colour showing afterwards is the caught text's, so the next text sets its own again.
    void writeCaught(std::string_view text);

    // 1-based column where the next character goes (counted from the last line end).
    int cursorColumn() const { return column_; }
    // Puts the cursor back at column of the current row and clears the rest of the row;
    // only a terminal can do this (callers check isTerminal()).
    void moveToColumn(int column);

    // The user's Enter, echoed by the terminal, has ended the row.
    void rowEndedByInput() { column_ = 1; }

    bool isTerminal() const { return terminal_; }
    bool usesColour() const { return useColour_; }

    // Whether writing to the output has failed (a closed pipe, a full disk, a closed
    // descriptor). From the first failure on nothing more is written and the failure is
    // reported once to the error sink, so the run goes on without its console.
    bool outputFailed() const { return failed_; }
    // The output was found unusable before anything was written (errorNumber as errno).
    void markOutputFailed(int errorNumber);

private:
    static constexpr int kOwnColour = -1;      // the terminal's own colour is showing
    static constexpr int kUnknownColour = -2;  // whatever caught text left

    void applyColour();
    void writeText(std::string_view text);
    // After each flush: notices the first failed write.
    void checkOutput();

    std::ostream& out_;
    const bool terminal_;
    const bool useColour_;
    int colour_ = colour::lightGrey;
    int appliedColour_ = kOwnColour;
    int column_ = 1;
    bool failed_ = false;
};

// A progress text rewritten in place while work goes on. It remembers the column where it
// started; each restart() goes back there. On a terminal every piece is shown at once (the
// row is rewritten with a carriage return); elsewhere the pieces since the last restart()
// are held back and finish() writes them once, so a log file gets only the final line.
class ProgressLine {
public:
    explicit ProgressLine(ConsoleDriver& driver = ConsoleDriver::standard());
    void restart();
    void write(int colourNumber, std::string_view text);
    void finish();

private:
    struct Piece {
        int colourNumber;
        std::string text;
    };
    ConsoleDriver& driver_;
    int startColumn_;
    std::vector<Piece> pending_;
};

// The final wait of a console run: reads one line from standard input; returns at once at
// end of input or when standard input is closed. True when a line was read.
bool waitForEnter(ConsoleDriver& driver = ConsoleDriver::standard());

}  // namespace korvane
