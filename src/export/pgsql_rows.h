#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "export/pgsql_types.h"
#include "export/record_columns.h"

namespace korvane {

// What PostgreSQL could not take as the table held it, counted for the export's warnings.
struct PgsqlValueProblems {
    std::size_t nulCharacters = 0;      // left out of the inside of texts: PostgreSQL text holds none
    std::size_t malformedText = 0;      // texts whose malformed UTF-8 bytes were read as characters of their own
    std::size_t datesOutOfRange = 0;    // dates outside the years 1 to 9999, written as no value
    std::size_t infiniteNumbers = 0;    // infinities in a numeric column, written as no value
};

// Appends text as a value of a COPY line in text format: backslash, tab, line feed and
// carriage return escaped, NUL characters left out (those that end it, a memo block's
// padding, without a count), malformed UTF-8 bytes read as the
// characters of their numbers (both counted in problems). scratch holds a mended text.
void appendCopyText(std::string& line, std::string_view text, PgsqlValueProblems& problems, std::string& scratch);

// The records of an export as the lines of a COPY in text format: one line per record, the
// columns' values with a tab between them and \N for no value; backslash, tab, line feed
// and carriage return escaped in text; integers in decimal, logicals t and f, ISO 8601 dates,
// times and timestamps, bytea as \x and its hex digits (a picture's own bytes, as its files
// beside the other exports hold them). A double precision value is the shortest text that
// reads back to the same double. A numeric value is the shortest fixed-point text that does
// so: the digits the table's field held, as long as its double holds them (15 significant
// digits always, usually 17); a column whose values need more digits before or after the
// point than it declares is widened to hold them (see types()).
class PgsqlRows {
public:
    PgsqlRows(const RecordColumns& records, std::vector<PgsqlColumnType> types);

    // The records appended next are those of a batch read from table (its records 0 ..
    // recordCount() - 1; a record past them has no values).
    void startBatch(const MemoryTable& table);
    // Appends the record's line, line feed included.
    void appendRecord(std::string& line, std::size_t record);

    // The declared types, widened where the values written so far asked for it.
    std::vector<PgsqlColumnType> types() const;
    const PgsqlValueProblems& problems() const { return problems_; }

private:
    struct NumericDigits {
        int integer = 0;  // the most digits before the point met
        int scale = 0;    // the most digits after it
    };

    static constexpr std::size_t kNoGroup = static_cast<std::size_t>(-1);

    // Which of the 64 records from record & ~63 on each column holds a value of.
    void takeValueBits(std::size_t record);
    void appendValue(std::string& line, std::size_t column, std::size_t record);
    void appendNumeric(std::string& line, std::size_t column, double value);
    void appendDate(std::string& line, ValueKind kind, DateTime value);
    void appendBytes(std::string& line, std::string_view bytes);

    const RecordColumns& records_;
    std::vector<PgsqlColumnType> types_;
    std::vector<NumericDigits> digits_;
    PgsqlValueProblems problems_;
    std::string mended_;
    std::size_t stored_ = 0;         // the records of the batch's table
    std::size_t group_ = kNoGroup;   // the records values_ tells of, by record >> 6
    std::vector<std::uint64_t> values_;  // a bit per record of the group, for each column
};

}  // namespace korvane
