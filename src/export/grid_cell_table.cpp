#include "export/grid_cell_table.h"

#include <algorithm>

#include "common/byte_order.h"
#include "common/graphic_kind.h"
#include "common/system_formats.h"
#include "export/cell_text.h"
#include "export/record_columns.h"
#include "export/text_lines.h"
#include "export/text_metrics.h"
#include "loading/column_store.h"
#include "loading/memory_table.h"

namespace korvane {
namespace {

constexpr std::string_view kTrue = "True";
constexpr std::string_view kFalse = "False";
// Room for a date's text made on the stack; longer pictures take the heap.
constexpr std::size_t kLocalDateRoom = 128;

bool isNumeric(MemoryStorage storage) {
    return storage == MemoryStorage::Int32 || storage == MemoryStorage::Int64 ||
           storage == MemoryStorage::Float64 || storage == MemoryStorage::RecordNumber;
}

CellStyle makeStyle(const GridLook& look, Alignment alignment, Color background, Color text, bool bold) {
    CellStyle style;
    style.alignment = alignment;
    style.font = look.font;
    style.font.color = text;
    style.font.bold = bold;
    style.brushStyle = BrushStyle::Solid;
    style.brushBkColor = background;
    style.brushFgColor = text;
    if (look.showGridLines) {
        style.borders[sideIndex(BorderSide::Right)] = {false, 1, look.gridLineColor};
        style.borders[sideIndex(BorderSide::Bottom)] = {false, 1, look.gridLineColor};
    }
    return style;
}

int rowHeight(int lines) {
    return std::clamp(lines, 1, text_metrics::kMaxAutoHeightLines) * text_metrics::kLineHeight + 4;
}

}  // namespace

GridCellTable::CellForm GridCellTable::cellFormOf(MemoryStorage storage, FieldType dataType, bool picture) {
    switch (storage) {
        case MemoryStorage::RecordNumber:
        case MemoryStorage::Int32:
        case MemoryStorage::Int64: return CellForm::Integer;
        case MemoryStorage::Float64: return dataType == FieldType::Currency ? CellForm::Currency : CellForm::Number;
        case MemoryStorage::Boolean: return CellForm::Boolean;
        case MemoryStorage::DateTime:
            if (dataType == FieldType::Date) return CellForm::Date;
            if (dataType == FieldType::Time) return CellForm::Time;
            return CellForm::DateTime;
        case MemoryStorage::Text: return CellForm::Text;
        case MemoryStorage::Blob:
            if (dataType == FieldType::Memo) return CellForm::Text;
            return picture ? CellForm::Picture : CellForm::NoText;
    }
    return CellForm::NoText;
}

GridCellTable::GridCellTable(const GridView& view, bool saveAll)
    : view_(view),
      saveAll_(saveAll),
      dateTexts_(SystemFormats::current()),
      decimalSeparator_(SystemFormats::current().decimalSeparator),
      numbersAscii_(static_cast<unsigned char>(decimalSeparator_) < 0x80),
      datesInPlace_(dateTexts_.dateTimeRoom() <= kLocalDateRoom) {
    if (view.textCodePage != kUtf8CodePage) output_ = &sharedCodePageText(view.textCodePage);
    for (const GridColumn& gridColumn : view.columns) {
        if (!gridColumn.visible) continue;
        const MemoryField& field = view.table.fields(gridColumn.field);
        const ColumnStore* cells = view.table.columnCells(gridColumn.field);
        std::string caption;
        if (output_) {
            output_->appendEncoded(gridColumn.caption, caption);
        } else {
            caption = gridColumn.caption;
        }
        Column column{gridColumn.field,
                      std::move(caption),
                      field.storage(),
                      field.dataType(),
                      field.isBlob() && (field.tag != 0 || field.dataType() == FieldType::Graphic),
                      output_ != nullptr && cells != nullptr && !cells->asciiOnly(),
                      isNumeric(field.storage()) ? Alignment::Right : Alignment::Left,
                      gridColumn.width,
                      CellForm::NoText};
        column.form = cellFormOf(column.storage, column.dataType, column.picture);
        if (column.width <= 0) column.width = fitWidth(column);
        columns_.push_back(std::move(column));
    }
    buildStyles();
}

void GridCellTable::buildStyles() {
    const GridLook& look = view_.look;
    styles_.push_back(makeStyle(look, Alignment::Left, look.headerBackground, look.headerTextColor,
                                look.headerBold));
    headerStyle_ = 0;
    const Color evenBackground = look.evenRowBackground.value_or(look.contentBackground);
    for (int even = 0; even < 2; ++even)
        for (int right = 0; right < 2; ++right) {
            const CellStyle style = makeStyle(look, right ? Alignment::Right : Alignment::Left,
                                              even ? evenBackground : look.contentBackground,
                                              look.contentTextColor, false);
            const auto found = std::find(styles_.begin(), styles_.end(), style);
            if (found != styles_.end()) {
                contentStyles_[even][right] = static_cast<int>(found - styles_.begin());
            } else {
                contentStyles_[even][right] = static_cast<int>(styles_.size());
                styles_.push_back(style);
            }
        }
}

int GridCellTable::fitWidth(const Column& column) const {
    const int padding = 2 * text_metrics::kCellPadding + 2;
    int width = text_metrics::textWidth(column.caption) + padding;
    if (column.picture) width = std::max(width, text_metrics::kPictureSize + padding);
    Cell cell;
    ColumnScratch scratch = scratchFor(column);
    std::string text;
    int lines = 1;
    const std::size_t sample = std::min(recordCount(), kFitRecords);
    for (std::size_t ordinal = 0; ordinal < sample; ++ordinal) {
        makeCell(column, recordAt(ordinal), cell, scratch, lines);
        if (cell.kind == CellKind::Text) {
            width = std::max(width, text_metrics::textWidth(cell.text) + padding);
        } else if (cell.kind == CellKind::Integer || cell.kind == CellKind::Float) {
            text.clear();
            appendNumberText(text, cell);
            width = std::max(width, text_metrics::textWidth(text) + padding);
        }
    }
    return std::clamp(width, text_metrics::kMinColumnWidth, text_metrics::kMaxColumnWidth);
}

std::size_t GridCellTable::recordCount() const {
    return saveAll_ ? view_.table.recordCount() : view_.selectedRecords.size();
}

std::int64_t GridCellTable::rowCount() const {
    return static_cast<std::int64_t>(recordCount()) + headerRowCount();
}

std::size_t GridCellTable::recordAt(std::size_t ordinal) const {
    return saveAll_ ? ordinal : view_.selectedRecords[ordinal];
}

GridCellTable::ColumnScratch GridCellTable::scratchFor(const Column& column) const {
    ColumnScratch scratch;
    scratch.reader = ColumnReader(view_.table, column.field);
    return scratch;
}

std::string_view GridCellTable::dateText(const Column& column, DateTime value, ColumnScratch& scratch) const {
    const bool days = column.dataType == FieldType::Date;
    constexpr std::size_t slots = ColumnScratch::kDateSlots;
    if (scratch.dates.size() != slots) scratch.dates.assign(slots, {});
    const std::uint64_t bits = bytes::bitsFromDouble(value);
    const bool wholeDay = days && value >= -1e9 && value <= 1e9;
    const std::uint64_t key = wholeDay ? static_cast<std::uint64_t>(static_cast<std::int64_t>(value))
                                       : bits ^ (bits >> 29) ^ (bits >> 47);
    DateText& slot = scratch.dates[key % slots];
    if (!slot.used || bytes::bitsFromDouble(slot.value) != bits) {
        // Made in a local buffer and copied once: the slot's string is not zero-filled first.
        char local[kLocalDateRoom];
        const std::size_t room = column.form == CellForm::Date   ? dateTexts_.dateRoom()
                                 : column.form == CellForm::Time ? dateTexts_.timeRoom()
                                                                 : dateTexts_.dateTimeRoom();
        std::string wide;
        if (room > sizeof local) wide.resize(room);
        char* const at = room > sizeof local ? wide.data() : local;
        const char* const end = column.form == CellForm::Date   ? dateTexts_.putDate(at, value)
                                : column.form == CellForm::Time ? dateTexts_.putTime(at, value)
                                                                : dateTexts_.putDateTime(at, value);
        slot.text.assign(at, static_cast<std::size_t>(end - at));
        slot.value = value;
        slot.used = true;
    }
    return slot.text;
}

void GridCellTable::makeCell(const Column& column, std::size_t record, Cell& cell, ColumnScratch& scratch,
                             int& lines) const {
    const ColumnReader& reader = scratch.reader;
    cell.kind = CellKind::Empty;
    cell.decimals = -1;
    if (record >= view_.table.recordCount() || reader.isNull(record)) return;
    switch (column.form) {
        case CellForm::Integer:
            cell.kind = CellKind::Integer;
            cell.integer = reader.largeInt(record);
            return;
        case CellForm::Number:
        case CellForm::Currency:
            cell.kind = CellKind::Float;
            cell.number = reader.number(record);
            if (column.form == CellForm::Currency) cell.decimals = 2;
            return;
        case CellForm::Boolean:
            cell.kind = CellKind::Text;
            cell.text = reader.boolean(record) ? kTrue : kFalse;
            return;
        case CellForm::Date:
        case CellForm::Time:
        case CellForm::DateTime:
            cell.kind = CellKind::Text;
            cell.text = dateText(column, reader.dateTime(record), scratch);
            return;
        case CellForm::Text:
            cell.kind = CellKind::Text;
            cell.text = column.encoded ? shownText(reader.text(record), scratch) : reader.text(record);
            lines = std::max(lines, textLineCount(cell.text));
            return;
        case CellForm::Picture: {
            const auto bytes = view_.table.asBytes(record, column.field);
            const GraphicKind kind = graphicKindOf(bytes);
            if (kind == GraphicKind::None) return;
            const std::size_t start = std::min(graphicDataOffset(bytes), bytes.size());
            cell.kind = CellKind::Image;
            cell.image.bytes =
                std::string_view(reinterpret_cast<const char*>(bytes.data()) + start, bytes.size() - start);
            cell.image.extension = pictureExtension(kind, bytes);
            return;
        }
        case CellForm::NoText: return;
    }
}

std::string_view GridCellTable::shownText(std::string_view text, ColumnScratch& scratch) const {
    if (!output_ || isAsciiText(text)) return text;
    scratch.encoded.clear();
    output_->appendEncoded(text, scratch.encoded);
    return scratch.encoded;
}

std::size_t GridCellTable::shownLength(std::string_view text) const {
    return output_ ? output_->encodedLength(text) : utf8CharacterCount(text);
}

void GridCellTable::makeRecordRow(std::size_t record, std::size_t ordinal, CellRow& row,
                                  std::vector<ColumnScratch>& scratch) const {
    const int even = static_cast<int>(ordinal % 2);
    int lines = 1;
    bool picture = false;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const Column& column = columns_[i];
        Cell& cell = row.cells[i];
        cell.style = contentStyles_[even][column.alignment == Alignment::Right];
        makeCell(column, record, cell, scratch[i], lines);
        picture = picture || cell.kind == CellKind::Image;
    }
    row.height = rowHeight(lines);
    if (picture) row.height = std::max(row.height, text_metrics::kPictureSize + 2 * text_metrics::kCellPadding);
}

