#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dbase/dbf_fields.h"
#include "dbase/dbf_paged_file.h"
#include "dbase/dbf_types.h"
#include "dbase/dbf_values.h"

namespace korvane {

class TMemoFile;
class TIndexFile;

// The table file (.dbf): header, field descriptors, the companion memo file and production
// index, and the records by number (from 1).
class TDbfFile : public TPagedFile {
public:
    explicit TDbfFile(TDateTimeHandling dateTimeHandling = dtBDETimeStamp);
    ~TDbfFile() override;

    // Errors: Exception "Open: file not found", EDbfError "Invalid DBF file." or
    // "Invalid field count", file errors of the companions. A header or record length of 0
    // cancels the open without an error: OpenCancelled() then tells.
    void Open() override;
    void Close() override;
    bool OpenCancelled() const { return openCancelled_; }

    TableVersion DbfVersion() const { return version_; }
    // The header's language driver byte (0 for level-7 tables, whose driver is a name).
    int LanguageID() const { return languageId_; }
    const std::string& LanguageName() const { return languageName_; }
    // Code page the header names, 0 when none.
    int FileCodePage() const { return fileCodePage_; }
    // Code page text is read in: the header's, else the default for opening.
    int UseCodePage() const { return useCodePage_; }
    void SetUseCodePage(int codePage) { useCodePage_ = codePage; }
    std::int64_t StoredRecordCount() const { return storedRecordCount_; }

    const TDbfFieldDefs& FieldDefs() const { return fieldDefs_; }
    TDbfFieldDefs& FieldDefs() { return fieldDefs_; }
    const TDbfFieldDef* NullFlagsField() const;
    const TDbfFieldDef* LockField() const;
    int LockUserNameLength() const { return lockUserNameLength_; }
    bool HasAutoIncField() const { return hasAutoInc_; }

    // The memo file (a TNullMemoFile when it does not exist); null when no field needs one.
    TMemoFile* MemoFile() const { return memoFile_.get(); }
    std::string MemoFileName() const;
    TIndexFile* MdxFile() const { return mdxFile_.get(); }
    const std::vector<std::string>& IndexNames() const { return indexNames_; }

    // Record n (from 1), or null when it is not whole in the file. Records are read ahead in
    // large pieces; the pointer stays valid until the next call.
    const std::uint8_t* ReadRecord(std::int64_t n);

    // Decodes a field of a record (see decodeFieldValue).
    bool GetFieldData(const TDbfFieldDef& def, TFieldType requested, const std::uint8_t* record,
                      TDbfFieldValue* dest) const;

private:
    void decideVersion();
    void readFieldDescriptors();
    void readLevel7Properties(std::int64_t propertiesStart);
    void openMemoFile();
    void openProductionIndex();
    void decideCodePage();

    TDateTimeHandling dateTimeHandling_;
    TableVersion version_ = verNone;
    int languageId_ = 0;
    std::string languageName_;
    int fileCodePage_ = 0;
    int useCodePage_ = 0;
    std::int64_t storedRecordCount_ = 0;
    bool openCancelled_ = false;
    bool productionIndexFlag_ = false;
    TDbfFieldDefs fieldDefs_;
    int nullFlagsIndex_ = -1;
    int lockIndex_ = -1;
    int lockUserNameLength_ = 0;
    bool hasAutoInc_ = false;
    std::unique_ptr<TMemoFile> memoFile_;
    std::unique_ptr<TIndexFile> mdxFile_;
    std::vector<std::string> indexNames_;
    TDbfDecodeContext decodeContext_;

    std::vector<std::uint8_t> cache_;
    std::int64_t cacheFirst_ = 0;
    std::int64_t cacheCount_ = 0;
};

}  // namespace korvane
