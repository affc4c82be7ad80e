#include "viewer/row_layout.h"

#include <algorithm>
#include <bit>
#include <numeric>
#include <span>
#include <stdexcept>
#include <string_view>

#include "export/column_reader.h"
#include "loading/memory_table.h"
#include "viewer/column_texts.h"
#include "viewer/text_filter.h"

namespace korvane::viewer {

namespace {

// Records read at a time: progress is told and a cancel is noticed between chunks.
constexpr std::size_t kChunkRecords = 65536;
// Comparisons between two looks at whether the sort was cancelled.
constexpr std::uint32_t kComparisonsPerCheck = 1u << 16;
// A sort counts as this many passes over the records.
constexpr std::size_t kSortPasses = 2;

struct Cancelled : std::exception {};

// The sort keys of a sorted layout: the group columns (in their sort key's direction, if they
// have one) before the other keys.
std::vector<SortKey> effectiveSortKeys(const RowRequest& request, const std::vector<int>& groupColumns) {
    std::vector<SortKey> keys;
    for (const int column : groupColumns) {
        const auto own = std::find_if(request.sortKeys.begin(), request.sortKeys.end(),
                                      [column](const SortKey& key) { return key.column == column; });
        keys.push_back({column, own != request.sortKeys.end() && own->descending});
    }
    for (const SortKey& key : request.sortKeys) {
        if (std::find(groupColumns.begin(), groupColumns.end(), key.column) == groupColumns.end()) keys.push_back(key);
    }
    return keys;
}

bool matches(const QString& cell, const ColumnFilter& filter) {
    if (!filter.values.isEmpty() && !filter.values.contains(cell)) return false;
    if (filter.text.isEmpty()) return true;
    switch (filter.match) {
        case TextMatch::Contains: return cell.contains(filter.text, Qt::CaseInsensitive);
        case TextMatch::Equals: return cell.compare(filter.text, Qt::CaseInsensitive) == 0;
        case TextMatch::StartsWith: return cell.startsWith(filter.text, Qt::CaseInsensitive);
        case TextMatch::EndsWith: return cell.endsWith(filter.text, Qt::CaseInsensitive);
        case TextMatch::DoesNotContain: return !cell.contains(filter.text, Qt::CaseInsensitive);
    }
    return false;
}

// Visits the text in column of each of records, a chunk at a time.
template <typename Visit>
void visitTexts(const MemoryTable& table, int column, const std::vector<std::uint32_t>& records,
                BuildProgress& progress, Visit visit) {
    for (std::size_t first = 0; first < records.size(); first += kChunkRecords) {
        if (progress.cancelled) throw Cancelled();
        const std::size_t count = std::min(kChunkRecords, records.size() - first);
        forEachColumnText(table, column, std::span(records).subspan(first, count),
                          [&](std::size_t at, const QString& text) { visit(first + at, text); });
        progress.done += static_cast<std::int64_t>(count);
    }
}

// Keeps the candidates whose text in column passes keep, in their order.
template <typename Keep>
void keepWhere(const MemoryTable& table, int column, std::vector<std::uint32_t>& candidates, BuildProgress& progress,
               Keep keep) {
    std::vector<bool> kept(candidates.size(), false);
    visitTexts(table, column, candidates, progress,
               [&](std::size_t at, const QString& text) { kept[at] = keep(text); });
    std::size_t count = 0;
    for (std::size_t at = 0; at < candidates.size(); ++at) {
        if (kept[at]) candidates[count++] = candidates[at];
    }
    candidates.resize(count);
}

// Orders two records by one column's values as stored: numbers as numbers, text by its bytes,
// an empty cell first.
class CellOrder {
public:
    CellOrder(const MemoryTable& table, int column)
        : reader_(table, column), storage_(table.fields(column).storage()) {}

