#pragma once

// What the loader tests share: an observer that records the progress, the read options and
// the whole-table read as the tests run them, and memory-table values shown as text.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/host_codepage.h"
#include "loading/memory_table.h"
#include "loading/read_options.h"
#include "loading/table_reader.h"

namespace korvane::test {

// A load observer that records the positions and asks to stop after a number of polls.
class RecordingObserver : public LoadObserver {
public:
    explicit RecordingObserver(long stopAfterPolls = -1) : stopAfter_(stopAfterPolls) {}
    bool stopRequested() const override {
        ++polls_;
        return stopAfter_ >= 0 && polls_ > stopAfter_;
    }
    void progress(std::int32_t value) override { positions.push_back(value); }
    std::vector<std::int32_t> positions;

private:
    long stopAfter_;
    mutable long polls_ = 0;
};

// The options of a test's read: the host's code pages as the test has set them, the
// conversion given, the whole table in one batch.
inline ReadOptions readOptions(TextConversion conversion = {}, ErrorSink* errors = nullptr) {
    ReadOptions options;
    options.conversion = conversion;
    options.hostPages = hostCodePages();
    options.batchRecords = 0;
    options.errors = errors;
    return options;
}

// Opens the table at path, makes table a batch of its fields and reads every record into it
// (one batch, whatever options.batchRecords says), watched by observer when one is given.
// Returns the reader, which has ended. Throws what opening raises, the table untouched then,
// and what ends the read, the records read before it in the table.
inline std::unique_ptr<TableReader> readWholeTable(const std::string& path, MemoryTable& table,
                                                   ReadOptions options = readOptions(),
                                                   LoadObserver* observer = nullptr) {
    options.batchRecords = 0;
    if (observer) options.observer = observer;
    std::unique_ptr<TableReader> reader = openTable(path, options);
    reader->prepareBatch(table);
    reader->next(table);
    return reader;
}

// One memory-table value shown as text ("<null>" for null), to compare whole records.
inline std::string shown(const MemoryTable& table, std::size_t record, int field) {
    if (table.isNull(record, field)) return "<null>";
    std::string out;
    table.appendAsString(out, record, field);
    return out;
}

inline std::vector<std::string> shownRecord(const MemoryTable& table, std::size_t record) {
    std::vector<std::string> values;
    for (int f = 1; f < table.fieldCount(); ++f) values.push_back(shown(table, record, f));
    return values;
}

using ShownRecords = std::vector<std::vector<std::string>>;

inline ShownRecords shownRecords(const MemoryTable& table) {
    ShownRecords records;
    for (std::size_t r = 0; r < table.recordCount(); ++r) records.push_back(shownRecord(table, r));
    return records;
}

// What each batch of the reader held, read into batch (which it prepares) until next()
// gives no more; batch is left as the last next() left it.
inline std::vector<ShownRecords> shownBatches(TableReader& reader, MemoryTable& batch) {
    reader.prepareBatch(batch);
    std::vector<ShownRecords> batches;
    while (reader.next(batch)) batches.push_back(shownRecords(batch));
    return batches;
}

}  // namespace korvane::test
