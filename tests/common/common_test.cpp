#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/byte_order.h"
#include "common/date_picture.h"
#include "common/date_time.h"
#include "common/exception.h"
#include "common/host_codepage.h"
#include "common/system_formats.h"

namespace korvane::test {
namespace {

TEST(DateTime, EncodesAndDecodesAroundTheEpoch) {
    EXPECT_DOUBLE_EQ(encodeDate(1899, 12, 30), 0.0);
    EXPECT_DOUBLE_EQ(encodeDate(2000, 1, 1), 36526.0);
    EXPECT_DOUBLE_EQ(encodeDate(1, 1, 1), -693593.0);
    // Before the epoch the time of day is subtracted from the whole day.
    const DateTime earlyMorning = combineDateTime(encodeDate(1899, 12, 29), encodeTime(6, 0, 0, 0));
    EXPECT_DOUBLE_EQ(earlyMorning, -1.25);
    const DateParts date = decodeDate(earlyMorning);
    EXPECT_EQ(date.year, 1899);
    EXPECT_EQ(date.month, 12);
    EXPECT_EQ(date.day, 29);
    EXPECT_EQ(decodeTime(earlyMorning).hour, 6);

    for (int year : {1, 4, 100, 400, 1600, 1850, 1900, 1999, 2000, 2024, 9999}) {
        for (int month : {1, 2, 12}) {
            const int day = daysInMonth(year, month);
            const DateParts back = decodeDate(encodeDate(year, month, day));
            EXPECT_EQ(back.year, year);
            EXPECT_EQ(back.month, month);
            EXPECT_EQ(back.day, day);
        }
    }
    // Values outside the calendar decode to no date rather than overflowing.
    for (double outside : {-1e300, -693594.0, 2958466.0, 5e215}) {
        const DateParts none = decodeDate(outside);
        EXPECT_EQ(none.year, 0) << outside;
    }
    EXPECT_EQ(decodeDate(2958465.0).year, 9999);
    EXPECT_THROW(encodeDate(2023, 2, 29), ConvertError);
}

// Every day of the calendar decodes to the date after the day before's, and back to itself.
TEST(DateTime, EveryDayOfTheCalendarDecodesToTheNextDateAndBack) {
    DateParts expected{1, 1, 1};
    for (double day = encodeDate(1, 1, 1); day <= encodeDate(9999, 12, 31); day += 1.0) {
        const DateParts parts = decodeDate(day);
        ASSERT_TRUE(parts.year == expected.year && parts.month == expected.month && parts.day == expected.day)
            << day << ": " << parts.year << "-" << parts.month << "-" << parts.day;
        ASSERT_EQ(encodeDate(parts.year, parts.month, parts.day), day);
        if (++expected.day > daysInMonth(expected.year, expected.month)) {
            expected.day = 1;
            if (++expected.month > 12) {
                expected.month = 1;
                ++expected.year;
            }
        }
    }
    EXPECT_THROW(encodeTime(24, 0, 0, 0), ConvertError);
}

TEST(SystemFormats, NeutralFormatsAndGeneralFloats) {
    const SystemFormats neutral;
    const DateTime value = combineDateTime(encodeDate(2001, 2, 3), encodeTime(4, 5, 6, 0));
    EXPECT_EQ(formatDate(value, neutral), "2001-02-03");
    EXPECT_EQ(formatTime(value, neutral), "04:05:06");
    EXPECT_EQ(formatDateTime(value, neutral), "2001-02-03 04:05:06");
    EXPECT_EQ(formatDateTime(encodeDate(2001, 2, 3), neutral), "2001-02-03");

    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},         {1.0, "1"},          {-2.5, "-2.5"},        {123.45, "123.45"},
        {0.1, "0.1"},       {1.0 / 3, "0.333333333333333"},             {0.0001, "0.0001"},
        {0.00001, "1E-5"},  {1e15, "1E15"},      {123456789012345.0, "123456789012345"},
        {1.5e20, "1.5E20"}, {-1.25e-7, "-1.25E-7"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatFloatGeneral(c.value, neutral), c.text) << c.value;

