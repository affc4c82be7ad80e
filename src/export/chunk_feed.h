#pragma once

#include <functional>

#include "export/table_writer.h"

namespace korvane {

// The records of a table as a cell table reads them: batch after batch, once, in order.
class ChunkFeed {
public:
    using BatchVisitor = std::function<void(const RecordBatch& batch)>;

    virtual ~ChunkFeed() = default;
    // Visits every batch; the batch is valid during the call only.
    virtual void forEachBatch(const BatchVisitor& visit) const = 0;
};

}  // namespace korvane
