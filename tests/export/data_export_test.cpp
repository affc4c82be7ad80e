#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "common/date_time.h"
#include "common/graphic_kind.h"
#include "common/host_codepage.h"
#include "common/system_formats.h"
#include "export/export_messages.h"
#include "export/export_test_support.h"
#include "export/grid_export.h"
#include "export/record_columns.h"
#include "export/sqlite_writer.h"
#include "export/xlsx_writer.h"
#include "loading/memory_table.h"
#include "support/hex_text.h"

namespace korvane::test {
namespace {

namespace fs = std::filesystem;

const std::string kGif("GIF89a\x01\x00\x01\x00", 10);
// A bitmap of one white pixel: file header, information header, one padded row.
std::string onePixelBitmap() {
    std::string bmp = "BM";
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bmp += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&](std::uint16_t v) {
        bmp += static_cast<char>(v & 0xFF);
        bmp += static_cast<char>(v >> 8);
    };
    u32(58), u32(0), u32(54);                      // file size, reserved, pixel offset
    u32(40), u32(1), u32(1), u16(1), u16(24);      // header size, width, height, planes, bits
    u32(0), u32(4), u32(2835), u32(2835), u32(0), u32(0);
    bmp += std::string("\xFF\xFF\xFF\x00", 4);
    return bmp;
}
const std::string kBitmap = onePixelBitmap();
const std::string kRaw("\x00\x01\x02", 3);

std::span<const std::uint8_t> asBytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

class RecordingSink : public ErrorSink {
public:
    void report(const ExceptionSender& sender, std::string_view message) noexcept override {
        reports.push_back(sender.className + "(" + sender.name + ") " + std::string(message));
    }
    std::vector<std::string> reports;
};

// The lines a helper script printed, grouped by their first word.
std::multimap<std::string, std::string> linesOf(const std::string& output) {
    std::multimap<std::string, std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        const std::size_t blank = line.find(' ');
        lines.emplace(line.substr(0, blank), blank == std::string::npos ? "" : line.substr(blank + 1));
    }
    return lines;
}

std::vector<std::string> valuesOf(const std::multimap<std::string, std::string>& lines, const std::string& key) {
    std::vector<std::string> values;
    for (auto [at, end] = lines.equal_range(key); at != end; ++at) values.push_back(at->second);
    return values;
}

