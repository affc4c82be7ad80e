#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "common/byte_order.h"
#include "common/system_formats.h"

namespace korvane {

// The longest text a field's value can give, read off the record's bytes without a call per
// field: for a text field the length DbfTable::storedTextLength gives, for a number field
// integerTextBound or generalTextBound of DbfTable::storedDigits. A pass that only measures
// asks it of every record, so it is found from the field's end eight blanks at a time.
struct DbfTextBound {
    enum class Kind : std::uint8_t { None, Text, Integer, General };
    Kind kind = Kind::None;
    std::int32_t offset = 0;  // in the record
    std::int32_t size = 0;    // bytes the field takes, all inside the record

    // The most any record's bound can be; none where a record may give no bound at all.
    std::optional<std::size_t> widest() const {
        const auto bytes = static_cast<std::size_t>(size);
        switch (kind) {
            case Kind::Text: return bytes;
            case Kind::Integer: return bytes > 0 ? bytes : 1;
            case Kind::None:
            case Kind::General: break;
        }
        return std::nullopt;
    }
};

namespace dbf_text_bound {

// The length of bytes without the blanks at their end.
inline std::size_t trimmedLength(const char* bytes, std::size_t size) {
    constexpr std::uint64_t kEightBlanks = 0x2020202020202020ull;
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes);
    while (size >= 8 && bytes::le64(p + size - 8) == kEightBlanks) size -= 8;
    while (size > 0 && bytes[size - 1] == ' ') --size;
    return size;
}

// The field's bytes in the record, blanks cut off their end (and, for numbers, their start).
inline std::string_view storedPart(const DbfTextBound& bound, const std::uint8_t* record) {
    const char* bytes = reinterpret_cast<const char*>(record + bound.offset);
    std::size_t size = trimmedLength(bytes, static_cast<std::size_t>(bound.size));
    if (bound.kind != DbfTextBound::Kind::Text)
        while (size > 0 && *bytes == ' ') ++bytes, --size;
    return {bytes, size};
}

// What generalTextBound gives, inline: the survey asks it of a number in every record.
inline std::optional<std::size_t> generalBound(std::string_view decimal) {
    constexpr std::size_t kExactDigits = 15;
    const char* p = decimal.data();
    const char* const end = p + decimal.size();
    const auto skipDigits = [&] {
        while (p != end && static_cast<unsigned char>(*p - '0') < 10) ++p;
    };
    if (p != end && (*p == '+' || *p == '-')) ++p;
    const char* const wholeStart = p;
    skipDigits();
    const auto wholeDigits = static_cast<std::size_t>(p - wholeStart);
    std::size_t digits = wholeDigits;
    if (p != end && *p == '.') {
        const char* const fractionStart = ++p;
        skipDigits();
        digits += static_cast<std::size_t>(p - fractionStart);
    }
    if (p != end || digits > kExactDigits) return std::nullopt;
    if (digits == 0) return 1;
    return decimal.size() + (wholeDigits == 0 ? 1 : 0);
}

// The bound of the record's value; none when its bytes do not tell.
inline std::optional<std::size_t> boundOf(const DbfTextBound& bound, const std::uint8_t* record) {
    const std::string_view part = storedPart(bound, record);
    switch (bound.kind) {
        case DbfTextBound::Kind::Text: {
            const void* nul = std::memchr(part.data(), '\0', part.size());
            return nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - part.data()) : part.size();
        }
        case DbfTextBound::Kind::Integer: return integerTextBound(part);
        case DbfTextBound::Kind::General: return generalBound(part);
        case DbfTextBound::Kind::None: break;
    }
    return std::nullopt;
}

// Whether the record's value cannot give a longer text than longest (boundOf(...) <= longest).
inline bool givesNoLonger(const DbfTextBound& bound, const std::uint8_t* record, std::size_t longest) {
    if (bound.kind == DbfTextBound::Kind::Text) {
        // A text no longer than longest with its blanks cut is no longer up to a NUL either.
        const char* bytes = reinterpret_cast<const char*>(record + bound.offset);
        const std::size_t trimmed = trimmedLength(bytes, static_cast<std::size_t>(bound.size));
        if (trimmed <= longest) return true;
        return std::memchr(bytes, '\0', longest + 1) != nullptr;
    }
    const std::optional<std::size_t> found = boundOf(bound, record);
    return found && *found <= longest;
}

}  // namespace dbf_text_bound
}  // namespace korvane
