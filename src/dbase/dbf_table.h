#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/date_time.h"
#include "common/field_def.h"
#include "common/field_type.h"
#include "common/unreadable_file.h"
#include "dbase/dbf_errors.h"
#include "dbase/dbf_text_bound.h"
#include "dbase/dbf_types.h"

namespace korvane {

class DbfTableFile;
class DbfBlobStream;
class DbfTextConverter;
struct DbfFieldValue;

// A field value as a variant: empty for "no value", otherwise the form the field's type
// delivers (text, 32/64-bit integer, double, boolean, date-time or currency).
struct DbfDateTime {
    DateTime value = 0.0;
    bool operator==(const DbfDateTime&) const = default;
};
struct DbfCurrency {
    std::int64_t tenThousandths = 0;  // 1.0000 is 10000
    bool operator==(const DbfCurrency&) const = default;
};
using DbfVariant = std::variant<std::monostate, std::string, std::int32_t, std::int64_t, double,
                                 bool, DbfDateTime, DbfCurrency>;

// One index tag of the production index, as the window's index list shows it.
struct DbfIndexDef {
    std::string indexFile;  // the tag name
    std::string sortField;  // the key expression, as stored
    IndexOptions options;
    bool fromProductionIndex = false;
};
using DbfIndexDefs = std::vector<DbfIndexDef>;

// Hooks that nothing in the program sets; they exist so a host can take over the text
// conversion or answer a table whose code page cannot be converted.
class DbfTable;
using DbfTranslateEvent =
    std::function<int(DbfTable& sender, std::string_view source, std::string& dest, bool toOem)>;
using DbfLanguageWarningEvent = std::function<void(DbfTable& sender, DbfLanguageAction& action)>;

// The dataset through which the rest of the program reads a dBase, FoxPro or Clipper table:
// name it, open it, read its structure, walk its live records with first/next/eof and read
// field values by field index (0 .. fieldCount-1, the order of fieldDefs).
class DbfTable {
public:
    DbfTable();
    ~DbfTable();
    DbfTable(const DbfTable&) = delete;
    DbfTable& operator=(const DbfTable&) = delete;

    // --- naming (only while closed) ---------------------------------------------------
    // Directory as the caller wrote it, with a trailing "/" when not empty.
    const std::string& filePath() const { return filePath_; }
    void setFilePath(const std::string& path);
    // filePath made absolute against the current working directory, with a trailing "/".
    std::string filePathFull() const;
    const std::string& tableName() const { return tableName_; }
    // A name with a directory sets filePath from it and keeps only the name.
    void setTableName(const std::string& name);

    // 4 at creation; 3, 4, 7 or 25 may be set before opening; after open() the table's level
    // (3 dBase III+, 4 dBase IV, 7 dBase VII, 25 FoxPro).
    int tableLevel() const { return tableLevel_; }
    void setTableLevel(int level);
    bool showDeleted() const { return showDeleted_; }
    void setShowDeleted(bool show) { showDeleted_ = show; }
    // The code pages text is handed over in and read in (see DbfTextPages); set before open().
    const DbfTextPages& textPages() const { return textPages_; }
    void setTextPages(const DbfTextPages& pages) { textPages_ = pages; }
    TimestampHandling dateTimeHandling() const { return dateTimeHandling_; }
    void setDateTimeHandling(TimestampHandling handling) { dateTimeHandling_ = handling; }

    DbfTranslateEvent onTranslate;
    DbfLanguageWarningEvent onLanguageWarning;

    // --- open / close -------------------------------------------------------------------
    // Errors: Exception "Open: file not found: ...", DbfError "Invalid DBF file." or
    // "Invalid field count: ...", the platform's file errors, or SilentAbort (silent abort:
    // header or record length 0). After a failure the dataset is closed.
    void open();
    void close();
    bool active() const;

    // --- structure (valid while open) ---------------------------------------------------
    const FieldDefList& fieldDefs() const { return fieldDefs_; }
    int fieldCount() const { return static_cast<int>(fieldDefs_.size()); }
    // Index of the field named so (exact, after renaming), -1 when there is none.
    int fieldIndex(std::string_view name) const;
    const DbfIndexDefs& indexes() const { return indexes_; }
    const std::string& indexName() const { return indexName_; }

    // Records in the file, deleted ones included; follows the file's length (see
    // DbfTableFile::tableRecordCount).
    std::int64_t recordCount() const;
    // The record count the header states; a file shorter than it holds recordCount() records.
    std::int64_t storedRecordCount() const;
    // The memo file the table needs but that is missing or cannot be opened, once a record
    // walked so far named a memo value in it (which then read as empty); nothing otherwise.
    std::optional<UnreadableFile> lostMemoFile() const;
    // Code page in use (0 when no table file is open) and the header's language driver byte.
    int codePage() const;
    int languageId() const;
    ConversionMode textConversionMode() const { return conversionMode_; }

    // Header values for the information panel.
    TableVersion version() const;
    std::int64_t headerLength() const;
    std::int64_t recordLength() const;
    std::int64_t pageLength() const;
    bool hasMemoFile() const;
    std::string memoFileName() const;  // empty when the table has no memo file
    const DbfTableFile* dbfFile() const { return file_.get(); }

