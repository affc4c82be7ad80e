#pragma once

// What the loader tests share: an observer that records the progress, and memory-table values
// shown as text.

#include <cstdint>
#include <string>
#include <vector>

#include "loading/load_request.h"
#include "loading/memory_table.h"

namespace korvane::test {

// A load observer that records the positions and asks to stop after a number of polls.
class RecordingObserver : public TLoadObserver {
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

// One memory-table value shown as text ("<null>" for null), to compare whole records.
inline std::string shown(const TMemoryTable& table, std::size_t record, int field) {
    if (table.isNull(record, field)) return "<null>";
    std::string out;
    table.appendAsString(out, record, field);
    return out;
}

inline std::vector<std::string> shownRecord(const TMemoryTable& table, std::size_t record) {
    std::vector<std::string> values;
    for (int f = 1; f < table.FieldCount(); ++f) values.push_back(shown(table, record, f));
    return values;
}

}  // namespace korvane::test
