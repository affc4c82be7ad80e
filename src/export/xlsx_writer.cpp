#include "export/xlsx_writer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <ctime>
#include <functional>
#include <memory>
#include <thread>
#include <unordered_map>
#include <vector>

#include "common/date_picture.h"
#include "common/file_names.h"
#include "common/system_formats.h"
#include "export/byte_scan.h"
#include "export/excel/excel_writer.h"
#include "export/export_messages.h"
#include "export/grid_cell_table.h"
#include "export/output_file.h"
#include "export/picture_size.h"
#include "export/record_columns.h"
#include "export/text_metrics.h"
#include "export/xlsx_parts.h"
#include "export/zip_writer.h"

namespace korvane {
namespace {

// Excel's day 1 is 1900-01-01 (our day 2) and it counts a 29 February 1900 that never was
// (its day 60), so from 1900-03-01 (day 61 in both) the numbers agree; before it Excel's are
// one less. Before 1900 and after 9999 it has no dates at all.
constexpr double kFirstExcelDate = 2;
constexpr double kFirstSharedDate = 61;
constexpr double kLastExcelDate = 2958466;
constexpr const char* kCurrencyFormat = "0.00";
constexpr int kPictureOffset = text_metrics::kCellPadding;
constexpr int kPictureRowHeight = text_metrics::kPictureSize + 2 * kPictureOffset;  // pixels
constexpr int kDefaultRowHeight = 20;                                                  // pixels
constexpr int kDefaultColumnWidth = 64;                                                // pixels
constexpr std::int64_t kEmuPerPixel = 9525;
constexpr double kPointsPerPixel = 0.75;
constexpr double kScreenDpi = 96;
// Column widths are stored in characters of the default font's digit (7 pixels wide), in
// 256ths of one.
constexpr double kPixelsPerCharacter = 7;
constexpr double kWidthUnits = 256;
// Fast enough that writing keeps pace with the two cores; the size grows by about a fifth
// against the default level.
constexpr int kCompressionLevel = 1;
constexpr unsigned kMaxCompressors = 4;
// Room for a cell's tags, reference, style and number (a double takes at most 24 characters).
constexpr std::size_t kNumberSpace = 32;
static_assert(kNumberSpace >= kRealTextRoom && kNumberSpace >= kIntegerTextRoom);
constexpr std::size_t kCellSpace = 160;
constexpr double kExactIntegers = 9007199254740992.0;  // 2^53: every whole double below is exact

// How many UTF-8 bytes hold the first count characters of text (all of it when shorter).
std::size_t bytesOfCharacters(std::string_view text, std::size_t count, std::size_t& characters) {
    characters = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) {
            if (characters == count) return at;
            ++characters;
        }
        ++at;
    }
    return at;
}

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

bool placeable(const CellImage& image) {
    return !image.bytes.empty() && image.extension != "wmf" && image.extension != "emf";
}

std::string_view mediaExtension(std::string_view extension) { return extension == "jpg" ? "jpeg" : extension; }

std::string columnLetters(std::size_t column) {
    std::string letters;
    for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters;
}

template <typename Number>
void appendNumber(std::string& out, Number value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

bool xmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool hexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Whether text holds at at an underscore, an x, four hex digits and an underscore: a
// spreadsheet reads that back as the character it stands for.
bool escapeLookalike(std::string_view text, std::size_t at) {
    return text.size() - at >= 7 && (text[at + 1] == 'x' || text[at + 1] == 'X') && hexDigit(text[at + 2]) &&
           hexDigit(text[at + 3]) && hexDigit(text[at + 4]) && hexDigit(text[at + 5]) && text[at + 6] == '_';
}

// Cell text as XML: &, <, > as entities, control characters other than tab and line feed
// (which XML cannot hold) as the _xHHHH_ escapes spreadsheets read back, and the underscore
// that starts such an escape in the text itself as _x005F_, so that it reads back as written.
void appendCellText(std::string& out, std::string_view text) {
    // Most texts have none of those: looked for many bytes at a time, they go in whole.
    if (!ControlOrByteScan<'&', '<', '>', '_'>::holdsAny(text)) {
        out += text;
        return;
    }
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '&' && c != '<' && c != '>' && c != '_') continue;
        if (c == '\t' || c == '\n' || (c == '_' && !escapeLookalike(text, i))) continue;
        out.append(text.data() + plain, i - plain);
        plain = i + 1;
        switch (c) {
            case '_': out += "_x005F_"; break;
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: {
                constexpr char kHex[] = "0123456789ABCDEF";
                const char escape[] = {'_', 'x', '0', '0', kHex[c >> 4], kHex[c & 15], '_'};
                out.append(escape, sizeof escape);
            }
        }
    }
    out.append(text.data() + plain, text.size() - plain);
}

