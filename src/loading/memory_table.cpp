#include "loading/memory_table.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "common/ascii.h"
#include "common/system_formats.h"
#include "loading/column_store.h"
#include "loading/loading_messages.h"

namespace korvane {
namespace msg = loading_messages;

namespace {

constexpr double kMillisecondsPerDay = 86400000.0;
// 0001-01-01 and the day after 9999-12-31, as date-time values.
constexpr double kFirstDateTime = -693593.0;
constexpr double kEndDateTime = 2958466.0;
constexpr std::string_view kTrue = "True";
constexpr std::string_view kFalse = "False";

struct IntegerRange {
    std::int64_t low, high;
};

IntegerRange rangeOf(TFieldType type) {
    switch (type) {
        case ftSmallint: return {-32768, 32767};
        case ftWord: return {0, 65535};
        default:
            return {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
    }
}

// A date-time as the framework's date, time and date-time fields keep it: milliseconds
// rounded, a date field without its time, a time field without its date.
bool normalizeDateTime(TFieldType type, double value, double& result) {
    if (!std::isfinite(value) || value < kFirstDateTime || value >= kEndDateTime) return false;
    const auto ms = static_cast<std::int64_t>(std::nearbyint(value * kMillisecondsPerDay));
    const std::int64_t msPerDay = static_cast<std::int64_t>(kMillisecondsPerDay);
    const std::int64_t date = ms / msPerDay;
    const double time = static_cast<double>(std::llabs(ms) % msPerDay) / kMillisecondsPerDay;
    switch (type) {
        case ftDate: result = static_cast<double>(date); break;
        case ftTime: result = time; break;
        default: result = combineDateTime(static_cast<double>(date), time); break;
    }
    return true;
}

// BCD fields hold a currency: ten-thousandths, rounded half to even.
double currencyRounded(double value) {
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e14) return value;
    return std::nearbyint(value * 10000.0) / 10000.0;
}

std::string_view decimalText(char (&buffer)[24], std::int64_t value) {
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return {buffer, static_cast<std::size_t>(end - buffer)};
}

}  // namespace

// ---- field classes ----

bool memStorageOf(TFieldType type, TMemStorage& storage) {
    switch (type) {
        case ftString:
        case ftFixedChar:
        case ftWideString:
        case ftGuid: storage = TMemStorage::text; return true;
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftAutoInc: storage = TMemStorage::int32; return true;
        case ftLargeint: storage = TMemStorage::int64; return true;
        case ftBoolean: storage = TMemStorage::boolean; return true;
        case ftFloat:
        case ftCurrency:
        case ftBCD: storage = TMemStorage::float64; return true;
        case ftDate:
        case ftTime:
        case ftDateTime:
        case ftTimeStamp: storage = TMemStorage::dateTime; return true;
        case ftBytes:
        case ftVarBytes:
        case ftBlob:
        case ftMemo:
        case ftGraphic:
        case ftFmtMemo:
        case ftParadoxOle:
        case ftDBaseOle:
        case ftTypedBinary:
        case ftOraBlob:
        case ftOraClob: storage = TMemStorage::blob; return true;
        default: return false;
    }
}

TFieldType memFieldTypeOf(TFieldType type) {
    switch (type) {
        case ftFixedChar: return ftString;
        case ftOraClob: return ftMemo;
        case ftBytes:
        case ftVarBytes:
        case ftFmtMemo:
        case ftParadoxOle:
        case ftDBaseOle:
        case ftTypedBinary:
        case ftOraBlob: return ftBlob;
        default: return type;
    }
}

TMemField::TMemField(std::string name, TFieldType dataType, int size, int index)
    : name_(std::move(name)), dataType_(dataType), size_(size), index_(index),
      storage_(TMemStorage::recordNumber) {}

TMemField::~TMemField() = default;

// ---- structure and state ----

TMemoryTable::TMemoryTable() {
    fields_.push_back(std::make_unique<TMemField>("RecId", ftInteger, 0, 0));
}

TMemoryTable::~TMemoryTable() = default;

void TMemoryTable::removeTableFields() {
    if (Active()) throw EMemoryTableError(msg::kDataSetOpen);
    fields_.resize(1);
}

TMemField& TMemoryTable::addField(const std::string& name, TFieldType dataType, int size) {
    if (Active()) throw EMemoryTableError(msg::kDataSetOpen);
    TMemStorage storage;
    if (!memStorageOf(dataType, storage)) {
        throw EMemoryTableError(format(msg::kUnknownFieldType, name.c_str()));
    }
    const TFieldType fieldType = memFieldTypeOf(dataType);
    const bool keepsSize = storage == TMemStorage::text || storage == TMemStorage::blob;
    auto field = std::make_unique<TMemField>(name, fieldType, keepsSize ? size : 0, FieldCount());
    field->storage_ = storage;
    field->column_ = std::make_unique<ColumnStore>(storage, field->size_);
    fields_.push_back(std::move(field));
    return *fields_.back();
}

void TMemoryTable::failFieldIndex() { throw EMemoryTableError(msg::kFieldIndexOutOfRange); }

const TMemField* TMemoryTable::FindField(std::string_view name) const {
    for (const auto& field : fields_) {
        if (equalsIgnoringAsciiCase(field->FieldName(), name)) return field.get();
    }
    return nullptr;
}

void TMemoryTable::Open() {
    if (Active()) return;
    state_ = TDataSetState::dsBrowse;
    recordCount_ = 0;
    cursor_ = 0;
}

void TMemoryTable::Close() {
    for (auto& field : fields_) {
        if (field->column_) field->column_->clear();
    }
    state_ = TDataSetState::dsInactive;
    recordCount_ = 0;
    cursor_ = 0;
    pendingTouched_ = false;
}

std::size_t TMemoryTable::memoryUsage() const {
    std::size_t total = 0;
    for (const auto& field : fields_) {
        if (field->column_) total += field->column_->bytes();
    }
    return total;
}

// ---- appending ----

void TMemoryTable::Append() {
    if (!Active()) throw EMemoryTableError(msg::kDataSetClosed);
    if (state_ == TDataSetState::dsInsert) Post();
    for (auto& field : fields_) {
        if (field->column_) field->column_->startRecord(recordCount_);
    }
    state_ = TDataSetState::dsInsert;
    pendingTouched_ = false;
}

void TMemoryTable::Post() {
    requireAppending();
    if (pendingTouched_) ++recordCount_;
    pendingTouched_ = false;
    state_ = TDataSetState::dsBrowse;
}

void TMemoryTable::markModified() {
    requireAppending();
    pendingTouched_ = true;
}

void TMemoryTable::requireAppending() const {
    if (!Active()) throw EMemoryTableError(msg::kDataSetClosed);
    if (state_ != TDataSetState::dsInsert) throw EMemoryTableError(msg::kNotEditing);
}

ColumnStore& TMemoryTable::columnForSet(int field) {
    requireAppending();
    if (field < 0 || field >= FieldCount()) throw EMemoryTableError(msg::kFieldIndexOutOfRange);
    TMemField& f = *fields_[static_cast<std::size_t>(field)];
    if (!f.column_) throw EMemoryTableError(format(msg::kFieldReadOnly, f.FieldName().c_str()));
    return *f.column_;
}

void TMemoryTable::clear(int field) {
    columnForSet(field).setNull(recordCount_);
    pendingTouched_ = true;
}

void TMemoryTable::setText(int field, std::string_view text) {
    ColumnStore& column = columnForSet(field);
    const TMemField& f = Fields(field);
    switch (f.storage()) {
        case TMemStorage::text: {
            // A string field holds the text up to its first NUL, at most Size bytes.
            const std::size_t nul = text.find('\0');
            if (nul != std::string_view::npos) text = text.substr(0, nul);
            if (f.Size() > 0 && text.size() > static_cast<std::size_t>(f.Size())) {
                text = text.substr(0, static_cast<std::size_t>(f.Size()));
            }
            column.putBytes(recordCount_, text);
            break;
        }
        case TMemStorage::blob:
            loadBlob(field, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
            return;
        default:
            if (text.empty()) {
                clear(field);
                return;
            }
            switch (f.storage()) {
                case TMemStorage::int32:
                case TMemStorage::int64: setLargeInt(field, strToInt64(text)); return;
                case TMemStorage::float64: setFloat(field, strToFloat(text)); return;
                case TMemStorage::dateTime: setDateTime(field, strToDateTime(text)); return;
                case TMemStorage::boolean: {
                    // A leading part of "True" or "False", ignoring case, as the field shows them.
                    if (text.size() <= kFalse.size() && equalsIgnoringAsciiCase(text, kFalse.substr(0, text.size()))) {
                        setBoolean(field, false);
                    } else if (text.size() <= kTrue.size() &&
                               equalsIgnoringAsciiCase(text, kTrue.substr(0, text.size()))) {
                        setBoolean(field, true);
                    } else {
                        throw EMemoryTableError(format(msg::kInvalidBoolValue, std::string(text).c_str(),
                                                       f.FieldName().c_str()));
                    }
                    return;
                }
                default: throw EMemoryTableError(format(msg::kFieldReadOnly, f.FieldName().c_str()));
            }
    }
    pendingTouched_ = true;
}

void TMemoryTable::setInteger(int field, std::int32_t value) { setLargeInt(field, value); }

void TMemoryTable::setLargeInt(int field, std::int64_t value) {
    ColumnStore& column = columnForSet(field);
    const TMemField& f = Fields(field);
    switch (f.storage()) {
        case TMemStorage::int32: {
            const IntegerRange range = rangeOf(f.DataType());
            if (value < range.low || value > range.high) {
                throw EMemoryTableError(format(msg::kFieldRangeError, std::to_string(value).c_str(),
                                               f.FieldName().c_str(), std::to_string(range.low).c_str(),
                                               std::to_string(range.high).c_str()));
            }
            column.putInt32(recordCount_, static_cast<std::int32_t>(value));
            break;
        }
        case TMemStorage::int64: column.putInt64(recordCount_, value); break;
        case TMemStorage::float64: setFloat(field, static_cast<double>(value)); return;
        case TMemStorage::boolean: column.putBool(recordCount_, value != 0); break;
        case TMemStorage::dateTime: setDateTime(field, static_cast<double>(value)); return;
        default: {
            char buffer[24];
            setText(field, decimalText(buffer, value));
            return;
        }
    }
    pendingTouched_ = true;
}

void TMemoryTable::setFloat(int field, double value) {
    ColumnStore& column = columnForSet(field);
    const TMemField& f = Fields(field);
    switch (f.storage()) {
        case TMemStorage::int32:
        case TMemStorage::int64: {
            const double rounded = std::nearbyint(value);
            if (!std::isfinite(rounded) || rounded < -9.2e18 || rounded > 9.2e18) {
                throw EMemoryTableError(format(msg::kFieldRangeError, formatFloatGeneral(value).c_str(),
                                               f.FieldName().c_str(), "-9.2E18", "9.2E18"));
            }
            setLargeInt(field, static_cast<std::int64_t>(rounded));
            return;
        }
        case TMemStorage::float64:
            column.putDouble(recordCount_, f.DataType() == ftBCD ? currencyRounded(value) : value);
            break;
        case TMemStorage::boolean: column.putBool(recordCount_, value != 0); break;
        case TMemStorage::dateTime: setDateTime(field, value); return;
        default: setText(field, formatFloatGeneral(value)); return;
    }
    pendingTouched_ = true;
}

void TMemoryTable::setBoolean(int field, bool value) {
    ColumnStore& column = columnForSet(field);
    const TMemField& f = Fields(field);
    switch (f.storage()) {
        case TMemStorage::boolean: column.putBool(recordCount_, value); break;
        case TMemStorage::text:
        case TMemStorage::blob: setText(field, value ? kTrue : kFalse); return;
        default:
            throw EMemoryTableError(format(msg::kInvalidTypeConversion, f.FieldName().c_str()));
    }
    pendingTouched_ = true;
}

void TMemoryTable::setDateTime(int field, TDateTime value) {
    ColumnStore& column = columnForSet(field);
    const TMemField& f = Fields(field);
    switch (f.storage()) {
        case TMemStorage::dateTime: {
            double stored;
            if (!normalizeDateTime(f.DataType(), value, stored)) {
                throw EMemoryTableError(format(msg::kInvalidDateTimeValue, formatFloatGeneral(value).c_str(),
                                               f.FieldName().c_str()));
            }
            column.putDouble(recordCount_, stored);
            break;
        }
        case TMemStorage::float64: column.putDouble(recordCount_, value); break;
        case TMemStorage::text:
        case TMemStorage::blob: setText(field, formatDateTime(value)); return;
        default:
            throw EMemoryTableError(format(msg::kInvalidTypeConversion, f.FieldName().c_str()));
    }
    pendingTouched_ = true;
}

void TMemoryTable::setVariant(int field, const TMemVariant& value) {
    struct Visitor {
        TMemoryTable& table;
        int field;
        void operator()(std::monostate) const { table.clear(field); }
        void operator()(bool v) const { table.setBoolean(field, v); }
        void operator()(std::int64_t v) const { table.setLargeInt(field, v); }
        void operator()(double v) const { table.setFloat(field, v); }
        void operator()(TVariantDateTime v) const { table.setDateTime(field, v.value); }
        void operator()(std::string_view v) const { table.setText(field, v); }
    };
    std::visit(Visitor{*this, field}, value);
}

void TMemoryTable::loadBlob(int field, std::span<const std::uint8_t> contents) {
    ColumnStore& column = columnForSet(field);
    const TMemField& f = Fields(field);
    if (!f.IsBlob()) throw EMemoryTableError(format(msg::kNotBlobField, f.FieldName().c_str()));
    // A blob without contents is null, as blob fields report it.
    if (contents.empty()) {
        column.setNull(recordCount_);
    } else {
        column.putBytes(recordCount_, {reinterpret_cast<const char*>(contents.data()), contents.size()});
    }
    pendingTouched_ = true;
}

// ---- reading ----

const ColumnStore& TMemoryTable::columnForRead(std::size_t record, int field) const {
    if (record >= recordCount_) throw EMemoryTableError(msg::kRecordOutOfRange);
    if (field < 0 || field >= FieldCount()) throw EMemoryTableError(msg::kFieldIndexOutOfRange);
    return *fields_[static_cast<std::size_t>(field)]->column_;
}

bool TMemoryTable::isNull(std::size_t record, int field) const {
    if (field == 0) {
        if (record >= recordCount_) throw EMemoryTableError(msg::kRecordOutOfRange);
        return false;
    }
    return columnForRead(record, field).isNull(record);
}

std::int64_t TMemoryTable::asLargeInt(std::size_t record, int field) const {
    if (field == 0) {
        if (record >= recordCount_) throw EMemoryTableError(msg::kRecordOutOfRange);
        return static_cast<std::int64_t>(record) + 1;
    }
    const ColumnStore& column = columnForRead(record, field);
    if (column.isNull(record)) return 0;
    switch (column.storage()) {
        case TMemStorage::int32: return column.int32At(record);
        case TMemStorage::int64: return column.int64At(record);
        case TMemStorage::boolean: return column.boolAt(record) ? 1 : 0;
        case TMemStorage::float64:
        case TMemStorage::dateTime: {
            const double rounded = std::nearbyint(column.doubleAt(record));
            if (!std::isfinite(rounded) || std::fabs(rounded) > 9.2e18) {
                throw EMemoryTableError(format(msg::kInvalidTypeConversion, Fields(field).FieldName().c_str()));
            }
            return static_cast<std::int64_t>(rounded);
        }
        case TMemStorage::text: return strToInt64(column.bytesAt(record));
        default: throw EMemoryTableError(format(msg::kInvalidTypeConversion, Fields(field).FieldName().c_str()));
    }
}

std::int32_t TMemoryTable::asInteger(std::size_t record, int field) const {
    const std::int64_t value = asLargeInt(record, field);
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
        throw EMemoryTableError(format(msg::kInvalidTypeConversion, Fields(field).FieldName().c_str()));
    }
    return static_cast<std::int32_t>(value);
}

double TMemoryTable::asFloat(std::size_t record, int field) const {
    if (field == 0) return static_cast<double>(asLargeInt(record, field));
    const ColumnStore& column = columnForRead(record, field);
    if (column.isNull(record)) return 0;
    switch (column.storage()) {
        case TMemStorage::int32: return column.int32At(record);
        case TMemStorage::int64: return static_cast<double>(column.int64At(record));
        case TMemStorage::boolean: return column.boolAt(record) ? 1 : 0;
        case TMemStorage::float64:
        case TMemStorage::dateTime: return column.doubleAt(record);
        case TMemStorage::text: return strToFloat(column.bytesAt(record));
        default: throw EMemoryTableError(format(msg::kInvalidTypeConversion, Fields(field).FieldName().c_str()));
    }
}

bool TMemoryTable::asBoolean(std::size_t record, int field) const {
    if (field == 0) return asLargeInt(record, field) != 0;
    const ColumnStore& column = columnForRead(record, field);
    if (column.isNull(record)) return false;
    switch (column.storage()) {
        case TMemStorage::boolean: return column.boolAt(record);
        case TMemStorage::text: {
            const std::string_view text = column.bytesAt(record);
            if (equalsIgnoringAsciiCase(text, kTrue)) return true;
            if (equalsIgnoringAsciiCase(text, kFalse)) return false;
            throw EMemoryTableError(format(msg::kInvalidBoolValue, std::string(text).c_str(),
                                           Fields(field).FieldName().c_str()));
        }
        case TMemStorage::blob:
            throw EMemoryTableError(format(msg::kInvalidTypeConversion, Fields(field).FieldName().c_str()));
        default: return asFloat(record, field) != 0;
    }
}

TDateTime TMemoryTable::asDateTime(std::size_t record, int field) const {
    if (field == 0) return static_cast<double>(asLargeInt(record, field));
    const ColumnStore& column = columnForRead(record, field);
    if (column.isNull(record)) return 0;
    switch (column.storage()) {
        case TMemStorage::dateTime:
        case TMemStorage::float64: return column.doubleAt(record);
        case TMemStorage::text: return strToDateTime(column.bytesAt(record));
        default: throw EMemoryTableError(format(msg::kInvalidTypeConversion, Fields(field).FieldName().c_str()));
    }
}

std::string_view TMemoryTable::asText(std::size_t record, int field) const {
    if (field == 0) throw EMemoryTableError(format(msg::kInvalidTypeConversion, "RecId"));
    const ColumnStore& column = columnForRead(record, field);
    if (column.storage() != TMemStorage::text && column.storage() != TMemStorage::blob) {
        throw EMemoryTableError(format(msg::kInvalidTypeConversion, Fields(field).FieldName().c_str()));
    }
    if (column.isNull(record)) return {};
    return column.bytesAt(record);
}

std::span<const std::uint8_t> TMemoryTable::asBytes(std::size_t record, int field) const {
    const std::string_view text = asText(record, field);
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

void TMemoryTable::appendAsString(std::string& out, std::size_t record, int field) const {
    if (isNull(record, field)) return;
    const TMemField& f = Fields(field);
    switch (f.storage()) {
        case TMemStorage::recordNumber:
        case TMemStorage::int32:
        case TMemStorage::int64: {
            char buffer[24];
            out += decimalText(buffer, asLargeInt(record, field));
            break;
        }
        case TMemStorage::float64: out += formatFloatGeneral(asFloat(record, field)); break;
        case TMemStorage::boolean: out += asBoolean(record, field) ? kTrue : kFalse; break;
        case TMemStorage::dateTime: {
            const TDateTime value = asDateTime(record, field);
            if (f.DataType() == ftDate) {
                out += formatDate(value);
            } else if (f.DataType() == ftTime) {
                out += formatTime(value);
            } else {
                out += formatDateTime(value);
            }
            break;
        }
        case TMemStorage::text:
        case TMemStorage::blob: out += asText(record, field); break;
    }
}

}  // namespace korvane
