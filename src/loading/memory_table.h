#pragma once

#include <cstddef>
#include <climits>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/date_time.h"
#include "common/field_def.h"
#include "common/field_type.h"
#include "loading/column_store.h"
#include "loading/memory_storage.h"

namespace korvane {

class CodePageText;

// The in-memory data set that the loaders fill and the grid and the exporters read.
//
// Field 0 is the hidden integer "RecId" (the record number, counted from 1); the table's
// own fields follow in definition order, so source field i is memory field i + 1.
//
// Records are stored by column: one typed cell array and one null bitmap per field, text and
// blob bytes packed into arenas. Nothing is allocated per cell, and the read accessors below
// never allocate, so a reader can walk a million records cheaply.
//
// Not thread-safe: one thread fills the table, and readers start after the load has ended.

enum class DataSetState : std::uint8_t { Inactive, Browse, Insert };

// A date-time inside a variant value, kept apart from plain floating values.
struct VariantDateTime {
    DateTime value = 0;
};

// A value of any kind, as the dBase reader hands over its "value as a variant".
// std::monostate is Null; the text view must stay valid for the duration of the call.
using MemoryVariant =
    std::variant<std::monostate, bool, std::int64_t, double, VariantDateTime, std::string_view>;

// One field object of the memory table.
class MemoryField {
public:
    MemoryField(std::string name, FieldType dataType, int size, int index);
    ~MemoryField();
    MemoryField(const MemoryField&) = delete;
    MemoryField& operator=(const MemoryField&) = delete;

    const std::string& fieldName() const { return name_; }
    FieldType dataType() const { return dataType_; }
    int size() const { return size_; }
    int index() const { return index_; }
    MemoryStorage storage() const { return storage_; }
    // Memo, graphic and blob field classes.
    bool isBlob() const { return storage_ == MemoryStorage::Blob; }
    // Only the hidden record-number field is invisible.
    bool visible() const { return storage_ != MemoryStorage::RecordNumber; }

    // Pointer-sized value the loaders use for a blob field's picture kind
    // (the GraphicKind number), 0 when none.
    std::intptr_t tag = 0;
    // The table's bookkeeping rather than its data (see FieldDef::bookkeeping).
    bool bookkeeping = false;

private:
    friend class MemoryTable;
    std::string name_;
    FieldType dataType_;
    int size_;
    int index_;
    MemoryStorage storage_;
    std::unique_ptr<ColumnStore> column_;  // null for RecId
};

// The storage a field definition's type maps to (its default field class). Bytes and
// variable bytes have no class of their own here: the preparation turns them into blobs.
// Returns false for a type without a field class.
bool memStorageOf(FieldType type, MemoryStorage& storage);
// The data type of the field object a definition's type creates (FieldType::FmtMemo → FieldType::Blob, ...).
FieldType memFieldTypeOf(FieldType type);

class MemoryTable {
public:
    MemoryTable();
    ~MemoryTable();
    MemoryTable(const MemoryTable&) = delete;
    MemoryTable& operator=(const MemoryTable&) = delete;

    // ---- structure (changed only while closed) ----
    FieldDefList& fieldDefs() { return fieldDefs_; }
    const FieldDefList& fieldDefs() const { return fieldDefs_; }
    // Removes every field object except field 0 ("RecId").
    void removeTableFields();
    // Adds a field object; throws DatabaseError for a type without a field class.
    MemoryField& addField(const std::string& name, FieldType dataType, int size);

    int fieldCount() const { return static_cast<int>(fields_.size()); }  // RecId included
    // Throws MemoryTableError outside 0 .. fieldCount() - 1.
    MemoryField& fields(int index) { return *fields_[checkedFieldIndex(index)]; }
    const MemoryField& fields(int index) const { return *fields_[checkedFieldIndex(index)]; }
    // Case-insensitive (ASCII) name lookup; nullptr when absent.
    const MemoryField* findField(std::string_view name) const;