// The styles the cells may take; each becomes a style of the workbook when first used.
enum class Style { Header, Date, Time, DateTime, Currency, Count };

struct PlacedPicture {
    std::uint32_t row = 0;
    std::uint32_t column = 0;
    std::int64_t width = 0;  // EMU
    std::int64_t height = 0;
    std::size_t media = 0;
};

// A picture written once into the package, wherever it appears. Its bytes wait in a scratch
// file until the sheet's drawing is written, so that no record need be read twice.
struct Media {
    std::string name;
    std::uint64_t offset = 0;
    std::size_t size = 0;
    bool written = false;
};

}  // namespace

class XlsxWorkbook {
public:
    XlsxWorkbook(const RecordColumns& records, OutputFile& out, const std::string& fileName, const XlsxWarning& warn,
                   const XlsxLimits& limits)
        : records_(records),
          zip_(out, kCompressionLevel, std::clamp(std::thread::hardware_concurrency(), 1u, kMaxCompressors)),
          warn_(warn),
          limits_(limits),
          title_(utf8ToUtf16(fileTitle(fileName))),
          created_(std::time(nullptr)),
          directory_(extractFileDir(fileName)) {
        makeStyles();
        measureColumns();
    }

    // Sheets are started as the records arrive, each sized from the count, so that a table
    // read in batches is never held whole.
    void begin(std::size_t count) {
        count_ = count;
        perSheet_ = static_cast<std::size_t>(std::max<std::int64_t>(limits_.rowsPerSheet - 1, 1));
        sheetEnd_ = std::min(perSheet_, count_);
        startSheet(sheetEnd_);
    }

    void write(const RecordBatch& batch) {
        records_.visitRecords(batch, [&](std::size_t record) {
            // A record past the count (never expected) stays in the last sheet rather than
            // starting one sized for no rows.
            if (ordinal_ == sheetEnd_ && ordinal_ < count_) {
                endSheet();
                sheetEnd_ = ordinal_ + std::min(perSheet_, count_ - ordinal_);
                startSheet(sheetEnd_ - ordinal_);
            }
            writeRecord(record);
            zip_.written();
            ++ordinal_;
        });
    }

    void finish() {
        endSheet();
        writePackageParts();
        zip_.finish();
    }

private:
    void makeStyles() {
        const SystemFormats& system = SystemFormats::current();
        formats_[static_cast<int>(Style::Header)] = {true, ""};
        formats_[static_cast<int>(Style::Date)] = {false, excelNumberFormat(system.shortDateFormat)};
        formats_[static_cast<int>(Style::Time)] = {false, excelNumberFormat(system.longTimeFormat)};
        formats_[static_cast<int>(Style::DateTime)] = {
            false, excelNumberFormat(system.shortDateFormat) + " " + excelNumberFormat(system.longTimeFormat)};
        formats_[static_cast<int>(Style::Currency)] = {false, kCurrencyFormat};
    }

    // The style number a cell of the style carries.
    int styleNumber(Style style) {
        int& number = styleNumbers_[static_cast<int>(style)];
        if (number == 0) {
            used_.push_back(formats_[static_cast<int>(style)]);
            number = static_cast<int>(used_.size());
        }
        return number;
    }

    // The widths the grid gives its columns (fitted to caption and first records when unset).
    void measureColumns() {
        const GridCellTable cells(records_.view(), true);
        for (int c = 0; c < cells.columnCount(); ++c) widths_.push_back(cells.columnWidth(c));
        const std::size_t count = records_.columns().size();
        widths_.resize(std::min(widths_.size(), count));
        std::int64_t left = 0;
        for (std::size_t c = 0; c < count; ++c) {
            letters_.push_back(columnLetters(c));
            lefts_.push_back(left);
            left += columnWidth(c);
        }
    }

    std::int64_t columnWidth(std::size_t column) const {
        return (column < widths_.size() ? widths_[column] : kDefaultColumnWidth) * kEmuPerPixel;
    }

