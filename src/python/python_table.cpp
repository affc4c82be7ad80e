/*
 * Reads tables into Python values, either as NumPy arrays per column or as one tuple per record. A
 * PythonTable holds what stays fixed (schema, columns, code page) and opens a new reader for each
 * count or pass. A TablePass draws batches from one such reader, and batchArrays or batchRecords
 * converts the current batch; wholeTableArrays skips the pass and reads stretches on several
 * threads. Files are read with the GIL released and Python objects are built with it held. Readers
 * report into the table's problem list, so the table must outlive them.
 */
#include "python/python_table.h"

#include <pybind11/numpy.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <thread>

#include "export/grid_view.h"
#include "export/record_columns.h"
#include "python/python_errors.h"
#include "python/python_messages.h"

namespace korvane {
namespace py = pybind11;
namespace {

// A blob's bytes as the SQLite export keeps them: a picture's own bytes (a Paradox graphic
// leader left out), anything else as stored.
py::object blobBytes(const RecordColumns& records, const RecordColumn& column, std::size_t record) {
    if (column.kind == ValueKind::Picture) {
        // A picture without bytes of its own falls through and is given as stored.
        const CellImage image = records.picture(column, record);
        if (!image.bytes.empty()) return pythonBytes(image.bytes);
    }
    const auto bytes = records.bytes(column, record);
    return pythonBytes({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

std::vector<PythonColumn> pythonColumnsOf(const TableSchema& schema, const RecordColumns& records) {
    std::vector<PythonColumn> columns;
    const auto& recordColumns = records.columns();
    // Stops at the shorter list, so a column index valid here is valid for the schema's fields
    // too; the PythonTable constructor relies on that.
    for (std::size_t c = 0; c < recordColumns.size() && c < schema.fields.size(); ++c) {
        const FieldSchema& field = schema.fields[c];
        const PythonKind kind = pythonKindOf(recordColumns[c].kind, field, schema.kind);
        // Decimals matter for the Decimal kind alone; the other kinds carry 0.
        columns.push_back({field.name, kind, kind == PythonKind::Decimal ? fixedPointDecimals(field, schema.kind) : 0});
    }
    return columns;
}

// A NumPy array of count cells of type T, with its cells to write.
template <typename T>
py::array_t<T> newArray(std::size_t count, T*& cells) {
    // The cells are not initialised, so the caller must write every one of them. The pointer is
    // valid only while the array lives.
    py::array_t<T> array(static_cast<py::ssize_t>(count));
    cells = array.mutable_data();
    return array;
}

// A NumPy object array whose cells take over the references put in them.
class ObjectArray {
public:
    explicit ObjectArray(std::size_t count) : array_(py::dtype("O"), std::vector<py::ssize_t>{static_cast<py::ssize_t>(count)}) {
        cells_ = static_cast<PyObject**>(array_.mutable_data());
    }
    void put(std::size_t index, py::object value) {
        // A new object array may hold null cells, which Py_XDECREF accepts. The new value's
        // reference is then handed to the cell without being counted again.
        Py_XDECREF(cells_[index]);
        cells_[index] = value.release().ptr();
    }
    // For values shared by many cells, such as None: borrowing adds a reference, so each cell owns
    // one.
    void put(std::size_t index, py::handle value) { put(index, py::reinterpret_borrow<py::object>(value)); }
    // Another reference to the same array, not a copy.
    py::array array() { return array_; }

private:
    py::array array_;
    PyObject** cells_;
};

// Batches read one after another or at once, seen as one run of records.
class Segments {
public:
    void add(const MemoryTable& batch, std::size_t firstRecord) {
        auto view = std::make_unique<GridView>(batch);
        auto records = std::make_unique<RecordColumns>(*view);
        // The view and its columns sit behind unique pointers so that their addresses hold when
        // parts_ grows, as the columns were built from *view.
        parts_.push_back({std::move(view), std::move(records), firstRecord, batch.recordCount()});
        count_ += batch.recordCount();
    }
    std::size_t count() const { return count_; }

    struct Part {
        std::unique_ptr<GridView> view;
        std::unique_ptr<RecordColumns> records;
        std::size_t firstRecord;  // from 0, among the pass's records
        std::size_t count;
    };
    // Calls visit(records, column, record, at) for every record of column c in order, at
    // counting from 0 over all parts.
    template <typename Visit>
    void forEach(std::size_t c, Visit&& visit) const {
        std::size_t at = 0;
        for (const Part& part : parts_) {
            const RecordColumn& column = part.records->columns()[c];
            // The fifth argument is the record's number within the pass. For a lone batch that
            // begins at record 1000, at starts from 0 but this starts from 1000.
            for (std::size_t r = 0; r < part.count; ++r, ++at) visit(*part.records, column, r, at, part.firstRecord + r);
        }
    }
    const RecordColumns& firstRecords() const { return *parts_.front().records; }
    bool empty() const { return parts_.empty(); }

private:
    std::vector<Part> parts_;
    std::size_t count_ = 0;
};

// Builds one (values, mask) pair per column over all segments. The mask is filled first and then
// steers the values, so a null cell is never read from the table; it gets a filler instead.
class ArrayBuilder {
public:
    ArrayBuilder(PythonTable& table, const Segments& segments, ArrayForm form, py::handle textNull)
        : table_(table), segments_(segments), form_(form), textNull_(textNull), count_(segments.count()) {}

    py::tuple column(std::size_t c) {
        const PythonColumn& python = table_.columns()[c];
        // Points into mask, which stays alive until the tuple is made.
        bool* nulls = nullptr;
        py::array_t<bool> mask = newArray(count_, nulls);
        // As the data exports: a blank number is no value either.
        segments_.forEach(c, [&](const RecordColumns& records, const RecordColumn& column, std::size_t r, std::size_t at,
                                 std::size_t) { nulls[at] = records.isNull(column, r); });
        return py::make_tuple(values(c, python, nulls), mask);
    }

private:
    // Fills one array of a fixed-size type. The filler none goes where the mask is set, so callers
    // must consult the mask to tell a null integer from a true 0.
    template <typename T, typename Read>
    py::object scalars(std::size_t c, const bool* nulls, T none, Read read) {
        T* cells = nullptr;
        py::array_t<T> array = newArray(count_, cells);
        segments_.forEach(c, [&](const RecordColumns&, const RecordColumn& column, std::size_t r, std::size_t at,
                                 std::size_t) { cells[at] = nulls[at] ? none : read(column.reader, r); });
        return array;
    }

    py::object values(std::size_t c, const PythonColumn& python, const bool* nulls) {
        switch (python.kind) {
            case PythonKind::Integer:
                return scalars<std::int64_t>(c, nulls, 0, [](const ColumnReader& reader, std::size_t r) { return reader.largeInt(r); });
            case PythonKind::Real:
            // Arrays carry fixed-point numbers as doubles; exact decimals are given by recordValue
            // only.
            case PythonKind::Decimal:
                return scalars<double>(c, nulls, std::nan(""), [](const ColumnReader& reader, std::size_t r) { return reader.number(r); });
            case PythonKind::Boolean:
                return scalars<bool>(c, nulls, false, [](const ColumnReader& reader, std::size_t r) { return reader.boolean(r); });
            case PythonKind::Time:
                // The pandas form keeps times as Python objects, while the batch form counts
                // milliseconds.
                if (form_ == ArrayForm::Pandas) return objects(c, python, nulls);
                return moments(c, python, nulls, "timedelta64[ms]", 1);
            case PythonKind::Date:
            case PythonKind::DateTime:
                if (form_ == ArrayForm::Batch) return moments(c, python, nulls, "datetime64[ms]", 1);
                return pandasMoments(c, python, nulls);
            case PythonKind::Text:
            case PythonKind::Bytes: return objects(c, python, nulls);
        }
        return py::none();
    }

    // Computes 64-bit integers and then views the same memory as the given dtype, which works
    // without a copy because both are 8 bytes wide. perMillisecond is the number of dtype units in
    // a millisecond, 1 for [ms].
    py::object moments(std::size_t c, const PythonColumn& python, const bool* nulls, const char* dtype,
                       std::int64_t perMillisecond) {
        const py::object array = scalars<std::int64_t>(c, nulls, kNotATime, [&](const ColumnReader& reader, std::size_t r) {
            return unixMilliseconds(reader.dateTime(r), python.kind) * perMillisecond;
        });
        return array.attr("view")(dtype);
    }

    // pandas' datetime64[ns] holds 1677-09-21 to 2262-04-11; a column with a date beyond
    // keeps the date or datetime objects instead.
    py::object pandasMoments(std::size_t c, const PythonColumn& python, const bool* nulls) {
        // 9223372036854775807 / 1000000 - 1 = 9223372036853. Staying strictly inside this on both
        // sides keeps the multiplication from overflowing and from producing the NaT value.
        constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / kNanosecondsPerMillisecond - 1;
        bool fits = true;
        const py::object array = scalars<std::int64_t>(c, nulls, kNotATime, [&](const ColumnReader& reader, std::size_t r) {
            const std::int64_t ms = unixMilliseconds(reader.dateTime(r), python.kind);
            if (ms <= -kLimit || ms >= kLimit) {
                // One misfit decides for the whole column, as an array has one dtype. 1600-01-01
                // is -11676096000000 ms, so a column holding it is built again as objects.
                fits = false;
                return std::int64_t{0};
            }
            return ms * kNanosecondsPerMillisecond;
        });
        if (!fits) return objects(c, python, nulls);
        return array.attr("view")("datetime64[ns]");
    }

    py::object objects(std::size_t c, const PythonColumn& python, const bool* nulls) {
        ObjectArray array(count_);
        // Only text in the pandas form uses the caller's null marker. The handle stays valid after
        // the temporary py::none() is gone because None itself lives on.
        const py::handle null = python.kind == PythonKind::Text && form_ == ArrayForm::Pandas ? textNull_ : py::none();
        segments_.forEach(c, [&](const RecordColumns& records, const RecordColumn& column, std::size_t r, std::size_t at,
                                 std::size_t record) {
            if (nulls[at]) {
                array.put(at, null);
            } else if (python.kind == PythonKind::Text) {
                array.put(at, pythonText(column.reader.text(r)));
            } else if (python.kind == PythonKind::Bytes) {
                array.put(at, blobBytes(records, column, r));
            } else {
                // Problems name records counting from 1, so the index from 0 is raised by one.
                array.put(at, pythonDateTime(column.reader.dateTime(r), python.kind, python, record + 1, table_.problems()));
            }
        });
        return array.array();
    }

    // NumPy's NaT: the smallest 64-bit integer.
    static constexpr std::int64_t kNotATime = std::numeric_limits<std::int64_t>::min();
    static constexpr std::int64_t kNanosecondsPerMillisecond = 1'000'000;

    // The builder borrows the table, the segments and the null marker; arraysOf uses it up before
    // any of them can go.
    PythonTable& table_;
    const Segments& segments_;
    ArrayForm form_;
    py::handle textNull_;
    std::size_t count_;
};

py::list arraysOf(PythonTable& table, const Segments& segments, ArrayForm form, py::handle textNull) {
    ArrayBuilder builder(table, segments, form, textNull);
    py::list columns;
    for (std::size_t c = 0; c < table.columns().size(); ++c) columns.append(builder.column(c));
    return columns;
}

py::object recordValue(TablePass& pass, const RecordColumns& records, std::size_t c, std::size_t r) {
    const RecordColumn& column = records.columns()[c];
    // Tested before any reading, so that a blank number becomes None and not a number.
    if (records.isNull(column, r)) return py::none();
    const PythonColumn& python = pass.table().columns()[c];
    const ColumnReader& reader = column.reader;
    switch (python.kind) {
        case PythonKind::Integer: return py::int_(reader.largeInt(r));
        case PythonKind::Real: return py::float_(reader.number(r));
        // The record form keeps fixed-point values as decimals with the field's number of places,
        // where the arrays give doubles.
        case PythonKind::Decimal: return pythonDecimal(reader.number(r), python.decimals);
        case PythonKind::Boolean: return py::bool_(reader.boolean(r));
        case PythonKind::Date:
        case PythonKind::Time:
        case PythonKind::DateTime:
            // The number within the whole pass: with firstRecord() at 500, row 2 of the batch is
            // reported as record 503.
            return pythonDateTime(reader.dateTime(r), python.kind, python, pass.firstRecord() + r + 1,
                                  pass.table().problems());
        case PythonKind::Text: return pythonText(reader.text(r));
        case PythonKind::Bytes: return blobBytes(records, column, r);
    }
    return py::none();
}

}  // namespace

PythonTable::PythonTable(std::string path, const TableRequest& request) : path_(std::move(path)), deleted_(request.deleted) {
    // Must come before openReader, which passes source_ on to the reader. The facts gathered in
    // codePage_ are completed below, once the header's stated code page is known.
    if (tableKindOf(path_)) source_ = requestedSourceCodec(path_, request.text, codePage_);
    const std::unique_ptr<TableReader> reader = openReader(1);
    schema_ = reader->schema();
    codePage_.used = usedCodePage(codePage_, schema_.statedCodePage);
    // A prepared batch without records is enough to learn the kind of each column, so no record is
    // read here.
    MemoryTable batch;
    reader->prepareBatch(batch);
    const GridView view(batch);
    const RecordColumns records(view);
    columns_ = pythonColumnsOf(schema_, records);
    for (std::size_t c = 0; c < columns_.size(); ++c)
        fields_.push_back(fieldFactsOf(schema_.fields[c], schema_.kind, records.columns()[c].kind));
}

// Counts once and remembers the result. The lock makes a second caller wait for the first count
// instead of starting its own; when counting throws, nothing is stored and the next call tries
// again.
std::size_t PythonTable::recordCount() {
    const std::lock_guard lock(countMutex_);
    if (!recordCount_) {
        const std::unique_ptr<TableReader> reader = openReader(1);
        recordCount_ = reader->countRecords();
    }
    return *recordCount_;
}

std::unique_ptr<TableReader> PythonTable::openReader(std::size_t batchRecords, std::size_t part, std::size_t partCount) {
    // The reader gets the address of problems_, so it may not outlive this table. ProblemList
    // locks itself, which lets several readers report at once.
    ReadOptions options = pythonReadOptions(source_, deleted_, batchRecords, &problems_);
    options.part = part;
    options.partCount = partCount;
    return openTable(path_, options);
}

void PythonTable::requireOpen() const {
    if (closed_) throw RequestError(python_messages::kClosedTable);
}

TablePass::TablePass(std::shared_ptr<PythonTable> table, std::size_t batchRecords, std::size_t part,
                     std::size_t partCount)
    : table_(std::move(table)) {
    // Checked before the file is opened and while the GIL is held.
    table_->requireOpen();
    {
        const py::gil_scoped_release unlocked;
        reader_ = table_->openReader(batchRecords, part, partCount);
    }
    reader_->prepareBatch(batch_);
}

bool TablePass::next() {
    // Stands before the open check, so a finished pass goes on answering false even when the table
    // has been closed since.
    if (ended_) return false;
    table_->requireOpen();
    // Batches of 1000, 1000 and 200 records begin at 0, 1000 and 2000; handedOver_ moves on only
    // after a successful read.
    firstRecord_ = handedOver_;
    bool more = false;
    {
        const py::gil_scoped_release unlocked;
        try {
            more = reader_->next(batch_);
        } catch (...) {
            // A failed read ends the pass: the error is raised once, and later calls return false
            // without touching the reader.
            ended_ = true;
            throw;
        }
    }
    if (!more) {
        ended_ = true;
        return false;
    }
    handedOver_ += batch_.recordCount();
    return true;
}

py::list batchArrays(TablePass& pass, ArrayForm form, py::handle textNull) {
    Segments segments;
    segments.add(pass.batch(), pass.firstRecord());
    return arraysOf(pass.table(), segments, form, textNull);
}

py::list wholeTableArrays(const std::shared_ptr<PythonTable>& table, std::size_t part, std::size_t partCount,
                          std::size_t readers, ArrayForm form, py::handle textNull) {
    table->requireOpen();
    // A stretch of the table file per reader, each read whole on a thread of its own.
    const std::size_t stretches = partCount > 1 ? 1 : std::max<std::size_t>(readers, 1);
    std::vector<std::unique_ptr<MemoryTable>> batches(stretches);
    {
        const py::gil_scoped_release unlocked;
        // One slot per stretch, sized beforehand like batches, so the threads write without a
        // lock. An exception that left a thread's function would end the process, so each is
        // stored here and raised later.
        std::vector<std::exception_ptr> failures(stretches);
        auto readStretch = [&](std::size_t s) {
            try {
                const std::unique_ptr<TableReader> reader =
                    partCount > 1 ? table->openReader(0, part, partCount) : table->openReader(0, s, stretches);
                batches[s] = std::make_unique<MemoryTable>();
                reader->prepareBatch(*batches[s]);
                // The batch size of 0 asks for the whole stretch, so a single call is enough. An
                // empty stretch leaves a batch without records.
                reader->next(*batches[s]);
            } catch (...) {
                failures[s] = std::current_exception();
            }
        };
        {
            // The calling thread reads stretch 0 itself, so 4 stretches start 3 threads. The
            // jthreads join when this block ends, and only then may failures and batches be looked
            // at.
            std::vector<std::jthread> threads;
            for (std::size_t s = 1; s < stretches; ++s) threads.emplace_back(readStretch, s);
            readStretch(0);
        }
        // When several stretches fail, the lowest numbered one is raised.
        for (const std::exception_ptr& failure : failures)
            if (failure) std::rethrow_exception(failure);
    }
    Segments segments;
    // Running start of each stretch: batches of 300, 250 and 280 records begin at 0, 300 and 550,
    // which keeps the records in file order.
    std::size_t first = 0;
    for (const auto& batch : batches) {
        segments.add(*batch, first);
        first += batch->recordCount();
    }
    return arraysOf(*table, segments, form, textNull);
}

py::list batchRecords(TablePass& pass) {
    const GridView view(pass.batch());
    const RecordColumns records(view);
    const std::size_t count = pass.batch().recordCount();
    const std::size_t width = records.columns().size();
    py::list tuples(static_cast<py::ssize_t>(count));
    for (std::size_t r = 0; r < count; ++r) {
        // A new tuple's slots are null and must all be set before Python code sees it. The
        // SET_ITEM macros take over the reference they are given, hence release().
        py::tuple record(static_cast<py::ssize_t>(width));
        for (std::size_t c = 0; c < width; ++c)
            PyTuple_SET_ITEM(record.ptr(), static_cast<py::ssize_t>(c), recordValue(pass, records, c, r).release().ptr());
        PyList_SET_ITEM(tuples.ptr(), static_cast<py::ssize_t>(r), record.release().ptr());
    }
    return tuples;
}

}  // namespace korvane
