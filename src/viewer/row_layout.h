#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "viewer/row_sort.h"
#include "viewer/value_condition.h"

namespace korvane {
class MemoryTable;
}

namespace korvane::viewer {

// How a column's filter matches a cell's text (case-insensitive).
enum class TextMatch { Contains, Equals, StartsWith, EndsWith, DoesNotContain };

// A column's filter: the cell's text is one of the ticked values (exactly), when any is
// ticked, matches the text condition, when it has a text, and its value passes the value
// condition, when it has one.
struct ColumnFilter {
    int column = 0;
    QStringList values;
    TextMatch match = TextMatch::Contains;
    QString text;
    ValueCondition condition;
    bool empty() const { return values.isEmpty() && text.isEmpty() && !condition.active(); }
};

// What the grid's rows are: the records one of whose text columns holds text (when text is
// not empty) and that pass every column filter, grouped by the group columns in turn, in
// the order of the sort keys (text by the collation of locale collation; see sortRecords).
// Sorted groups follow the direction of their column's sort key, else they ascend.
struct RowRequest {
    QString text;
    std::vector<int> textColumns;
    std::vector<ColumnFilter> filters;
    std::vector<int> groupColumns;
    std::vector<SortKey> sortKeys;
    std::string collation;
    bool filtering() const { return !text.isEmpty() || !filters.empty(); }
    bool empty() const { return !filtering() && groupColumns.empty() && sortKeys.empty(); }
};

// Told how far a layout's build has come, and asked whether to give up; shared by the
// thread that builds and the one that shows the progress.
struct BuildProgress {
    std::atomic<std::int64_t> done{0};
    std::atomic<std::int64_t> total{1};
    std::atomic<bool> cancelled{false};
};

// The grid's rows when they are not simply the records in order: the records kept by a filter
// and, when grouped, a group row over each run of records with equal values in a group
// column, nested by the group columns' order. Records are kept as 32-bit numbers in one list
// in the order they show; groups are ranges of that list. Collapsed groups (every group starts
// so) show only their group row.
class RowLayout {
public:
    struct Group {
        std::uint32_t begin = 0;  // the group's records: records()[begin .. end)
        std::uint32_t end = 0;
        std::uint32_t firstChild = 0;  // subgroups: groups()[firstChild .. firstChild + childCount)
        std::uint32_t childCount = 0;
        std::uint32_t level = 0;  // index into the group columns
        bool expanded = false;
    };
    // A grid row: a group's row, or a record's.
    struct Row {
        bool isGroup = false;
        std::uint32_t group = 0;
        std::size_t record = 0;
    };

    // Builds the layout request asks for over table, reading it only (another thread may show
    // the grid meanwhile); nullptr when progress was cancelled.
    static std::unique_ptr<RowLayout> build(const MemoryTable& table, const RowRequest& request,
                                            BuildProgress& progress);

    int rowCount() const { return rows_; }
    Row rowAt(int row) const;
    // The rows that are group rows, in order; empty when there are more than limit of them.
    std::vector<int> groupRows(std::size_t limit) const;
    // The row a group shows on; -1 while a collapsed parent hides it.
    int rowOfGroup(std::uint32_t group) const;

    const std::vector<std::uint32_t>& records() const { return order_; }
    const std::vector<Group>& groups() const { return groups_; }
    const std::vector<int>& groupColumns() const { return groupColumns_; }
    bool grouped() const { return !groupColumns_.empty(); }
    // The groups of the first level: groups()[0 .. topGroups()).
    std::uint32_t topGroups() const { return topGroups_; }

    // The rows an expanded group shows under its own row (its records, or its subgroups'
    // rows), whether it is expanded now or not.
    int rowsUnder(std::uint32_t group) const;
    void setExpanded(std::uint32_t group, bool expanded);
    void setAllExpanded(bool expanded);

private:
    // A stretch of rows: a group's row (records == 0) or records()[first .. first + records).
    struct Segment {
        std::uint32_t row = 0;
        std::uint32_t group = 0;
        std::uint32_t first = 0;
        std::uint32_t records = 0;
    };
    // Sorted records are grouped where they stand: the sort put the group columns first.
    void groupRecords(const MemoryTable& table, BuildProgress& progress, bool sorted);
    // Groups the records [begin, end) by the group column of level; returns the first of the
    // sibling groups made and their count.
    std::pair<std::uint32_t, std::uint32_t> splitGroups(const MemoryTable& table, std::uint32_t begin,
                                                        std::uint32_t end, std::uint32_t level);
    void layOutRows();
    void layOutGroup(std::uint32_t group);

    std::vector<std::uint32_t> order_;
    std::vector<Group> groups_;
    std::vector<int> groupColumns_;
    std::uint32_t topGroups_ = 0;
    std::vector<Segment> segments_;
    int rows_ = 0;
};

}  // namespace korvane::viewer
