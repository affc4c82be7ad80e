#include "paradox/paradox_record.h"

#include "paradox/paradox_messages.h"
#include "paradox/paradox_table.h"

namespace korvane {

void TTabrixRecord::activate(std::int32_t index, const std::uint8_t* data, std::int32_t size,
                             std::int32_t fieldCount) {
    index_ = index;
    data_ = data;
    size_ = size;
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

TTabrixFieldDefs& TTabrixRecord::currentDefs() {
    TTabrixFieldDefs& defs = table_->FieldDefs();
    if (defs.Revision() != defsRevision_) {
        release();
        activate(index_, data_, size_, defs.Count());
    }
    return defs;
}

std::int32_t TTabrixRecord::FieldCount() {
    currentDefs();
    return fieldCount_;
}

TTabrixField& TTabrixRecord::Fields(std::int32_t index) {
    TTabrixFieldDefs& defs = currentDefs();
    if (index < 0 || index >= fieldCount_) throw ETabrixError(paradox_messages::fieldIndexOutOfRange(index));
    const auto slot = static_cast<std::size_t>(index);
    if (!fields_[slot]) fields_[slot] = std::make_unique<TTabrixField>(*this);
    if (!fieldActive_[slot]) {
        fields_[slot]->activate(defs.Items(index), defs.OffsetAt(index));
        fieldActive_[slot] = true;
    }
    return *fields_[slot];
}

}  // namespace korvane
