#include "export/excel/excel_writer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "export/code_page_text.h"
#include "export/excel/biff_record.h"
#include "export/excel/compound_file.h"
#include "export/excel/excel_formats.h"
#include "export/excel/shared_string_table.h"
#include "export/export_messages.h"
#include "export/export_paths.h"
#include "export/output_file.h"

namespace korvane {
namespace {

constexpr int kNormalFontDigitWidth = 7;  // pixels of a digit of 10-point Arial
constexpr int kTwipsPerPixel = 15;
constexpr std::uint16_t kMaxRowHeight = 8180;
constexpr std::size_t kMaxMergedRangesPerRecord = 1024;
constexpr std::size_t kMaxSheetNameLength = 31;

constexpr std::uint16_t kBiff8Version = 0x0600;
constexpr std::uint16_t kGlobalsSubstream = 0x0005;
constexpr std::uint16_t kWorksheetSubstream = 0x0010;
constexpr std::uint16_t kUnicodeCodePage = 1200;

// Options of the worksheet window: headers, zero values, default grid colour and outline
// symbols shown; grid lines as the view shows them; the first sheet selected and shown.
constexpr std::uint16_t kWindowShowGrid = 0x0002;
constexpr std::uint16_t kWindowBase = 0x0004 | 0x0010 | 0x0020 | 0x0080;
constexpr std::uint16_t kWindowSelectedAndActive = 0x0200 | 0x0400;

std::string bofRecord(std::uint16_t substream) {
    biff::Record record(biff::record::kBof);
    record.u16(kBiff8Version).u16(substream).u16(0x0DBB).u16(0x07CC).u32(0).u32(0x06);
    std::string out;
    record.appendTo(out);
    return out;
}

std::string eofRecord() {
    std::string out;
    biff::Record(biff::record::kEof).appendTo(out);
    return out;
}

// Sheet names: the target's title with the characters a sheet name cannot hold replaced,
// and cut so that the name with its suffix keeps to 31 characters.
std::u16string sheetName(const std::u16string& title, const std::u16string& suffix) {
    std::u16string base = title.empty() ? u"Sheet" : title;
    for (char16_t& c : base)
        if (c == u'[' || c == u']' || c == u':' || c == u'*' || c == u'?' || c == u'/' ||
            c == u'\\' || c < 0x20)
            c = u'_';
    if (base.front() == u'\'') base.front() = u'_';
    const std::size_t room = kMaxSheetNameLength - suffix.size();
    if (base.size() > room) {
        base.resize(room);
        if (!base.empty() && base.back() >= 0xD800 && base.back() <= 0xDBFF) base.pop_back();
    }
    if (base.back() == u'\'') base.back() = u'_';
    return base + suffix;
}

std::string toUtf8(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// A row kept beyond its visit: the header rows, repeated on every further worksheet.
struct KeptRow {
    CellRow row;
    std::deque<std::string> storage;

    explicit KeptRow(const CellRow& source) : row(source) {
        for (Cell& cell : row.cells) {
            if (!cell.text.empty()) cell.text = storage.emplace_back(cell.text);
            cell.image = {};
        }
    }
};

struct MergedRange {
    std::uint16_t firstRow, lastRow, firstColumn, lastColumn;
};

// A finished worksheet: where its pieces wait in the scratch files.
struct SheetPieces {
    std::u16string name;
    std::uint64_t headOffset = 0, headSize = 0;  // in the heads file: BOF .. ROW records
    std::size_t cellsFile = 0;
    std::uint64_t cellsOffset = 0, cellsSize = 0;
    std::uint64_t tailOffset = 0, tailSize = 0;  // in the heads file: MERGEDCELLS, EOF
    std::uint64_t size() const { return headSize + cellsSize + tailSize; }
};

// Everything cells need while they are turned into records.
struct CellContext {
    const CellTable& table;
    ExcelFormats& formats;
    SharedStringTable& strings;
    const ExcelWarning& warn;
    const ExcelLimits& limits;
    std::vector<const CodePageText*> styleDecoders;
};

// One worksheet being written: its row records in memory (at most one sheet's worth), its
// cell records in a scratch file, its merged ranges.
class SheetBuilder {
public:
    SheetBuilder(CellContext& context, std::u16string name, int firstColumn, int columnCount,
                 SpoolFile& cells, std::size_t cellsFile, bool firstSheet)
        : context_(context),
          name_(std::move(name)),
          firstColumn_(firstColumn),
          columnCount_(columnCount),
          cells_(cells),
          firstSheet_(firstSheet) {
        pieces_.name = name_;
        pieces_.cellsFile = cellsFile;
        pieces_.cellsOffset = cells.position();
    }

    void addRow(const CellRow& row) {
        const auto sheetRow = static_cast<std::uint16_t>(rows_);
        int minColumn = -1, maxColumn = -1;
        for (const Cell& cell : row.cells) {
            const int column = cell.column - firstColumn_;
            if (column < 0 || column >= columnCount_) continue;
            if (minColumn < 0) minColumn = column;
            maxColumn = std::max(maxColumn, column);
            writeCell(sheetRow, static_cast<std::uint16_t>(column), cell);
            noteMerge(sheetRow, column, cell);
        }
        biff::Record record(biff::record::kRow);
        record.u16(sheetRow)
            .u16(static_cast<std::uint16_t>(std::max(minColumn, 0)))
            .u16(static_cast<std::uint16_t>(maxColumn + 1))
            .u16(ExcelRowHeight(row.height))
            .u16(0)
            .u16(0)
            .u32(0x000F0140);  // custom height; always-set bit; default format 15
        record.appendTo(rowRecords_);
        ++rows_;
    }

    // Writes the head and tail into heads and returns where every piece is.
    SheetPieces finish(OutputFile& heads, bool showGridLines) {
        pieces_.cellsSize = cells_.position() - pieces_.cellsOffset;

        std::string head = bofRecord(kWorksheetSubstream);
        biff::Record dimensions(biff::record::kDimensions);
        dimensions.u32(0).u32(static_cast<std::uint32_t>(rows_)).u16(0)
            .u16(static_cast<std::uint16_t>(columnCount_)).u16(0);
        dimensions.appendTo(head);
        biff::Record window(biff::record::kWindow2);
        window.u16(static_cast<std::uint16_t>(kWindowBase | (showGridLines ? kWindowShowGrid : 0) |
                                              (firstSheet_ ? kWindowSelectedAndActive : 0)))
            .u16(0).u16(0).u16(0x40).u16(0).u16(0).u16(0).u32(0);
        window.appendTo(head);
        pieces_.headOffset = heads.position();
        heads.write(head);
        head.clear();
        for (int c = 0; c < columnCount_; ++c) {
            biff::Record column(biff::record::kColInfo);
            column.u16(static_cast<std::uint16_t>(c)).u16(static_cast<std::uint16_t>(c))
                .u16(ExcelColumnWidth(context_.table.columnWidth(firstColumn_ + c)))
                .u16(ExcelFormats::kDefaultCellFormat).u16(0).u16(0);
            column.appendTo(head);
        }
        heads.write(head);
        heads.write(rowRecords_);
        pieces_.headSize = heads.position() - pieces_.headOffset;
        rowRecords_.clear();
        rowRecords_.shrink_to_fit();

        std::string tail;
        for (std::size_t start = 0; start < merges_.size(); start += kMaxMergedRangesPerRecord) {
            const std::size_t count = std::min(kMaxMergedRangesPerRecord, merges_.size() - start);
            biff::Record merged(biff::record::kMergedCells);
            merged.u16(static_cast<std::uint16_t>(count));
            for (std::size_t i = start; i < start + count; ++i)
                merged.u16(merges_[i].firstRow).u16(merges_[i].lastRow)
                    .u16(merges_[i].firstColumn).u16(merges_[i].lastColumn);
            merged.appendTo(tail);
        }
        tail += eofRecord();
        pieces_.tailOffset = heads.position();
        heads.write(tail);
        pieces_.tailSize = tail.size();
        return pieces_;
    }

    std::int64_t rows() const { return rows_; }

private:
    void writeCell(std::uint16_t row, std::uint16_t column, const Cell& cell) {
        const std::uint16_t format = context_.formats.cellFormat(
            cell.style, cell.kind == CellKind::Float ? cell.decimals : -1);
        switch (cell.kind) {
            case CellKind::Text:
                if (!cell.text.empty()) {
                    writeText(row, column, format, cell);
                    return;
                }
                break;
            case CellKind::Integer:
                if (cell.integer >= -(1 << 29) && cell.integer < (1 << 29)) {
                    biff::Record rk(biff::record::kRk);
                    rk.u16(row).u16(column).u16(format)
                        .u32(static_cast<std::uint32_t>(cell.integer << 2) | 0x2u);
                    put(rk);
                } else {
                    putNumber(row, column, format, static_cast<double>(cell.integer));
                }
                return;
            case CellKind::Float: putNumber(row, column, format, cell.number); return;
            case CellKind::Image:  // pictures have no place in a cell of the workbook
            case CellKind::Empty: break;
        }
        biff::Record blank(biff::record::kBlank);
        blank.u16(row).u16(column).u16(format);
        put(blank);
    }

    void writeText(std::uint16_t row, std::uint16_t column, std::uint16_t format, const Cell& cell) {
        CellContext& context = context_;
        const std::size_t style = static_cast<std::size_t>(cell.style);
        const CodePageText& decoder = style < context.styleDecoders.size()
                                          ? *context.styleDecoders[style]
                                          : *context.styleDecoders.back();
        text_.clear();
        decoder.appendUtf16(cell.text, text_);
        if (text_.size() > context.limits.cellTextLength) {
            const std::size_t length = text_.size();
            std::size_t cut = context.limits.cellTextLength;
            if (cut > 0 && text_[cut - 1] >= 0xD800 && text_[cut - 1] <= 0xDBFF) --cut;
            text_.resize(cut);
            if (context.warn)
                context.warn(export_messages::excelTextCut(toUtf8(name_), row, column, length,
                                                           context.limits.cellTextLength));
        }
        biff::Record label(biff::record::kLabelSst);
        label.u16(row).u16(column).u16(format).u32(context.strings.add(text_));
        put(label);
    }

    void putNumber(std::uint16_t row, std::uint16_t column, std::uint16_t format, double value) {
        biff::Record number(biff::record::kNumber);
        number.u16(row).u16(column).u16(format).f64(value);
        put(number);
    }

    void put(const biff::Record& record) { record.writeTo(cells_); }

    // A spanned cell becomes a merged range, cut at the worksheet's edges.
    void noteMerge(std::uint16_t row, int column, const Cell& cell) {
        if (cell.colSpan <= 1 && cell.rowSpan <= 1) return;
        const std::int64_t lastRow = std::min<std::int64_t>(row + std::max(cell.rowSpan, 1) - 1,
                                                            context_.limits.rowsPerSheet - 1);
        const int lastColumn = std::min(column + std::max(cell.colSpan, 1) - 1, columnCount_ - 1);
        if (lastRow == row && lastColumn == column) return;
        merges_.push_back({row, static_cast<std::uint16_t>(lastRow), static_cast<std::uint16_t>(column),
                           static_cast<std::uint16_t>(lastColumn)});
    }

    CellContext& context_;
    std::u16string name_;
    int firstColumn_;
    int columnCount_;
    SpoolFile& cells_;
    bool firstSheet_;
    SheetPieces pieces_;
    std::string rowRecords_;
    std::int64_t rows_ = 0;
    std::vector<MergedRange> merges_;
    std::u16string text_;
};

// Splits the table's rows and columns over worksheets and collects the finished ones.
class WorkbookBuilder {
public:
    WorkbookBuilder(const CellTable& table, const std::string& fileName, const ExcelWarning& warn,
                    const ExcelLimits& limits)
        : table_(table),
          limits_(limits),
          title_(utf8ToUtf16(FileTitle(fileName))),
          spoolDirectory_(ExtractFileDir(fileName).empty() ? "." : ExtractFileDir(fileName)),
          formats_(table.styles()),
          strings_(spoolDirectory_),
          heads_(spoolDirectory_),
          context_{table, formats_, strings_, warn, limits, {}} {
        for (const CellStyle& style : table.styles())
            context_.styleDecoders.push_back(&decoderFor(style.font.charset));
        if (context_.styleDecoders.empty()) context_.styleDecoders.push_back(&decoderFor(0));
        columnParts_ = std::max(1, (table.columnCount() + limits.columnsPerSheet - 1) / limits.columnsPerSheet);
        headerRows_ = std::min<std::int64_t>(table.headerRowCount(), limits.rowsPerSheet - 1);
        for (int part = 0; part < columnParts_; ++part)
            cellFiles_.push_back(std::make_unique<SpoolFile>(spoolDirectory_));
        startSheets();
    }

    void addRow(std::int64_t index, const CellRow& row) {
        if (index < headerRows_) {
            header_.emplace_back(row);
            for (auto& sheet : active_) sheet->addRow(row);
            return;
        }
        if (active_.front()->rows() >= limits_.rowsPerSheet) {
            finishSheets();
            startSheets();
            for (const KeptRow& kept : header_)
                for (auto& sheet : active_) sheet->addRow(kept.row);
        }
        for (auto& sheet : active_) sheet->addRow(row);
    }

    void write(OutputFile& out) {
        finishSheets();
        strings_.finish();
        const std::string globalsHead = globalsBeforeSheets();
        const std::uint64_t sheetsRecordsSize = boundSheetsSize();
        const std::uint64_t sstPosition = globalsHead.size() + sheetsRecordsSize;
        const std::uint64_t globalsSize = sstPosition + strings_.size() + eofRecord().size();
        std::uint64_t streamSize = globalsSize;
        for (const SheetPieces& sheet : sheets_) streamSize += sheet.size();

        WriteCompoundFile(out, u"Workbook", streamSize, [&](OutputFile& stream) {
            stream.write(globalsHead);
            std::uint64_t position = globalsSize;
            for (const SheetPieces& sheet : sheets_) {
                biff::Record record(biff::record::kBoundSheet);
                record.u32(static_cast<std::uint32_t>(position)).u8(0).u8(0).shortString(sheet.name);
                record.writeTo(stream);
                position += sheet.size();
            }
            strings_.writeTo(stream, sstPosition);
            stream.write(eofRecord());
            for (const SheetPieces& sheet : sheets_) {
                heads_.copyTo(stream, sheet.headOffset, sheet.headSize);
                cellFiles_[sheet.cellsFile]->copyTo(stream, sheet.cellsOffset, sheet.cellsSize);
                heads_.copyTo(stream, sheet.tailOffset, sheet.tailSize);
            }
        });
    }

private:
    const CodePageText& decoderFor(int charset) {
        const int codePage = codePageOfCharset(charset);
        auto& decoder = decoders_[codePage];
        if (!decoder) decoder = std::make_unique<CodePageText>(codePage);
        return *decoder;
    }

    void startSheets() {
        for (int part = 0; part < columnParts_; ++part) {
            const std::size_t number = sheets_.size() + active_.size() + 1;
            const std::u16string suffix = number == 1 ? u"" : u"_" + utf8ToUtf16(std::to_string(number));
            const int firstColumn = part * limits_.columnsPerSheet;
            const int columns = std::min(limits_.columnsPerSheet, table_.columnCount() - firstColumn);
            active_.push_back(std::make_unique<SheetBuilder>(
                context_, sheetName(title_, suffix), firstColumn, std::max(columns, 0),
                *cellFiles_[static_cast<std::size_t>(part)], static_cast<std::size_t>(part), number == 1));
        }
    }

    void finishSheets() {
        for (auto& sheet : active_) sheets_.push_back(sheet->finish(heads_, table_.showGridLines()));
        active_.clear();
    }

    std::string globalsBeforeSheets() const {
        std::string out = bofRecord(kGlobalsSubstream);
        biff::Record codePage(biff::record::kCodePage);
        codePage.u16(kUnicodeCodePage).appendTo(out);
        biff::Record window(biff::record::kWindow1);
        window.u16(0).u16(0).u16(0x3000).u16(0x2000).u16(0x0038).u16(0).u16(0).u16(1).u16(0x0258);
        window.appendTo(out);
        biff::Record dateMode(biff::record::kDateMode);
        dateMode.u16(0).appendTo(out);
        out += formats_.globalsRecords();
        return out;
    }

    std::uint64_t boundSheetsSize() const {
        std::uint64_t size = 0;
        for (const SheetPieces& sheet : sheets_)
            size += biff::kRecordHeaderSize + 6 + 2 + sheet.name.size() * (biff::fitsCompressed(sheet.name) ? 1 : 2);
        return size;
    }

    const CellTable& table_;
    const ExcelLimits& limits_;
    std::u16string title_;
    std::string spoolDirectory_;
    ExcelFormats formats_;
    SharedStringTable strings_;
    SpoolFile heads_;
    std::map<int, std::unique_ptr<CodePageText>> decoders_;
    CellContext context_;
    int columnParts_ = 1;
    std::int64_t headerRows_ = 0;
    std::vector<std::unique_ptr<SpoolFile>> cellFiles_;
    std::vector<std::unique_ptr<SheetBuilder>> active_;
    std::vector<SheetPieces> sheets_;
    std::deque<KeptRow> header_;
};

}  // namespace

std::uint16_t ExcelColumnWidth(int pixels) {
    const int units = (std::max(pixels, 0) * 256 + kNormalFontDigitWidth / 2) / kNormalFontDigitWidth;
    return static_cast<std::uint16_t>(std::min(units, 255 * 256));
}

std::uint16_t ExcelRowHeight(int pixels) {
    return static_cast<std::uint16_t>(std::clamp(pixels * kTwipsPerPixel, 0, int{kMaxRowHeight}));
}

void WriteExcelFile(const CellTable& table, const std::string& fileName, const ExcelWarning& warn,
                    const ExcelLimits& limits) {
    if (::unlink(fileName.c_str()) != 0 && errno != ENOENT)
        throw EExportError(export_messages::cannotCreateOutputFile);
    WorkbookBuilder workbook(table, fileName, warn, limits);
    table.forEachRow([&](std::int64_t index, const CellRow& row) { workbook.addRow(index, row); });
    OutputFile out(fileName);
    workbook.write(out);
    out.close();
}

}  // namespace korvane
