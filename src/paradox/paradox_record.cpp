#include "paradox/paradox_record.h"

#include "paradox/paradox_messages.h"
#include "paradox/paradox_table.h"

namespace korvane {

void ParadoxRecord::activate(std::int32_t index, const std::uint8_t* data, std::int32_t size,
                             std::int32_t fieldCount) {
    index_ = index;
    data_ = data;
    size_ = size;
    fieldCount_ = fieldCount;
    defsRevision_ = table_->fieldDefs().revision();
    if (fields_.size() < static_cast<std::size_t>(fieldCount)) {
        fields_.resize(static_cast<std::size_t>(fieldCount));
        fieldActive_.resize(static_cast<std::size_t>(fieldCount), false);
    }
    active_ = true;
}

void ParadoxRecord::release() {
    for (std::size_t i = 0; i < fieldActive_.size(); ++i) {
        if (!fieldActive_[i]) continue;
        fields_[i]->release();
        fieldActive_[i] = false;
    }
    active_ = false;
}

ParadoxFieldDefs& ParadoxRecord::currentDefs() {
    ParadoxFieldDefs& defs = table_->fieldDefs();
    if (defs.revision() != defsRevision_) {
        release();
        activate(index_, data_, size_, defs.count());
    }
    return defs;
}

std::int32_t ParadoxRecord::fieldCount() {
    currentDefs();
    return fieldCount_;
}

ParadoxField& ParadoxRecord::fields(std::int32_t index) {
    ParadoxFieldDefs& defs = currentDefs();
    if (index < 0 || index >= fieldCount_) throw ParadoxError(paradox_messages::fieldIndexOutOfRange(index));
    const auto slot = static_cast<std::size_t>(index);
    if (!fields_[slot]) fields_[slot] = std::make_unique<ParadoxField>(*this);
    if (!fieldActive_[slot]) {
        fields_[slot]->activate(defs.items(index), defs.offsetAt(index));
        fieldActive_[slot] = true;
    }
    return *fields_[slot];
}

}  // namespace korvane