    void startSheet(std::size_t records) {
        sheetName_ = utf16ToUtf8(excelSheetName(title_, sheets_.size() + 1));
        sheets_.push_back({sheetName_, 0});
        pictures_.clear();
        tallRows_.clear();
        zip_.beginEntry("xl/worksheets/sheet" + std::to_string(sheets_.size()) + ".xml", true);
        std::string& out = zip_.chunk();
        out += xlsx::kDeclaration;
        out += "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
               "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><dimension ref=\"A1";
        const std::size_t columns = records_.columns().size();
        if (columns > 1 || records > 0) {
            out += ':';
            out += columnLetters(columns > 0 ? columns - 1 : 0);
            appendNumber(out, records + 1);
        }
        out += "\"/><sheetViews><sheetView ";
        if (sheets_.size() == 1) out += "tabSelected=\"1\" ";
        out += "workbookViewId=\"0\"><pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"
               "<selection pane=\"bottomLeft\"/></sheetView></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>";
        writeColumns(out);
        out += "<sheetData>";
        row_ = 0;
        startRow(false);
        const auto& captions = records_.columns();
        for (std::size_t c = 0; c < captions.size(); ++c) {
            text_.clear();
            text_.append(captions[c].caption);
            writeText(c, styleNumber(Style::Header));
        }
        endRow();
    }

    void writeColumns(std::string& out) const {
        if (widths_.empty()) return;
        out += "<cols>";
        for (std::size_t c = 0; c < widths_.size(); ++c) {
            out += "<col min=\"";
            appendNumber(out, c + 1);
            out += "\" max=\"";
            appendNumber(out, c + 1);
            out += "\" width=\"";
            appendNumber(out, std::floor(widths_[c] / kPixelsPerCharacter * kWidthUnits) / kWidthUnits);
            out += widths_[c] == kDefaultColumnWidth ? "\"/>" : "\" customWidth=\"1\"/>";
        }
        out += "</cols>";
    }

    void endSheet() {
        std::string& out = zip_.chunk();
        out += "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
               "footer=\"0.3\"/>";
        if (!pictures_.empty()) out += "<drawing r:id=\"rId1\"/>";
        out += "</worksheet>";
        zip_.endEntry();
        if (!pictures_.empty()) writeDrawing();
    }

    void startRow(bool tall) {
        std::string& out = zip_.chunk();
        rowText_.clear();
        appendNumber(rowText_, row_ + 1);
        out += "<row r=\"";
        out += rowText_;
        if (tall) {
            out += "\" ht=\"";
            appendNumber(out, kPictureRowHeight * kPointsPerPixel);
            out += "\" customHeight=\"1";
            tallRows_.push_back(static_cast<std::uint32_t>(row_));
        }
        out += "\">";
        rowCells_ = 0;
    }

    void endRow() {
        // A row without cells is no row to most readers: a record whose values are all empty
        // keeps one empty cell.
        if (rowCells_ == 0 && !letters_.empty()) {
            char cell[kCellSpace];
            char* at = put(startCell(cell, 0, 0), "/>");
            zip_.chunk().append(cell, at);
        }
        zip_.chunk() += "</row>";
        ++row_;
    }

    void writeRecord(std::size_t record) {
        const auto& columns = records_.columns();
        bool tall = false;
        for (const RecordColumn& column : columns)
            if (column.kind == ValueKind::Picture && !records_.isNull(column, record) &&
                placeable(records_.picture(column, record))) {
                tall = true;
                break;
            }
        startRow(tall);
        for (std::size_t c = 0; c < columns.size(); ++c)
            if (!records_.isNull(columns[c], record)) writeValue(columns[c], c, record);
        endRow();
    }