// Every field kind the memory table stores, in a table with awkward texts, nulls, and dates
// on both sides of the first of March 1900 (where Excel's day numbers start to agree).
class DataExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        SystemFormats::setCurrent(SystemFormats{});
        setHostCodePages(1252, 437);
        for (const auto& [name, type] : std::vector<std::pair<std::string, FieldType>>{
                 {"NAME", FieldType::String}, {"SMALL", FieldType::Smallint}, {"QTY", FieldType::Integer},
                 {"BIG", FieldType::Largeint}, {"SEQ", FieldType::AutoInc}, {"RATE", FieldType::Float},
                 {"PRICE", FieldType::Currency}, {"PAID", FieldType::Boolean}, {"DAY", FieldType::Date},
                 {"AT", FieldType::Time}, {"STAMP", FieldType::DateTime}, {"NOTES", FieldType::Memo},
                 {"PHOTO", FieldType::Graphic}, {"RAW", FieldType::Blob}})
            table.addField(name, type, type == FieldType::String ? 40 : 0);
        table.open();
        table.setIncomingTextPage(1252);  // the texts below are kept in UTF-8
        table.append();
        table.setText(1, "Smith, \"Jr\"\r\nM\xFCller");  // ü in code page 1252
        table.setInteger(2, -7);
        table.setInteger(3, 12);
        table.setLargeInt(4, 1234567890123);
        table.setInteger(5, 1);
        table.setFloat(6, 0.1);
        table.setFloat(7, 19.9);
        table.setBoolean(8, true);
        table.setDateTime(9, encodeDate(2024, 2, 29));
        table.setDateTime(10, encodeTime(13, 5, 9, 0));
        table.setDateTime(11, encodeDate(1999, 12, 31) + encodeTime(23, 59, 58, 0));
        table.setText(12, "one\r\ntwo");
        table.loadBlob(13, asBytes(kGif));
        table.loadBlob(14, asBytes(kRaw));
        table.append();
        table.setText(1, "second");
        table.loadBlob(13, asBytes(kBitmap));
        table.append();
        table.setText(1, "x");
        table.setInteger(2, 0);
        table.setInteger(3, -40000);
        table.setLargeInt(4, -5);
        table.setInteger(5, 3);
        table.setFloat(6, 1e20);
        table.setFloat(7, -0.01);
        table.setBoolean(8, false);
        table.setDateTime(9, encodeDate(1900, 1, 15));
        table.setDateTime(10, encodeTime(6, 30, 0, 0));
        table.setDateTime(11, encodeDate(1900, 2, 28) + encodeTime(12, 0, 0, 0));
        table.append();
        table.setText(1, "y");
        table.setFloat(6, -2.5e-7);
        table.setDateTime(9, encodeDate(1850, 6, 1));
        table.setDateTime(11, encodeDate(1899, 12, 30) + encodeTime(1, 2, 3, 0));
        table.post();
        table.fields(13).tag = static_cast<std::intptr_t>(GraphicKind::Gif);
    }
    void TearDown() override { setHostCodePages(0, 0); }

    // Writes the table in the four formats the readers compare: dir/t.xls, .csv, .xlsx, .sqlite.
    void exportAll(const TempDir& dir) {
        const GridView view(table);
        for (const ExportFormat format : {ExportFormat::Excel, ExportFormat::Csv, ExportFormat::Xlsx, ExportFormat::Sqlite}) {
            GridExportSettings settings;
            settings.tableName = "orders";
            settings.extension = exportFormatInfo(format).extensionArgument;
            exportGridView(format, dir.file("t"), &view, settings, errors);
        }
    }

    std::multimap<std::string, std::string> readBack(const TempDir& dir) const {
        const CommandResult read = runCommand(python() + " " + quoted(helperScript("read_data_exports.py")) + " " +
                                              quoted(dir.file("t")) + " orders " +
                                              "text,int,int,int,int,real,real,bool,date,time,datetime,text,skip,skip");
        EXPECT_EQ(read.exitCode, 0) << read.output;
        return linesOf(read.output);
    }

    MemoryTable table;
    RecordingSink errors;
};

TEST_F(DataExportTest, EveryReaderFindsTheValuesTheExcelExportHolds) {
    TempDir dir;
    exportAll(dir);
    const auto lines = readBack(dir);
    std::map<std::string, std::vector<std::string>> rows;
    for (const std::string& row : valuesOf(lines, "ROW")) {
        const std::size_t blank = row.find(' ');
        rows[row.substr(0, blank)].push_back(row.substr(row.find(' ', blank + 1) + 1));
    }
    const std::vector<std::string> expected = {
        R"(["NAME", "SMALL", "QTY", "BIG", "SEQ", "RATE", "PRICE", "PAID", "DAY", "AT", "STAMP", "NOTES"])",
        R"(["Smith, \"Jr\"\r\nMüller", "-7", "12", "1234567890123", "1", "0.1", "19.9", "true", "2024-02-29", )"
        R"("13:05:09", "1999-12-31 23:59:58", "one\r\ntwo"])",
        R"(["second", "", "", "", "", "", "", "", "", "", "", ""])",
        R"(["x", "0", "-40000", "-5", "3", "1e+20", "-0.01", "false", "1900-01-15", "06:30:00", )"
        R"("1900-02-28 12:00:00", ""])",
        R"(["y", "", "", "", "", "-2.5e-07", "", "", "1850-06-01", "", "1899-12-30 01:02:03", ""])",
    };
    EXPECT_EQ(rows["xls"], expected);
    for (const char* format : {"csv", "xlsx", "sqlite"}) EXPECT_EQ(rows[format], rows["xls"]) << format;
}

