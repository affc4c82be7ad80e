#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/unreadable_file.h"
#include "dbase/dbf_fields.h"
#include "dbase/dbf_paged_file.h"
#include "dbase/dbf_types.h"
#include "dbase/dbf_values.h"

namespace korvane {

class DbfMemoFile;
class DbfIndexFile;

// The table file (.dbf): header, field descriptors, the companion memo file and production
// index, and the records by number (from 1).
class DbfTableFile : public PagedFile {
public:
    explicit DbfTableFile(TimestampHandling dateTimeHandling = TimestampHandling::BDETimeStamp);
    ~DbfTableFile() override;

    // Errors: Exception "Open: file not found", DbfError "Invalid DBF file." or
    // "Invalid field count", file errors of the companions. A header or record length of 0
    // cancels the open without an error: openCancelled() then tells.
    void open() override;
    void close() override;
    bool openCancelled() const { return openCancelled_; }

    TableVersion dbfVersion() const { return version_; }
    // The header's language driver byte (0 for level-7 tables, whose driver is a name).
    int languageId() const { return languageId_; }
    const std::string& languageName() const { return languageName_; }
    // Code page the header names, 0 when none.
    int fileCodePage() const { return fileCodePage_; }
    // Code page text is read in: the header's, else the default for opening.
    int useCodePage() const { return useCodePage_; }
    // The code page a table whose header names none is read in; set before open().
    void setFallbackCodePage(int codePage) { fallbackCodePage_ = codePage; }
    void setUseCodePage(int codePage) { useCodePage_ = codePage; }
    std::int64_t storedRecordCount() const { return storedRecordCount_; }

    const DbfFieldDefs& fieldDefs() const { return fieldDefs_; }
    DbfFieldDefs& fieldDefs() { return fieldDefs_; }
    const DbfFieldDef* nullFlagsField() const;
    const DbfFieldDef* lockField() const;
    int lockUserNameLength() const { return lockUserNameLength_; }
    bool hasAutoIncField() const { return hasAutoInc_; }

    // The memo file (a NullMemoFile when it does not exist or cannot be opened); null when no
    // field needs one.
    DbfMemoFile* memoFile() const { return memoFile_.get(); }
    // Why the memo file a field needs stands in as a NullMemoFile: missing, or not to be
    // opened; nothing when it opened or none is needed.
    const std::optional<UnreadableFile>& memoFileFailure() const { return memoFileFailure_; }
    std::string memoFileName() const;
    DbfIndexFile* mdxFile() const { return mdxFile_.get(); }
    const std::vector<std::string>& indexNames() const { return indexNames_; }

    // The table's record slots: the whole records the file holds, up to the first slot past
    // the stored count whose flag byte is the end-of-file marker, where the table ends (a
    // writer that left the marker and a stale record behind it). Slots past the stored count
    // that hold records (appended after a crash) are counted. Follows the file's length.
    std::int64_t tableRecordCount();
    // Whether slot n (from 1), whose bytes are record, is the end-of-file marker that ends the table.
    bool endsTable(std::int64_t n, const std::uint8_t* record) const;

    // Record n (from 1), or null when it is not whole in the file. Records are read ahead in
    // large pieces; the pointer stays valid until the next call.
    const std::uint8_t* readRecord(std::int64_t n);

    // Decodes a field of a record (see decodeFieldValue).
    bool getFieldData(const DbfFieldDef& def, FieldType requested, const std::uint8_t* record,
                      DbfFieldValue* dest) const;

private:
    void decideVersion();
    void readFieldDescriptors();
    void readLevel7Properties(std::int64_t propertiesStart);
    void openMemoFile();
    void useNullMemoFile(const std::string& name, const std::string& reason);
    void openProductionIndex();
    void decideCodePage();

    TimestampHandling dateTimeHandling_;
    TableVersion version_ = TableVersion::None;
    int languageId_ = 0;
    std::string languageName_;
    int fileCodePage_ = 0;
    int useCodePage_ = 0;
    int fallbackCodePage_ = 1252;
    std::int64_t storedRecordCount_ = 0;
    bool openCancelled_ = false;
    bool productionIndexFlag_ = false;
    DbfFieldDefs fieldDefs_;
    int nullFlagsIndex_ = -1;
    int lockIndex_ = -1;
    int lockUserNameLength_ = 0;
    bool hasAutoInc_ = false;
    std::unique_ptr<DbfMemoFile> memoFile_;
    std::optional<UnreadableFile> memoFileFailure_;
    std::unique_ptr<DbfIndexFile> mdxFile_;
    std::vector<std::string> indexNames_;
    DbfDecodeContext decodeContext_;

    // Slots past the stored count looked at for the end-of-file marker: the last one seen
    // without it, and the slot that holds it (0 while none has).
    std::int64_t markerScannedTo_ = 0;
    std::int64_t markerSlot_ = 0;

    std::vector<std::uint8_t> cache_;
    std::int64_t cacheFirst_ = 0;
    std::int64_t cacheCount_ = 0;
};

}  // namespace korvane