    void writeValue(const RecordColumn& column, std::size_t col, std::size_t record) {
        const ColumnReader& reader = column.reader;
        switch (column.kind) {
            case ValueKind::Integer: writeNumber(col, static_cast<double>(reader.largeInt(record)), 0); return;
            case ValueKind::Real: {
                const double value = reader.number(record);
                if (!std::isfinite(value)) break;
                writeNumber(col, value, column.dataType == FieldType::Currency ? styleNumber(Style::Currency) : 0);
                return;
            }
            case ValueKind::Boolean: writeBoolean(col, reader.boolean(record)); return;
            case ValueKind::Time: {
                const double value = reader.dateTime(record);
                if (!std::isfinite(value)) break;
                writeNumber(col, std::fabs(value - std::trunc(value)), styleNumber(Style::Time));
                return;
            }
            case ValueKind::Date:
            case ValueKind::DateTime: {
                const double value = reader.dateTime(record);
                if (!(value >= kFirstExcelDate && value < kLastExcelDate)) break;
                writeNumber(col, value < kFirstSharedDate ? value - 1 : value,
                            styleNumber(column.kind == ValueKind::Date ? Style::Date : Style::DateTime));
                return;
            }
            case ValueKind::Text:
            case ValueKind::Memo:
                text_.clear();
                text_.append(reader.text(record));
                writeText(col, 0);
                return;
            case ValueKind::Picture: placePicture(column, col, record); return;
            case ValueKind::Binary: return;
        }
        // A value Excel has no number for is written as the text the data exports give it.
        text_.clear();
        if (column.kind == ValueKind::Real)
            appendShortestReal(text_, reader.number(record));
        else
            appendIsoValue(text_, column.kind, reader.dateTime(record));
        writeText(col, 0);
    }

    // A cell's opening tag up to its attributes' end, made in place: the rows are most of
    // what the export does.
    char* startCell(char* at, std::size_t col, int style) {
        at = put(at, "<c r=\"");
        at = put(at, letters_[col]);
        at = put(at, rowText_);
        if (style > 0) {
            at = put(at, "\" s=\"");
            at = std::to_chars(at, at + kNumberSpace, style).ptr;
        }
        *at++ = '"';
        ++rowCells_;
        return at;
    }

    static char* put(char* at, std::string_view text) {
        std::char_traits<char>::copy(at, text.data(), text.size());
        return at + text.size();
    }

    void writeNumber(std::size_t col, double value, int style) {
        char cell[kCellSpace];
        char* at = put(startCell(cell, col, style), "><v>");
        // Whole numbers (counts, days) in all their digits, as a spreadsheet writes them, and
        // faster than the shortest form of a double.
        at = std::fabs(value) < kExactIntegers && value == std::trunc(value)
                 ? putInteger(at, static_cast<std::int64_t>(value))
                 : putShortestReal(at, value);
        at = put(at, "</v></c>");
        zip_.chunk().append(cell, at);
    }

    void writeBoolean(std::size_t col, bool value) {
        char cell[kCellSpace];
        char* at = put(startCell(cell, col, 0), value ? " t=\"b\"><v>1</v></c>" : " t=\"b\"><v>0</v></c>");
        zip_.chunk().append(cell, at);
    }

    void writeText(std::size_t col, int style) {
        std::size_t kept = 0;
        // A text of no more bytes than the limit has no more characters either.
        const std::size_t bytes = text_.size() <= limits_.cellTextLength
                                      ? text_.size()
                                      : bytesOfCharacters(text_, limits_.cellTextLength, kept);
        if (bytes < text_.size()) {
            const std::size_t length = characterCount(text_);
            text_.resize(bytes);
            if (warn_)
                warn_(export_messages::excelTextCut(sheetName_, static_cast<int>(row_), static_cast<int>(col), length,
                                                    limits_.cellTextLength));
        }
        // A cell's text ends at a NUL, as it would in any C string.
        const std::string_view text(text_.data(), std::min(text_.size(), text_.find('\0')));
        std::string& out = zip_.chunk();
        char cell[kCellSpace];
        if (text.empty()) {
            if (style == 0) return;  // nothing to show and no style to keep: no cell
            out.append(cell, put(startCell(cell, col, style), "/>"));
            return;
        }
        out.append(cell, put(startCell(cell, col, style), xmlSpace(text.front()) || xmlSpace(text.back())
                                                              ? R"( t="inlineStr"><is><t xml:space="preserve">)"
                                                              : R"( t="inlineStr"><is><t>)"));
        appendCellText(out, text);
        out += "</t></is></c>";
    }

    // Pictures of a kind whose size cannot be read (and the metafiles) leave their cell empty.
    void placePicture(const RecordColumn& column, std::size_t col, std::size_t record) {
        const CellImage image = records_.picture(column, record);
        if (!placeable(image)) return;
        const std::optional<PictureSize> size = readPictureSize(image.bytes, image.extension);
        if (!size) return;
        PlacedPicture picture;
        picture.row = static_cast<std::uint32_t>(row_);
        picture.column = static_cast<std::uint32_t>(col);
        picture.width = std::llround(size->width * kScreenDpi / size->horizontalDpi * kEmuPerPixel);
        picture.height = std::llround(size->height * kScreenDpi / size->verticalDpi * kEmuPerPixel);
        picture.media = mediaOf(image);
        pictures_.push_back(picture);
    }