    // --- record walk: live records in physical order ------------------------------------
    void first();
    // The first live record at or after physical record recNo (from 1), as first() and next()
    // would come to it.
    void firstFrom(std::int64_t recNo);
    void next();
    bool eof() const { return eof_; }
    // Physical number (from 1) of the current record, 0 when there is none.
    std::int64_t recNo() const { return eof_ ? 0 : recNo_; }
    // Whether the current record is marked deleted (only met with showDeleted).
    bool currentDeleted() const;
    // The current record's bytes (recordLength() of them), null when there is none: for a
    // reader that decodes its plain fields itself (see dbfPlainFields).
    const std::uint8_t* recordBytes() const { return currentRecord(); }
    // Whether text fields give text of ASCII bytes other than NUL as they store it: no hook has
    // taken the conversion over, and the conversion keeps ASCII.
    bool keepsAsciiText() const;
    // The text a text field gives for the bytes it stores without their end's blanks (those
    // up to the first NUL, converted), as valueInto gives it; text's buffer is reused.
    void convertStoredText(std::string_view stored, std::string& text);

    // --- field values of the current record ----------------------------------------------
    // True when the field has no value (null flags of FoxPro tables, blank text forms).
    bool isNull(int field) const;
    // Text: strings and memos converted to the host's ANSI code page; numbers, dates and
    // logicals formatted with the system formats; empty when the field has no value.
    std::string asString(int field);
    std::int32_t asInteger(int field) const;
    std::int64_t asLargeInt(int field) const;
    double asFloat(int field) const;
    // What asInteger, asLargeInt and asFloat give, and whether the field has a value at all: a
    // blank number has none, where those give 0.
    bool intValue(int field, std::int32_t& value) const;
    bool largeIntValue(int field, std::int64_t& value) const;
    bool floatValue(int field, double& value) const;
    bool asBoolean(int field) const;
    DateTime asDateTime(int field) const;
    DbfVariant asVariant(int field);
    // What asVariant gives, without a variant or a new string, for a caller reading millions
    // of values: the form in value.form (None for no value), any text in text (its buffer
    // reused), the other forms in value's members.
    void valueInto(int field, DbfFieldValue& value, std::string& text);
    // The digits a number field (dBase N and F) stores in the current record, blanks cut off
    // both ends, when its value is read from them as the type the field is given as; nothing
    // for other fields and when there is no current record.
    std::optional<std::string_view> storedDigits(int field) const;
    // The length of the text a text field (dBase C) gives for the current record when its
    // text passes unconverted (blanks cut off its end, up to its first NUL); nothing for
    // other fields, for converted text and when there is no current record.
    std::optional<std::size_t> storedTextLength(int field) const;
    // Where a field's bounds of the kind asked (see DbfTextBound) are read in every record:
    // kind None for a field whose stored bytes do not bound its text that way. A text field
    // qualifies also when its conversion gives no more characters than bytes.
    DbfTextBound textBound(int field, DbfTextBound::Kind wanted) const;
    // Bytes fields only (others: InvalidCastError): the field's bytes in the current record as
    // stored, cut where the record ends; empty when there is no current record.
    std::span<const std::uint8_t> asBytes(int field) const;

    // Memo, blob and OLE fields and binary values kept in the record (FoxPro varbinary);
    // others: InvalidCastError. The stream holds the value of
    // the current record, positioned at 0; memo text is converted. The dataset keeps one
    // stream per field and reuses its content while the memo block does not change.
    std::shared_ptr<DbfBlobStream> createBlobStream(int field);
    // The contents such a stream holds, without a stream of the caller's own; valid until
    // the next call for the field.
    const std::string& blobContents(int field);
    // Whether a memo or blob field of the current record names no block of the memo file, so
    // its contents are empty without being read (most memos of most tables are). When it
    // does not, the field's stream is left as blobContents would leave it.
    bool namesNoBlock(int field);
    // What namesNoBlock does for a field whose value in the current record is known to name no
    // block (see dbfPlainFields): its stream is left empty.
    void forgetBlock(int field);

private:
    void checkFieldIndex(int field) const;
    bool digitsReadAsGiven(int field) const;
    bool plainTextField(int field) const;
    // The field's stream, holding the current record's value.
    DbfBlobStream& refreshBlobStream(int field);
    void buildFieldDefs();
    void buildIndexDefs();
    void decideConversionMode();
    bool fetchNext();
    const std::uint8_t* currentRecord() const;
    // The bytes the field takes in the current record, blanks cut off their end; nothing when
    // they run past the record or there is no current record.
    std::optional<std::string_view> storedBytes(int field) const;
    bool decode(int field, DbfFieldValue& value) const;
    bool integerValue(int field, const char* typeName, std::int64_t& result) const;
    std::string convertText(std::string_view text);
    void convertText(std::string_view text, std::string& result);
    void convertMemoText(std::string_view text, std::string& dest);

    std::string filePath_;
    std::string tableName_;
    int tableLevel_ = 4;
    bool showDeleted_ = false;
    TimestampHandling dateTimeHandling_ = TimestampHandling::BDETimeStamp;
    std::string indexName_;

    std::unique_ptr<DbfTableFile> file_;
    FieldDefList fieldDefs_;
    DbfIndexDefs indexes_;
    ConversionMode conversionMode_ = ConversionMode::Unavailable;
    int codePageInUse_ = 0;
    DbfTextPages textPages_;
    std::unique_ptr<DbfTextConverter> converter_;
    std::vector<std::shared_ptr<DbfBlobStream>> blobStreams_;
    std::vector<std::uint8_t> row_;
    std::int64_t recNo_ = 0;
    bool eof_ = true;
    bool memoValueLost_ = false;
};

}  // namespace korvane
