#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "batch/console_driver.h"

namespace korvane {

// The console loaders' progress line: "<n> of <total> records, <percent>% " in grey and
// green, rewritten in place from the column where the loader was created. The percentage is
// n / total * 100 rounded half to even; with a total of 0 the line shows the count alone.
// Nothing at all is written when quiet.
class ConsoleProgress {
public:
    ConsoleProgress(std::int32_t recordTotal, bool quiet, ConsoleDriver& driver);

    // The line for n. A terminal sees it at most every few tens of milliseconds (and always
    // the first time); elsewhere only the final line is written, by close().
    void show(std::int32_t n);
    // After the last record: the last number shown reaches the output, and when it differs
    // from the record total the line is written once more for the total. With totalEstimated
    // (a total guessed before the load, as a Paradox table's is) the records counted are the
    // total instead: the line is written once more as "<n> of <n> records, 100%".
    void close(bool totalEstimated = false);
    // After a load whose file ends before the records its table states: the line is written
    // once more as "<found> of <stated> records: the file ends there", never a percentage.
    void closeCut(std::int64_t found, std::int64_t stated);
    // After a load that failed: the last number shown reaches the output, nothing more.
    void abandon();

    std::int32_t shownNumber() const { return shown_; }

    // The pieces of one line, without colours: for tests and for the terminal.
    static std::string lineText(std::int32_t n, std::int32_t recordTotal);
    static std::string cutLineText(std::int64_t found, std::int64_t stated);

private:
    void draw(std::int32_t n);
    void drawLastShown();

    std::int32_t total_;
    bool quiet_;
    ConsoleDriver& driver_;
    ProgressLine line_;
    std::int32_t shown_ = 0;
    std::int32_t drawn_ = 0;
    bool anyDrawn_ = false;
    std::chrono::steady_clock::time_point lastDraw_{};
};

}  // namespace korvane
