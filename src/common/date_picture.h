#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/date_time.h"

namespace korvane {

struct SystemFormats;

// One run of a date or time picture: "AMPM", or one letter repeated in any case (its lower
// case in letter), or a run of any other one character; text holds the run as written.
struct PictureRun {
    bool amPm = false;
    char letter = 0;
    std::string_view text;
};

// Calls visit(run, rest) for each run of picture in order, rest being what follows the run.
template <typename Visit>
void forEachPictureRun(std::string_view picture, Visit&& visit) {
    constexpr std::string_view kAmPm = "AMPM";
    const auto lowered = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
    for (std::size_t i = 0; i < picture.size();) {
        std::size_t run = 1;
        PictureRun found;
        if (picture.substr(i, kAmPm.size()) == kAmPm) {
            found.amPm = true;
            run = kAmPm.size();
        } else {
            found.letter = lowered(picture[i]);
            while (i + run < picture.size() && lowered(picture[i + run]) == found.letter) ++run;
        }
        found.text = picture.substr(i, run);
        i += run;
        visit(found, picture.substr(i));
    }
}

// A date or time picture (the letters of SystemFormats: d, m, yyyy, h, n, s, z and "AMPM";
// any other character as it is) split once into its parts, for formatters that apply one
// picture to millions of values.
class DatePicture {
public:
    DatePicture() = default;
    explicit DatePicture(std::string_view picture);

    const std::string& source() const { return source_; }
    // The room put needs: its longest text, or more.
    std::size_t room() const { return room_; }
    // Writes the parts as the picture lays them out, at `at` with room() bytes of room;
    // returns the end of the text.
    char* put(char* at, const DateParts& date, const TimeParts& time) const;
    void append(std::string& out, const DateParts& date, const TimeParts& time) const;
    // The length every text has when no value changes it: each part zero-padded to its widest
    // (dd, mm, yyyy, hh, nn, ss, zzz; AMPM and literal text). Nothing when a part may be
    // shorter or longer ("d", "h", "z").
    std::optional<std::size_t> fixedLength() const;
    // Whether the picture's own text is ASCII, so that every text has a byte per character.
    bool asciiOnly() const { return asciiOnly_; }

private:
    // A date or time part with its width, or literal text.
    struct Token {
        char part;  // d, m, y, h, n, s, z, 'A' for AM/PM, 0 for literal text
        int width;
        std::string literal;
    };
    // Where a part's digits go in the laid-out text, and which part they show.
    struct Slot {
        std::uint8_t offset;
        std::uint8_t part;
    };
    static constexpr std::size_t kLayoutRoom = 32;
    static constexpr std::size_t kMostSlots = 8;

    // The orders of parts most pictures have, filled without walking the slots.
    enum class Shape : std::uint8_t { Other, YearMonthDay, DayMonthYear, MonthDayYear, HourMinuteSecond };

    bool hasFixedLength() const;
    void findShape();
    void layOut();
    bool putShaped(char* at, const DateParts& date, const TimeParts& time) const;
    char* putGeneral(char* at, const DateParts& date, const TimeParts& time) const;

    std::string source_;
    std::vector<Token> tokens_;
    bool twelveHour_ = false;
    bool asciiOnly_ = true;
    std::size_t room_ = 0;
    // A picture whose every part has its full width is also kept as its text with the digits
    // left to fill in: most pictures are, and filling takes a fraction of the time.
    bool laidOut_ = false;
    char layout_[kLayoutRoom] = {};
    std::size_t layoutLength_ = 0;
    Slot slots_[kMostSlots] = {};
    std::size_t slotCount_ = 0;
    Shape shape_ = Shape::Other;
};

// The texts a cell shows of date-time values (see appendDate, appendTime, appendDateTime)
// under the system's pictures, compiled once for a table's millions of values.
class DateTimeTexts {
public:
    explicit DateTimeTexts(const SystemFormats& formats);

    // Room each put needs.
    std::size_t dateRoom() const { return date_.room(); }
    std::size_t timeRoom() const { return time_.room(); }
    std::size_t dateTimeRoom() const { return date_.room() + 1 + time_.room(); }
    char* putDate(char* at, DateTime value) const;
    char* putTime(char* at, DateTime value) const;
    // Date, a blank, time; the time left out at exactly midnight.
    char* putDateTime(char* at, DateTime value) const;
    bool asciiOnly() const { return date_.asciiOnly() && time_.asciiOnly(); }

private:
    DatePicture date_;
    DatePicture time_;
};

}  // namespace korvane
