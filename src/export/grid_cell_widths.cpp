// The widths a text file pads the grid's columns to, taken column by column from the memory
// table: only the texts that depend on the system formats are made; the other lengths are
// known from the stored values. Must give what measuring the cells of every row gives.

#include <algorithm>
#include <charconv>
#include <optional>
#include <unordered_map>

#include "common/byte_order.h"
#include "common/system_formats.h"
#include "export/cell_text.h"
#include "export/grid_cell_table.h"
#include "loading/memory_table.h"

namespace korvane {
namespace {

constexpr std::size_t kTrueLength = 4;   // "True"
constexpr std::size_t kFalseLength = 5;  // "False"
// Dates repeat a lot (a few thousand days cover decades), so the length of each date's text
// is kept; a column of more distinct dates than this formats the rest one by one.
constexpr std::size_t kKeptDateLengths = 65536;

std::size_t decimalLength(std::int64_t value) {
    char text[24];
    return static_cast<std::size_t>(std::to_chars(text, text + sizeof text, value).ptr - text);
}

}  // namespace

bool GridCellTable::longestTexts(std::vector<std::size_t>& widths) const {
    widths.assign(columns_.size(), 0);
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        // The caption is held in the view's code page already.
        const std::size_t caption =
            !view_.showHeader ? 0 : output_ ? columns_[i].caption.size() : utf8CharacterCount(columns_[i].caption);
        widths[i] = std::max(caption, longestText(columns_[i]));
    }
    return true;
}

std::optional<std::size_t> GridCellTable::longestPossibleText(int index) const {
    const Column& column = columns_.at(static_cast<std::size_t>(index));
    switch (column.storage) {
        case MemoryStorage::Boolean: return std::max(kTrueLength, kFalseLength);
        case MemoryStorage::Blob:
            if (column.dataType != FieldType::Memo) return 0;
            return std::nullopt;
        case MemoryStorage::DateTime: {
            const bool dateOnly = column.dataType == FieldType::Date;
            const bool timeOnly = column.dataType == FieldType::Time;
            const std::optional<std::size_t> date = timeOnly ? std::optional<std::size_t>(0) : fixedDateLength();
            const std::optional<std::size_t> time = dateOnly ? std::optional<std::size_t>(0) : fixedTimeLength();
            if (!date || !time) return std::nullopt;
            if (dateOnly) return *date;
            if (timeOnly) return *time;
            return *date + 1 + *time;
        }
        default: return std::nullopt;
    }
}

MeasuredFields::TextForm GridCellTable::measuredTextForm(int index) const {
    const Column& column = columns_.at(static_cast<std::size_t>(index));
    switch (column.storage) {
        case MemoryStorage::Int32:
        case MemoryStorage::Int64: return MeasuredFields::TextForm::Integer;
        case MemoryStorage::Float64:
            // Currency prints with its two decimals, not in the general form.
            return column.dataType == FieldType::Currency ? MeasuredFields::TextForm::None
                                                          : MeasuredFields::TextForm::General;
        case MemoryStorage::Text: return MeasuredFields::TextForm::Stored;
        case MemoryStorage::Blob:
            return column.dataType == FieldType::Memo ? MeasuredFields::TextForm::Stored : MeasuredFields::TextForm::None;
        default: return MeasuredFields::TextForm::None;
    }
}

std::optional<std::size_t> GridCellTable::longestFixedDateText(const Column& column) const {
    const MemoryTable& table = view_.table;
    const std::size_t records = recordCount();
    const bool dateOnly = column.dataType == FieldType::Date;
    const bool timeOnly = column.dataType == FieldType::Time;
    const std::optional<std::size_t> date = timeOnly ? std::optional<std::size_t>(0) : fixedDateLength();
    const std::optional<std::size_t> time = dateOnly ? std::optional<std::size_t>(0) : fixedTimeLength();
    if (!date || !time) return std::nullopt;
    // Dates and times alone have one length; a date-time is longer by a blank and the time
    // when its time of day shows.
    const std::size_t withoutTime = timeOnly ? *time : *date;
    const std::size_t withTime = *date + 1 + *time;
    const ColumnReader reader(table, column.field);
    std::size_t longest = 0;
    for (std::size_t ordinal = 0; ordinal < records; ++ordinal) {
        const std::size_t record = recordAt(ordinal);
        if (record >= table.recordCount() || reader.isNull(record)) continue;
        if (dateOnly || timeOnly) return withoutTime;
        longest = withoutTime;
        const TimeParts parts = decodeTime(reader.dateTime(record));
        if (parts.hour || parts.minute || parts.second || parts.millisecond) return withTime;
    }
    return longest;
}

std::size_t GridCellTable::longestText(const Column& column) const {
    if (column.storage == MemoryStorage::DateTime)
        if (const std::optional<std::size_t> fixed = longestFixedDateText(column)) return *fixed;
    const MemoryTable& table = view_.table;
    const std::size_t records = recordCount();
    const bool memo = column.storage == MemoryStorage::Blob && column.dataType == FieldType::Memo;
    // Pictures and other binary contents show no text.
    if (column.storage == MemoryStorage::Blob && !memo) return 0;
    ColumnScratch scratch = scratchFor(column);
    const ColumnReader& reader = scratch.reader;
    Cell cell;
    std::size_t longest = 0;
    std::unordered_map<std::uint64_t, std::size_t> dateLengths;
    for (std::size_t ordinal = 0; ordinal < records; ++ordinal) {
        const std::size_t record = recordAt(ordinal);
        if (record >= table.recordCount() || reader.isNull(record)) continue;
        std::size_t length = 0;
        switch (column.storage) {
            case MemoryStorage::RecordNumber:
            case MemoryStorage::Int32:
            case MemoryStorage::Int64: length = decimalLength(reader.largeInt(record)); break;
            case MemoryStorage::Float64:
                cell.kind = CellKind::Float;
                cell.number = reader.number(record);
                cell.decimals = column.dataType == FieldType::Currency ? 2 : -1;
                length = numberTextLength(cell);
                break;
            case MemoryStorage::Boolean:
                length = reader.boolean(record) ? kTrueLength : kFalseLength;
                break;
            case MemoryStorage::DateTime: {
                const DateTime value = reader.dateTime(record);
                if (column.dataType != FieldType::Date) {
                    length = dateText(column, value, scratch).size();
                    break;
                }
                const std::uint64_t bits = bytes::bitsFromDouble(value);
                const auto kept = dateLengths.find(bits);
                if (kept != dateLengths.end()) {
                    length = kept->second;
                } else {
                    length = dateText(column, value, scratch).size();
                    if (dateLengths.size() < kKeptDateLengths) dateLengths.emplace(bits, length);
                }
                break;
            }
            case MemoryStorage::Text:
            case MemoryStorage::Blob:
                length = column.encoded || !output_ ? shownLength(reader.text(record)) : reader.text(record).size();
                break;
        }
        longest = std::max(longest, length);
    }
    return longest;
}

}  // namespace korvane
