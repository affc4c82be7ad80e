#include "python/python_table.h"

#include <pybind11/numpy.h>

#include <cmath>
#include <cstring>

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
        const CellImage image = records.picture(column, record);
        if (!image.bytes.empty()) return pythonBytes(image.bytes);
    }
    const auto bytes = records.bytes(column, record);
    return pythonBytes({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

std::vector<PythonColumn> pythonColumnsOf(const TableSchema& schema, const RecordColumns& records) {
    std::vector<PythonColumn> columns;
    const auto& recordColumns = records.columns();
    for (std::size_t c = 0; c < recordColumns.size() && c < schema.fields.size(); ++c) {
        const FieldSchema& field = schema.fields[c];
        const PythonKind kind = pythonKindOf(recordColumns[c].kind, field, schema.kind);
        columns.push_back({field.name, kind, kind == PythonKind::Decimal ? fixedPointDecimals(field, schema.kind) : 0});
    }
    return columns;
}

// A NumPy array of count cells of type T, with its cells to write.
template <typename T>
py::array_t<T> newArray(std::size_t count, T*& cells) {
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
        Py_XDECREF(cells_[index]);
        cells_[index] = value.release().ptr();
    }
    void put(std::size_t index, py::handle value) { put(index, py::reinterpret_borrow<py::object>(value)); }
    py::array array() { return array_; }

private:
    py::array array_;
    PyObject** cells_;
};

class ArrayBuilder {
public:
    ArrayBuilder(TablePass& pass, const RecordColumns& records, ArrayForm form, py::handle textNull)
        : pass_(pass), records_(records), form_(form), textNull_(textNull), count_(pass.batch().recordCount()) {}

    py::tuple column(std::size_t c) {
        const RecordColumn& column = records_.columns()[c];
        const PythonColumn& python = pass_.table().columns()[c];
        bool* nulls = nullptr;
        py::array_t<bool> mask = newArray(count_, nulls);
        // As the data exports: a blank number is no value either.
        for (std::size_t r = 0; r < count_; ++r) nulls[r] = records_.isNull(column, r);
        return py::make_tuple(values(column, python, nulls), mask);
    }

private:
    py::object values(const RecordColumn& column, const PythonColumn& python, const bool* nulls) {
        const ColumnReader& reader = column.reader;
        switch (python.kind) {
            case PythonKind::Integer: {
                std::int64_t* cells = nullptr;
                py::array_t<std::int64_t> array = newArray(count_, cells);
                for (std::size_t r = 0; r < count_; ++r) cells[r] = nulls[r] ? 0 : reader.largeInt(r);
                return array;
            }
            case PythonKind::Real:
            case PythonKind::Decimal: {
                double* cells = nullptr;
                py::array_t<double> array = newArray(count_, cells);
                for (std::size_t r = 0; r < count_; ++r) cells[r] = nulls[r] ? std::nan("") : reader.number(r);
                return array;
            }
            case PythonKind::Boolean: {
                bool* cells = nullptr;
                py::array_t<bool> array = newArray(count_, cells);
                for (std::size_t r = 0; r < count_; ++r) cells[r] = !nulls[r] && reader.boolean(r);
                return array;
            }
            case PythonKind::Time:
                if (form_ == ArrayForm::Pandas) return objects(column, python, nulls);
                [[fallthrough]];
            case PythonKind::Date:
            case PythonKind::DateTime: {
                std::int64_t* cells = nullptr;
                py::array_t<std::int64_t> array = newArray(count_, cells);
                for (std::size_t r = 0; r < count_; ++r)
                    cells[r] = nulls[r] ? kNotATime : unixMilliseconds(reader.dateTime(r), python.kind);
                return array.attr("view")(python.kind == PythonKind::Time ? "timedelta64[ms]" : "datetime64[ms]");
            }
            case PythonKind::Text:
            case PythonKind::Bytes: return objects(column, python, nulls);
        }
        return py::none();
    }

    py::object objects(const RecordColumn& column, const PythonColumn& python, const bool* nulls) {
        ObjectArray array(count_);
        const py::handle null = python.kind == PythonKind::Text && form_ == ArrayForm::Pandas ? textNull_ : py::none();
        for (std::size_t r = 0; r < count_; ++r) {
            if (nulls[r]) {
                array.put(r, null);
            } else if (python.kind == PythonKind::Text) {
                array.put(r, pythonText(column.reader.text(r)));
            } else if (python.kind == PythonKind::Bytes) {
                array.put(r, blobBytes(records_, column, r));
            } else {
                array.put(r, pythonDateTime(column.reader.dateTime(r), python.kind, python, pass_.firstRecord() + r + 1,
                                            pass_.table().problems()));
            }
        }
        return array.array();
    }

    // NumPy's NaT: the smallest 64-bit integer.
    static constexpr std::int64_t kNotATime = std::numeric_limits<std::int64_t>::min();

    TablePass& pass_;
    const RecordColumns& records_;
    ArrayForm form_;
    py::handle textNull_;
    std::size_t count_;
};

py::object recordValue(TablePass& pass, const RecordColumns& records, std::size_t c, std::size_t r) {
    const RecordColumn& column = records.columns()[c];
    if (records.isNull(column, r)) return py::none();
    const PythonColumn& python = pass.table().columns()[c];
    const ColumnReader& reader = column.reader;
    switch (python.kind) {
        case PythonKind::Integer: return py::int_(reader.largeInt(r));
        case PythonKind::Real: return py::float_(reader.number(r));
        case PythonKind::Decimal: return pythonDecimal(reader.number(r), python.decimals);
        case PythonKind::Boolean: return py::bool_(reader.boolean(r));
        case PythonKind::Date:
        case PythonKind::Time:
        case PythonKind::DateTime:
            return pythonDateTime(reader.dateTime(r), python.kind, python, pass.firstRecord() + r + 1,
                                  pass.table().problems());
        case PythonKind::Text: return pythonText(reader.text(r));
        case PythonKind::Bytes: return blobBytes(records, column, r);
    }
    return py::none();
}

}  // namespace