    // ---- state ----
    // An empty table with the current fields; a no-op when already open.
    void open();
    // Discards every record and returns to inactive.
    void close();
    bool active() const { return state_ != DataSetState::Inactive; }
    DataSetState state() const { return state_; }
    // Stored records; the record being appended is not counted.
    std::size_t recordCount() const { return recordCount_; }
    // Records stored and dropped again (see dropRecords()) since the table was opened: a table
    // loaded in chunks counts on from them.
    std::size_t droppedRecordCount() const { return droppedRecords_; }
    // Gives up every stored record while the table stays open, so that a load goes on with the
    // next records in the room of these: their memory is kept and filled again (close() frees it). Throws while a record is being
    // appended. The hidden record number counts the dropped records too.
    void dropRecords();
    // Moves the stored records of source, a table with the same fields, into this one in place
    // of its own (which are dropped), with the fields' tags; source keeps no record and counts
    // them as dropped. Neither table may be appending. Lets one thread fill a table while
    // another reads the records filled before.
    void takeRecordsFrom(MemoryTable& source);
    // Appends the stored records of source, a table with the same fields, after this one's,
    // with the fields' tags source set; source keeps no record and counts them as dropped,
    // and its memory goes as its records are taken over. Neither table may be appending.
    // Lets parts of one table, read at once, become the whole table.
    void appendRecordsFrom(MemoryTable& source);
    // ---- appending ----
    // Finishes the record being appended (see post()) and starts a new one, all fields null.
    void append() {
        // Most records are appended after one stored, within the columns' storage.
        if (state_ == DataSetState::Browse && recordCount_ < startedEnd_) {
            state_ = DataSetState::Insert;
            pendingTouched_ = false;
        } else {
            appendChecked();
        }
    }
    // Stores the record being appended when any of its fields was set or cleared, drops it
    // otherwise, and returns to browse state. Throws when no record is being appended.
    void post() {
        if (state_ == DataSetState::Insert && pendingTouched_) {
            ++recordCount_;
            pendingTouched_ = false;
            state_ = DataSetState::Browse;
        } else {
            postChecked();
        }
    }
    // Counts the record being appended as changed, so that post() stores it even when all its
    // fields stay empty.
    void markModified() {
        if (state_ != DataSetState::Insert) requireAppending();
        pendingTouched_ = true;
    }

    // ---- text ----
    // The table keeps its text (text fields, memos, field names) in UTF-8. A load whose text
    // arrives in another code page names that page here: each text and memo set from then on,
    // and the field names (from fieldDefs()), are decoded from it. 0 stops the decoding: text
    // is then stored as it arrives.
    void setIncomingTextPage(int codePage);
    int incomingTextPage() const;

    // Setters for the record being appended. A text or memo is taken in the incoming text page
    // (see setIncomingTextPage) and cut to the field's size in it, at its first NUL. Values are converted to the field's storage
    // the way the framework's field classes convert them; a text that does not convert
    // throws ConvertError and leaves the field as it was.
    void setText(int field, std::string_view text);
    void setInteger(int field, std::int32_t value);
    void setLargeInt(int field, std::int64_t value);
    void setFloat(int field, double value);
    void setBoolean(int field, bool value);
    void setDateTime(int field, DateTime value);
    void setVariant(int field, const MemoryVariant& value);
    void clear(int field);
    // A number field that holds no value yet is shown as 0 (a dBase number of blanks): the
    // field gets 0, as setInteger(field, 0) gives it, and is known to be blank (isBlank).
    void setBlankNumber(int field);
    // Replaces a blob field's contents; throws DatabaseError for a field that is not a blob.
    void loadBlob(int field, std::span<const std::uint8_t> contents);

    // ---- appending, for a reader of many records ----
    // What the setters above give for a value the field takes as it is, without asking again
    // for every value whether a record is being appended and what the field is: for a reader
    // that made sure of both once per read, the field being one of the table's with the
    // storage named. Cells, null bits, blanks, extremes and errors are the setters'.
    void putFloat(int field, double value);           // Float64
    void putInteger(int field, std::int32_t value);   // Int32
    void putLargeInt(int field, std::int64_t value);  // Int64
    void putBoolean(int field, bool value);           // Boolean
    void putDateTime(int field, DateTime value);      // DateTime
    // DateTime: the date-time so many whole milliseconds after 1899-12-30 00:00 (above 0,
    // before the year 10000), as putDateTime keeps it, taken apart without rounding.
    void putDateTimeMilliseconds(int field, std::int64_t milliseconds);
    void putBlankNumber(int field);                   // Int32, Int64 or Float64
    // What clear gives a field not given a value yet in the record being appended: nothing to
    // change, as a record starts with no values, but the record counts as set.
    void putNull(int field);                          // any but RecordNumber
    // Text: a text whose bytes are all ASCII letters other than NUL, as setText takes it.
    void putAsciiText(int field, std::string_view text);
    // Text: a text without NUL, as setText takes it.
    void putText(int field, std::string_view text);
    // Text: a text without NUL that holds a byte above 127, as setText takes it.
    void putNonAsciiText(int field, std::string_view text);

