/*
 * Writes dates and times by picture strings, reads them back from text, and holds the process-wide
 * settings that supply the pictures and separators. The settings come from the environment's
 * locale on first use and are replaced as whole objects, so once they exist a reader needs one
 * pointer and no lock. A picture is compiled into tokens and cached per thread; one with
 * full-width parts also becomes a text of zeros into which digits are copied. When that layout is
 * missing or a value does not fit it, the tokens are written one by one. Reading takes from the
 * date picture just the order of day, month and year.
 */
#include "common/system_formats.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "common/exception.h"
#include "common/text_parsing.h"

namespace korvane {

using text_parsing::invalid;
using text_parsing::trimmed;

namespace {

// Guards allFormats and the replacement of currentFormats; readers load the pointer without it.
std::mutex formatsMutex;
std::atomic<const SystemFormats*> currentFormats{nullptr};
// Replaced settings stay alive: a reader on another thread may still hold them.
std::vector<std::unique_ptr<SystemFormats>> allFormats;

// The caller must hold formatsMutex. The release store pairs with the acquire loads in current(),
// so a thread that sees the new pointer also sees the filled object behind it.
const SystemFormats* installFormats(const SystemFormats& formats) {
    allFormats.push_back(std::make_unique<SystemFormats>(formats));
    currentFormats.store(allFormats.back().get(), std::memory_order_release);
    return allFormats.back().get();
}

std::string timeLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(variable);
        // An empty variable is passed over like an unset one.
        if (value && *value) return value;
    }
    return "C";
}

bool isNeutralLocale(const std::string& name) {
    // The last test covers names such as "C.UTF-8", which keep the built-in defaults too.
    return name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
}

// Turns a strftime pattern into the picture letters the formatters use. Returns nothing
// for conversions without a picture letter (names of months, week days), so the caller
// keeps its default.
std::optional<std::string> pictureFromStrftime(const std::string& pattern) {
    std::string picture;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c != '%') {
            picture += c;
            continue;
        }
        if (++i >= pattern.size()) break;
        char conversion = pattern[i];
        // The E and O modifiers ask for alternative forms that pictures cannot express, so they
        // are skipped: "%Ey" is read as "%y". A pattern that ends inside a conversion keeps what
        // was gathered so far.
        if (conversion == 'E' || conversion == 'O') {
            if (++i >= pattern.size()) break;
            conversion = pattern[i];
        }
        switch (conversion) {
            case 'd': picture += "dd"; break;
            case 'e': picture += "d"; break;
            case 'm': picture += "mm"; break;
            // Short years become four digits as well, so "%d.%m.%y" gives "dd.mm.yyyy".
            case 'y': case 'Y': case 'C': picture += "yyyy"; break;
            case 'H': picture += "hh"; break;
            case 'k': picture += "h"; break;
            case 'I': case 'l': picture += "h"; break;
            case 'M': picture += "nn"; break;
            case 'S': picture += "ss"; break;
            // The capitals matter: compilePicture looks for exactly "AMPM", whereas single letters
            // may have either case.
            case 'p': case 'P': picture += "AMPM"; break;
            case 'T': picture += "hh:nn:ss"; break;
            case 'R': picture += "hh:nn"; break;
            case 'r': picture += "h:nn:ss AMPM"; break;
            case 'D': picture += "mm/dd/yyyy"; break;
            case 'F': picture += "yyyy-mm-dd"; break;
            case '%': picture += '%'; break;
            default: return std::nullopt;
        }
    }
    return picture;
}

// The first character that is no letter: "dd.mm.yyyy" gives '.'. A picture of letters alone, or an
// empty one, gives the fallback.
char firstSeparator(const std::string& picture, char fallback) {
    for (char c : picture)
        if (!std::isalpha(static_cast<unsigned char>(c))) return c;
    return fallback;
}