void GridCellTable::forEachRow(const RowVisitor& visit) const {
    forEachHeaderRow(visit);
    forEachRecordRow(0, visit);
}

void GridCellTable::forEachHeaderRow(const RowVisitor& visit) const {
    if (!view_.showHeader) return;
    CellRow header;
    header.height = rowHeight(1) + 2;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        Cell cell;
        cell.column = static_cast<int>(i);
        cell.style = headerStyle_;
        cell.kind = CellKind::Text;
        cell.text = columns_[i].caption;
        header.cells.push_back(cell);
    }
    visit(0, header);
}

void GridCellTable::forEachRecordRow(std::size_t firstOrdinal, const RowVisitor& visit) const {
    KeptDateTexts none;
    forEachRecordRow(firstOrdinal, visit, none);
}

void GridCellTable::forEachRecordRow(std::size_t firstOrdinal, const RowVisitor& visit, KeptDateTexts& kept) const {
    forEachRecordRow(firstOrdinal, 0, recordCount(), visit, kept);
}

void GridCellTable::forEachRecordRow(std::size_t firstOrdinal, std::size_t begin, std::size_t end,
                                     const RowVisitor& visit, KeptDateTexts& kept) const {
    CellRow row;
    row.cells.resize(columns_.size());
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        row.cells[i].column = static_cast<int>(i);
        row.cells[i].alignment = columns_[i].alignment;
    }
    std::vector<ColumnScratch> scratch;
    scratch.reserve(columns_.size());
    for (const Column& column : columns_) scratch.push_back(scratchFor(column));
    kept.resize(columns_.size());
    for (std::size_t i = 0; i < columns_.size(); ++i) scratch[i].dates.swap(kept[i]);
    end = std::min(end, recordCount());
    std::int64_t index = static_cast<std::int64_t>(firstOrdinal + begin) + headerRowCount();
    for (std::size_t ordinal = begin; ordinal < end; ++ordinal) {
        makeRecordRow(recordAt(ordinal), firstOrdinal + ordinal, row, scratch);
        visit(index++, row);
    }
    for (std::size_t i = 0; i < columns_.size(); ++i) scratch[i].dates.swap(kept[i]);
}

