/*
 * Turns a typed-in comparison into a test on one column and thins a list of record numbers to
 * those that pass. The matcher's constructor settles what does not depend on a record: the
 * column's kind, whether the operands read, their parsed values in ascending order and whether
 * dates compare by whole days. For each record the blank cases are answered first; any other value
 * is reduced to a three-way order against the operands, which passes turns into yes or no. The
 * constructor and the check before it both read operands through readOperand, so they agree on
 * what is readable.
 */
#include "viewer/value_condition.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/exception.h"
#include "common/system_formats.h"
#include "loading/memory_table.h"
#include "viewer/row_layout.h"

namespace korvane::viewer {

namespace {

// Records tested between two looks at whether the build was cancelled.
constexpr std::size_t kCheckEvery = 65536;

// A date's whole part is the day and its fraction the time: 45000.0 is a whole day, 45000.5 is
// not.
bool wholeDay(double value) { return value == std::floor(value); }

template <typename T>
int three(T a, T b) {
    return a < b ? -1 : b < a ? 1 : 0;
}

// order is the value against the first operand, upperOrder against the second, which only Between
// looks at. Both bounds are inclusive: 5 between 3 and 5 gives order 1 and upperOrder 0, and
// passes.
bool passes(ValueTest test, int order, int upperOrder) {
    switch (test) {
        case ValueTest::Equal: return order == 0;
        case ValueTest::NotEqual: return order != 0;
        case ValueTest::Less: return order < 0;
        case ValueTest::LessOrEqual: return order <= 0;
        case ValueTest::Greater: return order > 0;
        case ValueTest::GreaterOrEqual: return order >= 0;
        case ValueTest::Between: return order >= 0 && upperOrder <= 0;
        // The blank tests are answered in matches before this point, so of these only None gets
        // here, and it keeps no record.
        case ValueTest::None:
        case ValueTest::Blank:
        case ValueTest::NotBlank: break;
    }
    return false;
}

}  // namespace

ColumnKind columnKindOf(const MemoryTable& table, int column) {
    // Only columns 1 to fieldCount() - 1 have their storage looked at; column 0 and numbers out of
    // range compare as text.
    if (column <= 0 || column >= table.fieldCount()) return ColumnKind::Text;
    switch (table.fields(column).storage()) {
        case MemoryStorage::Int32:
        case MemoryStorage::Int64:
        case MemoryStorage::Float64: return ColumnKind::Number;
        case MemoryStorage::DateTime: return ColumnKind::Date;
        default: return ColumnKind::Text;
    }
}

int ValueCondition::operandsOf(ValueTest test) {
    switch (test) {
        case ValueTest::None:
        case ValueTest::Blank:
        case ValueTest::NotBlank: return 0;
        case ValueTest::Between: return 2;
        default: return 1;
    }
}

std::optional<double> readOperand(ColumnKind kind, const QString& text) {
    const std::string bytes = text.trimmed().toStdString();
    if (bytes.empty() || kind == ColumnKind::Text) return std::nullopt;
    try {
        if (kind == ColumnKind::Date) return strToDateTime(bytes);
        return strToFloat(bytes);
    } catch (const ConvertError&) {
    }
    // Only numbers get a second reading; a date that failed the first is final.
    if (kind != ColumnKind::Number) return std::nullopt;
    // A point reads as the decimal separator too, whatever the system's is.
    SystemFormats point = SystemFormats::current();
    point.decimalSeparator = '.';
    try {
        return strToFloat(bytes, point);
    } catch (const ConvertError&) {
        return std::nullopt;
    }
}

bool conditionReadable(ColumnKind kind, const ValueCondition& condition, QString* problem) {
    const int operands = ValueCondition::operandsOf(condition.test);
    const QString* values[] = {&condition.first, &condition.second};
    for (int at = 0; at < operands; ++at) {
        const QString& value = *values[at];
        // A text operand only has to be non-empty and is not trimmed, so a single blank counts as
        // a value. The first operand that fails ends the loop, and problem describes that one.
        if (kind == ColumnKind::Text ? !value.isEmpty() : readOperand(kind, value).has_value()) continue;
        if (problem != nullptr) {
            *problem = value.trimmed().isEmpty() ? QStringLiteral("Type a value to compare with.")
                       : kind == ColumnKind::Date
                           ? QStringLiteral("\"%1\" is not a date as the grid shows them.").arg(value)
                           : QStringLiteral("\"%1\" is not a number.").arg(value);
        }
        return false;
    }
    return true;
}

// The table is held by reference and must outlive the matcher; the condition is copied.
ValueMatcher::ValueMatcher(const MemoryTable& table, int column, const ValueCondition& condition)
    : table_(table), column_(column), reader_(table, column), kind_(columnKindOf(table, column)),
      condition_(condition) {
    readable_ = conditionReadable(kind_, condition_, nullptr);
    if (!readable_ || kind_ == ColumnKind::Text) return;
    const int operands = ValueCondition::operandsOf(condition_.test);
    // The optionals can be dereferenced because conditionReadable has just read the same operands
    // with the same kind.
    if (operands > 0) first_ = *readOperand(kind_, condition_.first);
    if (operands > 1) second_ = *readOperand(kind_, condition_.second);
    // Bounds typed in reverse are put in order, so between 10 and 3 tests 3 to 10.
    if (condition_.test == ValueTest::Between && second_ < first_) std::swap(first_, second_);
    // Every operand must lack a time for whole days to apply. Then "<= 2020-12-31" keeps a record
    // of 18:00 that day, since valueOf drops its time; with a time in either bound of Between,
    // both bounds compare to the exact moment.
    wholeDays_ = kind_ == ColumnKind::Date && wholeDay(first_) && (operands < 2 || wholeDay(second_));
}

// A null is blank in any column; a field of Text storage is blank also when it is empty or holds
// nothing but spaces.
bool ValueMatcher::blank(std::size_t record) const {
    if (reader_.isNull(record)) return true;
    return kind_ == ColumnKind::Text && table_.fields(column_).storage() == MemoryStorage::Text &&
           reader_.text(record).find_first_not_of(' ') == std::string_view::npos;
}

double ValueMatcher::valueOf(std::size_t record) const {
    if (kind_ == ColumnKind::Date) {
        const double value = reader_.dateTime(record);
        return wholeDays_ ? std::floor(value) : value;
    }
    return table_.fields(column_).storage() == MemoryStorage::Float64 ? reader_.number(record)
                                                                       : static_cast<double>(reader_.largeInt(record));
}

bool ValueMatcher::matches(std::size_t record) const {
    if (!readable_) return false;
    if (condition_.test == ValueTest::Blank) return blank(record);
    if (condition_.test == ValueTest::NotBlank) return !blank(record);
    // A blank differs from every operand but is neither less nor greater, so only NotEqual keeps
    // it. Equal and NotEqual thus split the records between them with none left over.
    if (blank(record)) return condition_.test == ValueTest::NotEqual;
    if (kind_ == ColumnKind::Text) {
        const int upper = condition_.test == ValueTest::Between ? compareText(record, condition_.second) : 0;
        return passes(condition_.test, compareText(record, condition_.first), upper);
    }
    const double value = valueOf(record);
    // With one operand second_ is still 0; the order against it is computed but passes ignores it.
    return passes(condition_.test, three(value, first_), three(value, second_));
}

int ValueMatcher::compareText(std::size_t record, const QString& operand) const {
    const std::string_view bytes = reader_.text(record);
    const QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    const int order = text.compare(operand, Qt::CaseInsensitive);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// Compacts the list in place. kept never runs ahead of at, so no entry is overwritten before it is
// read: of 4, 7, 9 with 7 failing, 9 moves to the second slot and the list shrinks to two. A
// cancelled run returns before the resize, leaving the list at its old length with its front
// partly overwritten.
bool ValueMatcher::keepMatching(std::vector<std::uint32_t>& records, BuildProgress& progress) const {
    std::size_t kept = 0;
    for (std::size_t at = 0; at < records.size(); ++at) {
        if (at % kCheckEvery == 0) {
            if (progress.cancelled) return false;
            // A block is counted before it is tested. 100,000 records add 65,536 at the start and
            // 34,464 at the second look, so done grows by exactly the list's length.
            progress.done += static_cast<std::int64_t>(std::min(kCheckEvery, records.size() - at));
        }
        if (matches(records[at])) records[kept++] = records[at];
    }
    records.resize(kept);
    return true;
}

}  // namespace korvane::viewer