    SystemFormats comma = neutral;
    comma.decimalSeparator = ',';
    EXPECT_EQ(formatFloatGeneral(2.5, comma), "2,5");
    EXPECT_DOUBLE_EQ(strToFloat(" 2,5 ", comma), 2.5);
}

// Reference: 15 significant digits through printf, trailing zeros dropped, scientific
// beyond 15 integer digits or below 0.0001.
std::string printfGeneral(double value) {
    if (value == 0) return "0";
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.14e", value);
    std::string text(buffer);
    const std::size_t e = text.find('e');
    std::string digits;
    for (std::size_t i = 0; i < e; ++i)
        if (std::isdigit(static_cast<unsigned char>(text[i]))) digits += text[i];
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int exponent = std::atoi(text.c_str() + e + 1);
    std::string out = value < 0 ? "-" : "";
    if (exponent + 1 > 15 || exponent + 1 < -3) {
        out += digits.substr(0, 1) + (digits.size() > 1 ? "." + digits.substr(1) : "") + "E" +
               std::to_string(exponent);
    } else if (exponent < 0) {
        out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (digits.size() <= static_cast<std::size_t>(exponent + 1)) {
        out += digits + std::string(static_cast<std::size_t>(exponent + 1) - digits.size(), '0');
    } else {
        out += digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
    }
    return out;
}

TEST(SystemFormats, GeneralFloatsMatchPrintfRounding) {
    std::vector<double> values = {0.1 + 0.2, 99999.999999999999, 123456789012345678.0, 2.5e-300,
                                  1.7976931348623157e308, 0.000012345};
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-20, 20);
    for (int i = 0; i < 2000; ++i) values.push_back(mantissa(random) * std::pow(10.0, exponent(random)));
    const SystemFormats neutral;
    for (const double value : values) {
        EXPECT_EQ(formatFloatGeneral(value, neutral), printfGeneral(value)) << value;
        char fixed[400];
        std::snprintf(fixed, sizeof fixed, "%.2f", value);
        EXPECT_EQ(formatFloatFixed(value, 2, neutral), fixed) << value;
    }
}

// Values with up to four decimals print from their scaled integer; the texts must be those of
// printf: shortest 15-digit general form, and fixed decimals rounded from the binary value (so
// 0.125 gives 0.12 and 1.005 gives 1.00, and small negatives keep their sign: -0.00).
TEST(SystemFormats, NumbersWithFewDecimalsMatchPrintf) {
    std::vector<double> values = {
        0.0001, 0.0005, 0.00005, 0.005, 0.015, 0.125, 0.375, 1.005, 2.675, 1.5, 2.5, 0.5, 9.995,
        4381188.26, 736.991, 1010906.4, 61443.75, 100, 1e10, 99999999999.9999, 99999999999.99995,
        1e11, 100000000000.0001, 123456789012.34, 12345678901.2345, 0.1 + 0.2, 1.0 / 3, 5e-5,
        922337203685.4775, 0.0, -0.0, 1e-300};
    std::mt19937_64 random(11);
    std::uniform_int_distribution<long long> digits(-999999999999999LL, 999999999999999LL);
    std::uniform_int_distribution<int> scale(0, 4);
    std::uniform_int_distribution<int> length(1, 15);
    for (int i = 0; i < 3000; ++i) {
        // k / 10^s with k of 1 to 15 digits: the values stored fixed-scale columns give.
        long long k = digits(random);
        for (int cut = length(random); cut < 15; ++cut) k /= 10;
        values.push_back(static_cast<double>(k) / std::pow(10.0, scale(random)));
    }
    const std::size_t count = values.size();
    for (std::size_t i = 0; i < count; ++i) {
        values.push_back(-values[i]);
        if (values[i] != 0) values.push_back(std::nextafter(values[i], 1e300));  // just off a short decimal
    }
    const SystemFormats neutral;
    for (const double value : values) {
        EXPECT_EQ(formatFloatGeneral(value, neutral), value == 0 ? "0" : printfGeneral(value)) << value;
        EXPECT_EQ(floatGeneralLength(value), formatFloatGeneral(value, neutral).size()) << value;
        for (int decimals = 0; decimals <= 5; ++decimals) {
            char fixed[400];
            std::snprintf(fixed, sizeof fixed, "%.*f", decimals, value);
            EXPECT_EQ(formatFloatFixed(value, decimals, neutral), fixed) << value << " " << decimals;
            EXPECT_EQ(floatFixedLength(value, decimals), std::strlen(fixed)) << value << " " << decimals;
        }
    }
    // Lengths of the texts that never come from a scaled integer.
    for (const double value : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1.5e20, -1.25e-7, 1e15, 2.5e-300}) {
        EXPECT_EQ(floatGeneralLength(value), formatFloatGeneral(value, neutral).size()) << value;
        EXPECT_EQ(floatFixedLength(value, 2), formatFloatFixed(value, 2, neutral).size()) << value;
    }
    SystemFormats comma = neutral;
    comma.decimalSeparator = ',';
    EXPECT_EQ(formatFloatGeneral(-1234.5, comma), "-1234,5");
    EXPECT_EQ(formatFloatFixed(-1234.5, 2, comma), "-1234,50");
    EXPECT_EQ(formatFloatFixed(0.125, 2, comma), "0,12");
}

