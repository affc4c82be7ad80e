#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

#include "export/column_reader.h"

namespace korvane {
class MemoryTable;
}

namespace korvane::viewer {

struct BuildProgress;

// How a column's values compare: numbers and dates by value, everything else by its text.
enum class ColumnKind { Text, Number, Date };
ColumnKind columnKindOf(const MemoryTable& table, int column);

// A comparison of a column's values with one or two typed in: "> 100", "between 2020-01-01
// and 2020-12-31", or whether a cell is blank.
enum class ValueTest { None, Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual, Between, Blank, NotBlank };

struct ValueCondition {
    ValueTest test = ValueTest::None;
    QString first;
    QString second;  // the upper bound of Between
    bool active() const { return test != ValueTest::None; }
    // How many values test compares with: 0 for Blank, 2 for Between.
    static int operandsOf(ValueTest test);
};

// A typed-in value as a column of kind holds it: a number in the grid's decimal separator (or
// a point), a date in the grid's date order with an optional time. Nothing when it does not read.
std::optional<double> readOperand(ColumnKind kind, const QString& text);
// Whether condition can be tested on a column of kind; when not, problem says why.
bool conditionReadable(ColumnKind kind, const ValueCondition& condition, QString* problem);

// Tests one column's records against a condition. Text columns compare their texts without
// regard to case; a date typed without a time stands for its whole day.
class ValueMatcher {
public:
    // condition must be readable for the column's kind; one that is not keeps no record.
    ValueMatcher(const MemoryTable& table, int column, const ValueCondition& condition);

    bool matches(std::size_t record) const;
    // Keeps the records that match, in their order; false when progress was cancelled.
    bool keepMatching(std::vector<std::uint32_t>& records, BuildProgress& progress) const;

private:
    bool blank(std::size_t record) const;
    double valueOf(std::size_t record) const;
    int compareText(std::size_t record, const QString& operand) const;

    const MemoryTable& table_;
    int column_;
    ColumnReader reader_;
    ColumnKind kind_;
    ValueCondition condition_;
    double first_ = 0;
    double second_ = 0;
    bool readable_ = false;
    bool wholeDays_ = false;
};

}  // namespace korvane::viewer
