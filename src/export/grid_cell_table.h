#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "common/date_picture.h"
#include "common/date_time.h"
#include "common/field_type.h"
#include "export/cell_table.h"
#include "export/column_reader.h"
#include "export/grid_view.h"
#include "loading/measured_fields.h"
#include "loading/memory_storage.h"

namespace korvane {

// The cells a table view shows: a header row with the visible columns' captions (when the
// view shows headers), then one row per exported record with one cell per visible column.
// Rows are made while they are visited, straight from the memory table's columns, so the
// export of a large table holds one row of cells at a time.
//
// Display values: integers and floats as numbers (currency with two decimals), booleans
// "True"/"False", dates and times in the system formats, text and memo text as stored,
// pictures of a known kind as images, other binary contents and null values empty.
class GridCellTable : public CellTable {
public:
    // saveAll: every record; otherwise the view's selected records.
    GridCellTable(const GridView& view, bool saveAll);

    int columnCount() const override { return static_cast<int>(columns_.size()); }
    int columnWidth(int column) const override { return columns_.at(static_cast<std::size_t>(column)).width; }
    std::int64_t rowCount() const override;
    int headerRowCount() const override { return view_.showHeader ? 1 : 0; }
    const std::vector<CellStyle>& styles() const override { return styles_; }
    bool showGridLines() const override { return view_.look.showGridLines; }
    int textCodePage() const override { return view_.textCodePage; }
    void forEachRow(const RowVisitor& visit) const override;
    // Column by column from the memory table: only floats and dates are formatted.
    bool longestTexts(std::vector<std::size_t>& widths) const override;
    // The same, leaving out (as no text) the columns of the fields settled has settled: a
    // survey's, whose widths have come to the longest their values can give.
    void longestTexts(std::vector<std::size_t>& widths, const MeasuredFields* settled) const;

    // Records made into rows (all, or the selection).
    std::size_t recordCount() const;

    // The memory field a column shows.
    int columnField(int column) const { return columns_.at(static_cast<std::size_t>(column)).field; }
    // The longest text any value of a column can give longestTexts, when the kind of value
    // bounds it (logicals, dates and times under pictures of one length, contents that show
    // no text); none otherwise.
    std::optional<std::size_t> longestPossibleText(int column) const;
    // What longestTexts measures of a column's values: integers or floating-point numbers
    // (general form) as printed, or text as stored; None for other columns.
    MeasuredFields::TextForm measuredTextForm(int column) const;

    // The pieces of forEachRow, for a table exported a chunk of records at a time: the header
    // row (nothing without one), and the record rows numbered as if firstOrdinal records and
    // the header came before them (row styles alternate by the record's place in the whole).
    void forEachHeaderRow(const RowVisitor& visit) const;
    void forEachRecordRow(std::size_t firstOrdinal, const RowVisitor& visit) const;

    // The text of a date-time value once made, found again by the value's bits.
    struct DateText {
        double value = 0;
        bool used = false;
        std::string text;
    };
    // The date texts of each column, kept by a caller that visits a table's records chunk by
    // chunk: a table repeats its dates across all of its records, not only within a chunk.
    using KeptDateTexts = std::vector<std::vector<DateText>>;
    void forEachRecordRow(std::size_t firstOrdinal, const RowVisitor& visit, KeptDateTexts& kept) const;
    // The record rows from ordinal begin up to end (within recordCount()). Two threads may
    // visit ranges of one table at once, each with texts kept of its own.
    void forEachRecordRow(std::size_t firstOrdinal, std::size_t begin, std::size_t end, const RowVisitor& visit,
                          KeptDateTexts& kept) const;

    // The text export's lines straight from the columns, with no rows of cells: the header
    // line (nothing without one), then every record's line.
    bool writeTextLines(TextLines& lines) const override;
    void writeTextHeader(TextLines& lines) const;
    void writeTextRecords(TextLines& lines) const;

    // Whether a column may show pictures (which are saved in the order they are met).
    bool showsPictures() const;

    // Columns are fitted to their caption and to the texts of this many first records.
    static constexpr std::size_t kFitRecords = 100;

private:
    // How a column's values show, chosen once from its storage and type.
    enum class CellForm : std::uint8_t {
        Integer,
        Number,    // general form
        Currency,  // two decimals
        Boolean,
        Date,
        Time,
        DateTime,
        Text,      // text and memo text
        Picture,   // a blob that may hold a picture
        NoText,    // other binary contents
    };
    static CellForm cellFormOf(MemoryStorage storage, FieldType dataType, bool picture);

    struct Column {
        int field;
        std::string caption;
        MemoryStorage storage;
        FieldType dataType;
        bool picture;  // a blob field that may hold pictures
        bool encoded;  // its texts may need encoding into the view's code page
        Alignment alignment;
        int width;
        CellForm form;
    };
    // The styles of content cells: [even row][right aligned].
    using ContentStyles = int[2][2];

    // What a row keeps per column while it is visited: the column's reader, the text of a
    // formatted value, and the texts of recent date-time values (tables repeat their dates a lot).
    struct ColumnScratch {
        // Few enough to stay in the cache: a text made again costs less than a slot fetched
        // from memory, so a larger table of every day's text ran slower.
        static constexpr std::size_t kDateSlots = 256;
        ColumnReader reader;
        std::string text;
        std::string encoded;  // a text in the view's code page
        std::vector<DateText> dates;
    };