    // The same picture is stored once, however often it appears.
    std::size_t mediaOf(const CellImage& image) {
        const std::size_t hash = std::hash<std::string_view>{}(image.bytes);
        const auto [first, last] = mediaByHash_.equal_range(hash);
        for (auto it = first; it != last; ++it) {
            const Media& known = media_[it->second];
            if (known.size == image.bytes.size() && spool().read(known.offset, known.size) == image.bytes)
                return it->second;
        }
        Media media;
        media.name = "image" + std::to_string(media_.size() + 1) + "." + std::string(mediaExtension(image.extension));
        media.offset = spool().position();
        media.size = image.bytes.size();
        spool().write(image.bytes);
        media_.push_back(std::move(media));
        mediaByHash_.emplace(hash, media_.size() - 1);
        return media_.size() - 1;
    }

    SpoolFile& spool() {
        if (!spool_) spool_ = std::make_unique<SpoolFile>(directory_);
        return *spool_;
    }

    std::int64_t rowHeight(std::uint32_t row) const {
        return (std::binary_search(tallRows_.begin(), tallRows_.end(), row) ? kPictureRowHeight : kDefaultRowHeight) *
               kEmuPerPixel;
    }

    // Where a picture lies, with the sheet's own column widths and row heights: it starts at
    // the cell's padding and keeps its size.
    xlsx::Anchor anchorOf(const PlacedPicture& picture) const {
        xlsx::Anchor anchor;
        const std::int64_t offset = kPictureOffset * kEmuPerPixel;
        anchor.fromColumn = anchor.toColumn = picture.column;
        anchor.fromRow = anchor.toRow = picture.row;
        anchor.fromColumnOffset = anchor.fromRowOffset = offset;
        anchor.width = picture.width;
        anchor.height = picture.height;
        anchor.x = (picture.column < lefts_.size() ? lefts_[picture.column] : 0) + offset;
        const auto tallAbove = std::lower_bound(tallRows_.begin(), tallRows_.end(), picture.row) - tallRows_.begin();
        anchor.y = (picture.row * std::int64_t{kDefaultRowHeight} + tallAbove * (kPictureRowHeight - kDefaultRowHeight)) *
                       kEmuPerPixel +
                   offset;
        std::int64_t right = offset + picture.width;
        while (right >= columnWidth(anchor.toColumn)) right -= columnWidth(anchor.toColumn++);
        anchor.toColumnOffset = right;
        std::int64_t bottom = offset + picture.height;
        while (bottom >= rowHeight(anchor.toRow)) bottom -= rowHeight(anchor.toRow++);
        anchor.toRowOffset = bottom;
        return anchor;
    }

    // The sheet's drawing, its relations, and the pictures new to the package.
    void writeDrawing() {
        const int drawing = ++drawings_;
        sheets_.back().drawing = drawing;
        std::vector<xlsx::Anchor> anchors;
        std::vector<std::string> targets;
        std::unordered_map<std::size_t, int> relations;  // media → the drawing's relation
        for (const PlacedPicture& picture : pictures_) {
            xlsx::Anchor anchor = anchorOf(picture);
            const auto [it, added] = relations.emplace(picture.media, static_cast<int>(relations.size()) + 1);
            if (added) targets.push_back(media_[picture.media].name);
            anchor.relation = it->second;
            anchors.push_back(anchor);
        }
        const std::string name = "drawing" + std::to_string(drawing) + ".xml";
        zip_.addEntry("xl/drawings/" + name, xlsx::drawingPart(anchors), true);
        zip_.addEntry("xl/worksheets/_rels/sheet" + std::to_string(sheets_.size()) + ".xml.rels",
                      xlsx::sheetRelationsPart(drawing), true);
        zip_.addEntry("xl/drawings/_rels/" + name + ".rels", xlsx::drawingRelationsPart(targets), true);
        for (Media& media : media_)
            if (!media.written) {
                zip_.addEntry("xl/media/" + media.name, spool().read(media.offset, media.size), false);
                media.written = true;
            }
    }

