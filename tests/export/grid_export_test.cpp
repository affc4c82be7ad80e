/*
 * Checks the way from an in-memory table through GridView and GridCellTable to the export writers,
 * comparing cells, column widths, written files and error messages with expected values. The
 * fixture fills a table with one full record and one that is mostly null; a test shapes a view
 * over it, then walks the cells with rowsOf or measuredTexts, or exports into a temporary
 * directory and reads the files back. The shortcuts, such as widths found without making rows, are
 * held against that plain walk. SystemFormats is shared by the whole process, so tests that change
 * it set it before building a view and restore the defaults at their end.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <optional>

#include "common/date_time.h"
#include "common/graphic_kind.h"
#include "common/host_codepage.h"
#include "common/system_formats.h"
#include "export/cell_text.h"
#include "export/export_messages.h"
#include "export/export_test_support.h"
#include "export/grid_cell_table.h"
#include "export/grid_export.h"
#include "export/text_writer.h"
#include "loading/memory_table.h"
#include "support/scoped_process_context.h"

namespace korvane::test {
namespace {

// A GIF's first bytes, and a bitmap behind the 8-byte header of Paradox graphic blobs.
const std::string kGif("GIF89a\x01\x00\x01\x00", 10);
// Builds 24 bytes: four fixed bytes, the bitmap's length as four bytes with the lowest first (16,
// 0, 0, 0), then "BM" and 14 filler bytes. The length is written through a single char, so the
// bitmap has to stay below 256 bytes. Tests rely on the split at 8: the cell shows 16 image bytes,
// and the exported file equals this blob from offset 8.
std::string paradoxBitmap() {
    const std::string bitmap = "BM" + std::string(14, '\x01');
    std::string blob("\x01\x00\x00\x01", 4);
    blob += static_cast<char>(bitmap.size());
    blob += std::string(3, '\0');
    return blob + bitmap;
}

// The span borrows the string's storage. A temporary passed here lives until the end of the full
// expression, which covers the loadBlob call around it but not a span kept in a variable.
std::span<const std::uint8_t> asBytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The longest text of each column over the rows the table shows, as a text file measures them.
std::vector<std::size_t> measuredTexts(const CellTable& cells) {
    // Columns start at 0, so one that shows nothing but nulls or pictures is reported as 0 wide.
    std::vector<std::size_t> measured(static_cast<std::size_t>(cells.columnCount()), 0);
    cells.forEachRow([&](std::int64_t, const CellRow& row) {
        for (const Cell& cell : row.cells) {
            std::string text;
            // Lengths are in bytes of the cell's own text, line breaks included:
            // "one\r\ntwo\r\nthree" measures 15. Text cells bring their text with them, while
            // numbers are formatted by appendNumberText.
            if (cell.kind == CellKind::Text) text = std::string(cell.text);
            appendNumberText(text, cell);
            auto& width = measured[static_cast<std::size_t>(cell.column)];
            width = std::max(width, text.size());
        }
    });
    return measured;
}

// A grid's cells that a text file can only lay out from rows of cells.
class RowsOnly : public CellTable {
public:
    // Keeps a reference to the grid's cells, so those must outlive this wrapper. It forwards each
    // call but is itself only a CellTable, which is what keeps a writer from treating it as a
    // GridCellTable.
    explicit RowsOnly(const GridCellTable& cells) : cells_(cells) {}
    int columnCount() const override { return cells_.columnCount(); }
    int columnWidth(int column) const override { return cells_.columnWidth(column); }
    std::int64_t rowCount() const override { return cells_.rowCount(); }
    int headerRowCount() const override { return cells_.headerRowCount(); }
    const std::vector<CellStyle>& styles() const override { return cells_.styles(); }
    int textCodePage() const override { return cells_.textCodePage(); }
    void forEachRow(const RowVisitor& visit) const override { cells_.forEachRow(visit); }
    // Forwarded too, so both routes to a text file pad to the same widths and a difference between
    // the files comes from the lines themselves.
    bool longestTexts(std::vector<std::size_t>& widths) const override { return cells_.longestTexts(widths); }

private:
    const GridCellTable& cells_;
};

// One field of every kind the grid shows differently, and a second record of nulls.
class GridExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Expected texts such as "2024-02-29" and "13:05:09" depend on the default pictures, so
        // these are put back before the table is filled, whatever an earlier test left behind.
        SystemFormats::setCurrent(SystemFormats{});
        // The setters below number fields from 1 in this order, so NAME is 1 and RAW is 11. Cells
        // number visible columns from 0, which puts NAME in cell column 0 while RecId is hidden.
        for (const auto& [name, type, size] : std::vector<std::tuple<std::string, FieldType, int>>{
                 {"NAME", FieldType::String, 20}, {"QTY", FieldType::Integer, 0}, {"RATE", FieldType::Float, 0},
                 {"PRICE", FieldType::Currency, 0}, {"PAID", FieldType::Boolean, 0}, {"DAY", FieldType::Date, 0},
                 {"AT", FieldType::Time, 0}, {"STAMP", FieldType::DateTime, 0}, {"NOTES", FieldType::Memo, 0},
                 {"PHOTO", FieldType::Graphic, 0}, {"RAW", FieldType::Blob, 0}})
            table.addField(name, type, size);
        table.open();
        table.append();
        table.setText(1, "Smith & Co");
        table.setInteger(2, 12);
        table.setFloat(3, 0.125);
        table.setFloat(4, 19.9);
        table.setBoolean(5, true);
        table.setDateTime(6, encodeDate(2024, 2, 29));
        table.setDateTime(7, encodeTime(13, 5, 9, 0));
        table.setDateTime(8, encodeDate(1999, 12, 31) + encodeTime(23, 59, 58, 0));
        table.setText(9, "one\r\ntwo\r\nthree");
        table.loadBlob(10, asBytes(kGif));
        table.loadBlob(11, asBytes(std::string("\x00\x01\x02", 3)));
        // This append follows without a post for the first record, and the tests still expect both
        // records. Here only NAME and PHOTO get values; the other nine fields stay null and must
        // come out as empty cells.
        table.append();
        table.setText(1, "second");
        table.loadBlob(10, asBytes(paradoxBitmap()));
        table.post();
        // The tag marks PHOTO as holding GIFs, yet the second record holds a bitmap. The tests
        // expect "image:bmp:16" for it, so the kind shown has to follow the bytes and not the tag.
        table.fields(10).tag = static_cast<std::intptr_t>(GraphicKind::Gif);
    }

    // Every row as "text|kind" per cell, for comparisons.
    static std::vector<std::vector<std::string>> rowsOf(const CellTable& cells) {
        // Builds strings of its own, so the result stays usable after the walk and after a
        // temporary cell table is gone. The kind prefix keeps the integer 12 ("int:12") apart from
        // the text "12", and a null apart from an empty text.
        std::vector<std::vector<std::string>> rows;
        cells.forEachRow([&](std::int64_t, const CellRow& row) {
            std::vector<std::string> out;
            for (const Cell& cell : row.cells) {
                std::string text;
                switch (cell.kind) {
                    case CellKind::Text: text = std::string(cell.text); break;
                    case CellKind::Integer: text = "int:" + std::to_string(cell.integer); break;
                    case CellKind::Float:
                        // The number after the slash is the cell's decimals: 0.125 in a Float
                        // field gives "float:0.125/-1", where -1 means no fixed count, and 19.9 in
                        // a Currency field gives "float:19.9/2".
                        text = "float:" + formatFloatGeneral(cell.number) + "/" + std::to_string(cell.decimals);
                        break;
                    case CellKind::Image:
                        text = "image:" + std::string(cell.image.extension) + ":" +
                               std::to_string(cell.image.bytes.size());
                        break;
                    case CellKind::Empty: text = "empty"; break;
                }
                out.push_back(text);
            }
            rows.push_back(out);
        });
        return rows;
    }

    // GoogleTest makes a new fixture object for each test, so records that one test appends do not
    // reach the next.
    MemoryTable table;
};

// Eleven columns are the eleven fields without RecId, and three rows are the header plus two
// records. RAW comes out empty in the first record although it holds three bytes, because a plain
// blob has no display text.
TEST_F(GridExportTest, TheViewShowsCaptionsAndDisplayValuesWithoutRecId) {
    GridView view(table);
    GridCellTable cells(view, true);
    EXPECT_EQ(cells.columnCount(), 11);
    EXPECT_EQ(cells.rowCount(), 3);
    const auto rows = rowsOf(cells);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"NAME", "QTY", "RATE", "PRICE", "PAID", "DAY", "AT",
                                                 "STAMP", "NOTES", "PHOTO", "RAW"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"Smith & Co", "int:12", "float:0.125/-1", "float:19.9/2",
                                                 "True", "2024-02-29", "13:05:09", "1999-12-31 23:59:58",
                                                 "one\r\ntwo\r\nthree", "image:gif:10", "empty"}));
    EXPECT_EQ(rows[2], (std::vector<std::string>{"second", "empty", "empty", "empty", "empty", "empty",
                                                 "empty", "empty", "empty", "image:bmp:16", "empty"}));
}

TEST_F(GridExportTest, NumbersAreRightAlignedRowsGrowWithTheirLinesAndColumnsFitTheirText) {
    GridView view(table);
    // The index is 10 and not 9 because view.columns also counts the hidden RecId column, which
    // comes first.
    view.columns[10].visible = false;  // PHOTO: a picture row takes the picture's height
    GridCellTable cells(view, true);
    std::vector<CellRow> rows;
    // The rows are copied out of the walk, but only alignments, styles and heights are read from
    // the copies afterwards.
    cells.forEachRow([&](std::int64_t, const CellRow& row) { rows.push_back(row); });
    EXPECT_EQ(rows[1].cells[0].alignment, Alignment::Left);
    EXPECT_EQ(rows[1].cells[1].alignment, Alignment::Right);
    EXPECT_EQ(rows[1].cells[3].alignment, Alignment::Right);
    EXPECT_NE(rows[0].cells[0].style, rows[1].cells[0].style);
    EXPECT_NE(rows[1].cells[0].style, rows[1].cells[1].style);
    EXPECT_GT(rows[1].height, rows[2].height);  // three memo lines against one line
    EXPECT_GT(cells.columnWidth(0), cells.columnWidth(1));  // "Smith & Co" against "12" and "QTY"
}

TEST_F(GridExportTest, WithoutSaveAllOnlyTheSelectedRecordsAreWritten) {
    GridView view(table);
    // Selected records are numbered from 0, so 1 is the record named "second". Two rows are
    // expected, since the header is still written above a selection.
    view.selectedRecords = {1};
    const auto rows = rowsOf(GridCellTable(view, false));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][0], "second");
}

TEST_F(GridExportTest, HiddenColumnsAndHeadersFollowTheView) {
    GridView view(table);
    view.showHeader = false;
    // RecId becomes visible here and comes out in front of NAME. Its values count from 1, whereas
    // selectedRecords counts from 0.
    for (GridColumn& column : view.columns) column.visible = column.caption == "NAME" || column.caption == "RecId";
    const auto rows = rowsOf(GridCellTable(view, true));
    EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"int:1", "Smith & Co"}, {"int:2", "second"}}));
}

// The widths a text file pads to are taken from the memory table without making the rows;
// they must be those of the cells the rows show, whichever records and columns are shown.
TEST_F(GridExportTest, LongestTextsAreThoseOfTheCellsTheRowsShow) {
    // The third record takes over as the longest in several columns: -1234567 has 8 characters
    // against the 3 of "QTY", and the new memo has 32 bytes against 15.
    table.append();
    table.setInteger(2, -1234567);
    table.setFloat(3, -1.5e-7);
    table.setFloat(4, -1234.5);
    table.setBoolean(5, false);
    table.setDateTime(6, encodeDate(2024, 2, 29));  // a date seen before
    table.setText(9, "a memo longer than the first one");
    table.post();
    struct Case {
        const char* name;
        bool saveAll;
        bool showHeader;
        std::vector<std::size_t> selected;
        bool showRecId;
    };
    // Each case moves the longest text. Selecting only record 1 without a header must shrink NAME
    // from the 10 bytes of "Smith & Co" to the 6 of "second", and QTY to 0. With RecId and the
    // header shown, the caption's 5 bytes outweigh the one-digit record numbers.
    for (const Case& c : std::vector<Case>{{"every record", true, true, {}, false},
                                           {"selection without header", false, false, {1}, true},
                                           {"record numbers", true, true, {}, true}}) {
        GridView view(table);
        view.showHeader = c.showHeader;
        view.selectedRecords = c.selected;
        for (GridColumn& column : view.columns)
            if (column.caption == "RecId") column.visible = c.showRecId;
        GridCellTable cells(view, c.saveAll);
        std::vector<std::size_t> known;
        ASSERT_TRUE(cells.longestTexts(known)) << c.name;
        EXPECT_EQ(known, measuredTexts(cells)) << c.name;
    }
}

// The text file's lines made straight from the columns are those laid out from the rows of
// cells: every kind of value, nulls, pictures, texts beyond ASCII in UTF-8 and in an 8-bit page,
// pictures of every width, the strings around values, with and without a header, a selection.
TEST_F(GridExportTest, TextLinesFromTheColumnsAreThoseOfTheRows) {
    // Eight characters take 11 bytes in UTF-8 but 8 in code page 1252, so padding that is right
    // for one page would be wrong for the other.
    table.append();
    table.setText(1, "M\xC3\xBCller \xE2\x82\xAC");  // "Müller €"
    table.setInteger(2, -1234567);
    table.setFloat(3, -1.5e-7);
    // Lies halfway between two cents. PRICE shows two decimals, so both routes have to round it
    // the same way.
    table.setFloat(4, -1234.565);
    table.setBoolean(5, false);
    // Edge values for the three date kinds: the first day of year 1, a time one millisecond after
    // midnight that "hh:nn:ss" shows as midnight, and a date-time without a time of day.
    table.setDateTime(6, encodeDate(1, 1, 1));
    table.setDateTime(7, encodeTime(0, 0, 0, 1));
    table.setDateTime(8, encodeDate(2024, 2, 29));
    table.post();
    // The last pictures' texts are too long to be made in the file's buffer.
    const std::string longDate = "yyyy-mm-dd" + std::string(130, '_');
    // The last entry points into longDate's storage, so longDate must stay alive and unchanged
    // while the loop runs. Its text is 140 characters long.
    const std::pair<const char*, const char*> pictures[] = {
        {"yyyy-mm-dd", "hh:nn:ss"}, {"d.m.yyyy", "h:nn:ss AMPM"}, {longDate.c_str(), "hh:nn"}};
    const TextExportSettings settings[] = {{"", "", ""}, {"", "|", ""}, {";", "\"", "\""}, {" ", "", ""}};
    // Given out of record order and with the mostly null record 1 left out, so both writers also
    // have to agree on the order and the choice of records.
    const std::vector<std::size_t> selected = {2, 0};
    TempDir dir;
    for (const auto& [datePicture, timePicture] : pictures) {
        SystemFormats formats;
        formats.shortDateFormat = datePicture;
        formats.longTimeFormat = timePicture;
        SystemFormats::setCurrent(formats);
        // Two code pages, two saveAll values, two header values and four settings make 32 file
        // pairs for each pair of pictures, 96 in all. The failure message names the combination.
        for (const int codePage : {kUtf8CodePage, 1252})
            for (const bool saveAll : {true, false})
                for (const bool showHeader : {true, false})
                    for (const TextExportSettings& setting : settings) {
                        GridView view(table, "v", codePage);
                        view.showHeader = showHeader;
                        view.selectedRecords = selected;
                        const GridCellTable cells(view, saveAll);
                        // The same cells go out twice, once as a GridCellTable and once behind
                        // RowsOnly. Comparing whole files covers padding, separators and line ends
                        // as well as values.
                        writeTextFile(cells, dir.file("lines.txt"), setting);
                        writeTextFile(RowsOnly(cells), dir.file("rows.txt"), setting);
                        EXPECT_EQ(readFile(dir.file("lines.txt")), readFile(dir.file("rows.txt")))
                            << datePicture << " " << codePage << " " << saveAll << " " << showHeader << " '"
                            << setting.separator << "' '" << setting.before << "'";
                    }
    }
    // Tests outside this fixture do not run its SetUp, so the defaults are put back here. A failed
    // EXPECT does not leave the loop, so it cannot skip this line.
    SystemFormats::setCurrent(SystemFormats{});
}

// A column whose kind bounds its texts (what a survey of widths stops reading once reached)
// never measures longer, and reaches the bound with its longest value.
TEST_F(GridExportTest, ColumnsBoundedByTheirKindReachButNeverPassTheirLongestPossibleText) {
    // PAID reaches its bound of 5 only with "False", as "True" has 4 characters; the fixture's
    // records alone would leave it one short.
    table.append();
    table.setBoolean(5, false);
    table.post();
    GridView view(table);
    // Captions would spoil the comparison: "PHOTO" measures 5, while the column's own cells are
    // expected to measure 0.
    view.showHeader = false;
    GridCellTable cells(view, true);
    const std::vector<std::size_t> measured = measuredTexts(cells);
    // NAME QTY RATE PRICE PAID DAY AT STAMP NOTES PHOTO RAW
    const std::optional<std::size_t> expected[] = {std::nullopt, std::nullopt, std::nullopt, std::nullopt, 5, 10, 8, 19,
                                                   std::nullopt, 0, 0};
    ASSERT_EQ(cells.columnCount(), static_cast<int>(std::size(expected)));
    for (int c = 0; c < cells.columnCount(); ++c) {
        SCOPED_TRACE(c);
        // No value means the kind sets no limit, as for texts and numbers. The others follow from
        // the default pictures: 10 for a date, 8 for a time, and 10 + 1 + 8 = 19 for a date-time.
        EXPECT_EQ(cells.longestPossibleText(c), expected[c]);
        // Holds because RecId is hidden: cell columns count from 0 and fields from 1, with no
        // other column left out.
        EXPECT_EQ(cells.columnField(c), c + 1);
        if (expected[c]) {
            EXPECT_EQ(measured[static_cast<std::size_t>(c)], *expected[c]);
        }
    }
}

// Under zero-padded pictures the widths of date columns come from the pictures and from
// whether a shown date-time has a time of day; under other pictures from the texts. Both must
// match the rows, whichever records are shown.
TEST(GridCellWidths, DateColumnsMatchTheirTextsUnderEveryPicture) {
    // Unpadded pictures make the width depend on the value: under "d.m.yyyy" 29 February 2024 is
    // "29.2.2024" with 9 characters, but 12 October 2031 is "12.10.2031" with 10.
    const std::pair<const char*, const char*> pictures[] = {
        {"yyyy-mm-dd", "hh:nn:ss"}, {"dd.mm.yyyy", "hh:nn:ss.zzz AMPM"}, {"d.m.yyyy", "h:nn:ss AMPM"},
        {"mm/dd/yyyy", "hh:nn:ss.z"}, {"yyyy-m-dd", "hh:nn:ss"}};
    const DateTime day = encodeDate(2024, 2, 29);
    // This value carries 45 milliseconds and the next one none, a difference that the pictures
    // with z can show. Its date lies before 1900, the other's well after.
    const DateTime late = combineDateTime(encodeDate(1899, 12, 1), encodeTime(21, 7, 3, 45));
    const DateTime early = combineDateTime(encodeDate(2031, 10, 12), encodeTime(3, 0, 0, 0));
    // 1e-10 of a day is about 0.009 milliseconds. The value is no longer a whole day, yet its text
    // has to be that of midnight, so a bare test for a fraction would give the wrong width.
    const DateTime tiny = day + 1e-10;  // a time of day that rounds to no millisecond
    using Value = std::optional<DateTime>;
    // One record per entry: DAY, AT and STAMP.
    struct Records {
        const char* name;
        std::vector<std::array<Value, 3>> records;
    };
    // The two sets with times of day put them late and early, so a survey that stops too soon is
    // caught by one of them. DAY also gets values with a time of day, which must not widen it. In
    // AT, 0.0 is a real midnight, unlike a null.
    const Records sets[] = {
        {"nulls only", {{std::nullopt, std::nullopt, std::nullopt}, {std::nullopt, std::nullopt, std::nullopt}}},
        {"midnights", {{day, 0.0, day}, {std::nullopt, std::nullopt, encodeDate(1, 1, 1)}, {day, 0.0, tiny}}},
        {"a time of day last", {{day, late, day}, {late, early, encodeDate(9999, 12, 31)}, {early, 0.0, late}}},
        {"a time of day first", {{late, late, early}, {day, std::nullopt, day}, {std::nullopt, early, std::nullopt}}},
    };
    for (const auto& [datePicture, timePicture] : pictures) {
        SystemFormats formats;
        formats.shortDateFormat = datePicture;
        formats.longTimeFormat = timePicture;
        SystemFormats::setCurrent(formats);
        for (const Records& set : sets) {
            MemoryTable table;
            table.addField("DAY", FieldType::Date, 0);
            table.addField("AT", FieldType::Time, 0);
            table.addField("STAMP", FieldType::DateTime, 0);
            table.open();
            for (const auto& record : set.records) {
                table.append();
                // A field without a value is not set at all, which leaves it null in the new
                // record.
                for (int field = 0; field < 3; ++field)
                    if (record[static_cast<std::size_t>(field)])
                        table.setDateTime(field + 1, *record[static_cast<std::size_t>(field)]);
                table.post();
            }
            // Every record, then each record alone (the selection decides which texts count).
            std::vector<std::vector<std::size_t>> selections = {{}};
            // The empty first entry stands for all records, and each later entry selects one. The
            // "midnights" set with three records is therefore surveyed four times.
            for (std::size_t r = 0; r < set.records.size(); ++r) selections.push_back({r});
            for (const auto& selected : selections) {
                GridView view(table);
                view.showHeader = false;
                view.selectedRecords = selected;
                // An empty selection turns saveAll on; otherwise it would ask for no records at
                // all.
                GridCellTable cells(view, selected.empty());
                std::vector<std::size_t> known;
                ASSERT_TRUE(cells.longestTexts(known));
                EXPECT_EQ(known, measuredTexts(cells))
                    << datePicture << " " << timePicture << ", " << set.name << ", "
                    << (selected.empty() ? "all" : "record " + std::to_string(selected[0]));
                for (int c = 0; c < 3; ++c) {
                    // Checked as an upper limit only, because a selection may fall short of it: a
                    // single null record measures 0. Columns without a bound are passed over.
                    if (const std::optional<std::size_t> possible = cells.longestPossibleText(c)) {
                        EXPECT_LE(known[static_cast<std::size_t>(c)], *possible) << datePicture << " " << c;
                    }
                }
            }
        }
    }
    SystemFormats::setCurrent(SystemFormats{});
}

// Date texts are kept from chunk to chunk in one slot per day number modulo 256: days that
// share a slot, values that are not whole days and days far outside any slot range must still
// show their own text in every chunk.
TEST(GridCellDates, KeptDateTextsShowEachValuesOwnText) {
    SystemFormats::setCurrent(SystemFormats{});
    const DateTime day = encodeDate(1900, 1, 1);
    // The slot repeats every 256 days, and 65536 is 256 times 256, so the first three dates
    // compete for one slot. Day 257 of 1900, which is not a leap year, is 14 September.
    const std::vector<std::pair<DateTime, std::string>> values = {
        {day, "1900-01-01"},
        {day + 256, "1900-09-14"},    // the same slot
        {day + 65536, "2079-06-07"},  // and again
        {day + 0.75, "1900-01-01"},   // not a whole day, same slot again
        {encodeDate(9999, 12, 31), "9999-12-31"},
        {encodeDate(1, 1, 1), "0001-01-01"},
    };
    MemoryTable table;
    table.addField("DAY", FieldType::Date, 0);
    table.open();
    // Declared outside the loop because it has to outlive the cell table made for each chunk;
    // texts left by one chunk are what the next one finds.
    GridCellTable::KeptDateTexts kept;
    for (int chunk = 0; chunk < 3; ++chunk) {
        SCOPED_TRACE(chunk);
        table.dropRecords();
        for (std::size_t i = 0; i < values.size(); ++i) {
            table.append();
            // Each chunk starts one value further on: row 0 holds the day itself in chunk 0, the
            // day 256 later in chunk 1 and the day 65536 later in chunk 2. A kept text reused
            // without comparing its date would show up as a neighbour's text.
            table.setDateTime(1, values[(i + static_cast<std::size_t>(chunk)) % values.size()].first);
            table.post();
        }
        GridView view(table);
        view.showHeader = false;
        std::vector<std::string> shown;
        GridCellTable(view, true).forEachRecordRow(
            0, [&](std::int64_t, const CellRow& row) { shown.emplace_back(row.cells[0].text); }, kept);
        ASSERT_EQ(shown.size(), values.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_EQ(shown[i], values[(i + static_cast<std::size_t>(chunk)) % values.size()].second) << i;
    }
}

TEST_F(GridExportTest, TheExtensionArgumentReplacesTheTargetsExtension) {
    TempDir dir;
    GridView view(table);
    GridExportSettings settings;
    // Given without a dot. It replaces "html" in the target's name, and the files beside the
    // target, the style sheet and the picture directory, take their names from the same stem.
    settings.extension = "xml";
    EXPECT_EQ(exportGridView(ExportFormat::Xml, dir.file("data.html"), &view, settings), dir.file("data.xml"));
    EXPECT_TRUE(std::filesystem::exists(dir.file("data.xml")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("data.xsl")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("data.html")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("data.images/data_1.gif")));
    // The second picture is written without the 8-byte header of its blob and gets the bmp
    // extension, while the numbering carries on from the first record's GIF.
    EXPECT_EQ(readFile(dir.file("data.images/data_2.bmp")), paradoxBitmap().substr(8));
}

TEST_F(GridExportTest, EveryFormatWritesTheRecords) {
    TempDir dir;
    GridView view(table);
    struct Expect {
        ExportFormat format;
        const char* file;
        const char* contains;
    };
    for (const Expect& e : {Expect{ExportFormat::Html, "t.html", ">Smith &amp; Co</TD>"},
                            Expect{ExportFormat::Text, "t.txt", "Smith & Co"},
                            Expect{ExportFormat::Xml, "t.xml", ">second</CELL>"},
                            Expect{ExportFormat::Excel, "t.xls", "Workbook"}}) {
        exportGridView(e.format, dir.file(e.file), &view, {});
        const std::string written = readFile(dir.file(e.file));
        // The literal needs its length of 15, eight letters with seven zero bytes between them,
        // because a plain C string would end at the first zero.
        if (e.format == ExportFormat::Excel) {
            // The stream name is stored as UTF-16 in the compound document's directory.
            EXPECT_NE(written.find(std::string("W\0o\0r\0k\0b\0o\0o\0k", 15)), std::string::npos);
        } else {
            EXPECT_NE(written.find(e.contains), std::string::npos) << e.file;
        }
    }
}

TEST_F(GridExportTest, MissingViewAndUncreatableTargetRaiseTheirMessages) {
    TempDir dir;
    // Returns the message of an ExportError, or "no error" when the call succeeds, so a missing
    // exception fails the comparison. Exceptions of other types pass through and fail the test
    // themselves.
    auto messageOf = [](auto&& call) -> std::string {
        try {
            call();
        } catch (const ExportError& e) {
            return e.what();
        }
        return "no error";
    };
    EXPECT_EQ(messageOf([&] { exportGridView(ExportFormat::Html, dir.file("x.html"), nullptr, {}); }),
              "Grid view does not exist");
    GridView view(table);
    for (const ExportFormat format : {ExportFormat::Html, ExportFormat::Xml, ExportFormat::Text, ExportFormat::Excel})
        EXPECT_EQ(messageOf([&] { exportGridView(format, dir.file("no/such/dir/x"), &view, {}); }),
                  "Can't create the export output file");
}

TEST_F(GridExportTest, AnExcelTextCutIsLoggedThroughTheExceptionHandler) {
    TempDir dir;
    // Must be in place before the export, since the log is read through this context. It is
    // declared after the directory and so is destroyed first, while the settings path still
    // exists.
    ScopedProcessContext scoped(dir.file("settings"));
    MemoryTable memo;
    memo.addField("BODY", FieldType::Memo, 0);
    memo.open();
    memo.append();
    // 33000 characters exceed the 32767 that an Excel cell can hold. The cut raises no error here
    // and is seen in the log, which names row 2 because the header takes row 1.
    memo.setText(1, std::string(33000, 'm'));
    memo.post();
    GridView view(memo);
    exportGridView(ExportFormat::Excel, dir.file("memo.xls"), &view, {});
    const std::string log = readFile(scoped.get().exceptionLog);
    EXPECT_NE(log.find("TGridView\t(SomeViewName) Text of 33000 characters cut to 32767 in worksheet "
                       "\"memo\", row 2, column 1"),
              std::string::npos)
        << log;
}

TEST(ExportFormats, TheBatchFormatsMapToTheirExtensions) {
    const std::map<std::string, std::pair<std::string, std::string>> expected = {
        {"html", {".html", "html"}},  {"excel", {".xls", "xls"}},   {"text", {".txt", "txt"}},
        {"xml", {".xml", "xml"}},     {"csv", {".csv", "csv"}},     {"xlsx", {".xlsx", "xlsx"}},
        {"sqlite", {".sqlite", "sqlite"}}};
    for (const auto& [name, extensions] : expected) {
        const ExportFormatInfo* info = findExportFormat(name);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_EQ(info->fileExtension, extensions.first);
        EXPECT_EQ(info->extensionArgument, extensions.second);
    }
    // Names are matched exactly: upper case is not accepted, and an extension is no substitute for
    // a name, so "excel" is found but "xls" is not.
    EXPECT_EQ(findExportFormat("HTML"), nullptr);
    EXPECT_EQ(findExportFormat("CSV"), nullptr);
    EXPECT_EQ(findExportFormat("xls"), nullptr);
}

// A cell table holds display texts only: each display format writes it under its own
// extension, each data format refuses it and writes nothing.
TEST(ExportFormats, ACellTableGoesOutInTheDisplayFormatsOnly) {
    const ListCellTable cells = sampleTable();
    for (const ExportFormatInfo& format : exportFormats()) {
        SCOPED_TRACE(format.name);
        // A new directory for each format, so the check for an empty one sees only what this
        // format wrote.
        TempDir dir;
        GridExportSettings settings;
        settings.extension = format.extensionArgument;
        const auto write = [&] {
            // The target's ".chosen" extension belongs to no format, so finding the file under the
            // format's own extension shows that the argument replaced it.
            return exportCellTable(format.format, dir.file("t.chosen"), cells, settings, "TSender", "panel");
        };
        if (format.kind == FormatKind::Display) {
            const std::string target = dir.file("t" + std::string(format.fileExtension));
            EXPECT_EQ(write(), target);
            EXPECT_GT(std::filesystem::file_size(target), 0u);
        } else {
            try {
                write();
                // ADD_FAILURE records the failure without leaving the test, so the directory is
                // still checked when a data format wrongly accepts the table.
                ADD_FAILURE() << "no error";
            } catch (const ExportError& e) {
                EXPECT_STREQ(e.what(), export_messages::kGridViewDoesNotExist);
            }
            // The refusal has to come before any output is created; even an empty target file left
            // behind would fail here.
            EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
        }
    }
}

}  // namespace
}  // namespace korvane::test
