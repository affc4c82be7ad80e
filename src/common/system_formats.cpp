/*
 * Keeps the process-wide date, time and number settings and uses them to turn DateTime values into
 * text and back. The settings are read from the locale when first asked for, unless a caller has
 * installed its own, and are published through an atomic pointer so that readers take no lock once
 * they exist. Formatting decodes the value into parts and hands them to a picture compiled per
 * thread. Parsing goes the other way, taking the order of day, month and year from the same short
 * date picture.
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

#include "common/date_picture.h"
#include "common/exception.h"
#include "common/text_parsing.h"

namespace korvane {

using text_parsing::invalid;
using text_parsing::trimmed;

namespace {

// Serializes installs and guards allFormats; readers that find currentFormats already set never
// take it.
std::mutex formatsMutex;
std::atomic<const SystemFormats*> currentFormats{nullptr};
// Replaced settings stay alive: a reader on another thread may still hold them.
std::vector<std::unique_ptr<SystemFormats>> allFormats;

// The caller must hold formatsMutex. The copy is owned by allFormats before its address is
// published, and growth of the vector moves the owning pointers, not the settings, so addresses
// handed out earlier stay valid. The release store pairs with the acquire loads in current(), so a
// reader that sees the pointer also sees the filled-in settings.
const SystemFormats* installFormats(const SystemFormats& formats) {
    allFormats.push_back(std::make_unique<SystemFormats>(formats));
    currentFormats.store(allFormats.back().get(), std::memory_order_release);
    return allFormats.back().get();
}

// Follows the POSIX precedence for the time category; a variable set to an empty string counts as
// unset.
std::string timeLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return value;
    }
    return "C";
}

bool isNeutralLocale(const std::string& name) {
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
        // E and O only ask for an alternative form, so the letter after them decides: "%Ey" is
        // treated as "%y".
        if (conversion == 'E' || conversion == 'O') {
            if (++i >= pattern.size()) break;
            conversion = pattern[i];
        }
        switch (conversion) {
            case 'd': picture += "dd"; break;
            case 'e': picture += "d"; break;
            case 'm': picture += "mm"; break;
            // Two-digit years are widened, so "%d.%m.%y" becomes "dd.mm.yyyy".
            case 'y': case 'Y': case 'C': picture += "yyyy"; break;
            case 'H': picture += "hh"; break;
            case 'k': picture += "h"; break;
            case 'I': case 'l': picture += "h"; break;
            // Minutes are "nn" because "mm" already stands for the month.
            case 'M': picture += "nn"; break;
            case 'S': picture += "ss"; break;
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

// The first character that is not a letter: '.' for "dd.mm.yyyy", ':' for "h:nn:ss AMPM".
char firstSeparator(const std::string& picture, char fallback) {
    for (char c : picture)
        if (!std::isalpha(static_cast<unsigned char>(c))) return c;
    return fallback;
}

// Pictures change rarely; each thread keeps the last two it used in compiled form.
const DatePicture& compiledPicture(const std::string& picture) {
    // Being per thread, the cache needs no lock. Two slots let a date and a time picture alternate
    // without recompiling. A returned reference should be used at once, since a later miss on this
    // thread can overwrite its slot.
    thread_local DatePicture recent[2];
    thread_local bool used[2] = {false, false};
    thread_local int next = 0;
    for (int i = 0; i < 2; ++i)
        if (used[i] && recent[i].source() == picture) return recent[i];
    const int slot = next;
    next = 1 - next;
    recent[slot] = DatePicture(picture);
    used[slot] = true;
    return recent[slot];
}

// Appends date and time parts formatted with the picture letters; letters of one kind repeat.
void applyPicture(std::string& out, const std::string& picture, const DateParts& date, const TimeParts& time) {
    compiledPicture(picture).append(out, date, time);
}

std::optional<std::size_t> fixedPictureLength(const std::string& picture) {
    return compiledPicture(picture).fixedLength();
}

// Every run of digits becomes a number and everything else merely separates, so "31.12.1999" and
// "31/12/1999" both give 31, 12, 1999. Signs are ignored. ok is reset on entry and turns false
// when a number exceeds 100000.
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
            if (value > 100000) ok = false;
            ++i;
        }
        numbers.push_back(static_cast<int>(value));
    }
    return numbers;
}

}  // namespace

SystemFormats SystemFormats::fromLocale() {
    SystemFormats formats;
    const std::string name = timeLocaleName();
    if (isNeutralLocale(name)) return formats;
    // A separate locale object leaves the process locale alone, which strToFloat depends on for
    // its '.' decimal point. A name the system cannot load leaves the defaults in place.
    locale_t locale = newlocale(LC_ALL_MASK, name.c_str(), static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) return formats;
    if (auto date = pictureFromStrftime(nl_langinfo_l(D_FMT, locale))) {
        formats.shortDateFormat = *date;
        formats.dateSeparator = firstSeparator(*date, formats.dateSeparator);
    }
    if (auto time = pictureFromStrftime(nl_langinfo_l(T_FMT, locale))) {
        if (!time->empty()) {
            formats.longTimeFormat = *time;
            formats.timeSeparator = firstSeparator(*time, formats.timeSeparator);
        }
    }
    const char* radix = nl_langinfo_l(RADIXCHAR, locale);
    // The setting holds a single char, so a radix of several bytes is passed over and the default
    // stays.
    if (radix && radix[0] && !radix[1]) formats.decimalSeparator = radix[0];
    // The strings from nl_langinfo_l belong to the locale, so it is freed after the last of them
    // has been read.
    freelocale(locale);
    return formats;
}

const SystemFormats& SystemFormats::current() {
    if (const SystemFormats* formats = currentFormats.load(std::memory_order_acquire)) return *formats;
    std::lock_guard lock(formatsMutex);
    // Another thread may have installed settings while this one waited for the lock; without this
    // second look they would be replaced by the locale's.
    if (const SystemFormats* formats = currentFormats.load(std::memory_order_acquire)) return *formats;
    return *installFormats(fromLocale());
}

// References obtained from current() earlier keep showing the old settings; later calls see the
// new ones.
void SystemFormats::setCurrent(const SystemFormats& formats) {
    std::lock_guard lock(formatsMutex);
    installFormats(formats);
}

void appendDate(std::string& out, DateTime value, const SystemFormats& f) {
    applyPicture(out, f.shortDateFormat, decodeDate(value), TimeParts{});
}

void appendTime(std::string& out, DateTime value, const SystemFormats& f) {
    applyPicture(out, f.longTimeFormat, DateParts{}, decodeTime(value));
}

void appendDateTime(std::string& out, DateTime value, const SystemFormats& f) {
    appendDate(out, value, f);
    const TimeParts time = decodeTime(value);
    // A value at midnight prints as a date alone: 45000.0 has no time text, while 45000.5 adds a
    // space and noon.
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

// Accepts a date, a time, or a date and a time separated by a space. A time alone leaves the day
// at 0, which is 30 December 1899.
DateTime strToDateTime(std::string_view text, const SystemFormats& f) {
    const std::string t = trimmed(text);
    const std::size_t space = t.find(' ');
    const std::string datePart = space == std::string::npos ? t : t.substr(0, space);
    std::string timePart = space == std::string::npos ? std::string() : trimmed(t.substr(space + 1));
    bool ok = true;
    DateTime result = 0;

    const bool dateHasColon = datePart.find(':') != std::string::npos;
    // "10:30 PM" was split at its space, leaving just "PM" as the time, so the whole text is taken
    // back.
    if (dateHasColon) timePart = t;  // a time alone
    if (!dateHasColon) {
        const std::vector<int> numbers = numbersIn(datePart, ok);
        if (!ok || numbers.size() != 3) invalid(text, "date and time");
        // The first appearance of each letter gives the order: "mm/dd/yyyy" yields "mdy", so
        // 12/31/1999 is read as month 12, day 31. A picture lacking one of the three falls back to
        // year, month, day.
        std::string order;
        for (char c : f.shortDateFormat) {
            const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if ((lower == 'd' || lower == 'm' || lower == 'y') && order.find(lower) == std::string::npos)
                order += lower;
        }
        if (order.size() != 3) order = "ymd";
        int year = 0, month = 0, day = 0;
        for (int k = 0; k < 3; ++k) {
            if (order[k] == 'y') year = numbers[k];
            if (order[k] == 'm') month = numbers[k];
            if (order[k] == 'd') day = numbers[k];
        }
        // Two-digit years pivot at 50: 49 becomes 2049 and 50 becomes 1950.
        if (year < 100) year += year < 50 ? 2000 : 1900;
        if (!tryEncodeDate(year, month, day, result)) invalid(text, "date and time");
    }
    if (!timePart.empty()) {
        std::string upper = timePart;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const bool pm = upper.find("PM") != std::string::npos;
        const bool am = upper.find("AM") != std::string::npos;
        const std::vector<int> numbers = numbersIn(timePart, ok);
        if (!ok || numbers.size() < 2 || numbers.size() > 4) invalid(text, "date and time");
        int hour = numbers[0];
        // On the 12-hour clock 1 PM becomes 13, 12 PM stays 12 and 12 AM becomes 0.
        if (pm && hour < 12) hour += 12;
        if (am && hour == 12) hour = 0;
        DateTime time;
        if (!tryEncodeTime(hour, numbers[1], numbers.size() > 2 ? numbers[2] : 0,
                           numbers.size() > 3 ? numbers[3] : 0, time))
            invalid(text, "date and time");
        // Plain addition would be wrong before day 0: day -1 at 06:00 must be -1.25, not -0.75.
        result = combineDateTime(result, time);
    }
    return result;
}

}  // namespace korvane