    // ---- reading (record 0 .. recordCount() - 1; no allocation) ----
    bool isNull(std::size_t record, int field) const;
    // Whether the value was set with setBlankNumber: not null, it reads as 0, but the table
    // held no value there, as the data exports say.
    bool isBlank(std::size_t record, int field) const;
    FieldType dataType(int field) const { return fields(field).dataType(); }
    // Numbers of every numeric, boolean and date-time storage, converted; 0 when null.
    std::int32_t asInteger(std::size_t record, int field) const;
    std::int64_t asLargeInt(std::size_t record, int field) const;
    double asFloat(std::size_t record, int field) const;
    bool asBoolean(std::size_t record, int field) const;
    DateTime asDateTime(std::size_t record, int field) const;
    // Bytes of a text or blob field (empty when null); valid until the table is closed.
    // Throws DatabaseError for other storages.
    std::string_view asText(std::size_t record, int field) const;
    std::span<const std::uint8_t> asBytes(std::size_t record, int field) const;
    // The value as the framework's AsString shows it, appended to out (text as stored,
    // numbers and dates in the system formats, "True"/"False", blob contents as bytes);
    // nothing for null.
    void appendAsString(std::string& out, std::size_t record, int field) const;

    // The cells of a field, for readers that walk many records of one field without the
    // checks of the calls above: records 0 .. recordCount() - 1 only. Null for RecId.
    // Valid while the table stays open.
    const ColumnStore* columnCells(int field) const { return fields_[checkedFieldIndex(field)]->column_.get(); }

    // ---- cursor ----
    void first() { cursor_ = 0; }
    std::size_t recNo() const { return cursor_; }  // 0-based current record
    bool eof() const { return cursor_ >= recordCount_; }
    void next() {
        if (cursor_ < recordCount_) ++cursor_;
    }

    // Bytes held by the records (cells, bitmaps, arenas), for sizing checks.
    std::size_t memoryUsage() const;

private:
    std::size_t checkedFieldIndex(int index) const {
        if (index < 0 || index >= fieldCount()) failFieldIndex();
        return static_cast<std::size_t>(index);
    }
    [[noreturn]] static void failFieldIndex();
    ColumnStore& columnForSet(int field);
    const ColumnStore& columnForRead(std::size_t record, int field) const;
    void requireAppending() const;

    // The text as it is kept: decoded from the incoming page when one is set.
    // Notes in the column whether the text is ASCII.
    std::string_view keptText(std::string_view text, ColumnStore& column);
    std::string_view keptNonAsciiText(std::string_view text, ColumnStore& column);
    // The stores the setters and the put calls share, for a field of the storage they take:
    // the common values inline, the rest (ranges, rounding, errors) in the calls named Checked.
    static void storeInt32(MemoryField& field, std::size_t record, std::int64_t value) {
        const bool wholeRange = field.dataType_ == FieldType::Integer || field.dataType_ == FieldType::AutoInc;
        if (wholeRange && value >= INT32_MIN && value <= INT32_MAX) {
            field.column_->putInt32(record, static_cast<std::int32_t>(value));
        } else {
            storeInt32Checked(field, record, value);
        }
    }
    static void storeFloat(MemoryField& field, std::size_t record, double value) {
        if (field.dataType_ == FieldType::BCD) {
            storeCurrency(field, record, value);
        } else {
            field.column_->putDouble(record, value);
        }
    }
    static void storeDateTime(MemoryField& field, std::size_t record, DateTime value) {
        // A date of a whole day between 0001-01-01 and 9999-12-31 is kept as it is (+ 0.0
        // makes a negative zero the zero it is).
        constexpr double kFirstDay = -693593.0;
        constexpr double kEndDay = 2958466.0;
        if (field.dataType_ == FieldType::Date && value >= kFirstDay && value < kEndDay &&
            static_cast<double>(static_cast<std::int32_t>(value)) == value) {
            field.column_->putDouble(record, value + 0.0);
        } else {
            storeDateTimeChecked(field, record, value);
        }
    }
    static void storeInt32Checked(MemoryField& field, std::size_t record, std::int64_t value);
    static void storeCurrency(MemoryField& field, std::size_t record, double value);
    static void storeDateTimeChecked(MemoryField& field, std::size_t record, DateTime value);
    // Starts the record being appended in every column.
    void startRecordInColumns();
    void appendChecked();
    void postChecked();