bool GridCellTable::writeTextLines(TextLines& lines) const {
    writeTextHeader(lines);
    writeTextRecords(lines);
    return true;
}

void GridCellTable::writeTextHeader(TextLines& lines) const {
    if (!view_.showHeader) return;
    for (std::size_t i = 0; i < columns_.size(); ++i) lines.text(i, columns_[i].caption);
    lines.endLine();
}

void GridCellTable::writeTextRecords(TextLines& lines) const {
    std::vector<ColumnScratch> scratch;
    scratch.reserve(columns_.size());
    for (const Column& column : columns_) scratch.push_back(scratchFor(column));
    const std::size_t records = recordCount();
    if (saveAll_) {
        std::vector<CellBlock> blocks(columns_.size());
        for (std::size_t first = 0; first < records; first += ColumnStore::kBlockRecords)
            writeBlockLines(first, std::min(first + ColumnStore::kBlockRecords, records), lines, scratch, blocks);
        return;
    }
    const ScratchValues values{scratch.data()};
    for (std::size_t ordinal = 0; ordinal < records; ++ordinal)
        writeTextLine(recordAt(ordinal), lines, scratch, values);
}

// The records from first (a multiple of 64) to end, all in one block of every column's cells:
// each cell is found from the block's first, with no look-up of its segment.
void GridCellTable::writeBlockLines(std::size_t first, std::size_t end, TextLines& lines,
                                    std::vector<ColumnScratch>& scratch, std::vector<CellBlock>& blocks) const {
    for (std::size_t i = 0; i < scratch.size(); ++i) {
        const ColumnStore* cells = scratch[i].reader.cells();
        blocks[i] = {};
        if (cells != nullptr && cells->storage() != MemoryStorage::RecordNumber)
            blocks[i] = {cells, cells->blockCells(first), cells->cellWidth(), cells->blockPresentBits(first)};
    }
    const BlockValues values{scratch.data(), blocks.data(), first};
    for (std::size_t record = first; record < end; ++record) writeTextLine(record, lines, scratch, values);
}

