#include "dbase/dbf_text_bound.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "common/system_formats.h"
#include "dbase/dbf_lang.h"
#include "dbase/dbf_table.h"
#include "support/dbf_builder.h"
#include "support/temp_dir.h"

namespace korvane::test {
namespace {

using Kind = DbfTextBound::Kind;

// Field 0 text, 1 and 2 numbers (read as integers and as floats), 3 a date.
std::vector<std::string> fieldsOf(const std::string& text, const std::string& integer, const std::string& decimal) {
    return {text, integer, decimal, "20240229"};
}

// What the survey's bound was before it was read off the record: DbfTable's own calls.
std::optional<std::size_t> tableBound(const DbfTable& dbf, int field, Kind kind) {
    if (kind == Kind::Text) return dbf.storedTextLength(field);
    const std::optional<std::string_view> digits = dbf.storedDigits(field);
    if (!digits) return std::nullopt;
    return kind == Kind::Integer ? integerTextBound(*digits) : generalTextBound(*digits);
}

// Every record's bound and every answer of givesNoLonger agree with DbfTable's calls.
void expectBoundsAsTheTableGives(const std::string& path, std::size_t records) {
    DbfTable dbf;
    dbf.setTableName(path);
    dbf.open();
    const std::vector<std::pair<int, Kind>> fields{{0, Kind::Text}, {1, Kind::Integer}, {2, Kind::General}};
    std::size_t seen = 0;
    for (; !dbf.eof(); dbf.next(), ++seen) {
        for (const auto& [field, kind] : fields) {
            const DbfTextBound bound = dbf.textBound(field, kind);
            ASSERT_EQ(bound.kind, kind) << field;
            const std::optional<std::size_t> expected = tableBound(dbf, field, kind);
            EXPECT_EQ(dbf_text_bound::boundOf(bound, dbf.recordBytes()), expected) << seen << " " << field;
            if (expected && bound.widest()) {
                EXPECT_LE(*expected, *bound.widest()) << seen << " " << field;
            }
            for (std::size_t longest = 0; longest <= static_cast<std::size_t>(bound.size) + 2; ++longest)
                EXPECT_EQ(dbf_text_bound::givesNoLonger(bound, dbf.recordBytes(), longest),
                          expected && *expected <= longest)
                    << seen << " " << field << " " << longest;
        }
    }
    EXPECT_EQ(seen, records);
}

TEST(DbfTextBound, CasesGiveWhatTheTableGives) {
    const std::vector<std::vector<std::string>> cases{
        fieldsOf("", "", ""),
        fieldsOf("a", "7", "1.5"),
        fieldsOf(std::string(" ab\0cd", 6), "  -7  ", " .50"),
        fieldsOf(std::string("\0", 1), "+12", "-.5"),
        fieldsOf("abcdefghijklmnopqrst", "1234567890", "123456.78"),
        fieldsOf("abcdefgh        x", "12 34", "1.2.3"),
        fieldsOf("        a", "-", "."),
        fieldsOf(std::string("abcdefghij\0", 11), "1e5", "1234567890123456"),
        fieldsOf("a b c d e f g h i j", "0000000001", "0.000001"),
        fieldsOf("\xe9\xe8", "   5", "5.   "),
    };
    TempDir dir;
    DbfBuilder builder(0x03);
    builder.field("NAME", 'C', 20).field("QTY", 'N', 10).field("PRICE", 'N', 16, 2).field("DAY", 'D', 8);
    for (const std::vector<std::string>& record : cases) builder.record(record);
    builder.write(dir.file("t.dbf"));
    expectBoundsAsTheTableGives(dir.file("t.dbf"), cases.size());
}

TEST(DbfTextBound, RandomBytesGiveWhatTheTableGives) {
    std::mt19937 random(20270103);
    const std::string alphabet(" 0123456789.-+ab\0", 17);
    const auto draw = [&](std::size_t size) {
        std::string bytes(std::uniform_int_distribution<std::size_t>(0, size)(random), ' ');
        for (char& c : bytes) c = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
        // Blanks at the end are the common case: a run of them after most values.
        if (random() % 2) bytes.resize(std::min(size, bytes.size() / 2));
        return bytes;
    };
    constexpr std::size_t kRecords = 2000;
    TempDir dir;
    DbfBuilder builder(0x03);
    builder.field("NAME", 'C', 27).field("QTY", 'N', 12).field("PRICE", 'N', 17, 3).field("DAY", 'D', 8);
    for (std::size_t r = 0; r < kRecords; ++r) builder.record(fieldsOf(draw(27), draw(12), draw(17)));
    builder.write(dir.file("t.dbf"));
    expectBoundsAsTheTableGives(dir.file("t.dbf"), kRecords);
}

TEST(DbfTextBound, GeneralBoundIsTheNumberTextsBound) {
    const std::vector<std::string> texts{"", "+", "-", ".", "-.", "0", "-0", "7", ".5", "-.5", "5.", "12.50",
                                         "1.2.3", "1e5", "12 34", "999999999999999", "99999999999999.9",
                                         "1234567890123456", "0.000001", "--1", "+.", "1-"};
    for (const std::string& text : texts) EXPECT_EQ(dbf_text_bound::generalBound(text), generalTextBound(text)) << text;
}

TEST(DbfTextBound, OnlyFieldsTheirBytesBound) {
    TempDir dir;
    DbfBuilder(0x03)
        .field("NAME", 'C', 8)
        .field("QTY", 'N', 6)
        .field("DAY", 'D', 8)
        .record({"ab", "7", "20240229"})
        .write(dir.file("t.dbf"));
    DbfTable dbf;
    dbf.setTableName(dir.file("t.dbf"));
    dbf.open();
    EXPECT_EQ(dbf.textBound(0, Kind::Integer).kind, Kind::None);
    EXPECT_EQ(dbf.textBound(1, Kind::Text).kind, Kind::None);
    EXPECT_EQ(dbf.textBound(2, Kind::General).kind, Kind::None);
    EXPECT_EQ(dbf.textBound(1, Kind::None).kind, Kind::None);
    EXPECT_EQ(dbf.textBound(0, Kind::Text).widest(), std::optional<std::size_t>(8));
    EXPECT_EQ(dbf.textBound(1, Kind::Integer).widest(), std::optional<std::size_t>(6));
    EXPECT_EQ(dbf.textBound(1, Kind::General).widest(), std::nullopt);

    // A hook that converts text may give it any length.
    dbf.close();
    dbf.onTranslate = [](DbfTable&, std::string_view source, std::string& dest, bool) {
        dest.assign(source);
        dest += dest;
        return -1;
    };
    dbf.open();
    EXPECT_EQ(dbf.textBound(0, Kind::Text).kind, Kind::None);
    EXPECT_EQ(dbf.textBound(1, Kind::Integer).kind, Kind::Integer);
}

// A conversion bounds a text's characters by its bytes when each byte becomes one UTF-8
// character at most: the byte tables into UTF-8, not the library's multi-byte pages nor a
// target of 8 bits.
TEST(DbfTextBound, ConversionsOfOneCharacterPerByte) {
    struct Case {
        int from;
        int to;
        bool bounded;
    };
    for (const Case& c : {Case{1252, 65001, true}, Case{850, 65001, true}, Case{1251, 65001, true},
                          Case{932, 65001, false}, Case{1252, 1251, false}, Case{1252, 1252, false}}) {
        const DbfTextConverter converter(c.from, c.to);
        EXPECT_EQ(converter.givesNoMoreCharactersThanBytes(), c.bounded) << c.from << " " << c.to;
    }
}

}  // namespace
}  // namespace korvane::test
