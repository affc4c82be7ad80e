#include "paradox/paradox_field.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include "common/byte_order.h"
#include "common/system_formats.h"
#include "paradox/paradox_layout.h"
#include "paradox/paradox_messages.h"
#include "paradox/paradox_table.h"
#include "paradox/paradox_values.h"

namespace korvane {

// ---- Lifetime ---------------------------------------------------------------------------

void ParadoxField::activate(const ParadoxFieldDef& def, std::int64_t offset) {
    def_ = &def;
    offset_ = offset;
    dataSize_ = def.dataSize();
    recordSize_ = record_->size();
    const bool inside = offset >= 0 && dataSize_ >= 0 && offset + dataSize_ <= recordSize_;
    bytes_ = inside ? record_->data() + offset : nullptr;
}

void ParadoxField::release() {
    if (blob_.capacity() != 0) std::vector<std::uint8_t>().swap(blob_);
    blobLoaded_ = false;
    bytes_ = nullptr;
    ++generation_;
}

ParadoxTable& ParadoxField::table() const { return record_->table(); }

// ---- Raw bytes ----------------------------------------------------------------------------

const std::uint8_t* ParadoxField::span(std::int32_t offset, std::int32_t count) const {
    if (offset < 0 || count < 0 || std::int64_t{offset} + count > dataSize_)
        throw ParadoxError(paradox_messages::outsideFieldBuffer(offset, dataSize_));
    if (bytes_ == nullptr)
        throw ParadoxError(paradox_messages::fieldOutsideRecord(def_->name(), offset_, dataSize_, recordSize_));
    return bytes_ + offset;
}

void ParadoxField::readForward(void* dest, std::int32_t count, std::int32_t offset) const {
    const std::uint8_t* source = span(offset, count);
    if (count > 0) std::memcpy(dest, source, static_cast<std::size_t>(count));
}

void ParadoxField::readReversed(void* dest, std::int32_t count, std::int32_t offset) const {
    const std::uint8_t* source = span(offset, count);
    auto* out = static_cast<std::uint8_t*>(dest);
    for (std::int32_t i = 0; i < count; ++i) out[i] = source[count - 1 - i];
}

bool ParadoxField::allZero(std::int32_t count) const {
    const std::uint8_t* p = span(0, count);
    for (std::int32_t i = 0; i < count; ++i)
        if (p[i] != 0) return false;
    return true;
}

std::string_view ParadoxField::textView() const {
    const std::uint8_t* p = span(0, dataSize_);
    const void* zero = std::memchr(p, 0, static_cast<std::size_t>(dataSize_));
    const auto length = zero ? static_cast<const std::uint8_t*>(zero) - p : dataSize_;
    return {reinterpret_cast<const char*>(p), static_cast<std::size_t>(length)};
}

[[noreturn]] void ParadoxField::failKind(const char* kind) const {
    throw ParadoxError(
        paradox_messages::cannotAccessField(def_->name(), paradoxFieldTypeName(def_->dataType()), kind));
}

// ---- Values -------------------------------------------------------------------------------

bool ParadoxField::isNull() const {
    switch (def_->dataType()) {
        case FieldType::String:
        case FieldType::BCD:
            return dataSize_ == 0 || *span(0, 1) == 0;
        case FieldType::Smallint:
            return allZero(2);
        case FieldType::Integer:
        case FieldType::AutoInc:
        case FieldType::Date:
        case FieldType::Time:
            return allZero(4);
        case FieldType::Float:
        case FieldType::Currency:
        case FieldType::DateTime:
            return allZero(8);
        case FieldType::Boolean:
            return *span(0, 1) == 0;
        case FieldType::Bytes:
            return allZero(dataSize_);
        case FieldType::VarBytes:
        case FieldType::Memo:
        case FieldType::Graphic:
        case FieldType::FmtMemo:
        case FieldType::ParadoxOle:
            return !blobsReadable() || readLeader().length == 0;
        default:
            throw ParadoxError(paradox_messages::unknownFieldType(def_->name()));
    }
}

std::string ParadoxField::asString() {
    if (isNull()) return {};
    switch (def_->dataType()) {
        case FieldType::String:
            return std::string(textView());
        case FieldType::Smallint:
        case FieldType::Integer:
        case FieldType::AutoInc:
            return std::to_string(asInteger());
        case FieldType::Boolean:
            return asBoolean() ? "True" : "False";
        case FieldType::Float:
        case FieldType::Currency:
        case FieldType::BCD:
            return formatFloatGeneral(asFloat());
        case FieldType::Date:
            return formatDate(asDateTime());
        case FieldType::Time:
            return formatTime(asDateTime());
        case FieldType::DateTime:
            return formatDateTime(asDateTime());
        case FieldType::Memo:
        case FieldType::FmtMemo: {
            const std::int32_t size = blobSize();
            const std::uint8_t* data = blobData();
            if (data == nullptr) return {};
            return std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
        }
        default:
            failKind(paradox_messages::kKindString);
    }
}

bool ParadoxField::asBoolean() {
    if (isNull()) return false;
    switch (def_->dataType()) {
        case FieldType::String: {
            const char first = textView().front();
            return first == 'T' || first == 't' || first == 'Y' || first == 'y';
        }
        case FieldType::Boolean:
            return *span(0, 1) == paradox_values::kLogicalTrue;
        default:
            failKind(paradox_messages::kKindBoolean);
    }
}

std::int32_t ParadoxField::asInteger() {
    if (isNull()) return 0;
    switch (def_->dataType()) {
        case FieldType::String:
            return strToInt(textView());
        case FieldType::Smallint:
            return paradox_values::smallintValue(span(0, 2));
        case FieldType::Integer:
        case FieldType::AutoInc:
            return paradox_values::longValue(span(0, 4));
        case FieldType::Float:
        case FieldType::Currency:
        case FieldType::BCD:
            return integerFromFloat(asFloat());
        case FieldType::Date:
        case FieldType::DateTime:
            return integerFromFloat(asDateTime());
        default:
            failKind(paradox_messages::kKindInteger);
    }
}

double ParadoxField::asFloat() {
    if (isNull()) return 0.0;
    switch (def_->dataType()) {
        case FieldType::String:
            return strToFloat(textView());
        case FieldType::Smallint:
        case FieldType::Integer:
        case FieldType::AutoInc:
        case FieldType::Boolean:  // not an integer either: fails with the integer kind
            return asInteger();
        case FieldType::Float:
        case FieldType::Currency:
            return paradox_values::floatValue(span(0, 8));
        case FieldType::BCD:
            return bcdValue();
        case FieldType::Date:
        case FieldType::Time:
        case FieldType::DateTime:
            return asDateTime();
        default:
            failKind(paradox_messages::kKindFloat);
    }
}

DateTime ParadoxField::asDateTime() {
    if (isNull()) return 0.0;
    switch (def_->dataType()) {
        case FieldType::String:
            return strToDateTime(textView());
        case FieldType::Float:
        case FieldType::BCD:
            return asFloat();
        case FieldType::Date:
            return paradox_values::dateValue(span(0, 4));
        case FieldType::Time:
            return timeValue();
        case FieldType::DateTime:
            return paradox_values::timestampValue(span(0, 8));
        default:
            failKind(paradox_messages::kKindDateTime);
    }
}

DateTime ParadoxField::timeValue() const { return paradox_values::timeValue(span(0, 4)); }

double ParadoxField::bcdValue() const {
    const std::string text = paradox_values::bcdText(span(0, paradox_values::kBcdSize));
    double value = 0;
    if (!paradox_values::parseDecimalText(text, value)) throw ParadoxError(paradox_messages::badBcdValue(text));
    return value;
}

std::int32_t ParadoxField::integerFromFloat(double value) const {
    const double whole = std::trunc(value);
    if (!(whole >= std::numeric_limits<std::int32_t>::min() && whole <= std::numeric_limits<std::int32_t>::max()))
        throw ParadoxError(paradox_messages::valueOutOfIntegerRange(def_->name()));
    return static_cast<std::int32_t>(whole);
}

// ---- Copying into the destination table ---------------------------------------------------

void ParadoxField::assignTo(ParadoxFieldDestination& dest) {
    if (isNull()) {
        dest.clear();
        return;
    }
    switch (def_->dataType()) {
        case FieldType::String:
            dest.setText(textView());
            return;
        case FieldType::Smallint:
        case FieldType::Integer:
        case FieldType::AutoInc:
            dest.setInteger(asInteger());
            return;
        case FieldType::Boolean:
            dest.setBoolean(asBoolean());
            return;
        case FieldType::Float:
        case FieldType::Currency:
        case FieldType::BCD:
            dest.setFloat(asFloat());
            return;
        case FieldType::Date:
        case FieldType::Time:
        case FieldType::DateTime:
            dest.setDateTime(asDateTime());
            return;
        case FieldType::Bytes:
        case FieldType::VarBytes:
        case FieldType::Memo:
        case FieldType::Graphic:
        case FieldType::FmtMemo:
        case FieldType::ParadoxOle: {
            if (!dest.isBlob()) throw ParadoxError(paradox_messages::destinationNotBlob());
            const std::int32_t size = blobSize();
            const std::uint8_t* data = blobData();
            if (data == nullptr || size <= 0)
                dest.loadBlob({});
            else
                dest.loadBlob({data, static_cast<std::size_t>(size)});
            return;
        }
        default:
            throw ParadoxError(paradox_messages::unknownFieldType(def_->name()));
    }
}

void ParadoxField::assignTo(std::vector<std::string>& lines) {
    lines.clear();
    const std::string text = asString();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        lines.emplace_back(text, start, end - start);
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
        start = end + 1;
    }
}

void ParadoxField::assignTo(ParadoxPictureDestination& dest) {
    ParadoxBlobStream stream(*this);
    constexpr std::int64_t kGraphicHeaderSize = 8;
    if (stream.size() >= kGraphicHeaderSize) {
        std::uint8_t header[kGraphicHeaderSize];
        stream.read(header, kGraphicHeaderSize);
        const bool graphicHeader = bytes::le16(header) == 1 && bytes::le16(header + 2) == 0x0100 &&
                                   std::int64_t{bytes::le32(header + 4)} == stream.size() - kGraphicHeaderSize;
        if (!graphicHeader) stream.setPosition(0);
    }
    dest.loadFromStream(stream);
}

}  // namespace korvane
