#include "batch/console_progress.h"

#include <cmath>

#include "batch/batch_messages.h"
#include "common/exception.h"

namespace korvane {
namespace {

constexpr auto kTerminalInterval = std::chrono::milliseconds(40);

// n / total * 100 to the nearest integer, a half going to the even neighbour.
long long percentOf(std::int32_t n, std::int32_t total) {
    return static_cast<long long>(std::nearbyint(static_cast<double>(n) / total * 100.0));
}

}  // namespace

ConsoleProgress::ConsoleProgress(std::int32_t recordTotal, bool quiet, ConsoleDriver& driver)
    : total_(recordTotal), quiet_(quiet), driver_(driver), line_(driver) {}

std::string ConsoleProgress::lineText(std::int32_t n, std::int32_t recordTotal) {
    std::string text = std::to_string(n);
    text += format(batch_messages::kProgressOfRecords, recordTotal);
    if (recordTotal != 0) text += format(batch_messages::kProgressPercent, static_cast<int>(percentOf(n, recordTotal)));
    return text;
}

void ConsoleProgress::draw(std::int32_t n) {
    line_.restart();
    line_.write(colour::lightGrey, std::to_string(n));
    line_.write(colour::green, format(batch_messages::kProgressOfRecords, total_));
    if (total_ != 0) {
        line_.write(colour::lightGrey, format(batch_messages::kProgressPercent, static_cast<int>(percentOf(n, total_))));
    }
    if (driver_.isTerminal()) driver_.setTextColour(colour::green);
    drawn_ = n;
    anyDrawn_ = true;
    lastDraw_ = std::chrono::steady_clock::now();
}

void ConsoleProgress::show(std::int32_t n) {
    shown_ = n;
    if (quiet_ || !driver_.isTerminal()) return;
    if (!anyDrawn_ || std::chrono::steady_clock::now() - lastDraw_ >= kTerminalInterval) draw(n);
}

void ConsoleProgress::drawLastShown() {
    const bool anyShown = anyDrawn_ || shown_ != 0;
    if (anyShown && (!anyDrawn_ || drawn_ != shown_)) draw(shown_);
}

void ConsoleProgress::abandon() {
    if (quiet_) return;
    drawLastShown();
    line_.finish();
}

void ConsoleProgress::close(bool totalEstimated) {
    if (quiet_) return;
    drawLastShown();
    if (totalEstimated && shown_ != 0 && shown_ != total_) {
        total_ = shown_;
        draw(shown_);
    }
    // With a total of 0 the count loaded is the better last word.
    if (shown_ != total_ && total_ != 0) {
        shown_ = total_;
        draw(total_);
    }
    line_.finish();
}

std::string ConsoleProgress::cutLineText(std::int64_t found, std::int64_t stated) {
    return std::to_string(found) + format(batch_messages::kProgressFileEnds, static_cast<long long>(stated));
}

void ConsoleProgress::closeCut(std::int64_t found, std::int64_t stated) {
    if (quiet_) return;
    line_.restart();
    line_.write(colour::lightGrey, std::to_string(found));
    line_.write(colour::red, format(batch_messages::kProgressFileEnds, static_cast<long long>(stated)));
    if (driver_.isTerminal()) driver_.setTextColour(colour::green);
    anyDrawn_ = true;
    line_.finish();
}

}  // namespace korvane
