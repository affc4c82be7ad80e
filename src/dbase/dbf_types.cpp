#include "dbase/dbf_types.h"

#include "dbase/dbf_errors.h"
#include "dbase/dbf_messages.h"

namespace korvane {

EAbort::EAbort() : Exception(dbf_messages::OperationAborted, "EAbort") {}
EInvalidCast::EInvalidCast() : Exception(dbf_messages::InvalidCast, "EInvalidCast") {}

const char* indexOptionName(TIndexOption option) {
    return dbf_messages::IndexOptionNames[option <= ixNonMaintained ? option : ixPrimary];
}

std::string indexOptionsText(TIndexOptions options) {
    std::string text;
    for (int i = ixPrimary; i <= ixNonMaintained; ++i) {
        const auto option = static_cast<TIndexOption>(i);
        if (!options.contains(option)) continue;
        if (!text.empty()) text += dbf_messages::IndexOptionSeparator;
        text += indexOptionName(option);
    }
    return text;
}

const char* tableVersionName(TableVersion version) {
    return dbf_messages::TableVersionNames[version <= verDBase7 ? version : verNone];
}

}  // namespace korvane
