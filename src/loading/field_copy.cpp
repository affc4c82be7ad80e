/*
 * Stores a load's blob values, tells which field types the codecs convert, and posts the last
 * record when a load ends.
 */
#include "loading/field_copy.h"

#include <algorithm>

#include "common/field_type.h"
#include "common/graphic_kind.h"
#include "loading/loading_messages.h"
#include "loading/memory_table.h"

namespace korvane {

void loadBlobContents(MemoryTable& table, int d, std::span<const std::uint8_t> contents) {
    table.loadBlob(d, contents);
    // A record counts once it is posted, so this holds for the first one alone; the dropped count
    // keeps later chunks out.
    if (table.recordCount() == 0 && table.droppedRecordCount() == 0) {
        const GraphicKind kind = graphicKindOf(contents);
        if (kind != GraphicKind::None) table.fields(d).tag = static_cast<std::intptr_t>(kind);
    }
}

bool isConvertedTextType(FieldType dataType) {
    return dataType == FieldType::String || dataType == FieldType::Memo || dataType == FieldType::WideString;
}

// A destructor must not throw: a failing post() is logged like any other load error.
PostPendingRecordOnExit::~PostPendingRecordOnExit() {
    try {
        // Without an append still open there is nothing to store.
        if (table_.state() == DataSetState::Insert) table_.post();
    } catch (...) {
        errors_.reportCurrent(ExceptionSender::of(loading_messages::kMemoryTableSender));
    }
}

}  // namespace korvane
