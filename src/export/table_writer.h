#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "export/export_formats.h"
#include "export/export_settings.h"
#include "export/grid_view.h"
#include "loading/measured_fields.h"

namespace korvane {

class MemoryTable;

// Records handed to a writer: every record of a memory table (a reader's batch), or the ones
// listed (a view's selection). firstOrdinal: how many records the writer was given before.
struct RecordBatch {
    const MemoryTable& table;
    const std::vector<std::size_t>* records = nullptr;  // null: every record, in order
    std::size_t firstOrdinal = 0;

    std::size_t size() const;
    std::size_t recordAt(std::size_t ordinal) const { return records ? (*records)[ordinal] : ordinal; }
};

// What a writer may ask of a table read in batches before its records arrive: formats that
// need the whole table first (a text file's column widths, a workbook's row count) read it
// once more through here.
class TableSurvey {
public:
    using SurveyVisitor = std::function<void(const MemoryTable& chunk)>;

    virtual ~TableSurvey() = default;
    // The records the writer will be given, counted without reading them.
    virtual std::size_t recordCount() const = 0;
    // A pass that only measures: the visitor may be called from several threads at once, for
    // chunks in any order. measured tells what it still needs of each field; it may narrow
    // that as the pass goes on, and chunks leave empty what it no longer needs.
    virtual void surveyChunks(const SurveyVisitor& visit, const MeasuredFields& measured) const = 0;
};

// What a writer is told before the first record.
struct WriteHead {
    // The columns (the visible ones in the view's order), their captions, widths and look.
    const GridView& view;
    // Set for a table read in batches: view is then over its first records. Null: the view's
    // table holds every record the writer will be given (the view's selection, without save-all).
    const TableSurvey* survey = nullptr;

    // The records the writer will be given.
    std::size_t recordCount(bool saveAll) const;
};

// Where and how a writer writes.
struct WriterOptions {
    std::string target;  // the file written, its extension as given
    GridExportSettings settings;
    ExportWarning warn;  // a text cut to fit a cell

    // The name a database format gives its table: the settings' (the source table's title),
    // else the target's title.
    std::string tableName() const;
};

// One export file: begin once, write every batch in order, finish. Nothing reaches the target
// before finish: the file is made beside it and renamed over it when complete, and a writer
// destroyed without finish (an error on the way) leaves the target as it was and removes
// what it made. Errors are raised by the call that meets them (or a later one).
// The head's view (and survey) must outlive the writer's finish.
class TableWriter {
public:
    virtual ~TableWriter() = default;
    virtual void begin(const WriteHead& head) = 0;
    virtual void write(const RecordBatch& batch) = 0;
    virtual void finish() = 0;
};

// The writer of a format, from its row of exportFormats().
std::unique_ptr<TableWriter> makeTableWriter(const ExportFormatInfo& format, WriterOptions options);

// Makes the writer an export is to use instead of its format's own (a table of an archive's).
using TableWriterMaker = std::function<std::unique_ptr<TableWriter>(WriterOptions options)>;

// The batch of a view's records that a grid export writes: all of them, or the selected ones.
RecordBatch viewBatch(const GridView& view, bool saveAll);

}  // namespace korvane