    int compare(std::uint32_t a, std::uint32_t b) const {
        if (storage_ == MemoryStorage::RecordNumber) return three(a, b);
        const bool nullA = reader_.isNull(a);
        const bool nullB = reader_.isNull(b);
        if (nullA || nullB) return three(!nullA, !nullB);
        switch (storage_) {
            case MemoryStorage::Int32:
            case MemoryStorage::Int64: return three(reader_.largeInt(a), reader_.largeInt(b));
            case MemoryStorage::Float64: return three(reader_.number(a), reader_.number(b));
            case MemoryStorage::DateTime: return three(reader_.dateTime(a), reader_.dateTime(b));
            case MemoryStorage::Boolean: return three(reader_.boolean(a), reader_.boolean(b));
            case MemoryStorage::Text:
            case MemoryStorage::Blob: {
                const int order = reader_.text(a).compare(reader_.text(b));
                return order < 0 ? -1 : order > 0 ? 1 : 0;
            }
            case MemoryStorage::RecordNumber: break;
        }
        return 0;
    }

private:
    template <typename T>
    static int three(T a, T b) {
        return a < b ? -1 : b < a ? 1 : 0;
    }
    ColumnReader reader_;
    MemoryStorage storage_;
};

}  // namespace

std::unique_ptr<RowLayout> RowLayout::build(const MemoryTable& table, const RowRequest& request,
                                            BuildProgress& progress) {
    auto layout = std::make_unique<RowLayout>();
    const std::size_t records = table.active() ? table.recordCount() : 0;
    // Each pass over the records counts once; the sort counts as a few.
    const std::size_t passes = request.filters.size() + request.textColumns.size() * (request.text.isEmpty() ? 0 : 1) +
                               request.groupColumns.size() * 4 + (request.sortKeys.empty() ? 0 : kSortPasses) + 1;
    progress.total = static_cast<std::int64_t>(std::max<std::size_t>(records * passes, 1));
    try {
        layout->order_.resize(records);
        std::iota(layout->order_.begin(), layout->order_.end(), std::uint32_t{0});
        for (const ColumnFilter& filter : request.filters) {
            if (filter.column <= 0 || filter.column >= table.fieldCount() || filter.empty()) continue;
            if (filter.condition.active() &&
                !ValueMatcher(table, filter.column, filter.condition).keepMatching(layout->order_, progress)) {
                throw Cancelled();
            }
            if (filter.values.isEmpty() && filter.text.isEmpty()) continue;
            keepWhere(table, filter.column, layout->order_, progress,
                      [&](const QString& text) { return matches(text, filter); });
        }
        if (!request.text.isEmpty() &&
            !keepRecordsHolding(table, request.textColumns, request.text, layout->order_, progress)) {
            throw Cancelled();
        }
        layout->order_.shrink_to_fit();
        for (int column : request.groupColumns) {
            if (column > 0 && column < table.fieldCount()) layout->groupColumns_.push_back(column);
        }
        const bool sorted = !request.sortKeys.empty();
        if (sorted && !sortRecords(table, layout->order_, effectiveSortKeys(request, layout->groupColumns_),
                                   request.collation, progress)) {
            return nullptr;
        }
        layout->groupRecords(table, progress, sorted);
    } catch (const Cancelled&) {
        return nullptr;
    }
    layout->layOutRows();
    progress.done = progress.total.load();
    return layout;
}

// Sorting the record numbers by the group columns puts each group's records side by side;
// the records of a group keep their table order.
void RowLayout::groupRecords(const MemoryTable& table, BuildProgress& progress, bool sorted) {
    if (groupColumns_.empty()) return;
    if (sorted) {
        topGroups_ = splitGroups(table, 0, static_cast<std::uint32_t>(order_.size()), 0).second;
        return;
    }
    std::vector<CellOrder> orders;
    for (int column : groupColumns_) orders.emplace_back(table, column);
    std::uint32_t comparisons = 0;
    // The sort's share of the progress (four passes a column) spread over the comparisons a
    // sort of this many records takes, about n log2 n.
    const double expected = static_cast<double>(order_.size()) * std::max<int>(std::bit_width(order_.size()), 1);
    const auto sortStep = static_cast<std::int64_t>(static_cast<double>(order_.size() * groupColumns_.size() * 4) *
                                                    kComparisonsPerCheck / std::max(expected, 1.0));
    std::sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) {
        if (++comparisons == kComparisonsPerCheck) {
            comparisons = 0;
            if (progress.cancelled) throw Cancelled();
            progress.done += sortStep;
        }
        for (const CellOrder& order : orders) {
            if (const int c = order.compare(a, b); c != 0) return c < 0;
        }
        return a < b;
    });
    topGroups_ = splitGroups(table, 0, static_cast<std::uint32_t>(order_.size()), 0).second;
}

