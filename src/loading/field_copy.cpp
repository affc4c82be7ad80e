#include "loading/field_copy.h"

#include "common/field_type.h"
#include "common/graphic_kind.h"
#include "loading/loading_messages.h"
#include "loading/memory_table.h"

namespace korvane {

void loadBlobContents(TMemoryTable& table, int d, std::span<const std::uint8_t> contents) {
    table.loadBlob(d, contents);
    if (table.RecordCount() == 0) {
        const TGraphicKind kind = GraphicKindOf(contents);
        if (kind != TGraphicKind::None) table.Fields(d).Tag = static_cast<std::intptr_t>(kind);
    }
}

bool isConvertedTextType(int dataType) {
    return dataType == ftString || dataType == ftMemo || dataType == ftWideString;
}

// A destructor must not throw: a failing Post is logged like any other load error.
PostPendingRecordOnExit::~PostPendingRecordOnExit() {
    try {
        if (table_.State() == TDataSetState::dsInsert) table_.Post();
    } catch (...) {
        errors_.reportCurrent(ExceptionSender::of(loading_messages::kMemoryTableSender));
    }
}

}  // namespace korvane
