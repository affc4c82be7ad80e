#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "loading/memory_table.h"
#include "loading/table_reader.h"
#include "python/problem_list.h"
#include "python/python_values.h"
#include "python/read_request.h"
#include "python/table_facts.h"

namespace korvane {

// A table opened for Python: its header read once, its code page settled once (chosen,
// detected or its own), and a fresh reader for every pass over its records, so that passes
// may overlap. The problems of every pass are kept in problems().
class PythonTable {
public:
    // Reads the header (the GIL released); throws what the reader raises.
    PythonTable(std::string path, const TableRequest& request);

    const std::string& path() const { return path_; }
    const TableSchema& schema() const { return schema_; }
    const CodePageFacts& codePage() const { return codePage_; }
    const std::vector<PythonColumn>& columns() const { return columns_; }
    const std::vector<FieldFacts>& fields() const { return fields_; }
    ProblemList& problems() { return problems_; }

    // The records a whole pass gives, counted once (the GIL released).
    std::size_t recordCount();

    // A reader at the table's first record (or of the part-th of partCount stretches of it),
    // handing over batchRecords records a batch (0: all in one). Call with the GIL released.
    std::unique_ptr<TableReader> openReader(std::size_t batchRecords, std::size_t part = 0,
                                            std::size_t partCount = 1);

    void close() { closed_ = true; }
    bool closed() const { return closed_; }
    // Throws RequestError once the table is closed.
    void requireOpen() const;

private:
    std::string path_;
    CodecKind source_ = CodecKind::None;
    bool deleted_ = false;
    CodePageFacts codePage_;
    TableSchema schema_;
    std::vector<PythonColumn> columns_;
    std::vector<FieldFacts> fields_;
    // Counted by whichever thread asks first; others wait for its count.
    std::mutex countMutex_;
    std::optional<std::size_t> recordCount_;
    ProblemList problems_;
    bool closed_ = false;
};

// One pass over a table's records, a batch at a time.
class TablePass {
public:
    TablePass(std::shared_ptr<PythonTable> table, std::size_t batchRecords, std::size_t part = 0,
              std::size_t partCount = 1);

    // Reads the next batch with the GIL released; false once the table has no more records.
    bool next();
    const MemoryTable& batch() const { return batch_; }
    // The number (from 0) of the batch's first record among those of the pass.
    std::size_t firstRecord() const { return firstRecord_; }
    PythonTable& table() { return *table_; }

private:
    std::shared_ptr<PythonTable> table_;
    std::unique_ptr<TableReader> reader_;
    MemoryTable batch_;
    std::size_t firstRecord_ = 0;
    std::size_t handedOver_ = 0;
    bool ended_ = false;
};

// Which form the columns of a batch take in NumPy.
enum class ArrayForm {
    Batch,   // times as timedelta64[ms], text and bytes null as None
    Pandas,  // times as datetime.time objects, text null as textNull
};

// The batch's columns, each a pair of NumPy arrays (values, null mask). Integers int64, reals
// and fixed-point numbers float64, logicals bool, dates and date-times datetime64[ms], text
// str and bytes bytes objects. Needs the GIL.
pybind11::list batchArrays(TablePass& pass, ArrayForm form, pybind11::handle textNull);

// The whole table's columns as batchArrays gives a batch's, or with partCount above 1 those of
// its part-th stretch alone. The whole table is read as `readers` stretches at once, each on a
// thread of its own with the GIL released. Needs the GIL.
pybind11::list wholeTableArrays(const std::shared_ptr<PythonTable>& table, std::size_t part, std::size_t partCount,
                                std::size_t readers, ArrayForm form, pybind11::handle textNull);

// The batch's records as tuples of Python values. Needs the GIL.
pybind11::list batchRecords(TablePass& pass);

}  // namespace korvane