TEST_F(DataExportTest, SqliteColumnsAreTypedNullsStayNullAndBlobsKeepTheirBytes) {
    TempDir dir;
    exportAll(dir);
    const auto lines = readBack(dir);
    EXPECT_EQ(valuesOf(lines, "SQLTYPES"),
              std::vector<std::string>{R"(["TEXT", "INTEGER", "INTEGER", "INTEGER", "INTEGER", "REAL", "REAL", )"
                                       R"("INTEGER", "TEXT", "TEXT", "TEXT", "TEXT", "BLOB", "BLOB"])"});
    const auto nulls = valuesOf(lines, "SQLNULL");
    ASSERT_EQ(nulls.size(), 4u);
    EXPECT_EQ(nulls[0], "1 [false, false, false, false, false, false, false, false, false, false, false, false, false, false]");
    EXPECT_EQ(nulls[1], "2 [false, true, true, true, true, true, true, true, true, true, true, true, false, true]");
    EXPECT_EQ(valuesOf(lines, "SQLBLOB"), (std::vector<std::string>{"1 12 " + hexOf(kGif), "1 13 " + hexOf(kRaw),
                                                                      "2 12 " + hexOf(kBitmap)}));
}

TEST_F(DataExportTest, XlsxHasTypedCellsFormatsLikeTheGridAFrozenBoldHeaderAndThePictures) {
    TempDir dir;
    exportAll(dir);
    const auto lines = readBack(dir);
    EXPECT_EQ(valuesOf(lines, "XLSX"), std::vector<std::string>{R"(sheets ["t"] freeze A2 bold True)"});
    const auto formats = valuesOf(lines, "FORMAT");
    ASSERT_EQ(formats.size(), 14u);
    EXPECT_EQ(formats[6], R"(real "0.00")");
    EXPECT_EQ(formats[8], R"(date "yyyy-mm-dd")");
    EXPECT_EQ(formats[9], R"(time "hh:mm:ss")");
    EXPECT_EQ(formats[10], R"(datetime "yyyy-mm-dd hh:mm:ss")");
    EXPECT_EQ(valuesOf(lines, "MEDIA"), std::vector<std::string>{R"(["xl/media/image1.gif", "xl/media/image2.bmp"])"});
    EXPECT_TRUE(errors.reports.empty());
}

TEST_F(DataExportTest, CsvIsUtf8WithQuotedFieldsCrLfLinesAndPicturesAsFiles) {
    TempDir dir;
    exportAll(dir);
    const std::string csv = readFile(dir.file("t.csv"));
    EXPECT_EQ(csv.substr(0, csv.find("\r\n") + 2),
              "NAME,SMALL,QTY,BIG,SEQ,RATE,PRICE,PAID,DAY,AT,STAMP,NOTES,PHOTO,RAW\r\n");
    EXPECT_NE(csv.find("\r\n\"Smith, \"\"Jr\"\"\r\nM\xC3\xBCller\",-7,12,1234567890123,1,0.1,19.9,true,2024-02-29,"
                       "13:05:09,1999-12-31 23:59:58,\"one\r\ntwo\",t.images/t_1.gif,\r\n"),
              std::string::npos)
        << csv;
    EXPECT_NE(csv.find("\r\nsecond,,,,,,,,,,,,t.images/t_2.bmp,\r\n"), std::string::npos) << csv;
    EXPECT_EQ(readFile(dir.file("t.images/t_1.gif")), kGif);
    EXPECT_EQ(readFile(dir.file("t.images/t_2.bmp")), kBitmap);
    EXPECT_EQ(csv.substr(csv.size() - 2), "\r\n");
}

// The field as RFC 4180 has it, a byte at a time.
std::string quotedField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string field = "\"";
    for (const char c : text) {
        if (c == '"') field += '"';
        field += c;
    }
    return field + "\"";
}

