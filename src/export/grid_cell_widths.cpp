// The widths a text file pads the grid's columns to, taken column by column from the memory
// table: only the texts that depend on the system formats are made; the other lengths are
// known from the stored values. Must give what measuring the cells of every row gives.

#include <algorithm>
#include <bit>
#include <optional>
#include <unordered_map>

#include "common/byte_order.h"
#include "common/system_formats.h"
#include "export/cell_text.h"
#include "export/grid_cell_table.h"
#include "loading/column_store.h"
#include "loading/memory_table.h"

namespace korvane {
namespace {

constexpr std::size_t kTrueLength = 4;   // "True"
constexpr std::size_t kFalseLength = 5;  // "False"
// Dates repeat a lot (a few thousand days cover decades), so the length of each date's text
// is kept; a column of more distinct dates than this formats the rest one by one.
constexpr std::size_t kKeptDateLengths = 65536;

}  // namespace

bool GridCellTable::longestTexts(std::vector<std::size_t>& widths) const {
    longestTexts(widths, nullptr);
    return true;
}

void GridCellTable::longestTexts(std::vector<std::size_t>& widths, const MeasuredFields* settled) const {
    widths.assign(columns_.size(), 0);
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        // The caption is held in the view's code page already.
        const std::size_t caption =
            !view_.showHeader ? 0 : output_ ? columns_[i].caption.size() : utf8CharacterCount(columns_[i].caption);
        const bool measured = settled == nullptr || !settled->settled(static_cast<std::size_t>(columns_[i].field));
        widths[i] = std::max(caption, measured ? longestText(columns_[i]) : 0);
    }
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
    const bool oneBytePerCharacter = output_ == nullptr || output_->isSingleByte();
    switch (column.storage) {
        case MemoryStorage::Int32:
        case MemoryStorage::Int64: return MeasuredFields::TextForm::Integer;
        case MemoryStorage::Float64:
            // Currency prints with its two decimals, not in the general form.
            return column.dataType == FieldType::Currency ? MeasuredFields::TextForm::None
                                                          : MeasuredFields::TextForm::General;
        // A stored text bounds the characters it shows, which a page of one byte per character
        // writes in as many bytes; a page of wider characters may take more.
        case MemoryStorage::Text: return oneBytePerCharacter ? MeasuredFields::TextForm::Stored : MeasuredFields::TextForm::None;
        case MemoryStorage::Blob:
            return column.dataType == FieldType::Memo && oneBytePerCharacter ? MeasuredFields::TextForm::Stored
                                                                               : MeasuredFields::TextForm::None;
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

template <typename Length>
std::size_t GridCellTable::longestOf(const ColumnReader& reader, const Length& length) const {
    std::size_t longest = 0;
    if (saveAll_) {
        const std::size_t records = view_.table.recordCount();
        if (const ColumnStore* cells = reader.cells()) {
            // The records holding a value found from their null bits, 64 at a time: a column the
            // survey left empty, or mostly empty, takes a test per 64 records.
            constexpr std::size_t kBlock = ColumnStore::kBlockRecords;
            for (std::size_t first = 0; first < records; first += kBlock) {
                std::uint64_t present = cells->blockPresentBits(first);
                if (records - first < kBlock) present &= (std::uint64_t{1} << (records - first)) - 1;
                for (; present != 0; present &= present - 1)
                    longest = std::max(longest, length(first + static_cast<std::size_t>(std::countr_zero(present))));
            }
            return longest;
        }
        for (std::size_t record = 0; record < records; ++record)
            if (!reader.isNull(record)) longest = std::max(longest, length(record));
        return longest;
    }
    const std::size_t present = view_.table.recordCount();
    for (const std::size_t record : view_.selectedRecords)
        if (record < present && !reader.isNull(record)) longest = std::max(longest, length(record));
    return longest;
}

// One loop per kind of value, the kind chosen once.
std::size_t GridCellTable::longestText(const Column& column) const {
    if (column.storage == MemoryStorage::DateTime)
        if (const std::optional<std::size_t> fixed = longestFixedDateText(column)) return *fixed;
    ColumnScratch scratch = scratchFor(column);
    const ColumnReader& reader = scratch.reader;
    switch (column.form) {
        case CellForm::Integer:
            return longestOf(reader, [&](std::size_t record) { return integerTextLength(reader.largeInt(record)); });
        case CellForm::Number:
            return longestOf(reader, [&](std::size_t record) { return floatGeneralLength(reader.number(record)); });
        case CellForm::Currency:
            return longestOf(reader, [&](std::size_t record) { return floatFixedLength(reader.number(record), 2); });
        case CellForm::Boolean:
            return longestOf(reader,
                             [&](std::size_t record) { return reader.boolean(record) ? kTrueLength : kFalseLength; });
        case CellForm::Date: {
            std::unordered_map<std::uint64_t, std::size_t> dateLengths;
            return longestOf(reader, [&](std::size_t record) {
                const DateTime value = reader.dateTime(record);
                const std::uint64_t bits = bytes::bitsFromDouble(value);
                const auto kept = dateLengths.find(bits);
                if (kept != dateLengths.end()) return kept->second;
                const std::size_t length = dateText(column, value, scratch).size();
                if (dateLengths.size() < kKeptDateLengths) dateLengths.emplace(bits, length);
                return length;
            });
        }
        case CellForm::Time:
        case CellForm::DateTime:
            return longestOf(reader,
                             [&](std::size_t record) { return dateText(column, reader.dateTime(record), scratch).size(); });
        case CellForm::Text:
            if (column.encoded || !output_)
                return longestOf(reader, [&](std::size_t record) { return shownLength(reader.text(record)); });
            return longestOf(reader, [&](std::size_t record) { return reader.text(record).size(); });
        case CellForm::Picture:
        case CellForm::NoText: break;  // pictures and other binary contents show no text
    }
    return 0;
}

}  // namespace korvane
