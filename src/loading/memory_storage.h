#pragma once

#include <cstdint>

namespace korvane {

// How a field keeps its cells.
enum class TMemStorage : std::uint8_t {
    recordNumber,  // RecId: computed from the position, never stored
    int32,         // ftSmallint, ftInteger, ftWord, ftAutoInc
    int64,         // ftLargeint
    float64,       // ftFloat, ftCurrency, ftBCD
    boolean,       // ftBoolean
    dateTime,      // ftDate, ftTime, ftDateTime, ftTimeStamp
    text,          // ftString, ftFixedChar, ftWideString, ftGuid: at most Size bytes
    blob,          // ftBlob, ftMemo, ftGraphic and the other blob classes: any length
};

}  // namespace korvane