    void buildStyles();
    int fitWidth(const Column& column) const;
    std::size_t recordAt(std::size_t ordinal) const;
    ColumnScratch scratchFor(const Column& column) const;
    void makeRecordRow(std::size_t record, std::size_t ordinal, CellRow& row,
                       std::vector<ColumnScratch>& scratch) const;
    void makeCell(const Column& column, std::size_t record, Cell& cell, ColumnScratch& scratch, int& lines) const;
    std::string_view dateText(const Column& column, DateTime value, ColumnScratch& scratch) const;
    // The values of each column (by its place) that writeTextLine reads: through the columns'
    // readers, for records in any order. Small enough to be copied into the loop over the
    // columns, where the bytes written cannot make the compiler read its members again.
    struct ScratchValues {
        const ColumnScratch* scratch;
        bool isNull(std::size_t i, std::size_t record) const { return scratch[i].reader.isNull(record); }
        std::int64_t largeInt(std::size_t i, std::size_t record) const { return scratch[i].reader.largeInt(record); }
        double number(std::size_t i, std::size_t record) const { return scratch[i].reader.number(record); }
        bool boolean(std::size_t i, std::size_t record) const { return scratch[i].reader.boolean(record); }
        DateTime dateTime(std::size_t i, std::size_t record) const { return scratch[i].reader.dateTime(record); }
        std::string_view text(std::size_t i, std::size_t record) const { return scratch[i].reader.text(record); }
    };
    // The same for the records of one block of 64 (see ColumnStore::blockCells): a column kept
    // in cells has its record's cell found from the block's first; the others (the record
    // number) go through their readers.
    struct CellBlock {
        const ColumnStore* cells = nullptr;
        const std::uint8_t* base = nullptr;
        std::size_t width = 0;
        std::uint64_t present = 0;
    };
    struct BlockValues {
        const ColumnScratch* scratch;
        const CellBlock* blocks;
        std::size_t first;

        const std::uint8_t* cellOf(std::size_t i, std::size_t record) const {
            return blocks[i].base + (record - first) * blocks[i].width;
        }
        bool isNull(std::size_t i, std::size_t record) const {
            if (!blocks[i].cells) return scratch[i].reader.isNull(record);
            return ((blocks[i].present >> (record - first)) & 1u) == 0;
        }
        std::int64_t largeInt(std::size_t i, std::size_t record) const {
            if (!blocks[i].cells) return scratch[i].reader.largeInt(record);
            return blocks[i].cells->int64OfCell(cellOf(i, record));
        }
        double number(std::size_t i, std::size_t record) const {
            if (!blocks[i].cells) return scratch[i].reader.number(record);
            return blocks[i].cells->doubleOfCell(cellOf(i, record));
        }
        bool boolean(std::size_t i, std::size_t record) const {
            if (!blocks[i].cells) return scratch[i].reader.boolean(record);
            return blocks[i].cells->boolOfCell(cellOf(i, record));
        }
        DateTime dateTime(std::size_t i, std::size_t record) const {
            if (!blocks[i].cells) return scratch[i].reader.dateTime(record);
            return blocks[i].cells->doubleOfCell(cellOf(i, record));
        }
        std::string_view text(std::size_t i, std::size_t record) const {
            if (!blocks[i].cells) return scratch[i].reader.text(record);
            return blocks[i].cells->bytesOfCell(cellOf(i, record));
        }
    };
    template <typename Values>
    void writeTextLine(std::size_t record, TextLines& lines, std::vector<ColumnScratch>& scratch, Values values) const;
    // The records from first (a multiple of 64) up to end, their cells taken into blocks.
    void writeBlockLines(std::size_t first, std::size_t end, TextLines& lines, std::vector<ColumnScratch>& scratch,
                         std::vector<CellBlock>& blocks) const;
    std::size_t longestText(const Column& column) const;
    // The longest length(record) of the records shown that hold a value.
    template <typename Length>
    std::size_t longestOf(const ColumnReader& reader, const Length& length) const;
    // The memory table's UTF-8 text as the view's code page has it: the same bytes on a UTF-8
    // view or for ASCII text, else encoded into the scratch's room.
    std::string_view shownText(std::string_view text, ColumnScratch& scratch) const;
    // The characters a text file gives a text of the view (its bytes in an 8-bit page).
    std::size_t shownLength(std::string_view text) const;
    // A date or time column's longest text when the pictures give every text one length.
    std::optional<std::size_t> longestFixedDateText(const Column& column) const;

    const GridView& view_;
    bool saveAll_;
    const CodePageText* output_ = nullptr;  // null for a view in UTF-8
    DateTimeTexts dateTexts_;                // the system's pictures, compiled for this table
    char decimalSeparator_;
    bool numbersAscii_;                      // the separator is an ASCII character
    bool datesInPlace_;                      // date texts are short enough to make in the file's buffer
    std::vector<Column> columns_;
    std::vector<CellStyle> styles_;
    int headerStyle_ = 0;
    ContentStyles contentStyles_{};
};

}  // namespace korvane