std::pair<std::uint32_t, std::uint32_t> RowLayout::splitGroups(const MemoryTable& table, std::uint32_t begin,
                                                               std::uint32_t end, std::uint32_t level) {
    const auto first = static_cast<std::uint32_t>(groups_.size());
    const CellOrder order(table, groupColumns_[level]);
    for (std::uint32_t start = begin; start < end;) {
        std::uint32_t stop = start + 1;
        while (stop < end && order.compare(order_[start], order_[stop]) == 0) ++stop;
        Group group;
        group.begin = start;
        group.end = stop;
        group.level = level;
        groups_.push_back(group);
        start = stop;
    }
    const auto count = static_cast<std::uint32_t>(groups_.size()) - first;
    if (level + 1 < groupColumns_.size()) {
        for (std::uint32_t g = first; g < first + count; ++g) {
            const auto [children, childCount] = splitGroups(table, groups_[g].begin, groups_[g].end, level + 1);
            groups_[g].firstChild = children;
            groups_[g].childCount = childCount;
        }
    }
    return {first, count};
}

void RowLayout::layOutRows() {
    segments_.clear();
    if (!grouped()) {
        rows_ = static_cast<int>(order_.size());
        return;
    }
    rows_ = 0;
    for (std::uint32_t group = 0; group < topGroups_; ++group) layOutGroup(group);
}

void RowLayout::layOutGroup(std::uint32_t group) {
    const Group& g = groups_[group];
    segments_.push_back({static_cast<std::uint32_t>(rows_), group, 0, 0});
    ++rows_;
    if (!g.expanded) return;
    if (g.childCount > 0) {
        for (std::uint32_t child = g.firstChild; child < g.firstChild + g.childCount; ++child) layOutGroup(child);
        return;
    }
    segments_.push_back({static_cast<std::uint32_t>(rows_), group, g.begin, g.end - g.begin});
    rows_ += static_cast<int>(g.end - g.begin);
}

RowLayout::Row RowLayout::rowAt(int row) const {
    Row at;
    if (row < 0 || row >= rows_) return at;
    if (!grouped()) {
        at.record = order_[static_cast<std::size_t>(row)];
        return at;
    }
    const auto segment = std::prev(std::upper_bound(segments_.begin(), segments_.end(), static_cast<std::uint32_t>(row),
                                                    [](std::uint32_t r, const Segment& s) { return r < s.row; }));
    at.group = segment->group;
    if (segment->records == 0) {
        at.isGroup = true;
        at.record = order_.empty() ? 0 : order_[groups_[segment->group].begin];
        return at;
    }
    at.record = order_[segment->first + (static_cast<std::uint32_t>(row) - segment->row)];
    return at;
}

std::vector<int> RowLayout::groupRows(std::size_t limit) const {
    std::vector<int> rows;
    for (const Segment& segment : segments_) {
        if (segment.records != 0) continue;
        if (rows.size() == limit) return {};
        rows.push_back(static_cast<int>(segment.row));
    }
    return rows;
}

int RowLayout::rowOfGroup(std::uint32_t group) const {
    for (const Segment& segment : segments_) {
        if (segment.records == 0 && segment.group == group) return static_cast<int>(segment.row);
    }
    return -1;
}

int RowLayout::rowsUnder(std::uint32_t group) const {
    const Group& g = groups_[group];
    if (g.childCount == 0) return static_cast<int>(g.end - g.begin);
    int rows = 0;
    for (std::uint32_t child = g.firstChild; child < g.firstChild + g.childCount; ++child) {
        rows += 1 + (groups_[child].expanded ? rowsUnder(child) : 0);
    }
    return rows;
}

void RowLayout::setExpanded(std::uint32_t group, bool expanded) {
    if (group >= groups_.size() || groups_[group].expanded == expanded) return;
    groups_[group].expanded = expanded;
    layOutRows();
}

void RowLayout::setAllExpanded(bool expanded) {
    for (Group& group : groups_) group.expanded = expanded;
    layOutRows();
}

}  // namespace korvane::viewer