    FieldDefList fieldDefs_;
    std::unique_ptr<CodePageText> incomingText_;
    bool incomingUtf8_ = false;  // the incoming page is UTF-8
    std::string decodedText_;
    std::vector<std::unique_ptr<MemoryField>> fields_;
    DataSetState state_ = DataSetState::Inactive;
    std::size_t recordCount_ = 0;
    std::size_t droppedRecords_ = 0;
    bool pendingTouched_ = false;
    // The records from the one being appended on that every column holds as records with no
    // values already (see ColumnStore::startRecord), so that appending them needs no call.
    std::size_t startedEnd_ = 0;
    // The record being appended next may hold values: one appended before at its place was
    // dropped, not stored.
    bool droppedPending_ = false;
    std::size_t cursor_ = 0;
};

[[gnu::always_inline]] inline void MemoryTable::putFloat(int field, double value) {
    storeFloat(*fields_[static_cast<std::size_t>(field)], recordCount_, value);
    pendingTouched_ = true;
}

[[gnu::always_inline]] inline void MemoryTable::putInteger(int field, std::int32_t value) {
    storeInt32(*fields_[static_cast<std::size_t>(field)], recordCount_, value);
    pendingTouched_ = true;
}

[[gnu::always_inline]] inline void MemoryTable::putLargeInt(int field, std::int64_t value) {
    fields_[static_cast<std::size_t>(field)]->column_->putInt64(recordCount_, value);
    pendingTouched_ = true;
}

[[gnu::always_inline]] inline void MemoryTable::putBoolean(int field, bool value) {
    fields_[static_cast<std::size_t>(field)]->column_->putBool(recordCount_, value);
    pendingTouched_ = true;
}

[[gnu::always_inline]] inline void MemoryTable::putDateTime(int field, DateTime value) {
    storeDateTime(*fields_[static_cast<std::size_t>(field)], recordCount_, value);
    pendingTouched_ = true;
}

[[gnu::always_inline]] inline void MemoryTable::putDateTimeMilliseconds(int field, std::int64_t milliseconds) {
    MemoryField& f = *fields_[static_cast<std::size_t>(field)];
    // The whole days and the time of day as combineDateTime puts them together: the value a
    // date-time field keeps for its milliseconds.
    constexpr std::int64_t kMillisecondsPerDay = 86400000;
    const double value = static_cast<double>(milliseconds / kMillisecondsPerDay) +
                         static_cast<double>(milliseconds % kMillisecondsPerDay) / static_cast<double>(kMillisecondsPerDay);
    if (f.dataType_ == FieldType::DateTime || f.dataType_ == FieldType::TimeStamp) {
        f.column_->putDouble(recordCount_, value);
    } else {
        storeDateTime(f, recordCount_, value);
    }
    pendingTouched_ = true;
}

[[gnu::always_inline]] inline void MemoryTable::putNull(int) { pendingTouched_ = true; }

[[gnu::always_inline]] inline void MemoryTable::putAsciiText(int field, std::string_view text) {
    MemoryField& f = *fields_[static_cast<std::size_t>(field)];
    if (f.size_ > 0 && !incomingUtf8_ && text.size() > static_cast<std::size_t>(f.size_))
        text = text.substr(0, static_cast<std::size_t>(f.size_));
    // Without an incoming page nothing is known of the text.
    if (!incomingText_) f.column_->noteTextNotAscii();
    f.column_->putBytes(recordCount_, text);
    pendingTouched_ = true;
}

}  // namespace korvane
