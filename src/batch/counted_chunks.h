#pragma once

#include <atomic>
#include <cstdint>

#include "export/record_chunks.h"
#include "loading/memory_table.h"

namespace korvane {

// A table's chunks as the export reads them, counting the records its load proper hands
// over: the records a chunked conversion exported.
class CountedChunks : public RecordChunks {
public:
    explicit CountedChunks(const RecordChunks& chunks) : chunks_(chunks) {}

    const MemoryTable& firstRecords() const override { return chunks_.firstRecords(); }
    std::size_t recordCount() const override { return chunks_.recordCount(); }
    void surveyChunks(const SurveyVisitor& visit, const MeasuredFields& measured) const override {
        chunks_.surveyChunks(visit, measured);
    }
    void loadChunks(const ChunkVisitor& visit) const override {
        chunks_.loadChunks([&](const MemoryTable& chunk, std::size_t firstOrdinal) {
            visit(chunk, firstOrdinal);
            records_ += chunk.recordCount();
        });
    }

    std::uint64_t records() const { return records_.load(); }

private:
    const RecordChunks& chunks_;
    mutable std::atomic<std::uint64_t> records_{0};
};

}  // namespace korvane