// Texts of every length up to past two of the pieces the quoting check reads at a time, each
// with every byte that makes it quoted at its start, its middle and its end, and memos longer
// than the part of the file a row is put together in.
TEST(CsvTexts, FieldsAreQuotedWhereverTheirQuotedBytesLie) {
    std::vector<std::string> texts;
    for (std::size_t length = 1; length <= 40; ++length) {
        const std::string plain(length, 'a');
        texts.push_back(plain);
        for (const char special : {',', '"', '\r', '\n'})
            for (const std::size_t at : {std::size_t{0}, length / 2, length - 1}) {
                std::string text = plain;
                text[at] = special;
                texts.push_back(text);
            }
    }
    std::string memo(300000, 'm');
    texts.push_back(memo);
    memo[150000] = '"';
    memo[299999] = '"';
    texts.push_back(memo);
    MemoryTable table;
    table.addField("ID", FieldType::Integer, 0);
    table.addField("NOTES", FieldType::Memo, 0);
    table.open();
    std::string expected = "ID,NOTES\r\n";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        table.append();
        table.setInteger(1, static_cast<int>(i));
        table.loadBlob(2, asBytes(texts[i]));
        expected += std::to_string(i) + "," + quotedField(texts[i]) + "\r\n";
    }
    table.post();
    TempDir dir;
    const GridView view(table);
    RecordingSink errors;
    GridExportSettings settings;
    settings.extension = exportFormatInfo(ExportFormat::Csv).extensionArgument;
    exportGridView(ExportFormat::Csv, dir.file("t"), &view, settings, errors);
    EXPECT_TRUE(errors.reports.empty());
    EXPECT_TRUE(readFile(dir.file("t.csv")) == expected);
}

TEST_F(DataExportTest, XlsxGoesOnInFurtherSheetsWithTheHeaderAndLogsACutText) {
    TempDir dir;
    const GridView view(table);
    std::vector<std::string> warnings;
    XlsxLimits limits;
    limits.rowsPerSheet = 3;  // the header and two records
    limits.cellTextLength = 4;
    writeViewAsXlsx(view, dir.file("many.xlsx"), [&](const std::string& m) { warnings.push_back(m); }, limits);
    const CommandResult read = runCommand(
        python() + " -c \"import sys, openpyxl; b = openpyxl.load_workbook(sys.argv[1]); "
                   "[print(s.title, [[c.value for c in r][:2] for r in s.iter_rows()]) for s in b]\" " +
        quoted(dir.file("many.xlsx")));
    EXPECT_EQ(read.output,
              "many [['NAME', 'SMAL'], ['Smit', -7], ['seco', None]]\n"
              "many_2 [['NAME', 'SMAL'], ['x', 0], ['y', None]]\n");
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings[0], "Text of 5 characters cut to 4 in worksheet \"many\", row 1, column 2");
}

// A table exported in the four formats the readers compare (dir/t.xls, .csv, .xlsx, .sqlite)
// and read back with the given column kinds.
std::multimap<std::string, std::string> exportedAndReadBack(const MemoryTable& table, const TempDir& dir,
                                                            const std::string& kinds) {
    const GridView view(table);
    RecordingSink errors;
    for (const ExportFormat format : {ExportFormat::Excel, ExportFormat::Csv, ExportFormat::Xlsx, ExportFormat::Sqlite}) {
        GridExportSettings settings;
        settings.tableName = "t";
        settings.extension = exportFormatInfo(format).extensionArgument;
        exportGridView(format, dir.file("t"), &view, settings, errors);
    }
    EXPECT_TRUE(errors.reports.empty());
    const CommandResult read = runCommand(python() + " " + quoted(helperScript("read_data_exports.py")) + " " +
                                          quoted(dir.file("t")) + " t " + kinds);
    EXPECT_EQ(read.exitCode, 0) << read.output;
    return linesOf(read.output);
}