// "00" to "99", for the two-digit parts of dates.
struct TwoDigitTable {
    char text[200];
    constexpr TwoDigitTable() : text() {
        // The pair for i starts at 2 * i: 37 puts '3' at 74 and '7' at 75.
        for (int i = 0; i < 100; ++i) {
            text[2 * i] = static_cast<char>('0' + i / 10);
            text[2 * i + 1] = static_cast<char>('0' + i % 10);
        }
    }
};
constexpr TwoDigitTable kTwoDigits;

// Indexed by width: the first value that needs more digits than that, so width 2 has the limit
// 100.
constexpr int kWidthLimits[] = {1, 10, 100, 1000, 10000};

// Whether value fills exactly width digits (2 to 4) when padded with zeros.
bool fitsWidth(int value, int width) { return value >= 0 && value < kWidthLimits[width]; }

// The width digits of a value that fits them, zero-padded.
void putDigits(char* at, int value, int width) {
    // Four digits are two table pairs: 2024 splits into 20 and 24. The caller must have checked
    // fitsWidth, since a larger or negative value would index outside the table.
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

// A date's text is put together in a local buffer and appended at once: dates are formatted
// millions of times.
class DateTextBuffer {
public:
    explicit DateTextBuffer(std::string& out) : out_(out) {}
    // The rest of the text reaches out_ here, so the target is complete only after the buffer's
    // scope ends.
    ~DateTextBuffer() { flush(); }
    DateTextBuffer(const DateTextBuffer&) = delete;
    DateTextBuffer& operator=(const DateTextBuffer&) = delete;

    void text(std::string_view text) {
        if (text.size() > room()) flush();
        // Still too long after a flush means longer than the whole buffer; it goes straight to
        // out_, and the order holds because the buffer is empty by then.
        if (text.size() > room()) {
            out_.append(text);
            return;
        }
        std::memcpy(end_, text.data(), text.size());
        end_ += text.size();
    }

    // Zero-padded decimal digits.
    void number(int value, int width) {
        // Makes room for the longest number at once, so both branches below can write without
        // checking again.
        if (room() < kLongestNumber) flush();
        if (width >= 2 && width <= 4 && fitsWidth(value, width)) {
            putDigits(end_, value, width);
            end_ += width;
            return;
        }
        // The digits are built backwards from the end. Zero padding stops one place before the
        // start, which keeps room for the sign: -5 with width 4 becomes "-0005".
        char digits[kLongestNumber];
        char* const last = digits + sizeof digits;
        char* p = last;
        // Negating as unsigned is defined for the smallest int too, whose magnitude an int cannot
        // hold.
        unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
        do {
            *--p = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        while (last - p < width && p > digits + 1) *--p = '0';
        if (value < 0) *--p = '-';
        std::memcpy(end_, p, static_cast<std::size_t>(last - p));
        end_ += last - p;
    }

private:
    static constexpr std::size_t kLongestNumber = 16;  // sign, ten digits, padding

    std::size_t room() const { return static_cast<std::size_t>(buffer_ + sizeof buffer_ - end_); }
    void flush() {
        out_.append(buffer_, static_cast<std::size_t>(end_ - buffer_));
        end_ = buffer_;
    }

    std::string& out_;
    // Must be at least kLongestNumber long, or a flush would not make enough room for a number.
    char buffer_[64];
    char* end_ = buffer_;
};

// A picture split once into its parts: a date or time part with its width, or literal text.
struct PictureToken {
    char part;  // d, m, y, h, n, s, z, 'A' for AM/PM, 0 for literal text
    // The least number of digits, not a limit; 0 for AM/PM and literal text, which do not use it.
    int width;
    std::string literal;
};

// The parts a laid-out picture fills, in the order fillLayout lists their values.
enum class PartIndex : std::uint8_t { Day, Month, Year, Hour, Minute, Second, Millisecond };
// Must equal the number of PartIndex values, which index an array of this size in fillLayout.
constexpr std::size_t kPartCount = 7;

// Of a picture without AM/PM, whose parts are only these.
PartIndex partIndexOf(char part) {
    switch (part) {
        case 'd': return PartIndex::Day;
        case 'm': return PartIndex::Month;
        case 'y': return PartIndex::Year;
        case 'h': return PartIndex::Hour;
        case 'n': return PartIndex::Minute;
        case 's': return PartIndex::Second;
        default: return PartIndex::Millisecond;
    }
}

// Where a part's digits go in a laid-out picture's text.
struct DigitSlot {
    // Counted from the start of the layout, not of the text it is appended to.
    std::size_t offset;
    PartIndex part;
    int width;
};

struct CompiledPicture {
    // The picture as given, letter case included; the cache compares it to find an entry.
    std::string source;
    std::vector<PictureToken> tokens;
    bool twelveHour = false;
    // Tells a filled cache entry from an unused one, whose empty source would otherwise match an
    // empty picture.
    bool valid = false;
    // A picture whose every part has its full width is also kept as its text with the
    // digits left to fill in: most pictures are, and filling takes a fraction of the time.
    bool laidOut = false;
    // The literal text with a zero for each digit still to come: "dd.mm.yyyy" gives "00.00.0000".
    std::string layout;
    std::vector<DigitSlot> slots;
};

// Whether every text of the picture has one length: the parts' values never need more digits
// than the widest padding (year 0-9999, hour 0-23, millisecond 0-999, ...), so padded parts
// always fill exactly their width.
bool hasFixedLength(const CompiledPicture& compiled) {
    for (const PictureToken& token : compiled.tokens) {
        switch (token.part) {
            case 'd': case 'm': case 'h': case 'n': case 's':
                // A single letter pads nothing, so day 5 takes one character and day 15 takes two.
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

void layOut(CompiledPicture& compiled) {
    // AM/PM pictures are left out because a slot holds digits alone and takes the hour as it is,
    // without turning it to the 12-hour clock.
    if (compiled.twelveHour || !hasFixedLength(compiled)) return;
    for (const PictureToken& token : compiled.tokens) {
        if (token.part == 0) {
            compiled.layout += token.literal;
            continue;
        }
        // The offset is taken before the zeros are added: "dd.mm.yyyy" gets slots at 0, 3 and 6.
        compiled.slots.push_back({compiled.layout.size(), partIndexOf(token.part), token.width});
        compiled.layout.append(static_cast<std::size_t>(token.width), '0');
    }
    compiled.laidOut = true;
}

// Splits a picture into runs of one letter, upper and lower case alike. A part letter's run
// becomes one token, and other characters become literal text. An empty picture compiles to no
// tokens and formats to an empty text.
CompiledPicture compilePicture(const std::string& picture) {
    CompiledPicture compiled;
    compiled.valid = true;
    compiled.source = picture;
    // Must be known before any hour is written, since in "h:nn:ss AMPM" the hour stands ahead of
    // the mark.
    compiled.twelveHour = picture.find("AMPM") != std::string::npos;
    for (std::size_t i = 0; i < picture.size();) {
        // Tested before the runs; otherwise each M of the mark would be taken as a month.
        if (picture.compare(i, 4, "AMPM") == 0) {
            compiled.tokens.push_back({'A', 0, {}});
            i += 4;
            continue;
        }
        const char c = picture[i];
        const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::size_t run = 1;
        while (i + run < picture.size() &&
               std::tolower(static_cast<unsigned char>(picture[i + run])) == lower)
            ++run;
        switch (lower) {
            case 'd': case 'm': case 'h': case 'n': case 's':
                // Longer runs count as two: "mmm" gives the month as two digits, not as a name.
                compiled.tokens.push_back({lower, run >= 2 ? 2 : 1, {}});
                break;
            // A year has four digits however many letters ask for it.
            case 'y': compiled.tokens.push_back({'y', 4, {}}); break;
            case 'z': compiled.tokens.push_back({'z', run >= 3 ? 3 : 1, {}}); break;
            default:
                // Neighbouring literal runs are joined, so a separator such as ", " is written in
                // one step.
                if (!compiled.tokens.empty() && compiled.tokens.back().part == 0)
                    compiled.tokens.back().literal.append(run, c);
                else
                    compiled.tokens.push_back({0, 0, std::string(run, c)});
                break;
        }
        i += run;
    }
    layOut(compiled);
    return compiled;
}

// Pictures change rarely; each thread keeps the last two it used in compiled form.
const CompiledPicture& compiledPicture(const std::string& picture) {
    // Being per thread, the cache needs no lock. Two entries let a date and a time picture
    // alternate without compiling again; a miss overwrites the entries in turn, so a returned
    // reference must not be kept across calls with other pictures.
    thread_local CompiledPicture recent[2];
    thread_local int next = 0;
    for (const CompiledPicture& candidate : recent)
        if (candidate.valid && candidate.source == picture) return candidate;
    CompiledPicture& slot = recent[next];
    next = 1 - next;
    slot = compilePicture(picture);
    return slot;
}

// Fills a laid-out picture's digits; false, with nothing appended, when a part's value does
// not fit its width (a year past 9999), which the general path pads the way it always has.
bool fillLayout(std::string& out, const CompiledPicture& compiled, const DateParts& date, const TimeParts& time) {
    // The order must follow PartIndex, whose values are the indexes used below.
    const int values[kPartCount] = {date.day,    date.month,  date.year,       time.hour,
                                    time.minute, time.second, time.millisecond};
    const std::size_t start = out.size();
    out += compiled.layout;
    // Taken after the append, which may move the string's storage.
    char* const text = out.data() + start;
    for (const DigitSlot& slot : compiled.slots) {
        const int value = values[static_cast<std::size_t>(slot.part)];
        if (!fitsWidth(value, slot.width)) {
            // Also removes the layout and any digits already filled in: year 10000 fails at its
            // slot though day and month may be in place, and the caller then starts afresh from
            // the tokens.
            out.resize(start);
            return false;
        }
        putDigits(text + slot.offset, value, slot.width);
    }
    return true;
}

// Appends date and time parts formatted with the picture letters; letters of one kind repeat.
void applyPicture(std::string& out, const std::string& picture, const DateParts& date, const TimeParts& time) {
    const CompiledPicture& compiled = compiledPicture(picture);
    if (compiled.laidOut && fillLayout(out, compiled, date, time)) return;
    // Declared after the fast path has returned, so whatever that path appended or took back is
    // settled before buffered text is added.
    DateTextBuffer buffer(out);
    for (const PictureToken& token : compiled.tokens) {
        switch (token.part) {
            case 0: buffer.text(token.literal); break;
            case 'A': buffer.text(time.hour < 12 ? "AM" : "PM"); break;
            case 'd': buffer.number(date.day, token.width); break;
            case 'm': buffer.number(date.month, token.width); break;
            case 'y': buffer.number(date.year, token.width); break;
            case 'h': {
                int hour = time.hour;
                // Hours 0 and 12 both print as 12, and 13 as 1. The token for AM/PM looks at the
                // unchanged hour, so the two stay in step.
                if (compiled.twelveHour) hour = hour % 12 == 0 ? 12 : hour % 12;
                buffer.number(hour, token.width);
                break;
            }
            case 'n': buffer.number(time.minute, token.width); break;
            case 's': buffer.number(time.second, token.width); break;
            case 'z': buffer.number(time.millisecond, token.width); break;
        }
    }
}

std::optional<std::size_t> fixedPictureLength(const std::string& picture) {
    // With a fixed length any sample will do, and one is formatted and measured: "dd.mm.yyyy"
    // gives 10, while "d.m.yyyy" gives nothing.
    if (!hasFixedLength(compiledPicture(picture))) return std::nullopt;
    std::string sample;
    applyPicture(sample, picture, DateParts{2000, 1, 1}, TimeParts{});
    return sample.size();
}

// Every character that is not a digit separates numbers, a minus too, so none is negative:
// "2024-03-05" gives 2024, 3 and 5. ok is set anew on each call, and text without digits gives an
// empty list with ok true, so callers must check the count.
std::vector<int> numbersIn(const std::string& text, bool& ok) {
    std::vector<int> numbers;
    ok = true;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        long value = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            // Past the limit the text is bad anyway; stop before the number can overflow.
            if (value <= 100000) value = value * 10 + (text[i] - '0');
            // The rest of an oversized run is still consumed, so it counts as one number. The
            // value stops at 1000009 at most, which fits an int.
            if (value > 100000) ok = false;
            ++i;
        }
        numbers.push_back(static_cast<int>(value));
    }
    return numbers;
}

}  // namespace

// Each setting falls back by itself: whatever the locale cannot supply in a usable form keeps its
// default, and a locale that cannot be opened leaves them all at their defaults.
SystemFormats SystemFormats::fromLocale() {
    SystemFormats formats;
    const std::string name = timeLocaleName();
    if (isNeutralLocale(name)) return formats;
    // A locale object of its own leaves the process's locale, and with it other threads,
    // unchanged.
    locale_t locale = newlocale(LC_ALL_MASK, name.c_str(), static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) return formats;
    if (auto date = pictureFromStrftime(nl_langinfo_l(D_FMT, locale))) {
        formats.shortDateFormat = *date;
        formats.dateSeparator = firstSeparator(*date, formats.dateSeparator);
    }
    if (auto time = pictureFromStrftime(nl_langinfo_l(T_FMT, locale))) {
        // Some locales may give an empty time format; taking it over would make times print as
        // nothing.
        if (!time->empty()) {
            formats.longTimeFormat = *time;
            formats.timeSeparator = firstSeparator(*time, formats.timeSeparator);
        }
    }
    const char* radix = nl_langinfo_l(RADIXCHAR, locale);
    // The setting is a single char, so a separator of several bytes is not taken over.
    if (radix && radix[0] && !radix[1]) formats.decimalSeparator = radix[0];
    // The texts from nl_langinfo_l belong to the locale, so everything needed has been copied out
    // by now.
    freelocale(locale);
    return formats;
}

const SystemFormats& SystemFormats::current() {
    if (const SystemFormats* formats = currentFormats.load(std::memory_order_acquire)) return *formats;
    std::lock_guard lock(formatsMutex);
    // Another thread may have installed settings between the first look and the lock; without this
    // second look, locale settings could replace those just given to setCurrent.
    if (const SystemFormats* formats = currentFormats.load(std::memory_order_acquire)) return *formats;
    return *installFormats(fromLocale());
}

// Stores a copy. References obtained earlier from current() go on showing the old settings, so a
// caller must ask again to see the new ones.
void SystemFormats::setCurrent(const SystemFormats& formats) {
    std::lock_guard lock(formatsMutex);
    installFormats(formats);
}

void appendDate(std::string& out, DateTime value, const SystemFormats& f) {
    // Time letters in a date picture print from an empty TimeParts, not from value.
    applyPicture(out, f.shortDateFormat, decodeDate(value), TimeParts{});
}

void appendTime(std::string& out, DateTime value, const SystemFormats& f) {
    applyPicture(out, f.longTimeFormat, DateParts{}, decodeTime(value));
}

void appendDateTime(std::string& out, DateTime value, const SystemFormats& f) {
    appendDate(out, value, f);
    const TimeParts time = decodeTime(value);
    // A time of exactly midnight is left out, so such a value prints as its date alone.
    if (time.hour || time.minute || time.second || time.millisecond) {
        out += ' ';
        applyPicture(out, f.longTimeFormat, DateParts{}, time);
    }
}

std::optional<std::size_t> fixedDateLength(const SystemFormats& f) {
    return fixedPictureLength(f.shortDateFormat);
}

std::optional<std::size_t> fixedTimeLength(const SystemFormats& f) {
    return fixedPictureLength(f.longTimeFormat);
}

std::string formatDate(DateTime value, const SystemFormats& f) {
    std::string text;
    appendDate(text, value, f);
    return text;
}

std::string formatTime(DateTime value, const SystemFormats& f) {
    std::string text;
    appendTime(text, value, f);
    return text;
}

std::string formatDateTime(DateTime value, const SystemFormats& f) {
    std::string text;
    appendDateTime(text, value, f);
    return text;
}

// Reads a date, a time, or a date and a time parted by a space; what does not fit goes to invalid.
// With "dd.mm.yyyy", "5.3.24 1:30 pm" gives 5 March 2024, 13:30. Empty text has no three numbers
// and is refused.
DateTime strToDateTime(std::string_view text, const SystemFormats& f) {
    const std::string t = trimmed(text);
    const std::size_t space = t.find(' ');
    const std::string datePart = space == std::string::npos ? t : t.substr(0, space);
    // Only the first space divides, so "1:30 PM" stays whole behind a date.
    std::string timePart = space == std::string::npos ? std::string() : trimmed(t.substr(space + 1));
    bool ok = true;
    DateTime result = 0;

    const bool dateHasColon = datePart.find(':') != std::string::npos;
    // The whole text is used again, because the split at the space would have cut off a following
    // AM or PM. The date part of the result stays 0.
    if (dateHasColon) timePart = t;  // a time alone
    if (!dateHasColon) {
        const std::vector<int> numbers = numbersIn(datePart, ok);
        if (!ok || numbers.size() != 3) invalid(text, "date and time");
        // Collects the letters in order of first appearance: "dd/mm/yyyy" gives "dmy", which tells
        // what each of the three numbers is.
        std::string order;
        for (char c : f.shortDateFormat) {
            const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if ((lower == 'd' || lower == 'm' || lower == 'y') && order.find(lower) == std::string::npos)
                order += lower;
        }
        // A picture that lacks a day, month or year cannot tell the order, so year first is
        // assumed.
        if (order.size() != 3) order = "ymd";
        int year = 0, month = 0, day = 0;
        for (int k = 0; k < 3; ++k) {
            if (order[k] == 'y') year = numbers[k];
            if (order[k] == 'm') month = numbers[k];
            if (order[k] == 'd') day = numbers[k];
        }
        // Short years fall between 1950 and 2049: 49 becomes 2049 and 50 becomes 1950.
        if (year < 100) year += year < 50 ? 2000 : 1900;
        if (!tryEncodeDate(year, month, day, result)) invalid(text, "date and time");
    }
    if (!timePart.empty()) {
        std::string upper = timePart;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const bool pm = upper.find("PM") != std::string::npos;
        const bool am = upper.find("AM") != std::string::npos;
        const std::vector<int> numbers = numbersIn(timePart, ok);
        // Hour and minute are required; a second and a millisecond may follow and count as 0 when
        // absent.
        if (!ok || numbers.size() < 2 || numbers.size() > 4) invalid(text, "date and time");
        int hour = numbers[0];
        // 12 PM stays 12 and 12 AM becomes 0; an hour already above 12 is kept even with PM.
        if (pm && hour < 12) hour += 12;
        if (am && hour == 12) hour = 0;
        DateTime time;
        if (!tryEncodeTime(hour, numbers[1], numbers.size() > 2 ? numbers[2] : 0,
                           numbers.size() > 3 ? numbers[3] : 0, time))
            invalid(text, "date and time");
        result = combineDateTime(result, time);
    }
    return result;
}

}  // namespace korvane
