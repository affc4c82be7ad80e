/*
 * Writes a psql script that creates each table and fills it by COPY inside one transaction. A
 * section takes its column names and types from the view when constructed; begin, write for each
 * batch and finish then follow in that order, as they append to the one file the script owns.
 * Numeric types are settled only after the last record, so begin leaves spare room behind the
 * CREATE TABLE and finish goes back to overwrite it. The script is committed after its last
 * section.
 */
#include "export/pgsql_script.h"

#include "common/exception.h"
#include "export/export_messages.h"
#include "export/output_file.h"
#include "export/pgsql_rows.h"
#include "export/record_columns.h"
#include "export/sql_names.h"

namespace korvane {
namespace {

// psql goes on after a failed statement unless told otherwise; the transaction would then
// refuse every later one, and the run would still end as if it had loaded.
constexpr std::string_view kOpening =
    "\\set ON_ERROR_STOP on\n"
    "SET client_encoding = 'UTF8';\n"
    "SET standard_conforming_strings = on;\n"
    "BEGIN;\n";
// A script cut off before this line loads nothing: the server rolls back a transaction still open
// when psql leaves.
constexpr std::string_view kClosing = "COMMIT;\n";
// A text value cannot be taken for this marker, as its backslashes are doubled.
constexpr std::string_view kEndOfRecords = "\\.\n";
// The longest numeric type a column may be widened to.
constexpr std::size_t kWidestNumeric = std::string_view("numeric(1000,1000)").size();
// Lines are handed to the file in pieces of about this size.
constexpr std::size_t kLinesPiece = 1 << 16;

}  // namespace

PgsqlScript::PgsqlScript(const std::string& target, const PgsqlScriptSettings& settings)
    : settings_(settings), out_(std::make_unique<OutputFile>(target)) {
    out_->write(kOpening);
    if (!settings_.schema.empty()) out_->write("CREATE SCHEMA IF NOT EXISTS " + quoteSqlIdentifier(settings_.schema) + ";\n");
}

PgsqlScript::~PgsqlScript() = default;

std::string PgsqlScript::qualifiedName(const std::string& tableName) const {
    const std::string table = quoteSqlIdentifier(tableName);
    return settings_.schema.empty() ? table : quoteSqlIdentifier(settings_.schema) + "." + table;
}

void PgsqlScript::commit() {
    out_->write(kClosing);
    out_->close();
}

PgsqlTableSection::PgsqlTableSection(PgsqlScript& script, const std::string& tableName, const GridView& view,
                                     const ExportWarning& warn)
    : script_(script), table_(script.qualifiedName(tableName)), tableName_(tableName), warn_(warn),
      columns_(std::make_unique<RecordColumns>(view)) {
    SqlNameSet names(SqlDialect::Postgres, SqlNameSet::Kind::Columns);
    // PostgreSQL refuses a column named like one of its own, such as ctid, so those names are
    // reserved first.
    for (const std::string_view system : kPgsqlSystemColumns) names.reserve(system);
    std::vector<PgsqlColumnType> types;
    const FieldDefList& defs = view.table.fieldDefs();
    for (const RecordColumn& column : columns_->columns()) {
        const std::string fallback = "column" + std::to_string(columnNames_.size() + 1);
        columnNames_.push_back(quoteSqlIdentifier(names.take(column.caption, fallback)));
        // Memory field i + 1 is the table's field i.
        const std::size_t def = static_cast<std::size_t>(column.field - 1);
        // Memory field 3 takes defs[2]. For field 0 the subtraction wraps def to a huge index, and
        // null is passed; a real column then becomes double precision.
        types.push_back(pgsqlColumnType(column, column.field > 0 && def < defs.size() ? &defs[def] : nullptr));
    }
    // rows_ keeps a reference to *columns_, so columns_ is made first and, being declared earlier,
    // is destroyed later.
    rows_ = std::make_unique<PgsqlRows>(*columns_, std::move(types));
}

PgsqlTableSection::~PgsqlTableSection() = default;

std::string PgsqlTableSection::definition(const std::vector<PgsqlColumnType>& types) const {
    std::string create = "CREATE TABLE " + table_ + " (";
    for (std::size_t i = 0; i < types.size(); ++i) {
        create += i == 0 ? "\n    " : ",\n    ";
        create += columnNames_[i] + " " + pgsqlTypeName(types[i]);
    }
    create += types.empty() ? ");" : "\n);";
    return create;
}

void PgsqlTableSection::begin() {
    OutputFile& out = script_.out();
    if (script_.settings().dropTables) out.write("DROP TABLE IF EXISTS " + table_ + ";\n");
    const std::vector<PgsqlColumnType> types = rows_->types();
    const std::string create = definition(types);
    // Taken after the DROP is written, so that finish overwrites the CREATE alone.
    definitionAt_ = out.position();
    definitionRoom_ = create.size();
    // Each numeric column gets room to grow to the longest type name: numeric(10,2) has 13
    // characters and the longest 18, so 5 are spare.
    for (const PgsqlColumnType& type : types)
        if (type.type == PgsqlType::Numeric) definitionRoom_ += kWidestNumeric - pgsqlTypeName(type).size();
    out.write(create);
    out.put(definitionRoom_ - create.size(), ' ');
    out.put('\n');
    std::string copy = "COPY " + table_;
    if (!columnNames_.empty()) {
        copy += " (";
        for (std::size_t i = 0; i < columnNames_.size(); ++i) copy += (i > 0 ? ", " : "") + columnNames_[i];
        copy += ")";
    }
    copy += " FROM stdin;\n";
    out.write(copy);
    // Set last: abandon writes the end marker only where a COPY is open.
    begun_ = true;
}

void PgsqlTableSection::write(const RecordBatch& batch) {
    rows_->startBatch(batch.table);
    columns_->visitRecords(batch, [&](std::size_t record) {
        rows_->appendRecord(lines_, record);
        // Tested after a whole record, so a piece ends at a line end and may exceed the size by
        // part of a record.
        if (lines_.size() >= kLinesPiece) flushLines();
    });
    flushLines();
}

void PgsqlTableSection::flushLines() {
    script_.out().write(lines_);
    lines_.clear();
}

void PgsqlTableSection::finish() {
    OutputFile& out = script_.out();
    out.write(kEndOfRecords);
    ended_ = true;
    std::string create = definition(rows_->types());
    if (create.size() > definitionRoom_)
        throw WriteError(export_messages::writeFailed(out.fileName(), export_messages::kPgsqlDefinitionOutgrown));
    // Padded to the exact length of the room, it leaves nothing of the first definition and stops
    // short of the COPY.
    create.append(definitionRoom_ - create.size(), ' ');
    out.overwrite(definitionAt_, create);
    warnOfProblems();
}

void PgsqlTableSection::abandon() {
    if (!begun_ || ended_) return;
    ended_ = true;
    // Records not yet written go with the table; those written end at a line end, so the marker
    // gets a line of its own.
    lines_.clear();
    OutputFile& out = script_.out();
    out.write(kEndOfRecords);
    out.write("DROP TABLE " + table_ + ";\n");
}

void PgsqlTableSection::warnOfProblems() const {
    if (!warn_) return;
    const PgsqlValueProblems& problems = rows_->problems();
    const char* table = tableName_.c_str();
    if (problems.nulCharacters) warn_(format(export_messages::kPgsqlNulCharacters, table, problems.nulCharacters));
    if (problems.malformedText) warn_(format(export_messages::kPgsqlMalformedText, table, problems.malformedText));
    if (problems.datesOutOfRange)
        warn_(format(export_messages::kPgsqlDatesOutOfRange, table, problems.datesOutOfRange));
    if (problems.infiniteNumbers)
        warn_(format(export_messages::kPgsqlInfiniteNumbers, table, problems.infiniteNumbers));
}

}  // namespace korvane
