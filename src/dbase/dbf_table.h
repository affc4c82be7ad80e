#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/date_time.h"
#include "common/field_def.h"
#include "common/field_type.h"
#include "dbase/dbf_errors.h"
#include "dbase/dbf_types.h"

namespace korvane {

class TDbfFile;
class TDbfBlobStream;
class TDbfTextConverter;
struct TDbfFieldValue;

// A field value as a variant: empty for "no value", otherwise the form the field's type
// delivers (text, 32/64-bit integer, double, boolean, date-time or currency).
struct TDbfDateTime {
    TDateTime value = 0.0;
    bool operator==(const TDbfDateTime&) const = default;
};
struct TDbfCurrency {
    std::int64_t tenThousandths = 0;  // 1.0000 is 10000
    bool operator==(const TDbfCurrency&) const = default;
};
using TDbfVariant = std::variant<std::monostate, std::string, std::int32_t, std::int64_t, double,
                                 bool, TDbfDateTime, TDbfCurrency>;

// One index tag of the production index, as the window's index list shows it.
struct TDbfIndexDef {
    std::string IndexFile;  // the tag name
    std::string SortField;  // the key expression, as stored
    TIndexOptions Options;
    bool FromProductionIndex = false;
};
using TDbfIndexDefs = std::vector<TDbfIndexDef>;

// Hooks that nothing in the program sets; they exist so a host can take over the text
// conversion or answer a table whose code page cannot be converted.
class TDbf;
using TDbfTranslateEvent =
    std::function<int(TDbf& sender, std::string_view source, std::string& dest, bool toOem)>;
using TDbfLanguageWarningEvent = std::function<void(TDbf& sender, TDbfLanguageAction& action)>;

// The dataset through which the rest of the program reads a dBase, FoxPro or Clipper table:
// name it, Open it, read its structure, walk its live records with First/Next/Eof and read
// field values by field index (0 .. FieldCount-1, the order of FieldDefs).
class TDbf {
public:
    TDbf();
    ~TDbf();
    TDbf(const TDbf&) = delete;
    TDbf& operator=(const TDbf&) = delete;

    // --- naming (only while closed) ---------------------------------------------------
    // Directory as the caller wrote it, with a trailing "/" when not empty.
    const std::string& FilePath() const { return filePath_; }
    void SetFilePath(const std::string& path);
    // FilePath made absolute against the current working directory, with a trailing "/".
    std::string FilePathFull() const;
    const std::string& TableName() const { return tableName_; }
    // A name with a directory sets FilePath from it and keeps only the name.
    void SetTableName(const std::string& name);

    // 4 at creation; 3, 4, 7 or 25 may be set before opening; after Open the table's level
    // (3 dBase III+, 4 dBase IV, 7 dBase VII, 25 FoxPro).
    int TableLevel() const { return tableLevel_; }
    void SetTableLevel(int level);
    bool ShowDeleted() const { return showDeleted_; }
    void SetShowDeleted(bool show) { showDeleted_ = show; }
    TDateTimeHandling DateTimeHandling() const { return dateTimeHandling_; }
    void SetDateTimeHandling(TDateTimeHandling handling) { dateTimeHandling_ = handling; }

    TDbfTranslateEvent OnTranslate;
    TDbfLanguageWarningEvent OnLanguageWarning;

    // --- open / close -------------------------------------------------------------------
    // Errors: Exception "Open: file not found: ...", EDbfError "Invalid DBF file." or
    // "Invalid field count: ...", the platform's file errors, or EAbort (silent abort:
    // header or record length 0). After a failure the dataset is closed.
    void Open();
    void Close();
    bool Active() const;

    // --- structure (valid while open) ---------------------------------------------------
    const TFieldDefList& FieldDefs() const { return fieldDefs_; }
    int FieldCount() const { return static_cast<int>(fieldDefs_.size()); }
    // Index of the field named so (exact, after renaming), -1 when there is none.
    int FieldIndex(std::string_view name) const;
    const TDbfIndexDefs& Indexes() const { return indexes_; }
    const std::string& IndexName() const { return indexName_; }

    // Records in the file, deleted ones included; follows the file's length.
    std::int64_t RecordCount() const;
    // Code page in use (0 when no table file is open) and the header's language driver byte.
    int CodePage() const;
    int LanguageID() const;
    ConversionMode TextConversionMode() const { return conversionMode_; }

    // Header values for the information panel.
    TableVersion Version() const;
    std::int64_t HeaderLength() const;
    std::int64_t RecordLength() const;
    std::int64_t PageLength() const;
    bool HasMemoFile() const;
    std::string MemoFileName() const;  // empty when the table has no memo file
    const TDbfFile* DbfFile() const { return file_.get(); }

    // --- record walk: live records in physical order ------------------------------------
    void First();
    void Next();
    bool Eof() const { return eof_; }
    // Physical number (from 1) of the current record, 0 when there is none.
    std::int64_t RecNo() const { return eof_ ? 0 : recNo_; }

    // --- field values of the current record ----------------------------------------------
    // True when the field has no value (null flags of FoxPro tables, blank text forms).
    bool IsNull(int field) const;
    // Text: strings and memos converted to the host's ANSI code page; numbers, dates and
    // logicals formatted with the system formats; empty when the field has no value.
    std::string AsString(int field);
    std::int32_t AsInteger(int field) const;
    std::int64_t AsLargeInt(int field) const;
    double AsFloat(int field) const;
    bool AsBoolean(int field) const;
    TDateTime AsDateTime(int field) const;
    TDbfVariant AsVariant(int field);

    // Memo, blob and OLE fields only (others: EInvalidCast). The stream holds the value of
    // the current record, positioned at 0; memo text is converted. The dataset keeps one
    // stream per field and reuses its content while the memo block does not change.
    std::shared_ptr<TDbfBlobStream> CreateBlobStream(int field);

private:
    void checkFieldIndex(int field) const;
    void buildFieldDefs();
    void buildIndexDefs();
    void decideConversionMode();
    bool fetchNext();
    const std::uint8_t* currentRecord() const;
    bool decode(int field, TDbfFieldValue& value) const;
    std::int64_t integerValue(int field, const char* typeName) const;
    std::string convertText(std::string_view text);
    void convertMemoText(std::string_view text, std::string& dest);

    std::string filePath_;
    std::string tableName_;
    int tableLevel_ = 4;
    bool showDeleted_ = false;
    TDateTimeHandling dateTimeHandling_ = dtBDETimeStamp;
    std::string indexName_;

    std::unique_ptr<TDbfFile> file_;
    TFieldDefList fieldDefs_;
    TDbfIndexDefs indexes_;
    ConversionMode conversionMode_ = cmUnavailable;
    int codePageInUse_ = 0;
    std::unique_ptr<TDbfTextConverter> converter_;
    std::vector<std::shared_ptr<TDbfBlobStream>> blobStreams_;
    std::vector<std::uint8_t> row_;
    std::int64_t recNo_ = 0;
    bool eof_ = true;
};

}  // namespace korvane
