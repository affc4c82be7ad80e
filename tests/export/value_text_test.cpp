/*
 * Holds the text made for reals, integers, dates and times against a slower reference that is easy
 * to trust by reading. Numbers are compared with std::to_chars, dates and times with partsText,
 * which formats the decoded parts one by one. Small wrappers turn each put function's buffer and
 * end pointer into a string. Tables of chosen values pin the exact text, then sweeps over seeded
 * random values and boundary values look for any disagreement. Most sweeps count their differences
 * and report only the first ten, so that a broken routine does not flood the output.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "common/date_time.h"
#include "export/value_text.h"

namespace korvane::test {
namespace {

// The general path the data exports took before: the library's shortest form.
std::string libraryShortest(double value) {
    // The longest shortest form has 24 characters, as in -2.2250738585072014e-308, so 64 is ample.
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::string shortest(double value) {
    char text[kRealTextRoom];  // exactly the room promised: a write past it is an overflow
    // The put functions return the end of what they wrote and the string is built from the two
    // pointers, so no closing zero is needed.
    return std::string(text, putShortestReal(text, value));
}

// The date and time parts laid out one by one, zero-padded, as they were before.
std::string partsText(DateTime value, bool date, bool time) {
    char text[64];
    std::string out;
    if (date) {
        // A value outside the calendar decodes to zeros here and gives 0000-00-00, which is the
        // text expected of putIsoDate too.
        const DateParts parts = decodeDate(value);
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", parts.year, parts.month, parts.day);
        out += text;
    }
    if (date && time) out += ' ';
    if (time) {
        const TimeParts parts = decodeTime(value);
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", parts.hour, parts.minute, parts.second);
        out += text;
        // Whole seconds carry no fraction. Otherwise it has three digits: 250 gives .250 and 5
        // gives .005.
        if (parts.millisecond != 0) {
            std::snprintf(text, sizeof text, ".%03d", parts.millisecond);
            out += text;
        }
    }
    return out;
}

std::string isoDate(DateTime value) {
    char text[kIsoDateLength];
    return std::string(text, putIsoDate(text, value));
}

std::string isoTime(DateTime value) {
    // The room has to cover the optional milliseconds, so the length of the text comes from the
    // returned end, not from the constant.
    char text[kIsoTimeTextRoom];
    return std::string(text, putIsoTime(text, value));
}

std::string isoDateTime(DateTime value) {
    char text[kIsoDateTimeTextRoom];
    return std::string(text, putIsoDateTime(text, value));
}

TEST(ValueText, ShortestRealsAreTheLibrarysTextForEveryKindOfValue) {
    const double twoTo51 = std::ldexp(1.0, 51);
    const double twoTo53 = std::ldexp(1.0, 53);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The shorter of the fixed and scientific forms wins, and a tie goes to fixed. 0.001 and 1e-03
    // both take five characters, so it stays 0.001, while 0.0001 takes six against five for 1e-04.
    // Likewise 1200000 ties with 1.2e+06, but 100000 loses to 1e+05. The values around 2^51 /
    // 10000, which is 225179981368.5248, lie on both sides of the short path's limit. NaN's text
    // is asked of the library because its spelling may differ between implementations.
    const std::vector<std::pair<double, std::string>> cases = {
        {0.0, "0"},
        {-0.0, "-0"},
        {0.1, "0.1"},
        {-0.5, "-0.5"},
        {4381188.26, "4381188.26"},
        {-757199.54, "-757199.54"},
        {736.991, "736.991"},
        {-465.0741, "-465.0741"},
        {1.0 / 3, "0.3333333333333333"},
        {0.1 + 0.2, "0.30000000000000004"},
        {0.9999, "0.9999"},
        {99999.9999, "99999.9999"},
        {0.001, "0.001"},     // as long fixed as scientific: fixed
        {0.0012, "0.0012"},
        {0.0001, "1e-04"},    // shorter in the scientific form
        {-0.0005, "-5e-04"},
        {0.00015, "0.00015"},  // five decimals
        {100, "100"},
        {10000, "10000"},
        {100000, "1e+05"},
        {1200000, "1200000"},  // a tie again
        {12000000, "1.2e+07"},
        {123450000, "123450000"},
        {7785645, "7785645"},
        {123456789012.5, "123456789012.5"},
        {twoTo51 / 10000, libraryShortest(twoTo51 / 10000)},
        {std::nextafter(twoTo51 / 10000, 0.0), libraryShortest(std::nextafter(twoTo51 / 10000, 0.0))},
        {225179981368.5247, libraryShortest(225179981368.5247)},
        {twoTo53, "9007199254740992"},
        {twoTo53 + 2, "9007199254740994"},
        {-twoTo53, "-9007199254740992"},
        {1e22, "1e+22"},
        {1e-310, "1e-310"},  // subnormal
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::min(), "2.2250738585072014e-308"},
        {-std::numeric_limits<double>::min(), "-2.2250738585072014e-308"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {-std::numeric_limits<double>::max(), "-1.7976931348623157e+308"},
        {1e-5, "1e-05"},
        {1.5e-5, "1.5e-05"},
        {inf, "inf"},
        {-inf, "-inf"},
        {nan, libraryShortest(nan)},
        {-nan, libraryShortest(-nan)},
    };
    for (const auto& [value, text] : cases) {
        // The first check compares with the library and the second with the literal, so a library
        // that writes some value differently shows up as well.
        EXPECT_EQ(shortest(value), libraryShortest(value)) << text;
        EXPECT_EQ(shortest(value), text);
    }
}

// Many values of every shape the stored numbers take (and any bit pattern): each text is the
// library's, byte for byte, and reads back to the same double.
TEST(ValueText, RandomRealsAreTheLibrarysTextAndReadBack) {
    // A fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937_64 random(20270103);
    std::vector<double> values;
    for (int i = 0; i < 400000; ++i) {
        // A decimal of 1 to 17 digits with 0 to 7 of them after the point.
        const int digits = 1 + static_cast<int>(random() % 17);
        const int decimals = static_cast<int>(random() % 8);
        std::uint64_t limit = 1;
        for (int d = 0; d < digits; ++d) limit *= 10;
        // The limit is 10 to the power of digits, at most 10^17, which fits 64 bits. With 3 digits
        // and 2 decimals the units run to 999 and the value to 9.99.
        const auto units = static_cast<double>(random() % limit);
        const double value = units / std::pow(10.0, decimals);
        values.push_back(random() % 2 ? -value : value);
    }
    // Raw bit patterns also reach exponents that the decimals above never do, and can be
    // subnormal, infinite or NaN.
    for (int i = 0; i < 100000; ++i) values.push_back(std::bit_cast<double>(random()));
    // Values beside the largest the short path takes, and every tiny multiple of 10^-4.
    const double edge = std::ldexp(1.0, 51) / 10000;
    // Steps down one representable double at a time, while the other values pushed in the loop
    // move down by 0.0001.
    double near = edge;
    for (int i = 0; i < 2000; ++i) {
        values.push_back(near);
        values.push_back(std::nextafter(edge, 0.0) - i * 0.0001);
        near = std::nextafter(near, 0.0);
    }
    for (int units = 0; units < 20000; ++units) values.push_back(units / 10000.0);
    int differences = 0;
    for (const double value : values) {
        const std::string text = shortest(value);
        // The count goes up only when the texts differ, because && skips the increment otherwise.
        if (text != libraryShortest(value) && ++differences <= 10)
            ADD_FAILURE() << "value " << libraryShortest(value) << " written " << text;
        // A NaN's text does not carry its payload, so its bits cannot be expected back.
        if (std::isnan(value)) continue;
        double back = 0;
        std::from_chars(text.data(), text.data() + text.size(), back);
        // Comparing bits rather than values tells -0.0 from 0.0, which == would treat as equal.
        if (std::bit_cast<std::uint64_t>(back) != std::bit_cast<std::uint64_t>(value) && ++differences <= 10)
            ADD_FAILURE() << "value " << libraryShortest(value) << " reads back from " << text;
    }
    EXPECT_EQ(differences, 0);
}

std::string libraryInteger(std::int64_t value) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

std::string integer(std::int64_t value) {
    char text[kIntegerTextRoom];
    return std::string(text, putInteger(text, value));
}

// Every digit count on both sides of its power of ten, both ends of the range, random values.
TEST(ValueText, IntegersAreTheLibrarysText) {
    // Both ends of the 64-bit range, then the 32-bit limits, with 4294967295 and 4294967296 on
    // either side of the unsigned one.
    std::vector<std::int64_t> values = {0, std::numeric_limits<std::int64_t>::min(),
                                        std::numeric_limits<std::int64_t>::max(),
                                        std::numeric_limits<std::int32_t>::min(),
                                        std::numeric_limits<std::uint32_t>::max(),
                                        std::int64_t{std::numeric_limits<std::uint32_t>::max()} + 1};
    // Stopping at a tenth of the maximum keeps 10 * power from overflowing: the last power is
    // 10^17, and the largest value made from it is 10^18 - 1.
    for (std::int64_t power = 1; power <= std::numeric_limits<std::int64_t>::max() / 10; power *= 10)
        for (const std::int64_t near : {power - 1, power, power + 1, 10 * power - 1})
            values.insert(values.end(), {near, -near});
    std::mt19937_64 random(99);
    // The random shift spreads the values over all lengths; unshifted ones would nearly all have
    // 18 or 19 digits. A shift of 0 keeps the top bit, which makes about half of those negative.
    for (int i = 0; i < 100000; ++i) values.push_back(static_cast<std::int64_t>(random() >> (random() % 64)));
    EXPECT_EQ(integer(-7785645), "-7785645");
    for (const std::int64_t value : values) ASSERT_EQ(integer(value), libraryInteger(value));
}

std::string libraryFixed(double value) {
    // Without an exponent the texts get long: 5e-324 takes 326 characters, and the largest double
    // has 309 digits.
    char text[1100];
    return std::string(text, std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr);
}

// The fixed form of the same values: small ones, round ones, huge and tiny ones, random ones.
TEST(ValueText, ShortestFixedRealsAreTheLibrarysFixedText) {
    std::vector<double> values = {0.0, -0.0, 0.0001, -0.0005, 100000, 1e22, 1e300, 5e-324, 1e-310, 4381188.26,
                                  std::ldexp(1.0, 51) / 10000, std::ldexp(1.0, 53), -1.0 / 3,
                                  std::numeric_limits<double>::max(), std::numeric_limits<double>::quiet_NaN(),
                                  -std::numeric_limits<double>::infinity()};
    std::mt19937_64 random(5);
    for (int i = 0; i < 100000; ++i) {
        // Units below 10^14 divided by 10^0 to 10^6 give ordinary decimals; the raw bit patterns
        // beside them give the very long texts.
        const auto units = static_cast<double>(random() % 100000000000000ULL);
        values.push_back((random() % 2 ? -units : units) / std::pow(10.0, static_cast<double>(random() % 7)));
        values.push_back(std::bit_cast<double>(random()));
    }
    int differences = 0;
    for (const double value : values) {
        // The leading x shows that the text is added after what the string already holds.
        std::string text = "x";
        appendShortestFixed(text, value);
        if (text != "x" + libraryFixed(value) && ++differences <= 10)
            ADD_FAILURE() << "value " << libraryShortest(value) << " written " << text;
    }
    EXPECT_EQ(differences, 0);
}

TEST(ValueText, AppendedRealsAndIntegersAreThePutOnes) {
    std::string out = "x";
    appendShortestReal(out, -12.5);
    appendInteger(out, std::numeric_limits<std::int64_t>::min());
    appendShortestReal(out, 1e300);
    // No separators are added: the text is x, -12.5, -9223372036854775808 and 1e+300 run together.
    EXPECT_EQ(out, "x-12.5-92233720368547758081e+300");
}

TEST(ValueText, IsoDatesAndTimesAreTheirPartsZeroPadded) {
    struct Case {
        DateTime value;
        const char* date;
        const char* time;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Before day 0 the time of day counts downwards from the date: 1899-12-29 less 0.25 is still
    // that date, at 0.25 * 24 = 6 o'clock. This is why the year 999 case uses combineDateTime,
    // where a plain sum would move the wrong way; the 2024 cases can simply add. Values with no
    // calendar date give zeros for the date instead of failing.
    for (const Case& c : {Case{encodeDate(1, 1, 1), "0001-01-01", "00:00:00"},
                          Case{encodeDate(9, 3, 1), "0009-03-01", "00:00:00"},
                          Case{combineDateTime(encodeDate(999, 12, 31), encodeTime(23, 59, 59, 999)), "0999-12-31", "23:59:59.999"},
                          Case{encodeDate(1000, 1, 1), "1000-01-01", "00:00:00"},
                          Case{encodeDate(1899, 12, 30), "1899-12-30", "00:00:00"},
                          Case{encodeDate(1899, 12, 29) - 0.25, "1899-12-29", "06:00:00"},
                          Case{encodeDate(2024, 2, 29) + encodeTime(13, 5, 9, 250), "2024-02-29", "13:05:09.250"},
                          Case{encodeDate(2024, 2, 29) + encodeTime(13, 5, 9, 5), "2024-02-29", "13:05:09.005"},
                          Case{encodeDate(9999, 12, 31), "9999-12-31", "00:00:00"},
                          Case{encodeDate(9999, 12, 31) + 1, "0000-00-00", "00:00:00"},  // no calendar date
                          Case{-1e9, "0000-00-00", "00:00:00"},
                          Case{nan, "0000-00-00", "00:00:00"},
                          Case{-std::numeric_limits<double>::infinity(), "0000-00-00", "00:00:00"}}) {
        EXPECT_EQ(isoDate(c.value), c.date);
        EXPECT_EQ(isoTime(c.value), c.time);
        EXPECT_EQ(isoDateTime(c.value), std::string(c.date) + " " + c.time);
        EXPECT_EQ(isoDate(c.value), partsText(c.value, true, false));
        std::string appended;
        appendIsoDate(appended, c.value);
        appendIsoTime(appended, c.value);
        appendIsoDateTime(appended, c.value);
        // All three go into one string, so each append must keep what the earlier ones wrote.
        EXPECT_EQ(appended, isoDate(c.value) + isoTime(c.value) + isoDateTime(c.value));
    }
}

// Days all through the calendar and beyond it, with random times of day.
TEST(ValueText, IsoTextsOfManyDatesAndTimesAreTheirParts) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> dayFraction(0.0, 1.0);
    // The 400 days beyond each end of the calendar bring in values that have no date.
    const DateTime first = encodeDate(1, 1, 1) - 400;
    const DateTime last = encodeDate(9999, 12, 31) + 400;
    int differences = 0;
    for (DateTime day = first; day <= last; day += 1 + static_cast<double>(random() % 13)) {
        // The fraction is subtracted before day 0, so that the value stays within the same day.
        const DateTime value = day + (day < 0 ? -dayFraction(random) : dayFraction(random));
        if (isoDateTime(value) != partsText(value, true, true) && ++differences <= 10)
            ADD_FAILURE() << "day " << day << ": " << isoDateTime(value) << " against " << partsText(value, true, true);
        if (isoDate(day) != partsText(day, true, false) && ++differences <= 10)
            ADD_FAILURE() << "day " << day << ": " << isoDate(day);
        // The difference is the signed fraction alone, which tests the time without a large day
        // number.
        if (isoTime(value - day) != partsText(value - day, false, true) && ++differences <= 10)
            ADD_FAILURE() << "time " << value - day << ": " << isoTime(value - day);
    }
    EXPECT_EQ(differences, 0);
}

// Expects digits at those places: "2024-02-29" at 5 for 2 gives 2.
int digitsAt(const std::string& text, std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) value = value * 10 + (text[at + i] - '0');
    return value;
}

// Every day of the calendar, one day before and after it, and the values in between.
TEST(ValueText, IsoDatesOfEveryDayAreTheDecodedDays) {
    int differences = 0;
    for (DateTime day = encodeDate(1, 1, 1) - 2; day <= encodeDate(9999, 12, 31) + 2; day += 1) {
        // Around day 0 these offsets change sides: 45000 - 0.999 falls in the day before, while -3
        // - 0.999 is still day -3. The expected date therefore comes from decodeDate, not from the
        // loop's day.
        for (const DateTime value : {day, day + 0.5, day - 0.999}) {
            const std::string text = isoDate(value);
            const DateParts parts = decodeDate(value);
            // The length is tested first, and || stops there, so a short text is never read past
            // its end.
            if ((text.size() != kIsoDateLength || text[4] != '-' || text[7] != '-' || digitsAt(text, 0, 4) != parts.year ||
                 digitsAt(text, 5, 2) != parts.month || digitsAt(text, 8, 2) != parts.day) &&
                ++differences <= 10)
                ADD_FAILURE() << "day " << value << ": " << text;
        }
    }
    EXPECT_EQ(differences, 0);
}

// Times on and beside every millisecond's rounding edge, before and after day 0.
TEST(ValueText, IsoTimesRoundToTheMillisecondAsTheDecodedOnes) {
    int differences = 0;
    // A step of 997 ms varies the fraction of the second as well as the time: .000, .997, .994,
    // .991 and so on.
    for (int ms = 0; ms < 86400000; ms += 997) {
        const DateTime time = ms / 86400000.0;
        const DateTime half = 0.5 / 86400000.0;
        // The four are the millisecond itself, the edge half a millisecond above it, the nearest
        // double below that edge, and the edge beneath.
        for (const DateTime fraction : {time, time + half, std::nextafter(time + half, 0.0), time - half}) {
            // Adding 45000 leaves fewer bits for the fraction, so the same edge may fall to either
            // side. The test asks only for agreement with decodeTime, not for a fixed direction of
            // rounding.
            for (const DateTime value : {fraction, 45000 + fraction, -45000 - fraction, -fraction}) {
                if (isoTime(value) != partsText(value, false, true) && ++differences <= 10)
                    ADD_FAILURE() << "time " << value << ": " << isoTime(value) << " against " << partsText(value, false, true);
            }
        }
    }
    EXPECT_EQ(differences, 0);
}

}  // namespace
}  // namespace korvane::test