    void writePackageParts() {
        std::vector<std::string_view> extensions;
        for (const Media& media : media_) extensions.push_back(std::string_view(media.name).substr(media.name.find('.') + 1));
        zip_.addEntry("[Content_Types].xml", xlsx::contentTypesPart(sheets_, extensions), true);
        zip_.addEntry("_rels/.rels", xlsx::packageRelationsPart(), true);
        zip_.addEntry("xl/_rels/workbook.xml.rels", xlsx::workbookRelationsPart(sheets_.size()), true);
        zip_.addEntry("xl/workbook.xml", xlsx::workbookPart(sheets_), true);
        zip_.addEntry("xl/theme/theme1.xml", xlsx::themePart(), true);
        zip_.addEntry("xl/styles.xml", xlsx::stylesPart(used_), true);
        zip_.addEntry("docProps/core.xml", xlsx::corePart(created_), true);
        zip_.addEntry("docProps/app.xml", xlsx::applicationPart(sheets_), true);
    }

    const RecordColumns& records_;
    std::size_t count_ = 0;
    std::size_t perSheet_ = 1;
    std::size_t ordinal_ = 0;
    std::size_t sheetEnd_ = 0;
    ZipWriter zip_;
    const XlsxWarning& warn_;
    const XlsxLimits& limits_;
    std::u16string title_;
    std::time_t created_;

    std::array<xlsx::CellStyle, static_cast<int>(Style::Count)> formats_;
    std::array<int, static_cast<int>(Style::Count)> styleNumbers_{};
    std::vector<xlsx::CellStyle> used_;

    std::vector<int> widths_;           // pixels
    std::vector<std::string> letters_;  // A, B, … of each column
    std::vector<std::int64_t> lefts_;   // EMU from the sheet's left edge

    std::vector<xlsx::SheetPart> sheets_;
    std::string sheetName_;
    int drawings_ = 0;
    std::int64_t row_ = 0;  // in the sheet, from 0
    std::string rowText_;   // its number as the cells' references write it
    int rowCells_ = 0;
    std::vector<std::uint32_t> tallRows_;  // the sheet's rows with pictures, in order
    std::vector<PlacedPicture> pictures_;
    std::vector<Media> media_;
    std::unordered_multimap<std::size_t, std::size_t> mediaByHash_;
    std::string directory_;  // the target's, where the pictures' scratch file goes
    std::unique_ptr<SpoolFile> spool_;
    std::string text_;
};

namespace {

void appendLiteral(std::string& out, std::string_view literal) {
    for (const char c : literal) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '"' || c == '\\' || c == '[' || c == ']' ||
            c == ';' || c == '@' || c == '*' || c == '_')
            out += '\\';
        out += c;
    }
}

}  // namespace

std::string excelNumberFormat(const std::string& picture) {
    std::string out;
    forEachPictureRun(picture, [&out](const PictureRun& run, std::string_view rest) {
        const std::size_t length = run.text.size();
        if (run.amPm) {
            out += "AM/PM";
            return;
        }
        switch (run.letter) {
            case 'd':
            case 'm':
            case 'h':
            case 's': out.append(length >= 2 ? 2 : 1, run.letter); break;
            case 'n': out.append(length >= 2 ? 2 : 1, 'm'); break;  // minutes, told from months by their place
            case 'y': out += "yyyy"; break;
            case 'z': out += length >= 3 ? ".000" : ".0"; break;  // the seconds' own decimal point
            default: {
                // A point before the milliseconds is theirs, written with them.
                const bool beforeFraction = run.letter == '.' && !rest.empty() && (rest.front() == 'z' || rest.front() == 'Z');
                appendLiteral(out, run.text.substr(0, beforeFraction ? length - 1 : length));
                break;
            }
        }
    });
    return out;
}

XlsxTableWriter::XlsxTableWriter(WriterOptions options, const XlsxLimits& limits)
    : options_(std::move(options)), limits_(limits) {}

XlsxTableWriter::~XlsxTableWriter() = default;

void XlsxTableWriter::begin(const WriteHead& head) {
    // Counted before the file is made: a count that fails leaves nothing behind.
    const std::size_t count = head.recordCount(options_.settings.saveAll);
    columns_ = std::make_unique<RecordColumns>(head.view);
    out_ = std::make_unique<OutputFile>(options_.target);
    workbook_ = std::make_unique<XlsxWorkbook>(*columns_, *out_, options_.target, options_.warn, limits_);
    workbook_->begin(count);
}

void XlsxTableWriter::write(const RecordBatch& batch) { workbook_->write(batch); }

void XlsxTableWriter::finish() {
    workbook_->finish();
    workbook_.reset();
    out_->close();
}

}  // namespace korvane