std::vector<std::string> rowsOf(const std::multimap<std::string, std::string>& lines, const std::string& format) {
    std::vector<std::string> rows;
    for (const std::string& row : valuesOf(lines, "ROW"))
        if (row.rfind(format + " ", 0) == 0) rows.push_back(row.substr(row.find(' ', format.size() + 1) + 1));
    return rows;
}

class RescuedValuesExport : public ::testing::Test {
protected:
    void SetUp() override {
        SystemFormats::setCurrent(SystemFormats{});
        setHostCodePages(1252, 437);
    }
    void TearDown() override { setHostCodePages(0, 0); }
    TempDir dir;
};

// A number the table left blank is shown as 0 by the grid and the display formats, and is
// empty (NULL) in the data formats; a stored 0 is 0 everywhere. The table's bookkeeping (a
// FoxPro null-flags field) is shown with the grid but is no column of the data formats.
TEST_F(RescuedValuesExport, BlankNumbersAreEmptyDataAndBookkeepingIsNoDataColumn) {
    MemoryTable table;
    table.addField("NAME", FieldType::String, 4);
    table.addField("QTY", FieldType::Integer, 0);
    table.addField("RATE", FieldType::Float, 0);
    table.addField("_NULLFLAGS", FieldType::Blob, 1).bookkeeping = true;
    table.open();
    table.append();
    table.setText(1, "a");
    table.setBlankNumber(2);
    table.setBlankNumber(3);
    table.loadBlob(4, asBytes(std::string(1, '\x01')));
    table.append();
    table.setText(1, "b");
    table.setInteger(2, 0);
    table.setFloat(3, 0.0);
    table.post();
    EXPECT_FALSE(table.isNull(0, 2));
    EXPECT_TRUE(table.isBlank(0, 2));
    EXPECT_FALSE(table.isBlank(1, 2));

    const auto lines = exportedAndReadBack(table, dir, "text,int,real");
    EXPECT_EQ(rowsOf(lines, "xls"), (std::vector<std::string>{R"(["NAME", "QTY", "RATE"])", R"(["a", "0", "0.0"])",
                                                               R"(["b", "0", "0.0"])"}));
    const std::vector<std::string> data = {R"(["NAME", "QTY", "RATE"])", R"(["a", "", ""])", R"(["b", "0", "0.0"])"};
    for (const char* format : {"csv", "xlsx", "sqlite"}) EXPECT_EQ(rowsOf(lines, format), data) << format;
    EXPECT_EQ(valuesOf(lines, "SQLTYPES"), std::vector<std::string>{R"(["TEXT", "INTEGER", "REAL"])"});
    EXPECT_EQ(valuesOf(lines, "SQLNULL"), (std::vector<std::string>{"1 [false, true, true]", "2 [false, false, false]"}));
    EXPECT_EQ(readFile(dir.file("t.csv")), "NAME,QTY,RATE\r\na,,\r\nb,0,0\r\n");
}

// Every record is a row: one whose only value is empty is "" in the CSV (an empty line is no
// row to most readers), and one whose values are all empty keeps a cell in the workbook.
TEST_F(RescuedValuesExport, RecordsWithoutValuesAreRowsOfTheCsvAndTheWorkbook) {
    MemoryTable table;
    table.addField("NAME", FieldType::String, 4);
    table.open();
    for (const char* name : {"x", "", "y", ""}) {
        table.append();
        table.setText(1, name);
    }
    table.post();
    const auto lines = exportedAndReadBack(table, dir, "text");
    const std::vector<std::string> rows = {R"(["NAME"])", R"(["x"])", R"([""])", R"(["y"])", R"([""])"};
    for (const char* format : {"csv", "xlsx", "sqlite"}) EXPECT_EQ(rowsOf(lines, format), rows) << format;
    EXPECT_EQ(readFile(dir.file("t.csv")), "NAME\r\nx\r\n\"\"\r\ny\r\n\"\"\r\n");
}