// What makeCell and the text writer's cellText give, written in place: no row of cells.
template <typename Values>
void GridCellTable::writeTextLine(std::size_t record, TextLines& lines, std::vector<ColumnScratch>& scratch,
                                  const Values values) const {
    const bool present = record < view_.table.recordCount();
    // Kept apart from the members, which the bytes written could alias for the compiler.
    const Column* const columns = columns_.data();
    const std::size_t count = columns_.size();
    ColumnScratch* const scratches = scratch.data();
    for (std::size_t i = 0; i < count; ++i) {
        const Column& column = columns[i];
        ColumnScratch& columnScratch = scratches[i];
        if (!present || values.isNull(i, record)) {
            lines.empty(i);
            continue;
        }
        switch (column.form) {
            case CellForm::Integer:
                lines.formatted(i, putInteger(lines.room(kIntegerRoom), values.largeInt(i, record)), true);
                break;
            case CellForm::Number:
                lines.formatted(i, putFloatGeneral(lines.room(kFloatGeneralRoom), values.number(i, record), decimalSeparator_),
                                numbersAscii_);
                break;
            case CellForm::Currency:
                lines.formatted(i, putFloatFixed(lines.room(kFloatFixedRoom), values.number(i, record), 2, decimalSeparator_),
                                numbersAscii_);
                break;
            case CellForm::Boolean: lines.asciiText(i, values.boolean(i, record) ? kTrue : kFalse); break;
            case CellForm::Date:
                if (!datesInPlace_) {
                    lines.text(i, dateText(column, values.dateTime(i, record), columnScratch));
                    break;
                }
                lines.formatted(i, dateTexts_.putDate(lines.room(dateTexts_.dateRoom()), values.dateTime(i, record)),
                                dateTexts_.asciiOnly());
                break;
            case CellForm::Time:
                if (!datesInPlace_) {
                    lines.text(i, dateText(column, values.dateTime(i, record), columnScratch));
                    break;
                }
                lines.formatted(i, dateTexts_.putTime(lines.room(dateTexts_.timeRoom()), values.dateTime(i, record)),
                                dateTexts_.asciiOnly());
                break;
            case CellForm::DateTime:
                if (!datesInPlace_) {
                    lines.text(i, dateText(column, values.dateTime(i, record), columnScratch));
                    break;
                }
                lines.formatted(i,
                                dateTexts_.putDateTime(lines.room(dateTexts_.dateTimeRoom()), values.dateTime(i, record)),
                                dateTexts_.asciiOnly());
                break;
            case CellForm::Text:
                lines.text(i, column.encoded ? shownText(values.text(i, record), columnScratch) : values.text(i, record));
                break;
            case CellForm::Picture:
            case CellForm::NoText: lines.empty(i); break;
        }
    }
    lines.endLine();
}

bool GridCellTable::showsPictures() const {
    return std::any_of(columns_.begin(), columns_.end(), [](const Column& column) { return column.picture; });
}

}  // namespace korvane
