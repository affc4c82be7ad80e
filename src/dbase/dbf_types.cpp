/*
 * Supplies the texts for two exception types and turns index options and table versions into names
 * for display.
 */
#include "dbase/dbf_types.h"

#include "dbase/dbf_errors.h"
#include "dbase/dbf_messages.h"

namespace korvane {

SilentAbort::SilentAbort() : Exception(dbf_messages::kOperationAborted, "EAbort") {}
InvalidCastError::InvalidCastError() : Exception(dbf_messages::kInvalidCast, "EInvalidCast") {}

const char* indexOptionName(IndexOption option) {
    // A value past NonMaintained, such as 6, takes Primary's name, which keeps the index within
    // the listed options.
    return dbf_messages::kIndexOptionNames[static_cast<int>(option <= IndexOption::NonMaintained ? option : IndexOption::Primary)];
}

std::string indexOptionsText(IndexOptions options) {
    std::string text;
    for (int i = static_cast<int>(IndexOption::Primary); i <= static_cast<int>(IndexOption::NonMaintained); ++i) {
        const auto option = static_cast<IndexOption>(i);
        if (!options.contains(option)) continue;
        // Added only before a second or later name, so an empty set gives an empty string.
        if (!text.empty()) text += dbf_messages::kIndexOptionSeparator;
        text += indexOptionName(option);
    }
    return text;
}

const char* tableVersionName(TableVersion version) {
    return dbf_messages::kTableVersionNames[static_cast<int>(version <= TableVersion::DBase7 ? version : TableVersion::None)];
}

}  // namespace korvane
