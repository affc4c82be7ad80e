/*
 * Compiles a date or time picture once into tokens and then writes values through the fastest path
 * that fits. A picture whose parts all have full width also becomes a ready text with slots for
 * its digits, and common part orders get a shape that fills those slots without a loop. A value
 * too wide for its slot falls back to the token walk, which restarts at the beginning of the text.
 * The put functions check no bounds, so callers must provide room() bytes.
 */
#include "common/date_picture.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "common/system_formats.h"
#include "common/two_digits.h"

namespace korvane {
namespace {

// Indexed by width: the entry is the first value too large for that many digits, so 99 fits width
// 2 and 100 does not.
constexpr int kWidthLimits[] = {1, 10, 100, 1000, 10000};
// A part's value printed in full: a sign and the ten digits of an int.
constexpr std::size_t kLongestNumber = 11;

// The parts a laid-out slot shows.
enum PartIndex : std::uint8_t { Day, Month, Year, Hour, Minute, Second, Millisecond };

PartIndex partIndexOf(char part) {
    switch (part) {
        case 'd': return Day;
        case 'm': return Month;
        case 'y': return Year;
        case 'h': return Hour;
        case 'n': return Minute;
        case 's': return Second;
        default: return Millisecond;
    }
}

// Whether value fills exactly width digits (2 to 4) when padded with zeros.
bool fitsWidth(int value, int width) { return value >= 0 && value < kWidthLimits[width]; }

// The width digits of a value that fits them, zero-padded.
void putDigits(char* at, int value, int width) {
    // The table is read as two characters per number from 00 to 99. For 1987 the pairs 19 and 87
    // are copied from offsets 38 and 174.
    if (width == 4) {
        std::memcpy(at, kTwoDigits.text + 2 * (value / 100), 2);
        std::memcpy(at + 2, kTwoDigits.text + 2 * (value % 100), 2);
    } else if (width == 3) {
        at[0] = static_cast<char>('0' + value / 100);
        std::memcpy(at + 1, kTwoDigits.text + 2 * (value % 100), 2);
    } else {
        std::memcpy(at, kTwoDigits.text + 2 * value, 2);
    }
}

// Zero-padded decimal digits of any value (a year past 9999 takes all of its digits).
char* putNumber(char* at, int value, int width) {
    if (width >= 2 && width <= 4 && fitsWidth(value, width)) {
        putDigits(at, value, width);
        return at + width;
    }
    char digits[kLongestNumber + 4];
    char* const last = digits + sizeof digits;
    char* p = last;
    // Negating as unsigned keeps the lowest int defined: -2147483648 gives the magnitude
    // 2147483648, which an int cannot hold.
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (last - p < width && p > digits + 1) *--p = '0';
    // The sign comes after the padding and is not counted in the width: -5 at width 2 gives "-05".
    // The padding loop stops one byte early to leave space for it.
    if (value < 0) *--p = '-';
    const auto length = static_cast<std::size_t>(last - p);
    std::memcpy(at, p, length);
    return at + length;
}

char* putText(char* at, std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

}  // namespace

DatePicture::DatePicture(std::string_view picture) : source_(picture) {
    // Searched for ahead of the runs because an hour usually stands before the AMPM that changes
    // how it is shown.
    twelveHour_ = picture.find("AMPM") != std::string_view::npos;
    forEachPictureRun(picture, [this](const PictureRun& run, std::string_view) {
        const int length = static_cast<int>(run.text.size());
        if (run.amPm) {
            tokens_.push_back({'A', 0, {}});
            return;
        }
        // Run lengths are reduced to the widths supported: "ddd" pads like "dd", "yy" still gives
        // four digits, and "zz" counts as an unpadded "z".
        switch (run.letter) {
            case 'd': case 'm': case 'h': case 'n': case 's':
                tokens_.push_back({run.letter, length >= 2 ? 2 : 1, {}});
                break;
            case 'y': tokens_.push_back({'y', 4, {}}); break;
            case 'z': tokens_.push_back({'z', length >= 3 ? 3 : 1, {}}); break;
            default:
                // Neighbouring literal runs are joined into one token, so ", " costs one copy when
                // written instead of two.
                if (!tokens_.empty() && tokens_.back().part == 0)
                    tokens_.back().literal.append(run.text);
                else
                    tokens_.push_back({0, 0, std::string(run.text)});
                break;
        }
    });
    for (const Token& token : tokens_) {
        if (token.part == 0) {
            room_ += token.literal.size();
            for (const char c : token.literal) asciiOnly_ = asciiOnly_ && static_cast<unsigned char>(c) < 0x80;
        } else {
            room_ += token.part == 'A' ? 2 : kLongestNumber;
        }
    }
    // For "hh:nn" the sum so far is 11 + 1 + 11 = 23 bytes, which is raised to 32 once the picture
    // is laid out.
    layOut();
    // A laid-out text is copied whole, room and all.
    if (laidOut_) room_ = std::max(room_, kLayoutRoom);
}

// Whether every text of the picture has one length: the parts' values never need more digits
// than the widest padding (year 0-9999, hour 0-23, millisecond 0-999, ...), so padded parts
// always fill exactly their width.
bool DatePicture::hasFixedLength() const {
    for (const Token& token : tokens_) {
        switch (token.part) {
            case 'd': case 'm': case 'h': case 'n': case 's':
                if (token.width != 2) return false;
                break;
            case 'z':
                if (token.width != 3) return false;
                break;
            default: break;  // years always take four digits; AM/PM and literal text are fixed
        }
    }
    return true;
}

// Builds the ready text and notes where each part begins: "yyyy-mm-dd" becomes "0000-00-00" with
// slots at 0, 5 and 8. Every early return leaves laidOut_ false, so slots filled by then are not
// used.
void DatePicture::layOut() {
    // Twelve-hour pictures stay on the token walk, since a slot copies the hour as it is and
    // cannot choose between AM and PM.
    if (twelveHour_ || !hasFixedLength()) return;
    std::string layout;
    std::size_t slots = 0;
    for (const Token& token : tokens_) {
        if (token.part == 0) {
            layout += token.literal;
            continue;
        }
        if (slots == kMostSlots) return;
        // The cap at 255 keeps the offset from wrapping in its byte; a layout that long is turned
        // down by the length test below.
        slots_[slots++] = {static_cast<std::uint8_t>(std::min<std::size_t>(layout.size(), 255)), partIndexOf(token.part)};
        layout.append(static_cast<std::size_t>(token.width), '0');
    }
    if (layout.size() > kLayoutRoom) return;
    std::memcpy(layout_, layout.data(), layout.size());
    layoutLength_ = layout.size();
    slotCount_ = slots;
    laidOut_ = true;
    findShape();
}

void DatePicture::findShape() {
    // Only the order of the three parts matters, not the text between them, so "yyyy/mm/dd" and
    // "yyyymmdd" share a shape.
    if (slotCount_ != 3) return;
    const auto parts = [&](std::uint8_t first, std::uint8_t second, std::uint8_t third) {
        return slots_[0].part == first && slots_[1].part == second && slots_[2].part == third;
    };
    if (parts(Year, Month, Day)) shape_ = Shape::YearMonthDay;
    if (parts(Day, Month, Year)) shape_ = Shape::DayMonthYear;
    if (parts(Month, Day, Year)) shape_ = Shape::MonthDayYear;
    if (parts(Hour, Minute, Second)) shape_ = Shape::HourMinuteSecond;
}

char* DatePicture::put(char* at, const DateParts& date, const TimeParts& time) const {
    if (!laidOut_) return putGeneral(at, date, time);
    // When putShaped declines, the slot loop below meets the same unfitting value and hands over
    // to putGeneral.
    if (shape_ != Shape::Other && putShaped(at, date, time)) return at + layoutLength_;
    // A laid-out picture gives every part its full width (dd, mm, yyyy, hh, nn, ss, zzz); a
    // value past it (a year past 9999) takes the general path instead, which pads it the way
    // it always has, over what was laid out.
    const auto below = [](int value, unsigned limit) { return static_cast<unsigned>(value) < limit; };
    // The whole buffer is copied, a size known at compile time, not just layoutLength_ bytes. What
    // lands past the text is overwritten by later output or cut off by append.
    std::memcpy(at, layout_, kLayoutRoom);
    for (std::size_t i = 0; i < slotCount_; ++i) {
        char* const digits = at + slots_[i].offset;
        int value = 0;
        switch (slots_[i].part) {
            case Year:
                if (!below(date.year, 10000)) return putGeneral(at, date, time);
                std::memcpy(digits, kTwoDigits.text + 2 * (date.year / 100), 2);
                std::memcpy(digits + 2, kTwoDigits.text + 2 * (date.year % 100), 2);
                continue;
            case Millisecond:
                if (!below(time.millisecond, 1000)) return putGeneral(at, date, time);
                digits[0] = static_cast<char>('0' + time.millisecond / 100);
                std::memcpy(digits + 1, kTwoDigits.text + 2 * (time.millisecond % 100), 2);
                continue;
            case Day: value = date.day; break;
            case Month: value = date.month; break;
            case Hour: value = time.hour; break;
            case Minute: value = time.minute; break;
            default: value = time.second; break;
        }
        if (!below(value, 100)) return putGeneral(at, date, time);
        std::memcpy(digits, kTwoDigits.text + 2 * value, 2);
    }
    return at + layoutLength_;
}

// The pictures of the common shapes, filled straight; false, with the text unfinished, when a
// part does not fit its width.
bool DatePicture::putShaped(char* at, const DateParts& date, const TimeParts& time) const {
    // The cast lets one comparison reject negatives too: -1 becomes 4294967295. Such a value would
    // otherwise index outside the digit table.
    const auto below = [](int value, unsigned limit) { return static_cast<unsigned>(value) < limit; };
    const auto pair = [&](std::size_t slot, int value) {
        std::memcpy(at + slots_[slot].offset, kTwoDigits.text + 2 * value, 2);
    };
    const auto year = [&](std::size_t slot) {
        std::memcpy(at + slots_[slot].offset, kTwoDigits.text + 2 * (date.year / 100), 2);
        std::memcpy(at + slots_[slot].offset + 2, kTwoDigits.text + 2 * (date.year % 100), 2);
    };
    if (shape_ == Shape::HourMinuteSecond) {
        if (!below(time.hour, 100) || !below(time.minute, 100) || !below(time.second, 100)) return false;
        std::memcpy(at, layout_, kLayoutRoom);
        pair(0, time.hour);
        pair(1, time.minute);
        pair(2, time.second);
        return true;
    }
    if (!below(date.year, 10000) || !below(date.month, 100) || !below(date.day, 100)) return false;
    std::memcpy(at, layout_, kLayoutRoom);
    switch (shape_) {
        case Shape::YearMonthDay:
            year(0);
            pair(1, date.month);
            pair(2, date.day);
            break;
        case Shape::DayMonthYear:
            pair(0, date.day);
            pair(1, date.month);
            year(2);
            break;
        // Other never gets here, because put tests for it, and the time shape has returned above.
        default:  // MonthDayYear
            pair(0, date.month);
            pair(1, date.day);
            year(2);
            break;
    }
    return true;
}

char* DatePicture::putGeneral(char* at, const DateParts& date, const TimeParts& time) const {
    for (const Token& token : tokens_) {
        switch (token.part) {
            case 0: at = putText(at, token.literal); break;
            case 'A': at = putText(at, time.hour < 12 ? "AM" : "PM"); break;
            case 'd': at = putNumber(at, date.day, token.width); break;
            case 'm': at = putNumber(at, date.month, token.width); break;
            case 'y': at = putNumber(at, date.year, token.width); break;
            case 'h': {
                int hour = time.hour;
                // Hours 0 and 12 both show as 12, and 13 shows as 1. The AM/PM token tests the
                // unreduced hour, so the two agree.
                if (twelveHour_) hour = hour % 12 == 0 ? 12 : hour % 12;
                at = putNumber(at, hour, token.width);
                break;
            }
            case 'n': at = putNumber(at, time.minute, token.width); break;
            case 's': at = putNumber(at, time.second, token.width); break;
            case 'z': at = putNumber(at, time.millisecond, token.width); break;
        }
    }
    return at;
}

void DatePicture::append(std::string& out, const DateParts& date, const TimeParts& time) const {
    const std::size_t start = out.size();
    // Grows to the largest size first and trims to the real end afterwards. The write pointer is
    // taken after this resize, which may move the buffer.
    out.resize(start + room_);
    char* const end = put(out.data() + start, date, time);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

std::optional<std::size_t> DatePicture::fixedLength() const {
    if (!hasFixedLength()) return std::nullopt;
    std::string sample;
    // Any date that fits the widths would do, as the length is the same for all of them: "hh:nn
    // AMPM" gives "12:00 AM", 8 bytes.
    append(sample, DateParts{2000, 1, 1}, TimeParts{});
    return sample.size();
}

DateTimeTexts::DateTimeTexts(const SystemFormats& formats)
    : date_(formats.shortDateFormat), time_(formats.longTimeFormat) {}

char* DateTimeTexts::putDate(char* at, DateTime value) const { return date_.put(at, decodeDate(value), TimeParts{}); }

char* DateTimeTexts::putTime(char* at, DateTime value) const { return time_.put(at, DateParts{}, decodeTime(value)); }

char* DateTimeTexts::putDateTime(char* at, DateTime value) const {
    at = date_.put(at, decodeDate(value), TimeParts{});
    const TimeParts time = decodeTime(value);
    // Tested after decoding, which rounds to the millisecond, so a value less than half a
    // millisecond past midnight also shows the date alone.
    if (time.hour || time.minute || time.second || time.millisecond) {
        *at++ = ' ';
        at = time_.put(at, DateParts{}, time);
    }
    return at;
}

}  // namespace korvane
