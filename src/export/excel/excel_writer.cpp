/*
 * Builds a workbook from a cell table in two phases. While rows arrive, addRow passes them to the
 * worksheet builders of the current sheets, whose cells go to spool files on disk. Then write
 * closes the sheets, adds up the size of every piece and copies the pieces into one stream inside
 * a compound file. Sizes come first because the sheet list stores stream offsets and the container
 * must be told its stream size in advance.
 */
#include "export/excel/excel_writer.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "common/file_names.h"
#include "encoding/code_page_text.h"
#include "export/excel/biff_record.h"
#include "export/excel/compound_file.h"
#include "export/excel/excel_formats.h"
#include "export/excel/shared_string_table.h"
#include "export/excel/worksheet_builder.h"
#include "export/export_messages.h"
#include "export/export_paths.h"
#include "export/output_file.h"

namespace korvane {
namespace {

constexpr int kNormalFontDigitWidth = 7;  // pixels of a digit of 10-point Arial
constexpr int kTwipsPerPixel = 15;
// 409 points of 20 twips.
constexpr std::uint16_t kMaxRowHeight = 8180;
constexpr std::size_t kMaxSheetNameLength = 31;
constexpr std::uint16_t kUnicodeCodePage = 1200;

// Sheet names: the target's title with the characters a sheet name cannot hold replaced,
// and cut so that the name with its suffix keeps to 31 characters.
std::u16string sheetName(const std::u16string& title, const std::u16string& suffix) {
    std::u16string base = title.empty() ? u"Sheet" : title;
    for (char16_t& c : base)
        if (c == u'[' || c == u']' || c == u':' || c == u'*' || c == u'?' || c == u'/' ||
            c == u'\\' || c < 0x20)
            c = u'_';
    if (base.front() == u'\'') base.front() = u'_';
    // A suffix such as "_12" leaves 28 characters for the title.
    const std::size_t room = kMaxSheetNameLength - suffix.size();
    if (base.size() > room) {
        base.resize(room);
        // The cut may fall inside a surrogate pair; a high half left at the end is not a valid
        // character.
        if (!base.empty() && base.back() >= 0xD800 && base.back() <= 0xDBFF) base.pop_back();
    }
    // Checked after the cut, which can bring an apostrophe from the middle of the title to the
    // end.
    if (base.back() == u'\'') base.back() = u'_';
    return base + suffix;
}

// A row kept beyond its visit: the header rows, repeated on every further worksheet.
struct KeptRow {
    CellRow row;
    std::deque<std::string> storage;

    // The copied cells are pointed at strings owned here, since the row is used again after the
    // caller's visit. A deque keeps its strings in place as it grows, so earlier cells stay valid.
    // Images are dropped, so repeated header rows carry none.
    explicit KeptRow(const CellRow& source) : row(source) {
        for (Cell& cell : row.cells) {
            if (!cell.text.empty()) cell.text = storage.emplace_back(cell.text);
            cell.image = {};
        }
    }
};

class WorkbookBuilder {
public:
    WorkbookBuilder(const CellTable& table, const std::string& fileName, const ExcelWarning& warn,
                    const ExcelLimits& limits)
        : table_(table),
          limits_(limits),
          title_(utf8ToUtf16(fileTitle(fileName))),
          spoolDirectory_(extractFileDir(fileName).empty() ? "." : extractFileDir(fileName)),
          formats_(table.styles()),
          strings_(spoolDirectory_),
          heads_(spoolDirectory_),
          context_{table, formats_, strings_, warn, limits, {}} {
        // All styles share the table's code page, so the entries point to one decoder. A table
        // without styles still gets an entry below.
        for (std::size_t i = 0; i < table.styles().size(); ++i)
            context_.styleDecoders.push_back(&decoderFor(table.textCodePage()));
        if (context_.styleDecoders.empty()) context_.styleDecoders.push_back(&decoderFor(table.textCodePage()));
        // Rounds up: 600 columns at 256 per sheet make three parts. A table without columns still
        // gets one.
        columnParts_ = std::max(1, (table.columnCount() + limits.columnsPerSheet - 1) / limits.columnsPerSheet);
        // At least one row per sheet is left for the body; otherwise the repeated header alone
        // would fill each new sheet.
        headerRows_ = std::min<std::int64_t>(table.headerRowCount(), limits.rowsPerSheet - 1);
        // The parts of a wide table grow side by side. With a file per part, the cells of one
        // sheet stay in one unbroken run that write can copy by offset and size.
        for (int part = 0; part < columnParts_; ++part)
            cellFiles_.push_back(std::make_unique<SpoolFile>(spoolDirectory_));
        startSheets();
    }

    // Rows must come in table order, header first. With 100 rows per sheet and 2 header rows, the
    // first sheet takes rows 0 to 99, the second the header and rows 100 to 197.
    void addRow(std::int64_t index, const CellRow& row) {
        if (index < headerRows_) {
            header_.emplace_back(row);
            for (auto& sheet : active_) sheet->addRow(row);
            return;
        }
        // Asking the first sheet is enough, as the active sheets all receive the same rows.
        if (active_.front()->rows() >= limits_.rowsPerSheet) {
            finishSheets();
            startSheets();
            for (const KeptRow& kept : header_)
                for (auto& sheet : active_) sheet->addRow(kept.row);
        }
        for (auto& sheet : active_) sheet->addRow(row);
    }

