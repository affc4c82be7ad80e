#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "common/date_time.h"

namespace korvane {

class TTabrixBlobStream;

// One field of the record being filled in the destination table (the memory table
// implements it); TTabrixField::AssignTo writes one value through it.
class TTabrixFieldDestination {
public:
    virtual ~TTabrixFieldDestination() = default;

    virtual bool isBlob() const = 0;
    // Makes the field empty (null).
    virtual void clear() = 0;
    virtual void setText(std::string_view text) = 0;
    virtual void setInteger(std::int32_t value) = 0;
    virtual void setFloat(double value) = 0;
    virtual void setBoolean(bool value) = 0;
    virtual void setDateTime(TDateTime value) = 0;
    // Replaces the blob contents with these bytes (empty span: empty contents).
    virtual void loadBlob(std::span<const std::uint8_t> contents) = 0;
};

// A picture that loads itself from a graphic field's blob stream; the stream is already
// positioned past the graphic header when there is one.
class TTabrixPictureDestination {
public:
    virtual ~TTabrixPictureDestination() = default;
    virtual void loadFromStream(TTabrixBlobStream& stream) = 0;
};

}  // namespace korvane