TEST(SystemFormats, LocalePicturesKeepFourDigitYears) {
    SystemFormats german;
    german.shortDateFormat = "dd.mm.yyyy";
    german.longTimeFormat = "h:nn:ss AMPM";
    const DateTime value = combineDateTime(encodeDate(1999, 7, 4), encodeTime(13, 5, 0, 0));
    EXPECT_EQ(formatDate(value, german), "04.07.1999");
    EXPECT_EQ(formatTime(value, german), "1:05:00 PM");
    EXPECT_DOUBLE_EQ(strToDateTime("04.07.1999 13:05", german), value);
}

template <typename... Args>
std::string printed(const char* format, Args... args) {
    char text[96];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// Date-time values over the whole calendar: its first and last day, times of day with and
// without milliseconds, a three-digit year, values that round past the day's last millisecond,
// out-of-range values (which show as zeros) and random days.
std::vector<DateTime> calendarSamples() {
    std::vector<DateTime> values = {
        0.0,
        encodeDate(1, 1, 1),
        combineDateTime(encodeDate(1, 1, 1), encodeTime(23, 59, 59, 999)),
        combineDateTime(encodeDate(9999, 12, 31), encodeTime(23, 59, 59, 999)),
        combineDateTime(encodeDate(1899, 12, 29), encodeTime(6, 0, 0, 0)),
        combineDateTime(encodeDate(2024, 2, 29), encodeTime(12, 0, 0, 0)),
        combineDateTime(encodeDate(2024, 2, 29), encodeTime(12, 0, 0, 5)),
        combineDateTime(encodeDate(2024, 10, 31), encodeTime(0, 5, 9, 7)),
        combineDateTime(encodeDate(2024, 10, 31), encodeTime(0, 5, 9, 70)),
        combineDateTime(encodeDate(1987, 11, 22), encodeTime(13, 45, 10, 120)),
        encodeDate(776, 3, 4),
        36526.99999999999,
        -1e300, 1e300, std::nan(""), 3e6, -7e5};
    for (const unsigned seed : {3u, 7u}) {
        std::mt19937_64 random(seed);
        std::uniform_real_distribution<double> anyDay(-693593.0, 2958466.0);
        for (int i = 0; i < 500; ++i) values.push_back(anyDay(random));
    }
    return values;
}

// Every picture letter against printf of the decoded parts, over the whole calendar, times of
// day with and without milliseconds, and out-of-range values (which show as zeros).
TEST(SystemFormats, DateTextsMatchPrintfOfTheirParts) {
    const std::vector<DateTime> values = calendarSamples();

    // hour: 12-hour when the time picture shows AM/PM.
    using DateText = std::function<std::string(const DateParts&)>;
    using TimeText = std::function<std::string(const TimeParts&, int hour, const char* half)>;
    const struct {
        const char* date;
        const char* time;
        DateText expectedDate;
        TimeText expectedTime;
    } cases[] = {
        {"yyyy-mm-dd", "hh:nn:ss",
         [](const DateParts& d) { return printed("%04d-%02d-%02d", d.year, d.month, d.day); },
         [](const TimeParts& t, int hour, const char*) {
             return printed("%02d:%02d:%02d", hour, t.minute, t.second);
         }},
        {"d.m.yy", "h:n:s.z", [](const DateParts& d) { return printed("%d.%d.%04d", d.day, d.month, d.year); },
         [](const TimeParts& t, int hour, const char*) {
             return printed("%d:%d:%d.%d", hour, t.minute, t.second, t.millisecond);
         }},
        {"mm/dd/yyyy", "hh:nn:ss.zzz AMPM",
         [](const DateParts& d) { return printed("%02d/%02d/%04d", d.month, d.day, d.year); },
         [](const TimeParts& t, int hour, const char* half) {
             return printed("%02d:%02d:%02d.%03d %s", hour, t.minute, t.second, t.millisecond, half);
         }},
        {"dd.mm.yyyy 'x'", "hh-nn-ss.zzz",
         [](const DateParts& d) { return printed("%02d.%02d.%04d 'x'", d.day, d.month, d.year); },
         [](const TimeParts& t, int hour, const char*) {
             return printed("%02d-%02d-%02d.%03d", hour, t.minute, t.second, t.millisecond);
         }},
        {"'at' dd MM yyyy", "h:nn AMPM",
         [](const DateParts& d) { return printed("'at' %02d %02d %04d", d.day, d.month, d.year); },
         [](const TimeParts& t, int hour, const char* half) { return printed("%d:%02d %s", hour, t.minute, half); }},
    };
    for (const auto& c : cases) {
        SystemFormats formats;
        formats.shortDateFormat = c.date;
        formats.longTimeFormat = c.time;
        const bool twelveHour = std::string(c.time).find("AMPM") != std::string::npos;
        const DateTimeTexts compiled(formats);
        const auto put = [](std::size_t room, const std::function<char*(char*)>& write) {
            std::string text(room, '\0');
            text.resize(static_cast<std::size_t>(write(text.data()) - text.data()));
            return text;
        };
        for (const DateTime value : values) {
            const DateParts date = decodeDate(value);
            const TimeParts time = decodeTime(value);
            int hour = time.hour;
            if (twelveHour) hour = hour % 12 == 0 ? 12 : hour % 12;
            const std::string expectedDate = c.expectedDate(date);
            const std::string expectedTime = c.expectedTime(time, hour, time.hour < 12 ? "AM" : "PM");
            EXPECT_EQ(formatDate(value, formats), expectedDate) << c.date << " " << value;
            EXPECT_EQ(formatTime(value, formats), expectedTime) << c.time << " " << value;
            const bool timeOfDay = time.hour || time.minute || time.second || time.millisecond;
            EXPECT_EQ(formatDateTime(value, formats), expectedDate + (timeOfDay ? " " + expectedTime : ""))
                << value;
            // The pictures compiled once for a table give the same texts.
            EXPECT_EQ(put(compiled.dateRoom(), [&](char* at) { return compiled.putDate(at, value); }), expectedDate)
                << c.date << " " << value;
            EXPECT_EQ(put(compiled.timeRoom(), [&](char* at) { return compiled.putTime(at, value); }), expectedTime)
                << c.time << " " << value;
            EXPECT_EQ(put(compiled.dateTimeRoom(), [&](char* at) { return compiled.putDateTime(at, value); }),
                      expectedDate + (timeOfDay ? " " + expectedTime : ""))
                << value;
        }
    }
}

// Integer cells are written, and the widths of their columns taken, without the library's
// conversion: every power of ten and its neighbours, both signs, and the ends of the range.
TEST(SystemFormats, IntegerTextsAndTheirLengthsAreThoseOfToString) {
    std::vector<long long> values = {0, std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max()};
    for (long long power = 1; power <= 1000000000000000000LL / 10 * 10; power *= 10) {
        for (const long long near : {power - 1, power, power + 1}) {
            values.push_back(near);
            values.push_back(-near);
        }
        if (power > std::numeric_limits<long long>::max() / 10) break;
    }
    for (const long long value : values) {
        EXPECT_EQ(integerTextLength(value), std::to_string(value).size()) << value;
        char text[kIntegerRoom];
        EXPECT_EQ(std::string(text, putInteger(text, value)), std::to_string(value));
    }
}

// A picture whose parts all have their full width is filled in as a laid-out text; parts past
// those widths (which no decoded value has) take the general path and print in full.
TEST(DatePicture, PartsPastTheirWidthsPrintInFull) {
    const struct {
        const char* picture;
        DateParts date;
        TimeParts time;
        const char* expected;
    } cases[] = {
        {"yyyy-mm-dd", {2024, 2, 29}, {}, "2024-02-29"},
        {"yyyy-mm-dd", {12345, 1, 2}, {}, "12345-01-02"},
        {"yyyy-mm-dd", {-7, 1, 2}, {}, "-0007-01-02"},
        {"dd.mm.yyyy", {1999, 123, 4}, {}, "04.123.1999"},
        {"hh:nn:ss.zzz", {}, {23, 59, 58, 7}, "23:59:58.007"},
        {"hh:nn:ss.zzz", {}, {123, 5, 6, 1234}, "123:05:06.1234"},
        {"h:nn AMPM", {}, {0, 5, 0, 0}, "12:05 AM"},
        {"hh 'at' nn", {}, {7, 30, 0, 0}, "07 'at' 30"},
    };
    for (const auto& c : cases) {
        const DatePicture picture(c.picture);
        std::string text(picture.room(), '\0');
        text.resize(static_cast<std::size_t>(picture.put(text.data(), c.date, c.time) - text.data()));
        EXPECT_EQ(text, c.expected) << c.picture;
        std::string appended = "x";
        picture.append(appended, c.date, c.time);
        EXPECT_EQ(appended, std::string("x") + c.expected) << c.picture;
    }
}

// Times of day round to the nearest millisecond, halves away from zero, on both sides of the
// calendar's day zero and far from it.
TEST(DateTime, TimesRoundToTheNearestMillisecondAsLlroundDoes) {
    std::mt19937_64 random(7);
    std::uniform_int_distribution<long long> anyMillisecond(0, 86399999);
    std::uniform_int_distribution<int> anyDay(-693593, 2958465);
    const double offsets[] = {0.0, 0.5, 0.4999999, 0.5000001, 0.999};
    for (int i = 0; i < 20000; ++i) {
        const long long ms = anyMillisecond(random);
        const int day = i % 3 == 0 ? 0 : anyDay(random);
        const double fraction = (static_cast<double>(ms) + offsets[i % 5]) / 86400000.0;
        const DateTime value = day >= 0 ? day + fraction : day - fraction;
        long long expected = std::llround(std::fabs(value - std::trunc(value)) * 86400000.0);
        if (expected >= 86400000) expected = 86399999;
        const TimeParts parts = decodeTime(value);
        EXPECT_EQ(((parts.hour * 60LL + parts.minute) * 60 + parts.second) * 1000 + parts.millisecond, expected)
            << value;
    }
    EXPECT_EQ(decodeTime(1e300).hour, 0);
    EXPECT_EQ(decodeTime(-4503599627370497.5).millisecond, 0);
}

// Text widths rely on these lengths instead of formatting every date: they must be those of
// every text the pictures make, from the calendar's first day to its last, out-of-range values
// and times that round up to the next millisecond included.
TEST(SystemFormats, FixedPictureLengthsAreThoseOfEveryText) {
    const std::vector<DateTime> values = calendarSamples();

    const struct {
        const char* date;
        const char* time;
        bool dateFixed;
        bool timeFixed;
    } cases[] = {
        {"yyyy-mm-dd", "hh:nn:ss", true, true},
        {"dd.mm.yy", "hh:nn:ss.zzz", true, true},
        {"mm/dd/yyyy", "hh:nn AMPM", true, true},
        {"'yyyy' dd mm", "hh.nn.ss o'clock", true, true},
        {"d.m.yyyy", "h:nn:ss AMPM", false, false},
        {"dd/m/yyyy", "hh:n:ss", false, false},
        {"yyyy-mm-d", "hh:nn:ss.z", false, false},
        {"yyyy-mm-dd", "hh:nn:s", true, false},
    };
    for (const auto& c : cases) {
        SystemFormats formats;
        formats.shortDateFormat = c.date;
        formats.longTimeFormat = c.time;
        const std::optional<std::size_t> date = fixedDateLength(formats);
        const std::optional<std::size_t> time = fixedTimeLength(formats);
        EXPECT_EQ(date.has_value(), c.dateFixed) << c.date;
        EXPECT_EQ(time.has_value(), c.timeFixed) << c.time;
        std::set<std::size_t> dateLengths, timeLengths;
        for (const DateTime value : values) {
            dateLengths.insert(formatDate(value, formats).size());
            timeLengths.insert(formatTime(value, formats).size());
            if (date) {
                EXPECT_EQ(formatDate(value, formats).size(), *date) << c.date << " " << value;
            }
            if (time) {
                EXPECT_EQ(formatTime(value, formats).size(), *time) << c.time << " " << value;
            }
        }
        // A picture called variable really makes texts of more than one length here.
        if (!date) {
            EXPECT_GT(dateLengths.size(), 1u) << c.date;
        }
        if (!time) {
            EXPECT_GT(timeLengths.size(), 1u) << c.time;
        }
    }
}

TEST(SystemFormats, ConversionErrorsCarryThePlatformMessages) {
    EXPECT_EQ(strToInt(" 42"), 42);
    EXPECT_EQ(strToInt("-$10"), -16);
    EXPECT_EQ(strToInt64("9223372036854775807"), 9223372036854775807LL);
    try {
        strToInt("12a");
        FAIL();
    } catch (const ConvertError& e) {
        EXPECT_STREQ(e.what(), "'12a' is not a valid integer value");
    }
    EXPECT_THROW(strToInt("3000000000"), ConvertError);
    try {
        strToFloat("1.2.3");
        FAIL();
    } catch (const ConvertError& e) {
        EXPECT_STREQ(e.what(), "'1.2.3' is not a valid floating point value");
    }
    EXPECT_THROW(strToDateTime("2001-02-30"), ConvertError);
    EXPECT_THROW(strToDateTime("5678901234567890123"), ConvertError);
    EXPECT_THROW(strToDateTime("2001-02-99999999999999999999"), ConvertError);
}

TEST(HostCodePages, FollowTheLanguageAndTheOverride) {
    const struct {
        const char* locale;
        int ansi, oem;
    } cases[] = {
        {"C", 1252, 437},          {"POSIX", 1252, 437},      {"en_US.UTF-8", 1252, 437},
        {"cs_CZ.UTF-8", 1250, 852}, {"ru_RU", 1251, 866},      {"el_GR", 1253, 737},
        {"tr_TR", 1254, 857},      {"he_IL", 1255, 862},      {"ar_EG", 1256, 720},
        {"lt_LT", 1257, 775},      {"th_TH", 874, 874},       {"ja_JP", 932, 932},
        {"zh_CN.UTF-8", 936, 936}, {"zh_TW.UTF-8", 950, 950}, {"ko_KR", 949, 949},
    };
    for (const auto& c : cases) {
        int ansi = 0, oem = 0;
        codePagesForLocale(c.locale, ansi, oem);
        EXPECT_EQ(ansi, c.ansi) << c.locale;
        EXPECT_EQ(oem, c.oem) << c.locale;
    }
    setHostCodePages(1250, 852);
    EXPECT_EQ(hostAnsiCodePage(), 1250);
    EXPECT_EQ(hostOemCodePage(), 852);
    setHostCodePages(0, 0);
}

TEST(ByteOrder, ReadsBothOrdersWithoutAlignment) {
    const std::uint8_t data[] = {0xFF, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
    EXPECT_EQ(bytes::le16(data + 1), 0x0201);
    EXPECT_EQ(bytes::be16(data + 1), 0x0102);
    EXPECT_EQ(bytes::le32(data + 1), 0x04030201u);
    EXPECT_EQ(bytes::be32(data + 1), 0x01020304u);
    EXPECT_EQ(bytes::be64(data + 1), 0x0102030405060708ull);
    EXPECT_EQ(bytes::le64(data + 1), 0x0807060504030201ull);
    EXPECT_EQ(format("%s=%04X", "x", 0xAB), "x=00AB");
}

}  // namespace
}  // namespace korvane::test
