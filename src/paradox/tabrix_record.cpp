#include "paradox/tabrix_record.h"

#include "paradox/paradox_messages.h"
#include "paradox/tabrix.h"

namespace korvane {

void TTabrixRecord::activate(std::int32_t index, const std::uint8_t* data, std::int32_t fieldCount) {
    index_ = index;
    data_ = data;
    fieldCount_ = fieldCount;
    defsRevision_ = table_->FieldDefs().Revision();
    if (fields_.size() < static_cast<std::size_t>(fieldCount)) {
        fields_.resize(static_cast<std::size_t>(fieldCount));
        fieldActive_.resize(static_cast<std::size_t>(fieldCount), false);
    }
    active_ = true;
}

void TTabrixRecord::release() {
    for (std::size_t i = 0; i < fieldActive_.size(); ++i) {
        if (!fieldActive_[i]) continue;
        fields_[i]->release();
        fieldActive_[i] = false;
    }
    active_ = false;
}

TTabrixField& TTabrixRecord::Fields(std::int32_t index) {
    TTabrixFieldDefs& defs = table_->FieldDefs();
    // Definitions changed under a live record: its accessors refer to entries that are gone.
    if (defs.Revision() != defsRevision_) {
        release();
        activate(index_, data_, defs.Count());
    }
    if (index < 0 || index >= fieldCount_) throw ETabrixError(paradox_messages::fieldIndexOutOfRange(index));
    const auto slot = static_cast<std::size_t>(index);
    if (!fields_[slot]) fields_[slot] = std::make_unique<TTabrixField>(*this);
    if (!fieldActive_[slot]) {
        const TTabrixFieldDef& def = defs.Items(index);
        fields_[slot]->activate(def, defs.OffsetAt(index));
        fieldActive_[slot] = true;
    }
    return *fields_[slot];
}

}  // namespace korvane
