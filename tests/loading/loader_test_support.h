#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/process_context.h"
#include "support/scoped_globals.h"
#include "loading/load_request.h"
#include "loading/memory_table.h"
#include "paradox/paradox_table_builder.h"

namespace korvane::testing {

// An exception log of the test's own: a TGlobals over a temporary folder, installed for the
// test's life; entries() gives "class\t(name) message" of each line written so far.
class CapturedLog {
public:
    CapturedLog() : globals_(dir_.path()) {}
    std::vector<std::string> entries() const {
        std::ifstream in(globals_.get().ExceptionLog, std::ios::binary);
        std::vector<std::string> lines;
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const auto tab = line.find('\t');
            if (tab != std::string::npos) lines.push_back(line.substr(tab + 1));
        }
        return lines;
    }

private:
    TempDir dir_;
    mutable ScopedGlobals globals_;
};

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

// A request for loading tablePath into table, as the tests run it.
inline TLoadRequest loadRequest(TableKind kind, std::string tablePath, TMemoryTable& table,
                                std::int32_t recordTotal = 0, TextConversion conversion = {},
                                std::string blobPath = {}) {
    TLoadRequest request;
    request.kind = kind;
    request.tablePath = std::move(tablePath);
    request.blobPath = std::move(blobPath);
    request.conversion = conversion;
    request.recordTotal = recordTotal;
    request.memTable = &table;
    return request;
}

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

}  // namespace korvane::testing
