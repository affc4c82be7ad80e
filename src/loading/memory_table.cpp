/*
 * Keeps a table's records in memory, one ColumnStore per field, with RecId at field 0 computed
 * from the record's position and not stored. Fields are added while the table is closed; after
 * open, a record is started by appendChecked, filled through the setters and counted by
 * postChecked. Until then it lies at number recordCount_, where the setters write and the readers
 * refuse to look. Setters convert a value to the field's storage and mark the record as touched,
 * and text is first turned from the incoming code page into UTF-8. Readers convert back, giving 0,
 * false or empty text for a null.
 */
#include "loading/memory_table.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "common/ascii.h"
#include "common/system_formats.h"
#include "encoding/code_page_text.h"
#include "loading/column_store.h"
#include "loading/loading_messages.h"

namespace korvane {
namespace msg = loading_messages;

namespace {

constexpr double kMillisecondsPerDay = 86400000.0;
// 0001-01-01 and the day after 9999-12-31, as date-time values.
constexpr double kFirstDateTime = -693593.0;
constexpr double kEndDateTime = 2958466.0;
// These two words serve both ways: they are what a boolean prints as and what a text is compared
// with when it is read as a boolean.
constexpr std::string_view kTrue = "True";
constexpr std::string_view kFalse = "False";

struct IntegerRange {
    std::int64_t low, high;
};

// The limits follow the declared field type, not the 32-bit cell all these types share: 40000 is
// valid in a Word field and out of range in a Smallint one. The default covers Integer and
// AutoInc.
IntegerRange rangeOf(FieldType type) {
    switch (type) {
        case FieldType::Smallint: return {-32768, 32767};
        case FieldType::Word: return {0, 65535};
        default:
            return {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
    }
}

// std::nearbyint in the default rounding mode, for |value| below 2^51 (as every date-time's
// milliseconds are): a sum whose last place is 1 rounds half to even, and the difference is exact.
double roundedToEven(double value) {
    // Between 2^52 and 2^53 neighbouring doubles lie exactly 1 apart, so the addition itself drops
    // the fraction: 2.5 gives 2 and 3.5 gives 4. The extra half of 2^52 keeps sums with negative
    // values in that span too. The two operations must stay in this order; folding them
    // algebraically would return the value unrounded.
    constexpr double kRoundingBias = 6755399441055744.0;  // 1.5 * 2^52
    return (value + kRoundingBias) - kRoundingBias;
}

// A date-time as the framework's date, time and date-time fields keep it: milliseconds
// rounded, a date field without its time, a time field without its date.
bool normalizeDateTime(FieldType type, double value, double& result) {
    // Checked before any arithmetic, so NaN, infinities and far-off values do not reach the cast
    // to an integer below. The upper bound is exclusive, the lower one inclusive.
    if (!std::isfinite(value) || value < kFirstDateTime || value >= kEndDateTime) return false;
    // A whole day is its own date (and + 0.0 makes a negative zero the zero it rounds to).
    if (type == FieldType::Date && value == std::trunc(value)) {
        result = value + 0.0;
        return true;
    }
    // Working in whole milliseconds splits day and time without a fraction's error. For 1.75 this
    // gives 151200000 ms, so a date field keeps 1, a time field 0.75, and the other types get both
    // parts joined again.
    const auto ms = static_cast<std::int64_t>(roundedToEven(value * kMillisecondsPerDay));
    const std::int64_t msPerDay = static_cast<std::int64_t>(kMillisecondsPerDay);
    const std::int64_t date = ms / msPerDay;
    // The time part is a magnitude, also before day zero: -1.25 is -108000000 ms, the division
    // truncates to day -1, and the remainder of the absolute value is 21600000 ms, or 0.25.
    // Without llabs the remainder would be negative.
    const double time = static_cast<double>(std::llabs(ms) % msPerDay) / kMillisecondsPerDay;
    switch (type) {
        case FieldType::Date: result = static_cast<double>(date); break;
        case FieldType::Time: result = time; break;
        default: result = combineDateTime(static_cast<double>(date), time); break;
    }
    return true;
}

// BCD fields hold a currency: ten-thousandths, rounded half to even.
double currencyRounded(double value) {
    // Beyond this limit the scaled value would near the end of a 64-bit integer's range (9.2e14
    // times 10000 is 9.2e18), and doubles of that size cannot hold ten-thousandths anyway, so the
    // value is passed through. Below it, 2.71828 becomes 27182.8, then 27183, then 2.7183.
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e14) return value;
    return std::nearbyint(value * 10000.0) / 10000.0;
}

// The longest 64-bit number takes 20 characters with its sign, so the conversion cannot run out of
// room. The view points into the caller's buffer, which must outlive it, and no NUL is written
// after the digits.
std::string_view decimalText(char (&buffer)[24], std::int64_t value) {
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return {buffer, static_cast<std::size_t>(end - buffer)};
}

}  // namespace

// ---- field classes ----

bool memStorageOf(FieldType type, MemoryStorage& storage) {
    // On false the output is left unset, so a caller must test the result before using it.
    // RecordNumber is not given for any type; it belongs to RecId alone.
    switch (type) {
        case FieldType::String:
        case FieldType::FixedChar:
        case FieldType::WideString:
        case FieldType::Guid: storage = MemoryStorage::Text; return true;
        case FieldType::Smallint:
        case FieldType::Integer:
        case FieldType::Word:
        case FieldType::AutoInc: storage = MemoryStorage::Int32; return true;
        case FieldType::Largeint: storage = MemoryStorage::Int64; return true;
        case FieldType::Boolean: storage = MemoryStorage::Boolean; return true;
        case FieldType::Float:
        case FieldType::Currency:
        case FieldType::BCD: storage = MemoryStorage::Float64; return true;
        case FieldType::Date:
        case FieldType::Time:
        case FieldType::DateTime:
        case FieldType::TimeStamp: storage = MemoryStorage::DateTime; return true;
        case FieldType::Bytes:
        case FieldType::VarBytes:
        case FieldType::Blob:
        case FieldType::Memo:
        case FieldType::Graphic:
        case FieldType::FmtMemo:
        case FieldType::ParadoxOle:
        case FieldType::DBaseOle:
        case FieldType::TypedBinary:
        case FieldType::OraBlob:
        case FieldType::OraClob: storage = MemoryStorage::Blob; return true;
        default: return false;
    }
}

// Folds related types into the one a field then reports, without changing the storage class
// memStorageOf gives. The choice matters for text: OraClob becomes Memo, whose contents loadBlob
// decodes, while FmtMemo becomes Blob, whose bytes are kept as they are.
FieldType memFieldTypeOf(FieldType type) {
    switch (type) {
        case FieldType::FixedChar: return FieldType::String;
        case FieldType::OraClob: return FieldType::Memo;
        case FieldType::Bytes:
        case FieldType::VarBytes:
        case FieldType::FmtMemo:
        case FieldType::ParadoxOle:
        case FieldType::DBaseOle:
        case FieldType::TypedBinary:
        case FieldType::OraBlob: return FieldType::Blob;
        default: return type;
    }
}

// A field starts out as a computed one without a column. addField then gives it its storage and
// column; RecId stays in this first state.
MemoryField::MemoryField(std::string name, FieldType dataType, int size, int index)
    : name_(std::move(name)), dataType_(dataType), size_(size), index_(index),
      storage_(MemoryStorage::RecordNumber) {}

// Defined here, where column_store.h is included, so that the owned column is destroyed as a
// complete type.
MemoryField::~MemoryField() = default;

// ---- structure and state ----

MemoryTable::MemoryTable() {
    // RecId takes index 0 for the table's whole life, so added fields are numbered from 1 and the
    // definition at position i belongs to field i + 1.
    fields_.push_back(std::make_unique<MemoryField>("RecId", FieldType::Integer, 0, 0));
}

MemoryTable::~MemoryTable() = default;

void MemoryTable::removeTableFields() {
    if (active()) throw MemoryTableError(msg::kDataSetOpen);
    // Shrinks the list back to RecId alone. References that addField returned are invalid after
    // this.
    fields_.resize(1);
}

// The type is checked before anything is changed, so a refused field leaves the table as it was.
// The returned reference stays valid while more fields are added, because the list holds pointers.
MemoryField& MemoryTable::addField(const std::string& name, FieldType dataType, int size) {
    if (active()) throw MemoryTableError(msg::kDataSetOpen);
    MemoryStorage storage;
    if (!memStorageOf(dataType, storage)) {
        throw MemoryTableError(format(msg::kUnknownFieldType, name.c_str()));
    }
    const FieldType fieldType = memFieldTypeOf(dataType);
    // A size means something just for text and blob fields; for the others it is set to 0,
    // whatever was passed.
    const bool keepsSize = storage == MemoryStorage::Text || storage == MemoryStorage::Blob;
    auto field = std::make_unique<MemoryField>(name, fieldType, keepsSize ? size : 0, fieldCount());
    field->storage_ = storage;
    field->column_ = std::make_unique<ColumnStore>(storage, field->size_, fieldType == FieldType::Date);
    fields_.push_back(std::move(field));
    return *fields_.back();
}

void MemoryTable::failFieldIndex() { throw MemoryTableError(msg::kFieldIndexOutOfRange); }

// Ignores ASCII case, and of several fields with the same name the first wins. RecId can be found
// too; an unknown name gives null.
const MemoryField* MemoryTable::findField(std::string_view name) const {
    for (const auto& field : fields_) {
        if (equalsIgnoringAsciiCase(field->fieldName(), name)) return field.get();
    }
    return nullptr;
}

void MemoryTable::open() {
    // Opening an open table keeps its records and its state; nothing is reset.
    if (active()) return;
    state_ = DataSetState::Browse;
    recordCount_ = 0;
    startedEnd_ = 0;
    droppedPending_ = false;
    droppedRecords_ = 0;
    cursor_ = 0;
}

// Empties an open table for its next batch of records, while the fields and their columns stay. A
// record still being filled must be posted first, or the call is refused.
void MemoryTable::dropRecords() {
    if (!active()) throw MemoryTableError(msg::kDataSetClosed);
    if (state_ == DataSetState::Insert) throw MemoryTableError(msg::kDataSetOpen);
    // The next records are stored in the memory these held.
    for (auto& field : fields_) {
        if (field->column_) field->column_->recycle();
    }
    // The count of dropped records keeps RecId running across batches: after 1000 records are
    // dropped, the next record 0 reads as RecId 1001.
    droppedRecords_ += recordCount_;
    recordCount_ = 0;
    // Zero makes the next append prepare the columns again, beginning at record 0.
    startedEnd_ = 0;
    droppedPending_ = false;
    cursor_ = 0;
}

// Moves the records over by swapping columns, so no cell is copied. Both tables must be open with
// no record being filled, and their fields must agree in number and in storage, position by
// position. The source stays open and empty, ready for further records.
void MemoryTable::takeRecordsFrom(MemoryTable& source) {
    if (!active() || !source.active()) throw MemoryTableError(msg::kDataSetClosed);
    if (state_ == DataSetState::Insert || source.state_ == DataSetState::Insert)
        throw MemoryTableError(msg::kDataSetOpen);
    if (source.fieldCount() != fieldCount()) throw MemoryTableError(msg::kFieldIndexOutOfRange);
    for (std::size_t f = 0; f < fields_.size(); ++f) {
        MemoryField& mine = *fields_[f];
        MemoryField& theirs = *source.fields_[f];
        if (mine.storage_ != theirs.storage_) throw MemoryTableError(msg::kFieldIndexOutOfRange);
        std::swap(mine.column_, theirs.column_);
        // What this table held before goes to the source, which stores its next records in that
        // memory. RecId has no column on either side.
        if (theirs.column_) theirs.column_->recycle();
        mine.tag = theirs.tag;
        mine.name_ = theirs.name_;  // as the load decoded them
    }
    recordCount_ = source.recordCount_;
    startedEnd_ = 0;
    // A leftover value of a dropped record moved along with the columns, so the note that one may
    // be there has to follow them.
    droppedPending_ = source.droppedPending_;
    droppedRecords_ = source.droppedRecords_;
    cursor_ = 0;
    // The source counts its moved records as dropped, so numbering goes on there: with 500 records
    // and none dropped before, this table shows RecId 1 to 500 and the source continues with 501.
    source.droppedRecords_ += source.recordCount_;
    source.recordCount_ = 0;
    source.startedEnd_ = 0;
    source.droppedPending_ = false;
    source.cursor_ = 0;
}

// Works in any state, so a record still being filled is lost without an error. The fields remain,
// and RecId starts from 1 again after the next open.
void MemoryTable::close() {
    for (auto& field : fields_) {
        if (field->column_) field->column_->clear();
    }
    state_ = DataSetState::Inactive;
    recordCount_ = 0;
    startedEnd_ = 0;
    droppedPending_ = false;
    droppedRecords_ = 0;
    cursor_ = 0;
    pendingTouched_ = false;
}

// Counts the cells' memory as the columns report it, not names, definitions or the converter.
std::size_t MemoryTable::memoryUsage() const {
    std::size_t total = 0;
    for (const auto& field : fields_) {
        if (field->column_) total += field->column_->bytes();
    }
    return total;
}

// ---- appending ----

void MemoryTable::appendChecked() {
    if (!active()) throw MemoryTableError(msg::kDataSetClosed);
    // Starting a record while another is open posts that one first, which keeps it if a field was
    // set and drops it otherwise.
    if (state_ == DataSetState::Insert) post();
    // startedEnd_ is the first record number the columns are not yet prepared for. As long as the
    // new record lies below it, an append touches no column.
    if (recordCount_ >= startedEnd_) startRecordInColumns();
    state_ = DataSetState::Insert;
    pendingTouched_ = false;
}

void MemoryTable::startRecordInColumns() {
    // The largest value stands for "no column has answered yet"; it is turned into 0 below.
    std::size_t end = std::numeric_limits<std::size_t>::max();
    for (auto& field : fields_) {
        // The smallest answer counts, since all columns must be ready: if one is prepared up to
        // record 4096 and another up to 1000, the columns are asked again at record 1000.
        if (field->column_) end = std::min(end, field->column_->startRecord(recordCount_, droppedPending_));
    }
    // Cleared after the loop, because every column has to be told of the dropped record.
    droppedPending_ = false;
    // A table of no columns but RecId starts nothing.
    startedEnd_ = end == std::numeric_limits<std::size_t>::max() ? 0 : end;
}

void MemoryTable::postChecked() {
    requireAppending();
    // A record in which no field was set is not counted. Its number then goes to the next append,
    // as recordCount_ has not moved.
    if (pendingTouched_) {
        ++recordCount_;
    } else {
        // A record dropped may leave a value behind: the next one is started anew.
        startedEnd_ = 0;
        droppedPending_ = true;
    }
    pendingTouched_ = false;
    state_ = DataSetState::Browse;
}


// A closed table is reported before a missing append, since both conditions hold when it is
// closed.
void MemoryTable::requireAppending() const {
    if (!active()) throw MemoryTableError(msg::kDataSetClosed);
    if (state_ != DataSetState::Insert) throw MemoryTableError(msg::kNotEditing);
}

// The common gate of the checking setters: a record must be open, the index valid and the field
// stored. RecId has no column and is refused as read-only. putText, putNonAsciiText and
// putBlankNumber do not pass through here, so their callers must ensure all of this themselves.
ColumnStore& MemoryTable::columnForSet(int field) {
    requireAppending();
    if (field < 0 || field >= fieldCount()) throw MemoryTableError(msg::kFieldIndexOutOfRange);
    MemoryField& f = *fields_[static_cast<std::size_t>(field)];
    if (!f.column_) throw MemoryTableError(format(msg::kFieldReadOnly, f.fieldName().c_str()));
    return *f.column_;
}

void MemoryTable::clear(int field) {
    columnForSet(field).setNull(recordCount_);
    // Setting a null counts as setting a value, so a record holding nothing but explicit nulls is
    // kept.
    pendingTouched_ = true;
}

void MemoryTable::setText(int field, std::string_view text) {
    ColumnStore& column = columnForSet(field);
    const MemoryField& f = fields(field);
    switch (f.storage()) {
        case MemoryStorage::Text: {
            // A string field holds the text up to its first NUL, at most size() bytes.
            const std::size_t nul = text.find('\0');
            if (nul != std::string_view::npos) text = text.substr(0, nul);
            // A UTF-8 text may take more bytes than the field's size: it is kept whole.
            if (f.size() > 0 && !incomingUtf8_ && text.size() > static_cast<std::size_t>(f.size())) {
                text = text.substr(0, static_cast<std::size_t>(f.size()));
            }
            // The cut above counts bytes of the incoming page and comes before the decoding, so
            // the stored UTF-8 may be longer than the field's size: 10 Cyrillic letters in page
            // 1251 fill a size of 10 and are stored as 20 bytes.
            column.putBytes(recordCount_, keptText(text, column));
            break;
        }
        case MemoryStorage::Blob:
            // A blob takes the whole text, NULs included, and has no size limit applied.
            loadBlob(field, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
            return;
        default:
            // Numbers, dates and booleans have no empty value, so empty text makes them null.
            if (text.empty()) {
                clear(field);
                return;
            }
            // The parsed value goes on to the setter of its own type, which applies that type's
            // range and rounding and marks the record as touched; hence the returns.
            switch (f.storage()) {
                case MemoryStorage::Int32:
                case MemoryStorage::Int64: setLargeInt(field, strToInt64(text)); return;
                case MemoryStorage::Float64: setFloat(field, strToFloat(text)); return;
                case MemoryStorage::DateTime: setDateTime(field, strToDateTime(text)); return;
                // Empty text has already become null, so it cannot pass as a leading part here.
                // "f" and "FAL" give false, "tr" gives true, while "falsey" and "0" are refused.
                case MemoryStorage::Boolean: {
                    // A leading part of "True" or "False", ignoring case, as the field shows them.
                    if (text.size() <= kFalse.size() && equalsIgnoringAsciiCase(text, kFalse.substr(0, text.size()))) {
                        setBoolean(field, false);
                    } else if (text.size() <= kTrue.size() &&
                               equalsIgnoringAsciiCase(text, kTrue.substr(0, text.size()))) {
                        setBoolean(field, true);
                    } else {
                        throw MemoryTableError(format(msg::kInvalidBoolValue, std::string(text).c_str(),
                                                      f.fieldName().c_str()));
                    }
                    return;
                }
                default: throw MemoryTableError(format(msg::kFieldReadOnly, f.fieldName().c_str()));
            }
    }
    pendingTouched_ = true;
}

// The short way for text: no check of state, index or storage, and no cut at a NUL as in setText.
// It needs an open record and a field that has a column.
void MemoryTable::putText(int field, std::string_view text) {
    MemoryField& f = *fields_[static_cast<std::size_t>(field)];
    if (f.size_ > 0 && !incomingUtf8_ && text.size() > static_cast<std::size_t>(f.size_))
        text = text.substr(0, static_cast<std::size_t>(f.size_));
    f.column_->putBytes(recordCount_, keptText(text, *f.column_));
    pendingTouched_ = true;
}

// The caller vouches that the text holds a byte outside ASCII, which saves the scan putText makes.
// Otherwise the same preconditions hold.
void MemoryTable::putNonAsciiText(int field, std::string_view text) {
    MemoryField& f = *fields_[static_cast<std::size_t>(field)];
    // What is left of a text cut to the field's size may be ASCII after all.
    if (f.size_ > 0 && !incomingUtf8_ && text.size() > static_cast<std::size_t>(f.size_)) {
        // With a size of 3, "abcé" in a one-byte page is cut to "abc", which putText then
        // recognises as ASCII, so the column is not marked for it.
        putText(field, text);
        return;
    }
    f.column_->putBytes(recordCount_, keptNonAsciiText(text, *f.column_));
    pendingTouched_ = true;
}

void MemoryTable::setInteger(int field, std::int32_t value) { setLargeInt(field, value); }

// Stores a zero that isBlank can tell from a real one. Fields other than numbers take the zero as
// setLargeInt converts it, for instance "0" in a text field, and get no mark.
void MemoryTable::setBlankNumber(int field) {
    setLargeInt(field, 0);
    const MemoryStorage storage = fields(field).storage();
    if (storage == MemoryStorage::Int32 || storage == MemoryStorage::Int64 || storage == MemoryStorage::Float64)
        columnForSet(field).markBlank(recordCount_);
}

// For number fields alone: whatever is not an integer storage is treated as floating point. Zero
// lies in every integer range, so the store cannot fail on its value.
void MemoryTable::putBlankNumber(int field) {
    MemoryField& f = *fields_[static_cast<std::size_t>(field)];
    switch (f.storage_) {
        case MemoryStorage::Int32: storeInt32(f, recordCount_, 0); break;
        case MemoryStorage::Int64: f.column_->putInt64(recordCount_, 0); break;
        default: storeFloat(f, recordCount_, 0.0); break;
    }
    f.column_->markBlank(recordCount_);
    pendingTouched_ = true;
}

// Takes the value in 64 bits so that one too large for the cell is still seen whole, both by the
// comparison and in the message. The cell is written after the check, so a refused value changes
// nothing.
void MemoryTable::storeInt32Checked(MemoryField& field, std::size_t record, std::int64_t value) {
    const IntegerRange range = rangeOf(field.dataType());
    if (value < range.low || value > range.high) {
        throw MemoryTableError(format(msg::kFieldRangeError, std::to_string(value).c_str(), field.fieldName().c_str(),
                                      std::to_string(range.low).c_str(), std::to_string(range.high).c_str()));
    }
    field.column_->putInt32(record, static_cast<std::int32_t>(value));
}

void MemoryTable::storeCurrency(MemoryField& field, std::size_t record, double value) {
    field.column_->putDouble(record, currencyRounded(value));
}

void MemoryTable::storeDateTimeChecked(MemoryField& field, std::size_t record, DateTime value) {
    double stored;
    // stored is set just when the call returns true; on failure the message shows the value as it
    // was given.
    if (!normalizeDateTime(field.dataType(), value, stored)) {
        throw MemoryTableError(format(msg::kInvalidDateTimeValue, formatFloatGeneral(value).c_str(),
                                      field.fieldName().c_str()));
    }
    field.column_->putDouble(record, stored);
}

void MemoryTable::setLargeInt(int field, std::int64_t value) {
    ColumnStore& column = columnForSet(field);
    const MemoryField& f = fields(field);
    switch (f.storage()) {
        case MemoryStorage::Int32: storeInt32(*fields_[static_cast<std::size_t>(field)], recordCount_, value); break;
        case MemoryStorage::Int64: column.putInt64(recordCount_, value); break;
        // Conversions that hand over to another setter return at once, as that setter marks the
        // record itself.
        case MemoryStorage::Float64: setFloat(field, static_cast<double>(value)); return;
        case MemoryStorage::Boolean: column.putBool(recordCount_, value != 0); break;
        // The integer is taken as a number of whole days.
        case MemoryStorage::DateTime: setDateTime(field, static_cast<double>(value)); return;
        default: {
            char buffer[24];
            setText(field, decimalText(buffer, value));
            return;
        }
    }
    pendingTouched_ = true;
}

void MemoryTable::setFloat(int field, double value) {
    ColumnStore& column = columnForSet(field);
    const MemoryField& f = fields(field);
    switch (f.storage()) {
        case MemoryStorage::Int32:
        case MemoryStorage::Int64: {
            const double rounded = std::nearbyint(value);
            // The bound lies just inside the 64-bit range of about 9.22e18, which keeps the cast
            // below defined; NaN and infinities fail the same test. Rounding is half to even, so
            // 2.5 is stored as 2. A narrower field's own limits are applied by setLargeInt
            // afterwards.
            if (!std::isfinite(rounded) || rounded < -9.2e18 || rounded > 9.2e18) {
                throw MemoryTableError(format(msg::kFieldRangeError, formatFloatGeneral(value).c_str(),
                                              f.fieldName().c_str(), "-9.2E18", "9.2E18"));
            }
            setLargeInt(field, static_cast<std::int64_t>(rounded));
            return;
        }
        case MemoryStorage::Float64: storeFloat(*fields_[static_cast<std::size_t>(field)], recordCount_, value); break;
        case MemoryStorage::Boolean: column.putBool(recordCount_, value != 0); break;
        case MemoryStorage::DateTime: setDateTime(field, value); return;
        default: setText(field, formatFloatGeneral(value)); return;
    }
    pendingTouched_ = true;
}

void MemoryTable::setBoolean(int field, bool value) {
    ColumnStore& column = columnForSet(field);
    const MemoryField& f = fields(field);
    switch (f.storage()) {
        case MemoryStorage::Boolean: column.putBool(recordCount_, value); break;
        case MemoryStorage::Text:
        case MemoryStorage::Blob: setText(field, value ? kTrue : kFalse); return;
        // Numeric and date-time fields do not accept a boolean, although a boolean field accepts
        // numbers.
        default:
            throw MemoryTableError(format(msg::kInvalidTypeConversion, f.fieldName().c_str()));
    }
    pendingTouched_ = true;
}

void MemoryTable::setDateTime(int field, DateTime value) {
    ColumnStore& column = columnForSet(field);
    const MemoryField& f = fields(field);
    switch (f.storage()) {
        case MemoryStorage::DateTime: storeDateTime(*fields_[static_cast<std::size_t>(field)], recordCount_, value); break;
        // A floating-point field keeps the day count unchanged, without the range check and
        // millisecond rounding of a date-time field.
        case MemoryStorage::Float64: column.putDouble(recordCount_, value); break;
        case MemoryStorage::Text:
        case MemoryStorage::Blob: setText(field, formatDateTime(value)); return;
        default:
            throw MemoryTableError(format(msg::kInvalidTypeConversion, f.fieldName().c_str()));
    }
    pendingTouched_ = true;
}

// Each alternative of the variant leads to the setter of its type, and an empty variant to a null.
// A new alternative needs an overload here; one convertible to an existing parameter type could
// otherwise take that path unnoticed.
void MemoryTable::setVariant(int field, const MemoryVariant& value) {
    struct Visitor {
        MemoryTable& table;
        int field;
        void operator()(std::monostate) const { table.clear(field); }
        void operator()(bool v) const { table.setBoolean(field, v); }
        void operator()(std::int64_t v) const { table.setLargeInt(field, v); }
        void operator()(double v) const { table.setFloat(field, v); }
        void operator()(VariantDateTime v) const { table.setDateTime(field, v.value); }
        void operator()(std::string_view v) const { table.setText(field, v); }
    };
    std::visit(Visitor{*this, field}, value);
}

void MemoryTable::loadBlob(int field, std::span<const std::uint8_t> contents) {
    ColumnStore& column = columnForSet(field);
    const MemoryField& f = fields(field);
    if (!f.isBlob()) throw MemoryTableError(format(msg::kNotBlobField, f.fieldName().c_str()));
    // A blob without contents is null, as blob fields report it.
    if (contents.empty()) {
        column.setNull(recordCount_);
    } else {
        const std::string_view bytes(reinterpret_cast<const char*>(contents.data()), contents.size());
        // Memo text is text like any other; the other blob kinds keep their bytes.
        column.putBytes(recordCount_, f.dataType() == FieldType::Memo ? keptText(bytes, column) : bytes);
    }
    pendingTouched_ = true;
}

// Selects the page later text is decoded from; 0 turns decoding off. Text already stored is not
// converted again, so the page must be set before the records that need it.
void MemoryTable::setIncomingTextPage(int codePage) {
    if (codePage == 0) {
        incomingText_.reset();
    } else if (!incomingText_ || incomingText_->codePage() != codePage) {
        incomingText_ = std::make_unique<CodePageText>(codePage);
    }
    // Kept as a flag because the text setters consult it to decide whether a text may be cut at
    // the field's size.
    incomingUtf8_ = incomingText_ && incomingText_->isUtf8();
    // Only a table prepared from its definitions has a field for each of them, in their order.
    if (fieldDefs_.size() + 1 != fields_.size()) return;
    for (std::size_t i = 0; i < fieldDefs_.size(); ++i) {
        std::string name;
        if (incomingText_) {
            // Names are decoded from the definitions, not from the current field names, so a
            // second call with another page does not decode a name twice.
            incomingText_->appendUtf8(fieldDefs_[i].name, name);
        } else {
            name = fieldDefs_[i].name;
        }
        // Shifted by one because RecId comes before the defined fields.
        fields_[i + 1]->name_ = std::move(name);
    }
}

int MemoryTable::incomingTextPage() const { return incomingText_ ? incomingText_->codePage() : 0; }

std::string_view MemoryTable::keptText(std::string_view text, ColumnStore& column) {
    // Without an incoming page nothing is known of the text.
    if (incomingText_ && isAsciiText(text)) return text;
    // Reached with no page set even for plain ASCII, so the column is then marked as possibly
    // holding other text.
    return keptNonAsciiText(text, column);
}

// The result is either the given text or a view of decodedText_, which the next decoding
// overwrites. It must be stored before another text is passed in.
std::string_view MemoryTable::keptNonAsciiText(std::string_view text, ColumnStore& column) {
    column.noteTextNotAscii();
    if (!incomingText_) return text;
    // UTF-8 that is already well formed needs no copy; malformed bytes go through the converter.
    if (incomingText_->isUtf8() && isWellFormedUtf8(text)) return text;
    decodedText_.clear();
    incomingText_->appendUtf8(text, decodedText_);
    return decodedText_;
}

// ---- reading ----

const ColumnStore& MemoryTable::columnForRead(std::size_t record, int field) const {
    // A record still being filled has the number recordCount_ and so counts as out of range. RecId
    // passes the index check but has no column, so callers must deal with field 0 before they come
    // here.
    if (record >= recordCount_) throw MemoryTableError(msg::kRecordOutOfRange);
    if (field < 0 || field >= fieldCount()) throw MemoryTableError(msg::kFieldIndexOutOfRange);
    return *fields_[static_cast<std::size_t>(field)]->column_;
}

bool MemoryTable::isNull(std::size_t record, int field) const {
    if (field == 0) {
        if (record >= recordCount_) throw MemoryTableError(msg::kRecordOutOfRange);
        return false;
    }
    return columnForRead(record, field).isNull(record);
}

bool MemoryTable::isBlank(std::size_t record, int field) const {
    if (field == 0) {
        if (record >= recordCount_) throw MemoryTableError(msg::kRecordOutOfRange);
        return false;
    }
    return columnForRead(record, field).isBlank(record);
}

std::int64_t MemoryTable::asLargeInt(std::size_t record, int field) const {
    if (field == 0) {
        if (record >= recordCount_) throw MemoryTableError(msg::kRecordOutOfRange);
        // The number counts from 1 and includes the records dropped before, so it stays unique
        // while batches replace one another.
        return static_cast<std::int64_t>(droppedRecords_ + record) + 1;
    }
    const ColumnStore& column = columnForRead(record, field);
    // A null reads as 0, just like a stored zero; a caller that must tell them apart asks isNull.
    if (column.isNull(record)) return 0;
    switch (column.storage()) {
        case MemoryStorage::Int32: return column.int32At(record);
        case MemoryStorage::Int64: return column.int64At(record);
        case MemoryStorage::Boolean: return column.boolAt(record) ? 1 : 0;
        case MemoryStorage::Float64:
        case MemoryStorage::DateTime: {
            // Half goes to even, as when storing: 2.5 reads as 2. A date-time is rounded to whole
            // days, so 1.75 reads as 2.
            const double rounded = std::nearbyint(column.doubleAt(record));
            if (!std::isfinite(rounded) || std::fabs(rounded) > 9.2e18) {
                throw MemoryTableError(format(msg::kInvalidTypeConversion, fields(field).fieldName().c_str()));
            }
            return static_cast<std::int64_t>(rounded);
        }
        case MemoryStorage::Text: return strToInt64(column.bytesAt(record));
        default: throw MemoryTableError(format(msg::kInvalidTypeConversion, fields(field).fieldName().c_str()));
    }
}

// Reads in 64 bits and refuses what does not fit in 32, instead of cutting it off. This applies to
// RecId as well.
std::int32_t MemoryTable::asInteger(std::size_t record, int field) const {
    const std::int64_t value = asLargeInt(record, field);
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
        throw MemoryTableError(format(msg::kInvalidTypeConversion, fields(field).fieldName().c_str()));
    }
    return static_cast<std::int32_t>(value);
}

double MemoryTable::asFloat(std::size_t record, int field) const {
    if (field == 0) return static_cast<double>(asLargeInt(record, field));
    const ColumnStore& column = columnForRead(record, field);
    if (column.isNull(record)) return 0;
    switch (column.storage()) {
        case MemoryStorage::Int32: return column.int32At(record);
        // Integers beyond 2^53 may lose their last digits here; asLargeInt returns them exactly.
        case MemoryStorage::Int64: return static_cast<double>(column.int64At(record));
        case MemoryStorage::Boolean: return column.boolAt(record) ? 1 : 0;
        case MemoryStorage::Float64:
        case MemoryStorage::DateTime: return column.doubleAt(record);
        case MemoryStorage::Text: return strToFloat(column.bytesAt(record));
        default: throw MemoryTableError(format(msg::kInvalidTypeConversion, fields(field).fieldName().c_str()));
    }
}

bool MemoryTable::asBoolean(std::size_t record, int field) const {
    if (field == 0) return asLargeInt(record, field) != 0;
    const ColumnStore& column = columnForRead(record, field);
    if (column.isNull(record)) return false;
    switch (column.storage()) {
        case MemoryStorage::Boolean: return column.boolAt(record);
        // Reading wants the whole word, in any case; the leading parts that setText accepts for a
        // boolean field are refused here.
        case MemoryStorage::Text: {
            const std::string_view text = column.bytesAt(record);
            if (equalsIgnoringAsciiCase(text, kTrue)) return true;
            if (equalsIgnoringAsciiCase(text, kFalse)) return false;
            throw MemoryTableError(format(msg::kInvalidBoolValue, std::string(text).c_str(),
                                          fields(field).fieldName().c_str()));
        }
        case MemoryStorage::Blob:
            throw MemoryTableError(format(msg::kInvalidTypeConversion, fields(field).fieldName().c_str()));
        default: return asFloat(record, field) != 0;
    }
}

DateTime MemoryTable::asDateTime(std::size_t record, int field) const {
    if (field == 0) return static_cast<double>(asLargeInt(record, field));
    const ColumnStore& column = columnForRead(record, field);
    if (column.isNull(record)) return 0;
    switch (column.storage()) {
        case MemoryStorage::DateTime:
        case MemoryStorage::Float64: return column.doubleAt(record);
        case MemoryStorage::Text: return strToDateTime(column.bytesAt(record));
        // Integer and boolean cells are not taken as dates, unlike RecId above, which is given as
        // a day count.
        default: throw MemoryTableError(format(msg::kInvalidTypeConversion, fields(field).fieldName().c_str()));
    }
}

std::string_view MemoryTable::asText(std::size_t record, int field) const {
    if (field == 0) throw MemoryTableError(format(msg::kInvalidTypeConversion, "RecId"));
    const ColumnStore& column = columnForRead(record, field);
    // The storage is tested before the null, so a numeric field fails even where its cell is null.
    // Null and empty text both come back as an empty view.
    if (column.storage() != MemoryStorage::Text && column.storage() != MemoryStorage::Blob) {
        throw MemoryTableError(format(msg::kInvalidTypeConversion, fields(field).fieldName().c_str()));
    }
    if (column.isNull(record)) return {};
    return column.bytesAt(record);
}

std::span<const std::uint8_t> MemoryTable::asBytes(std::size_t record, int field) const {
    // Shares the checks of asText, so text fields can be read as bytes too. The span points at the
    // column's bytes and owns nothing.
    const std::string_view text = asText(record, field);
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

void MemoryTable::appendAsString(std::string& out, std::size_t record, int field) const {
    // A null adds nothing to the text. The call also checks record and field, so a bad index fails
    // before anything is appended.
    if (isNull(record, field)) return;
    const MemoryField& f = fields(field);
    switch (f.storage()) {
        case MemoryStorage::RecordNumber:
        case MemoryStorage::Int32:
        case MemoryStorage::Int64: {
            char buffer[24];
            out += decimalText(buffer, asLargeInt(record, field));
            break;
        }
        case MemoryStorage::Float64: out += formatFloatGeneral(asFloat(record, field)); break;
        case MemoryStorage::Boolean: out += asBoolean(record, field) ? kTrue : kFalse; break;
        case MemoryStorage::DateTime: {
            const DateTime value = asDateTime(record, field);
            // The declared type decides the form, as all date-time fields share one storage: a
            // date prints without a time, a time without a date.
            if (f.dataType() == FieldType::Date) {
                out += formatDate(value);
            } else if (f.dataType() == FieldType::Time) {
                out += formatTime(value);
            } else {
                out += formatDateTime(value);
            }
            break;
        }
        case MemoryStorage::Text:
        case MemoryStorage::Blob: out += asText(record, field); break;
    }
}

}  // namespace korvane