PythonTable::PythonTable(std::string path, const TableRequest& request) : path_(std::move(path)), deleted_(request.deleted) {
    if (tableKindOf(path_)) source_ = requestedSourceCodec(path_, request.text, codePage_);
    const std::unique_ptr<TableReader> reader = openReader(1);
    schema_ = reader->schema();
    codePage_.used = usedCodePage(codePage_, schema_.statedCodePage);
    MemoryTable batch;
    reader->prepareBatch(batch);
    const GridView view(batch);
    const RecordColumns records(view);
    columns_ = pythonColumnsOf(schema_, records);
    for (std::size_t c = 0; c < columns_.size(); ++c)
        fields_.push_back(fieldFactsOf(schema_.fields[c], schema_.kind, records.columns()[c].kind));
}

std::size_t PythonTable::recordCount() {
    if (!recordCount_) {
        const std::unique_ptr<TableReader> reader = openReader(1);
        recordCount_ = reader->countRecords();
    }
    return *recordCount_;
}

std::unique_ptr<TableReader> PythonTable::openReader(std::size_t batchRecords, std::size_t part, std::size_t partCount) {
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
    table_->requireOpen();
    {
        const py::gil_scoped_release unlocked;
        reader_ = table_->openReader(batchRecords, part, partCount);
    }
    reader_->prepareBatch(batch_);
}

bool TablePass::next() {
    if (ended_) return false;
    table_->requireOpen();
    firstRecord_ = handedOver_;
    bool more = false;
    {
        const py::gil_scoped_release unlocked;
        try {
            more = reader_->next(batch_);
        } catch (...) {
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
    const GridView view(pass.batch());
    const RecordColumns records(view);
    ArrayBuilder builder(pass, records, form, textNull);
    py::list columns;
    for (std::size_t c = 0; c < records.columns().size(); ++c) columns.append(builder.column(c));
    return columns;
}

py::list batchRecords(TablePass& pass) {
    const GridView view(pass.batch());
    const RecordColumns records(view);
    const std::size_t count = pass.batch().recordCount();
    const std::size_t width = records.columns().size();
    py::list tuples(static_cast<py::ssize_t>(count));
    for (std::size_t r = 0; r < count; ++r) {
        py::tuple record(static_cast<py::ssize_t>(width));
        for (std::size_t c = 0; c < width; ++c)
            PyTuple_SET_ITEM(record.ptr(), static_cast<py::ssize_t>(c), recordValue(pass, records, c, r).release().ptr());
        PyList_SET_ITEM(tuples.ptr(), static_cast<py::ssize_t>(r), record.release().ptr());
    }
    return tuples;
}

}  // namespace korvane
