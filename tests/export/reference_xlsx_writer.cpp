// The workbook writer the export used before it wrote its own packages: libxlsxwriter in its
// constant-memory mode, kept here as the reference the new writer's parts are compared with.
#ifdef KORVANE_REFERENCE_XLSX

#include "export/reference_xlsx_writer.h"

#include <unistd.h>
#include <xlsxwriter.h>

#include <cctype>
#include <cmath>
#include <vector>

#include "common/file_names.h"
#include "common/system_formats.h"
#include "encoding/code_page_text.h"
#include "export/excel/excel_writer.h"
#include "export/export_messages.h"
#include "export/grid_cell_table.h"
#include "export/record_columns.h"
#include "export/text_metrics.h"

namespace korvane::test {
namespace {

// Excel's day 1 is 1900-01-01 (our day 2) and it counts a 29 February 1900 that never was
// (its day 60), so from 1900-03-01 (day 61 in both) the numbers agree; before it Excel's are
// one less. Before 1900 and after 9999 it has no dates at all.
constexpr double kFirstExcelDate = 2;
constexpr double kFirstSharedDate = 61;
// An exclusive bound: this is the day after 9999-12-31, so every time on that last day still
// counts as a date.
constexpr double kLastExcelDate = 2958466;
constexpr const char* kCurrencyFormat = "0.00";
// The gap between a picture and its cell's edge. Row heights add it twice, once above and once
// below.
constexpr int kPictureOffset = text_metrics::kCellPadding;

// How many UTF-8 bytes hold the first count characters of text (all of it when shorter).
std::size_t bytesOfCharacters(std::string_view text, std::size_t count, std::size_t& characters) {
    // Bytes of the form 10xxxxxx continue a character, so only the others are counted. The return
    // happens at the first byte of the character after the last one kept, so a cut there never
    // splits one. For "aéb" and a count of 2 the result is 3 bytes, with characters set to 2.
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

// Asked both when a row's height is set and when the picture is placed, so a row is not made tall
// for a picture that is then skipped.
bool placeable(const CellImage& image) {
    return !image.bytes.empty() && image.extension != "wmf" && image.extension != "emf";
}

// Counts the bytes that start a character; each comparison adds 0 or 1.
std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// Builds one workbook from the records, starting a further sheet whenever one is full. The
// constructor creates the workbook, its formats and the column widths; write then fills and closes
// it, and can run only once because it gives the workbook up. The records, the warning callback
// and the limits are held by reference and must outlive the writer.
class WorkbookWriter {
public:
    WorkbookWriter(const RecordColumns& records, const std::string& path, const std::string& fileName,
                   const XlsxWarning& warn, const XlsxLimits& limits)
        : records_(records),
          target_(fileName),
          warn_(warn),
          limits_(limits),
          title_(utf8ToUtf16(fileTitle(fileName))),
          tmpdir_(extractFileDir(fileName).empty() ? "." : extractFileDir(fileName)),
          decoder_(kUtf8CodePage) {
        lxw_workbook_options options{};
        // Rows are flushed as the writing moves on, so cells have to be written in row order and a
        // finished row cannot be changed.
        options.constant_memory = LXW_TRUE;
        // The library gets a pointer into the member, which therefore has to stay unchanged while
        // the workbook exists.
        options.tmpdir = tmpdir_.data();
        options.use_zip64 = LXW_TRUE;
        workbook_ = workbook_new_opt(path.c_str(), &options);
        if (!workbook_) throw ExportError(export_messages::kCannotCreateOutputFile);
        makeFormats();
        measureColumns();
    }
    // Frees the workbook only when write did not get as far as closing it, for example after an
    // exception.
    ~WorkbookWriter() {
        if (workbook_) lxw_workbook_free(workbook_);
    }
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

    void write() {
        // Started before the first record is seen, so a view without records still gives a sheet
        // with its captions.
        startSheet();
        records_.forEachRecord(viewBatch(records_.view(), true), [&](std::size_t record) {
            // The caption row counts towards the limit: with 3 rows per sheet, two records fit and
            // the third opens the next sheet.
            if (row_ >= limits_.rowsPerSheet) startSheet();
            writeRecord(record);
            ++row_;
        });
        lxw_workbook* workbook = workbook_;
        // Closing frees the workbook even when it fails, so the member is cleared first; otherwise
        // the destructor would free it a second time when check throws.
        workbook_ = nullptr;
        check(workbook_close(workbook));
    }

private:
    // Turns the library's error codes into exceptions that name the target file.
    void check(lxw_error error) const {
        if (error != LXW_NO_ERROR) throw WriteError(export_messages::writeFailed(target_, lxw_strerror(error)));
    }

    // The format belongs to the workbook and is freed with it.
    lxw_format* numberFormat(const std::string& code) {
        lxw_format* format = workbook_add_format(workbook_);
        format_set_num_format(format, code.c_str());
        return format;
    }

    // Made once and shared by all sheets, as formats belong to the workbook and not to a sheet.
    void makeFormats() {
        const SystemFormats& system = SystemFormats::current();
        header_ = workbook_add_format(workbook_);
        format_set_bold(header_);
        date_ = numberFormat(excelNumberFormat(system.shortDateFormat));
        time_ = numberFormat(excelNumberFormat(system.longTimeFormat));
        dateTime_ = numberFormat(excelNumberFormat(system.shortDateFormat) + " " +
                                 excelNumberFormat(system.longTimeFormat));
        currency_ = numberFormat(kCurrencyFormat);
    }

    // The widths the grid gives its columns (fitted to caption and first records when unset).
    void measureColumns() {
        const GridCellTable cells(records_.view(), true);
        for (int c = 0; c < cells.columnCount(); ++c) widths_.push_back(cells.columnWidth(c));
    }

    void startSheet() {
        // The counter is raised before it is used, so the first sheet is number 1.
        const std::string name = utf16ToUtf8(excelSheetName(title_, ++sheets_));
        sheetName_ = name;
        sheet_ = workbook_add_worksheet(workbook_, name.c_str());
        if (!sheet_) throw WriteError(export_messages::writeFailed(target_, "worksheet not added"));
        const auto& columns = records_.columns();
        // Stops at the shorter of the two lists, so a column without a measured width keeps the
        // library's default.
        for (std::size_t c = 0; c < columns.size() && c < widths_.size(); ++c)
            check(worksheet_set_column_pixels(sheet_, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                              static_cast<std::uint32_t>(widths_[c]), nullptr));
        // Keeps the caption row in view while the records scroll.
        worksheet_freeze_panes(sheet_, 1, 0);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            text_.clear();
            decoder_.appendUtf8(columns[c].caption, text_);
            writeText(0, static_cast<lxw_col_t>(c), header_);
        }
        // Row 0 holds the captions, so records begin at row 1 on every sheet.
        row_ = 1;
    }

    void writeRecord(std::size_t record) {
        const auto& columns = records_.columns();
        const lxw_row_t row = static_cast<lxw_row_t>(row_);
        // A row's height is set before its cells, which constant memory writes at once.
        for (const RecordColumn& column : columns)
            if (column.kind == ValueKind::Picture && !records_.isNull(column, record) &&
                placeable(records_.picture(column, record))) {
                check(worksheet_set_row_pixels(sheet_, row, text_metrics::kPictureSize + 2 * kPictureOffset, nullptr));
                // One picture is enough, since all pictures get the same height.
                break;
            }
        for (std::size_t c = 0; c < columns.size(); ++c)
            if (!records_.isNull(columns[c], record)) writeValue(columns[c], row, static_cast<lxw_col_t>(c), record);
    }

    // A case that returns has dealt with its cell. A case that breaks has met a value with no
    // Excel number and goes on to the text form below the switch.
    void writeValue(const RecordColumn& column, lxw_row_t row, lxw_col_t col, std::size_t record) {
        const ColumnReader& reader = column.reader;
        switch (column.kind) {
            case ValueKind::Integer:
                check(worksheet_write_number(sheet_, row, col, static_cast<double>(reader.largeInt(record)), nullptr));
                return;
            case ValueKind::Real: {
                const double value = reader.number(record);
                if (!std::isfinite(value)) break;
                check(worksheet_write_number(sheet_, row, col, value,
                                             column.dataType == FieldType::Currency ? currency_ : nullptr));
                return;
            }
            case ValueKind::Boolean: check(worksheet_write_boolean(sheet_, row, col, reader.boolean(record), nullptr)); return;
            case ValueKind::Time: {
                const double value = reader.dateTime(record);
                if (!std::isfinite(value)) break;
                // Keeps only the time of day, without its sign: 1.25 gives 0.25, six in the
                // morning, and -1.75 gives 0.75.
                check(worksheet_write_number(sheet_, row, col, std::fabs(value - std::trunc(value)), time_));
                return;
            }
            case ValueKind::Date:
            case ValueKind::DateTime: {
                const double value = reader.dateTime(record);
                // Written as a negated range so that NaN, which fails every comparison, also goes
                // to the text form.
                if (!(value >= kFirstExcelDate && value < kLastExcelDate)) break;
                // 1900-02-28 is day 60 here and is written as 59, while 1900-03-01 is 61 in both
                // and stays.
                check(worksheet_write_number(sheet_, row, col, value < kFirstSharedDate ? value - 1 : value,
                                             column.kind == ValueKind::Date ? date_ : dateTime_));
                return;
            }
            case ValueKind::Text:
            case ValueKind::Memo:
                text_.clear();
                decoder_.appendUtf8(reader.text(record), text_);
                writeText(row, col, nullptr);
                return;
            case ValueKind::Picture: placePicture(column, row, col, record); return;
            // Binary values leave their cell empty.
            case ValueKind::Binary: return;
        }
        // A value Excel has no number for is written as the text the data exports give it.
        text_.clear();
        // Reached only by reals and by dates and times, so whatever is not a real has a date value
        // to read.
        if (column.kind == ValueKind::Real)
            appendShortestReal(text_, reader.number(record));
        else
            appendIsoValue(text_, column.kind, reader.dateTime(record));
        writeText(row, col, nullptr);
    }

    // Writes what the caller has put into text_, cut to the limit if it is longer. The limit
    // counts characters and not bytes.
    void writeText(lxw_row_t row, lxw_col_t col, lxw_format* format) {
        std::size_t kept = 0;
        const std::size_t bytes = bytesOfCharacters(text_, limits_.cellTextLength, kept);
        if (bytes < text_.size()) {
            // Counted before the cut, because the warning reports the full length.
            const std::size_t length = characterCount(text_);
            text_.resize(bytes);
            if (warn_)
                warn_(export_messages::excelTextCut(sheetName_, static_cast<int>(row), static_cast<int>(col), length,
                                                    limits_.cellTextLength));
        }
        check(worksheet_write_string(sheet_, row, col, text_.c_str(), format));
    }

    // Formats the library cannot place (the metafiles) leave their cell empty.
    void placePicture(const RecordColumn& column, lxw_row_t row, lxw_col_t col, std::size_t record) {
        const CellImage image = records_.picture(column, record);
        if (!placeable(image)) return;
        lxw_image_options options{};
        options.x_offset = kPictureOffset;
        options.y_offset = kPictureOffset;
        // Lets the picture move and resize with the cells beneath it.
        options.object_position = LXW_OBJECT_MOVE_AND_SIZE;
        worksheet_insert_image_buffer_opt(sheet_, row, col, reinterpret_cast<const unsigned char*>(image.bytes.data()),
                                          image.bytes.size(), &options);
    }

    const RecordColumns& records_;
    std::string target_;
    const XlsxWarning& warn_;
    const XlsxLimits& limits_;
    std::u16string title_;
    std::string tmpdir_;
    CodePageText decoder_;
    // Null once write has handed the workbook over for closing.
    lxw_workbook* workbook_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    std::string sheetName_;
    std::size_t sheets_ = 0;
    // The next row to fill on the current sheet, counted from 0.
    std::int64_t row_ = 0;
    std::vector<int> widths_;
    lxw_format* header_ = nullptr;
    lxw_format* date_ = nullptr;
    lxw_format* time_ = nullptr;
    lxw_format* dateTime_ = nullptr;
    lxw_format* currency_ = nullptr;
    // A buffer reused for each text cell; whoever calls writeText clears and fills it first.
    std::string text_;
};

}  // namespace

void writeReferenceXlsx(const GridView& view, const std::string& fileName, const XlsxLimits& limits) {
    const RecordColumns records(view);
    // The empty warning callback is a temporary that lives until the end of this statement, so
    // write has to run within it. A writer kept in a variable would be left with a dangling
    // reference.
    WorkbookWriter(records, fileName, fileName, {}, limits).write();
}

}  // namespace korvane::test

#endif
