#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "common/date_time.h"

namespace korvane {

class ParadoxBlobStream;

// One field of the record being filled in the destination table (the memory table
// implements it); ParadoxField::assignTo writes one value through it.
class ParadoxFieldDestination {
public:
    virtual ~ParadoxFieldDestination() = default;

    virtual bool isBlob() const = 0;
    // Makes the field empty (null).
    virtual void clear() = 0;
    virtual void setText(std::string_view text) = 0;
    virtual void setInteger(std::int32_t value) = 0;
    virtual void setFloat(double value) = 0;
    virtual void setBoolean(bool value) = 0;
    virtual void setDateTime(DateTime value) = 0;
    // Replaces the blob contents with these bytes (empty span: empty contents).
    virtual void loadBlob(std::span<const std::uint8_t> contents) = 0;
};

// A picture that loads itself from a graphic field's blob stream; the stream is already
// positioned past the graphic header when there is one.
class ParadoxPictureDestination {
public:
    virtual ~ParadoxPictureDestination() = default;
    virtual void loadFromStream(ParadoxBlobStream& stream) = 0;
};

}  // namespace korvane
