#pragma once

#include <cstddef>
#include <functional>

#include "loading/measured_fields.h"

namespace korvane {

class MemoryTable;

// A table whose records are read into a memory table a chunk at a time instead of all at
// once, so an export of any size holds one chunk. Every pass reads the table from its start.
class RecordChunks {
public:
    // A chunk of records and how many records of the table came before it; the memory table
    // is valid during the call only.
    using ChunkVisitor = std::function<void(const MemoryTable& chunk, std::size_t firstOrdinal)>;
    // A chunk of a survey pass, which may read parts of the table at once: the visitor may be
    // called from several threads at the same time, for chunks in any order.
    using SurveyVisitor = std::function<void(const MemoryTable& chunk)>;

    virtual ~RecordChunks() = default;

    // The table's fields and its first records (at least as many as columns are fitted to,
    // when the table has them), held while the source lives.
    virtual const MemoryTable& firstRecords() const = 0;
    // The records the load proper gives, counted without loading them; shows and reports nothing.
    virtual std::size_t recordCount() const = 0;
    // A pass that only measures: it shows no progress and reports no errors. measured tells
    // what the visitor still needs of each field, which it may narrow as the pass goes on;
    // chunks leave empty what it no longer needs.
    virtual void surveyChunks(const SurveyVisitor& visit, const MeasuredFields& measured) const = 0;
    // The load proper, which shows its progress and reports its errors; an export reads its
    // records through it once.
    virtual void loadChunks(const ChunkVisitor& visit) const = 0;
};

}  // namespace korvane
