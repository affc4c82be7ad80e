#include "paradox/paradox_field.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include "common/byte_order.h"
#include "common/system_formats.h"
#include "paradox/paradox_layout.h"
#include "paradox/paradox_messages.h"
#include "paradox/paradox_values.h"
#include "paradox/paradox_table.h"

namespace korvane {

namespace {
constexpr std::uint8_t kLogicalTrue = 0x81;
constexpr std::int32_t kMillisecondsPerHour = 3600000;
constexpr std::int32_t kMillisecondsPerMinute = 60000;
constexpr std::int32_t kMillisecondsPerSecond = 1000;
}  // namespace

// ---- Lifetime ---------------------------------------------------------------------------

void TTabrixField::activate(const TTabrixFieldDef& def, std::int64_t offset) {
    def_ = &def;
    offset_ = offset;
    dataSize_ = def.DataSize();
    recordSize_ = record_->Size();
    const bool inside = offset >= 0 && dataSize_ >= 0 && offset + dataSize_ <= recordSize_;
    bytes_ = inside ? record_->Data() + offset : nullptr;
}

void TTabrixField::release() {
    if (blob_.capacity() != 0) std::vector<std::uint8_t>().swap(blob_);
    blobLoaded_ = false;
    bytes_ = nullptr;
    ++generation_;
}

TTabrix& TTabrixField::table() const { return record_->Table(); }

// ---- Raw bytes ----------------------------------------------------------------------------

const std::uint8_t* TTabrixField::span(std::int32_t offset, std::int32_t count) const {
    if (offset < 0 || count < 0 || std::int64_t{offset} + count > dataSize_)
        throw ETabrixError(paradox_messages::outsideFieldBuffer(offset, dataSize_));
    if (bytes_ == nullptr)
        throw ETabrixError(paradox_messages::fieldOutsideRecord(def_->Name(), offset_, dataSize_, recordSize_));
    return bytes_ + offset;
}

void TTabrixField::ReadForward(void* dest, std::int32_t count, std::int32_t offset) const {
    const std::uint8_t* source = span(offset, count);
    if (count > 0) std::memcpy(dest, source, static_cast<std::size_t>(count));
}

void TTabrixField::ReadReversed(void* dest, std::int32_t count, std::int32_t offset) const {
    const std::uint8_t* source = span(offset, count);
    auto* out = static_cast<std::uint8_t*>(dest);
    for (std::int32_t i = 0; i < count; ++i) out[i] = source[count - 1 - i];
}

bool TTabrixField::allZero(std::int32_t count) const {
    const std::uint8_t* p = span(0, count);
    for (std::int32_t i = 0; i < count; ++i)
        if (p[i] != 0) return false;
    return true;
}

std::string_view TTabrixField::textView() const {
    const std::uint8_t* p = span(0, dataSize_);
    const void* zero = std::memchr(p, 0, static_cast<std::size_t>(dataSize_));
    const auto length = zero ? static_cast<const std::uint8_t*>(zero) - p : dataSize_;
    return {reinterpret_cast<const char*>(p), static_cast<std::size_t>(length)};
}

[[noreturn]] void TTabrixField::failKind(const char* kind) const {
    throw ETabrixError(
        paradox_messages::cannotAccessField(def_->Name(), tabrixFieldTypeName(def_->DataType()), kind));
}

// ---- Values -------------------------------------------------------------------------------

bool TTabrixField::IsNull() const {
    switch (def_->DataType()) {
        case ftString:
        case ftBCD:
            return dataSize_ == 0 || *span(0, 1) == 0;
        case ftSmallint:
            return allZero(2);
        case ftInteger:
        case ftAutoInc:
        case ftDate:
        case ftTime:
            return allZero(4);
        case ftFloat:
        case ftCurrency:
        case ftDateTime:
            return allZero(8);
        case ftBoolean:
            return *span(0, 1) == 0;
        case ftBytes:
            return allZero(dataSize_);
        case ftVarBytes:
        case ftMemo:
        case ftGraphic:
        case ftFmtMemo:
        case ftParadoxOle:
            return !blobsReadable() || readLeader().length == 0;
        default:
            throw ETabrixError(paradox_messages::unknownFieldType(def_->Name()));
    }
}

std::string TTabrixField::AsString() {
    if (IsNull()) return {};
    switch (def_->DataType()) {
        case ftString:
            return std::string(textView());
        case ftSmallint:
        case ftInteger:
        case ftAutoInc:
            return std::to_string(AsInteger());
        case ftBoolean:
            return AsBoolean() ? "True" : "False";
        case ftFloat:
        case ftCurrency:
        case ftBCD:
            return formatFloatGeneral(AsFloat());
        case ftDate:
            return formatDate(AsDateTime());
        case ftTime:
            return formatTime(AsDateTime());
        case ftDateTime:
            return formatDateTime(AsDateTime());
        case ftMemo:
        case ftFmtMemo: {
            const std::int32_t size = BlobSize();
            const std::uint8_t* data = BlobData();
            if (data == nullptr) return {};
            return std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
        }
        default:
            failKind(paradox_messages::kKindString);
    }
}

bool TTabrixField::AsBoolean() {
    if (IsNull()) return false;
    switch (def_->DataType()) {
        case ftString: {
            const char first = textView().front();
            return first == 'T' || first == 't' || first == 'Y' || first == 'y';
        }
        case ftBoolean:
            return *span(0, 1) == kLogicalTrue;
        default:
            failKind(paradox_messages::kKindBoolean);
    }
}

std::int32_t TTabrixField::AsInteger() {
    if (IsNull()) return 0;
    switch (def_->DataType()) {
        case ftString:
            return strToInt(textView());
        case ftSmallint:
            return paradox_values::smallintValue(span(0, 2));
        case ftInteger:
        case ftAutoInc:
            return paradox_values::longValue(span(0, 4));
        case ftFloat:
        case ftCurrency:
        case ftBCD:
            return integerFromFloat(AsFloat());
        case ftDate:
        case ftDateTime:
            return integerFromFloat(AsDateTime());
        default:
            failKind(paradox_messages::kKindInteger);
    }
}

double TTabrixField::AsFloat() {
    if (IsNull()) return 0.0;
    switch (def_->DataType()) {
        case ftString:
            return strToFloat(textView());
        case ftSmallint:
        case ftInteger:
        case ftAutoInc:
        case ftBoolean:  // not an integer either: fails with the integer kind
            return AsInteger();
        case ftFloat:
        case ftCurrency:
            return paradox_values::floatValue(span(0, 8));
        case ftBCD:
            return bcdValue();
        case ftDate:
        case ftTime:
        case ftDateTime:
            return AsDateTime();
        default:
            failKind(paradox_messages::kKindFloat);
    }
}

TDateTime TTabrixField::AsDateTime() {
    if (IsNull()) return 0.0;
    switch (def_->DataType()) {
        case ftString:
            return strToDateTime(textView());
        case ftFloat:
        case ftBCD:
            return AsFloat();
        case ftDate:
            return static_cast<double>(std::int64_t{paradox_values::longValue(span(0, 4))} -
                                       paradox_values::kDayNumberOfDateTimeZero);
        case ftTime:
            return timeValue();
        case ftDateTime:
            return paradox_values::dateTimeOfTimestamp(paradox_values::timestampMilliseconds(span(0, 8)));
        default:
            failKind(paradox_messages::kKindDateTime);
    }
}

TDateTime TTabrixField::timeValue() const {
    const std::int32_t ms = paradox_values::longValue(span(0, 4));
    // A negative count gives negative parts, which the time encoding rejects like an hour of 24.
    return encodeTime(ms / kMillisecondsPerHour, (ms % kMillisecondsPerHour) / kMillisecondsPerMinute,
                      (ms % kMillisecondsPerMinute) / kMillisecondsPerSecond, ms % kMillisecondsPerSecond);
}

double TTabrixField::bcdValue() const {
    const std::string text = paradox_values::bcdText(span(0, paradox_values::kBcdSize));
    double value = 0;
    if (!paradox_values::parseDecimalText(text, value)) throw ETabrixError(paradox_messages::badBcdValue(text));
    return value;
}

std::int32_t TTabrixField::integerFromFloat(double value) const {
    const double whole = std::trunc(value);
    if (!(whole >= std::numeric_limits<std::int32_t>::min() && whole <= std::numeric_limits<std::int32_t>::max()))
        throw ETabrixError(paradox_messages::valueOutOfIntegerRange(def_->Name()));
    return static_cast<std::int32_t>(whole);
}

// ---- Copying into the destination table ---------------------------------------------------

void TTabrixField::AssignTo(TTabrixFieldDestination& dest) {
    if (IsNull()) {
        dest.clear();
        return;
    }
    switch (def_->DataType()) {
        case ftString:
            dest.setText(textView());
            return;
        case ftSmallint:
        case ftInteger:
        case ftAutoInc:
            dest.setInteger(AsInteger());
            return;
        case ftBoolean:
            dest.setBoolean(AsBoolean());
            return;
        case ftFloat:
        case ftCurrency:
        case ftBCD:
            dest.setFloat(AsFloat());
            return;
        case ftDate:
        case ftTime:
        case ftDateTime:
            dest.setDateTime(AsDateTime());
            return;
        case ftBytes:
        case ftVarBytes:
        case ftMemo:
        case ftGraphic:
        case ftFmtMemo:
        case ftParadoxOle: {
            if (!dest.isBlob()) throw ETabrixError(paradox_messages::destinationNotBlob());
            const std::int32_t size = BlobSize();
            const std::uint8_t* data = BlobData();
            if (data == nullptr || size <= 0)
                dest.loadBlob({});
            else
                dest.loadBlob({data, static_cast<std::size_t>(size)});
            return;
        }
        default:
            throw ETabrixError(paradox_messages::unknownFieldType(def_->Name()));
    }
}

void TTabrixField::AssignTo(std::vector<std::string>& lines) {
    lines.clear();
    const std::string text = AsString();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        lines.emplace_back(text, start, end - start);
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
        start = end + 1;
    }
}

void TTabrixField::AssignTo(TTabrixPictureDestination& dest) {
    TTabrixBlobStream stream(*this);
    constexpr std::int64_t kGraphicHeaderSize = 8;
    if (stream.Size() >= kGraphicHeaderSize) {
        std::uint8_t header[kGraphicHeaderSize];
        stream.Read(header, kGraphicHeaderSize);
        const bool graphicHeader = bytes::le16(header) == 1 && bytes::le16(header + 2) == 0x0100 &&
                                   std::int64_t{bytes::le32(header + 4)} == stream.Size() - kGraphicHeaderSize;
        if (!graphicHeader) stream.SetPosition(0);
    }
    dest.loadFromStream(stream);
}

}  // namespace korvane
