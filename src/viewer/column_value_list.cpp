#include "viewer/column_value_list.h"

#include <algorithm>
#include <numeric>
#include <span>

#include <QCollator>
#include <QHash>

#include "export/column_reader.h"
#include "loading/memory_table.h"
#include "viewer/column_texts.h"
#include "viewer/row_layout.h"
#include "viewer/value_condition.h"

namespace korvane::viewer {

namespace {

constexpr std::size_t kChunk = 65536;

// A distinct text as it was met: its count and a record that holds it, whose value sorts it.
struct Distinct {
    ValueCount shown;
    std::uint32_t record = 0;
};

void sortByValue(const MemoryTable& table, int column, std::vector<Distinct>& distinct) {
    const ColumnKind kind = columnKindOf(table, column);
    const ColumnReader reader(table, column);
    const bool floating = table.fields(column).storage() == MemoryStorage::Float64;
    auto value = [&](std::uint32_t record) {
        if (kind == ColumnKind::Date) return reader.dateTime(record);
        return floating ? reader.number(record) : static_cast<double>(reader.largeInt(record));
    };
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(distinct.begin(), distinct.end(), [&](const Distinct& a, const Distinct& b) {
        const bool blankA = a.shown.value.isEmpty();
        const bool blankB = b.shown.value.isEmpty();
        if (blankA || blankB) return !blankA && blankB;
        if (kind != ColumnKind::Text) {
            const double left = value(a.record);
            const double right = value(b.record);
            if (left != right) return left < right;
        }
        return collator.compare(a.shown.value, b.shown.value) < 0;
    });
}

}  // namespace

ColumnValues readColumnValues(const MemoryTable& table, int column, const std::vector<std::uint32_t>* records,
                              std::size_t limit, BuildProgress& progress) {
    ColumnValues result;
    if (!table.active() || column <= 0 || column >= table.fieldCount()) return result;
    const std::size_t count = records != nullptr ? records->size() : table.recordCount();
    progress.total = static_cast<std::int64_t>(std::max<std::size_t>(count, 1));
    std::vector<Distinct> distinct;
    QHash<QString, std::size_t> positions;
    std::vector<std::uint32_t> chunk;
    for (std::size_t first = 0; first < count && !progress.cancelled; first += kChunk) {
        const std::size_t size = std::min(kChunk, count - first);
        if (records != nullptr) {
            chunk.assign(records->begin() + static_cast<std::ptrdiff_t>(first),
                         records->begin() + static_cast<std::ptrdiff_t>(first + size));
        } else {
            chunk.resize(size);
            std::iota(chunk.begin(), chunk.end(), static_cast<std::uint32_t>(first));
        }
        forEachColumnText(table, column, chunk, [&](std::size_t at, const QString& text) {
            const auto position = positions.constFind(text);
            if (position != positions.constEnd()) {
                ++distinct[*position].shown.count;
            } else if (distinct.size() < limit) {
                positions.insert(text, distinct.size());
                distinct.push_back({{text, 1}, chunk[at]});
            } else {
                result.more = true;
            }
        });
        progress.done += static_cast<std::int64_t>(size);
    }
    sortByValue(table, column, distinct);
    result.values.reserve(distinct.size());
    for (Distinct& value : distinct) result.values.push_back(std::move(value.shown));
    return result;
}

}  // namespace korvane::viewer
