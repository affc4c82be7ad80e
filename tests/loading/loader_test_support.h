#pragma once

// What the loader tests share: an observer that records the progress, a load request as the
// tests build it, and memory-table values shown as text.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "loading/load_request.h"
#include "loading/memory_table.h"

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

// A request for loading tablePath into table, as the tests run it.
inline LoadRequest loadRequest(TableKind kind, std::string tablePath, MemoryTable& table,
                               std::int32_t recordTotal = 0, TextConversion conversion = {},
                               std::string blobPath = {}) {
    LoadRequest request;
    request.kind = kind;
    request.tablePath = std::move(tablePath);
    request.blobPath = std::move(blobPath);
    request.conversion = conversion;
    request.recordTotal = recordTotal;
    request.memTable = &table;
    return request;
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

}  // namespace korvane::test