    // Call once, after the last row: the sheets are closed here and no new ones are started. The
    // string table is finished after the sheets, and the format records are made when no more
    // cells can ask for a format.
    void write(OutputFile& out) {
        finishSheets();
        strings_.finish();
        const std::string globalsHead = globalsBeforeSheets();
        const std::uint64_t sheetsRecordsSize = boundSheetsSize();
        // The string table is told where it starts in the stream, so the records before it must
        // have exactly the sizes computed here.
        const std::uint64_t sstPosition = globalsHead.size() + sheetsRecordsSize;
        const std::uint64_t globalsSize = sstPosition + strings_.size() + biff::eofRecord().size();
        std::uint64_t streamSize = globalsSize;
        for (const SheetPieces& sheet : sheets_) streamSize += sheet.size();

        // The callback must write exactly streamSize bytes or writeCompoundFile throws, so a
        // record added inside it must also be counted above.
        writeCompoundFile(out, u"Workbook", streamSize, [&](OutputFile& stream) {
            stream.write(globalsHead);
            // Offset of the next sheet in the stream. With 3000 bytes of globals and a first sheet
            // of 1000, the sheets are listed at 3000 and 4000.
            std::uint64_t position = globalsSize;
            for (const SheetPieces& sheet : sheets_) {
                biff::Record record(biff::record::kBoundSheet);
                record.u32(static_cast<std::uint32_t>(position)).u8(0).u8(0).shortString(sheet.name);
                record.writeTo(stream);
                position += sheet.size();
            }
            strings_.writeTo(stream, sstPosition);
            stream.write(biff::eofRecord());
            for (const SheetPieces& sheet : sheets_) {
                // Heads and tails of all sheets share one spool file, while cells lie in the file
                // of their column part; the three pieces join here in stream order.
                heads_.copyTo(stream, sheet.headOffset, sheet.headSize);
                cellFiles_[sheet.cellsFile]->copyTo(stream, sheet.cellsOffset, sheet.cellsSize);
                heads_.copyTo(stream, sheet.tailOffset, sheet.tailSize);
            }
        });
    }

private:
    // The map owns the decoders through pointers, so the addresses kept in context_ stay valid
    // when others are added.
    const CodePageText& decoderFor(int codePage) {
        auto& decoder = decoders_[codePage];
        if (!decoder) decoder = std::make_unique<CodePageText>(codePage);
        return *decoder;
    }

    void startSheets() {
        for (int part = 0; part < columnParts_; ++part) {
            // Counts finished sheets and those just started, so finishSheets must have run before.
            // With two parts, the sheets are numbered 1 and 2, then 3 and 4.
            const std::size_t number = sheets_.size() + active_.size() + 1;
            const int firstColumn = part * limits_.columnsPerSheet;
            // The last part takes what is left: 88 of 600 columns at 256 per sheet.
            const int columns = std::min(limits_.columnsPerSheet, table_.columnCount() - firstColumn);
            active_.push_back(std::make_unique<WorksheetBuilder>(
                context_, excelSheetName(title_, number), firstColumn, std::max(columns, 0),
                *cellFiles_[static_cast<std::size_t>(part)], static_cast<std::size_t>(part), number == 1));
        }
    }

    void finishSheets() {
        // Sheets are stored in part order, which is also the order of their numbers.
        for (auto& sheet : active_) sheets_.push_back(sheet->finish(heads_, table_.showGridLines()));
        active_.clear();
    }

    std::string globalsBeforeSheets() const {
        std::string out = biff::bofRecord(biff::kGlobalsSubstream);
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

    // Must agree with the record built in write: header, six bytes of offset and flags, two for
    // the name's count and flags, then the name. "Sheet_2" gives 19 bytes, or 26 if a
    // seven-character name needs two bytes per character.
    std::uint64_t boundSheetsSize() const {
        std::uint64_t size = 0;
        for (const SheetPieces& sheet : sheets_)
            size += biff::kRecordHeaderSize + 6 + 2 + sheet.name.size() * (biff::fitsCompressed(sheet.name) ? 1 : 2);
        return size;
    }

    // Members are constructed in this order: the spool directory before the files made in it, and
    // formats_ and strings_ before context_, which refers to them.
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
    std::vector<std::unique_ptr<WorksheetBuilder>> active_;
    std::vector<SheetPieces> sheets_;
    std::deque<KeptRow> header_;
};

}  // namespace

// The first sheet has the plain title, the second gets "_2".
std::u16string excelSheetName(const std::u16string& title, std::size_t number) {
    std::u16string suffix;
    if (number > 1) {
        suffix = u"_";
        suffix.append(utf8ToUtf16(std::to_string(number)));
    }
    return sheetName(title, suffix);
}

// In 1/256 of a digit's width, rounded to nearest: 64 pixels give 2341. Negative widths count as
// 0, and the limit is 255 digits.
std::uint16_t excelColumnWidth(int pixels) {
    const int units = (std::max(pixels, 0) * 256 + kNormalFontDigitWidth / 2) / kNormalFontDigitWidth;
    return static_cast<std::uint16_t>(std::min(units, 255 * 256));
}

// 20 pixels give 300 twips, or 15 points. From 546 pixels on, the height stays at the limit of
// 8180.
std::uint16_t excelRowHeight(int pixels) {
    return static_cast<std::uint16_t>(std::clamp(pixels * kTwipsPerPixel, 0, int{kMaxRowHeight}));
}

void writeExcelFile(const CellTable& table, const std::string& fileName, const ExcelWarning& warn,
                    const ExcelLimits& limits) {
    // The previous file stays until the new one replaces it whole (see OutputFile).
    WorkbookBuilder workbook(table, fileName, warn, limits);
    table.forEachRow([&](std::int64_t index, const CellRow& row) { workbook.addRow(index, row); });
    // Opened after all rows are spooled, so a failure while reading the table happens before any
    // output is begun.
    OutputFile out(fileName);
    workbook.write(out);
    out.close();
}

}  // namespace korvane