// A Paradox graphic keeps an 8-byte leader before the picture: the SQLite BLOB holds the
// picture's own bytes, as the picture files beside the CSV do; a blob of no known picture
// kind keeps its bytes as stored.
TEST_F(RescuedValuesExport, SqlitePicturesHoldThePicturesOwnBytes) {
    std::string leader("\x01\x00\x00\x01", 4);
    for (int i = 0; i < 4; ++i) leader += static_cast<char>((kBitmap.size() >> (8 * i)) & 0xFF);
    MemoryTable table;
    table.addField("PHOTO", FieldType::Graphic, 0);
    table.open();
    table.append();
    table.loadBlob(1, asBytes(leader + kBitmap));
    table.append();
    table.loadBlob(1, asBytes(kRaw));
    table.post();
    table.fields(1).tag = static_cast<std::intptr_t>(GraphicKind::Bitmap);
    const auto lines = exportedAndReadBack(table, dir, "skip");
    EXPECT_EQ(valuesOf(lines, "SQLBLOB"), (std::vector<std::string>{"1 0 " + hexOf(kBitmap), "2 0 " + hexOf(kRaw)}));
    EXPECT_EQ(readFile(dir.file("t.images/t_1.bmp")), kBitmap);
}

TEST(DataExportTexts, IsoDatesAndTimesAndShortestNumbersWhateverTheLocale) {
    SystemFormats german;
    german.shortDateFormat = "dd.mm.yyyy";
    german.decimalSeparator = ',';
    SystemFormats::setCurrent(german);
    struct Case {
        ValueKind kind;
        DateTime value;
        const char* text;
    };
    for (const Case& c : {Case{ValueKind::Date, encodeDate(2024, 2, 29), "2024-02-29"},
                          Case{ValueKind::Time, encodeTime(13, 5, 9, 250), "13:05:09.250"},
                          Case{ValueKind::Time, encodeTime(0, 0, 0, 0), "00:00:00"},
                          Case{ValueKind::DateTime, encodeDate(1, 1, 1), "0001-01-01 00:00:00"},
                          Case{ValueKind::DateTime, encodeDate(1899, 12, 29) - 0.25, "1899-12-29 06:00:00"}}) {
        std::string out;
        appendIsoValue(out, c.kind, c.value);
        EXPECT_EQ(out, c.text);
    }
    for (const auto& [value, text] : std::vector<std::pair<double, std::string>>{
             {0.1, "0.1"}, {1.0 / 3, "0.3333333333333333"}, {-2.5e-7, "-2.5e-07"}, {1e20, "1e+20"}, {100, "100"}}) {
        std::string out;
        appendShortestReal(out, value);
        EXPECT_EQ(out, text);
    }
    SystemFormats::setCurrent(SystemFormats{});
}

TEST(DataExportNames, XlsxFormatsFollowTheSystemPicturesAndSqlNamesAreQuoted) {
    for (const auto& [picture, format] : std::vector<std::pair<std::string, std::string>>{
             {"dd.mm.yyyy", "dd.mm.yyyy"},
             {"d/m/yyyy", "d/m/yyyy"},
             {"hh:nn:ss", "hh:mm:ss"},
             {"h:nn:ss.zzz AMPM", "h:mm:ss.000 AM/PM"},
             {"mm/dd/yyyy (wk)", "mm/dd/yyyy (\\w\\k)"}})
        EXPECT_EQ(excelNumberFormat(picture), format) << picture;
    EXPECT_EQ(quoteSqlIdentifier("plain"), "\"plain\"");
    EXPECT_EQ(quoteSqlIdentifier("a\"b"), "\"a\"\"b\"");
    EXPECT_EQ(quoteSqlIdentifier(std::string("nu\0l\"); DROP TABLE x; --", 24)), "\"nul\"\"); DROP TABLE x; --\"");
}

}  // namespace
}  // namespace korvane::test
