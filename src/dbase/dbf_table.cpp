#include "dbase/dbf_table.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "common/ascii.h"
#include "common/exception.h"
#include "common/host_codepage.h"
#include "common/system_formats.h"
#include "dbase/dbf_table_file.h"
#include "dbase/dbf_index_file.h"
#include "dbase/dbf_lang.h"
#include "dbase/dbf_memo.h"
#include "dbase/dbf_messages.h"

namespace korvane {

namespace {

constexpr std::uint8_t kDeletedFlag = 0x2A;

std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

int levelOfVersion(TableVersion version, int current) {
    switch (version) {
        case verDBase3: return 3;
        case verDBase4: return 4;
        case verDBase7: return 7;
        case verFoxPro: return 25;
        default: return current;
    }
}

[[noreturn]] void accessError(const TFieldDef& def, const char* typeName) {
    throw EDatabaseError(format(dbf_messages::FieldAccessError, def.name.c_str(), typeName));
}

}  // namespace

TDbf::TDbf() { TDbfGlobals::Instance(); }

TDbf::~TDbf() { Close(); }

// --- naming -----------------------------------------------------------------------------

void TDbf::SetFilePath(const std::string& path) {
    if (Active()) throw EDatabaseError(dbf_messages::ChangeWhileOpen);
    filePath_ = withTrailingSlash(path);
}

std::string TDbf::FilePathFull() const {
    // A relative path means the one below the directory the user stands in.
    if (!filePath_.empty() && filePath_.front() == '/') return filePath_;
    std::error_code error;
    std::string base = std::filesystem::current_path(error).string();
    return withTrailingSlash(withTrailingSlash(base) + filePath_);
}

void TDbf::SetTableName(const std::string& name) {
    if (Active()) throw EDatabaseError(dbf_messages::ChangeWhileOpen);
    const std::size_t slash = name.find_last_of('/');
    if (slash == std::string::npos) {
        tableName_ = name;
        return;
    }
    filePath_ = name.substr(0, slash + 1);
    tableName_ = name.substr(slash + 1);
}

void TDbf::SetTableLevel(int level) {
    if (level == 3 || level == 4 || level == 7 || level == 25) tableLevel_ = level;
}

// --- open / close -------------------------------------------------------------------------

bool TDbf::Active() const { return file_ != nullptr; }

void TDbf::Open() {
    Close();
    auto file = std::make_unique<TDbfFile>(dateTimeHandling_);
    file->SetFileName(FilePathFull() + tableName_);
    file->Open();
    if (file->OpenCancelled()) throw EAbort();
    file_ = std::move(file);
    try {
        tableLevel_ = levelOfVersion(file_->DbfVersion(), tableLevel_);
        buildFieldDefs();
        buildIndexDefs();
        blobStreams_.assign(fieldDefs_.size(), nullptr);
        decideConversionMode();
        row_.assign(static_cast<std::size_t>(file_->RecordLength()), 0);
        First();
    } catch (...) {
        Close();
        throw;
    }
}

void TDbf::Close() {
    blobStreams_.clear();
    row_.clear();
    converter_.reset();
    fieldDefs_.clear();
    std::erase_if(indexes_, [](const TDbfIndexDef& def) { return def.FromProductionIndex; });
    file_.reset();
    conversionMode_ = cmUnavailable;
    codePageInUse_ = 0;
    recNo_ = 0;
    eof_ = true;
}

void TDbf::buildFieldDefs() {
    TDbfFieldDefs& defs = file_->FieldDefs();
    fieldDefs_.clear();
    fieldDefs_.reserve(static_cast<std::size_t>(defs.Count()));
    auto taken = [this](const std::string& name) {
        return std::any_of(fieldDefs_.begin(), fieldDefs_.end(),
                           [&](const TFieldDef& def) { return equalsIgnoringAsciiCase(def.name, name); });
    };
    for (int i = 0; i < defs.Count(); ++i) {
        TDbfFieldDef& source = defs[i];
        std::string name = source.FieldName;
        for (int n = 2; taken(name); ++n) name = source.FieldName + std::to_string(n);
        source.FieldName = name;

        TFieldDef def;
        def.name = name;
        def.dataType = source.FieldType;
        def.size = (def.dataType == ftString || def.dataType == ftBCD || def.dataType == ftBytes) ? source.Size : 0;
        def.precision = def.dataType == ftFloat ? source.Precision : 0;
        def.required = false;
        fieldDefs_.push_back(std::move(def));
    }
}

void TDbf::buildIndexDefs() {
    const TIndexFile* index = file_->MdxFile();
    if (index == nullptr) return;
    for (const std::string& name : file_->IndexNames()) {
        const bool present = std::any_of(indexes_.begin(), indexes_.end(),
                                         [&](const TDbfIndexDef& def) { return def.IndexFile == name; });
        if (present) continue;
        const int tag = index->SelectTag(name);
        if (tag < 0) continue;
        TDbfIndexDef def;
        index->FillIndexDef(tag, def);
        def.IndexFile = name;
        indexes_.push_back(std::move(def));
    }
}

void TDbf::decideConversionMode() {
    const TDbfGlobals& globals = TDbfGlobals::Instance();
    const int ansi = hostAnsiCodePage();
    const int oem = hostOemCodePage();
    auto modeOf = [&](int codePage) {
        if (codePage == ansi) return cmNotNeeded;
        if (codePage == oem) return cmOem;
        if (globals.CanConvert(codePage) && globals.CanConvert(ansi)) return cmGeneral;
        return cmUnavailable;
    };
    int codePage = file_->UseCodePage();
    ConversionMode mode = modeOf(codePage);
    if (mode == cmUnavailable) {
        TDbfLanguageAction action = laReadOnly;
        if (OnLanguageWarning) OnLanguageWarning(*this, action);
        switch (action) {
            case laForceOEM:
                codePage = oem;
                mode = cmOem;
                break;
            case laForceANSI:
                codePage = ansi;
                mode = cmNotNeeded;
                break;
            case laDefault:
                codePage = globals.DefaultOpenCodePage();
                mode = modeOf(codePage);
                break;
            case laReadOnly: break;
        }
        file_->SetUseCodePage(codePage);
    }
    conversionMode_ = mode;
    codePageInUse_ = codePage;
    converter_ = std::make_unique<TDbfTextConverter>(mode == cmNotNeeded ? ansi : codePage, ansi);
}

// --- structure ------------------------------------------------------------------------------

int TDbf::FieldIndex(std::string_view name) const {
    for (std::size_t i = 0; i < fieldDefs_.size(); ++i) {
        if (fieldDefs_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

std::int64_t TDbf::RecordCount() const { return file_ ? file_->CountRecords() : 0; }
int TDbf::CodePage() const { return file_ ? codePageInUse_ : 0; }
int TDbf::LanguageID() const { return file_ ? file_->LanguageID() : 0; }
TableVersion TDbf::Version() const { return file_ ? file_->DbfVersion() : verNone; }
std::int64_t TDbf::HeaderLength() const { return file_ ? file_->HeaderLength() : 0; }
std::int64_t TDbf::RecordLength() const { return file_ ? file_->RecordLength() : 0; }
std::int64_t TDbf::PageLength() const { return file_ ? file_->PageLength() : 0; }
bool TDbf::HasMemoFile() const { return file_ && file_->MemoFile() != nullptr; }
std::string TDbf::MemoFileName() const { return file_ ? file_->MemoFileName() : std::string(); }

// --- record walk ------------------------------------------------------------------------------

void TDbf::First() {
    recNo_ = 0;
    eof_ = file_ == nullptr;
    if (!eof_) eof_ = !fetchNext();
}

void TDbf::Next() {
    if (eof_ || file_ == nullptr) return;
    eof_ = !fetchNext();
}

bool TDbf::fetchNext() {
    for (;;) {
        const std::int64_t next = file_->RecordPresent(recNo_) ? recNo_ + 1 : file_->CountRecords() + 1;
        recNo_ = next;
        if (!file_->RecordPresent(next)) return false;
        const std::uint8_t* record = file_->ReadRecord(next);
        if (record == nullptr) return false;
        if (record[0] == kDeletedFlag && !showDeleted_) continue;
        std::copy(record, record + row_.size(), row_.begin());
        return true;
    }
}

// --- field values -----------------------------------------------------------------------------

void TDbf::checkFieldIndex(int field) const {
    if (!file_) throw EDatabaseError(dbf_messages::NotOpen);
    if (field < 0 || field >= FieldCount()) throw EDatabaseError(format(dbf_messages::FieldIndexOutOfRange, field));
}

const std::uint8_t* TDbf::currentRecord() const { return eof_ ? nullptr : row_.data(); }

bool TDbf::decode(int field, TDbfFieldValue& value) const {
    checkFieldIndex(field);
    const TDbfFieldDef& def = file_->FieldDefs()[field];
    return file_->GetFieldData(def, def.FieldType, currentRecord(), &value);
}

bool TDbf::IsNull(int field) const {
    checkFieldIndex(field);
    const TDbfFieldDef& def = file_->FieldDefs()[field];
    return !file_->GetFieldData(def, def.FieldType, currentRecord(), nullptr);
}

std::string TDbf::convertText(std::string_view text) {
    std::string result;
    if (OnTranslate) {
        const int length = OnTranslate(*this, text, result, false);
        if (length >= 0 && static_cast<std::size_t>(length) < result.size()) result.resize(static_cast<std::size_t>(length));
        return result;
    }
    converter_->Convert(text, result);
    return result;
}

void TDbf::convertMemoText(std::string_view text, std::string& dest) {
    if (!OnTranslate) {
        converter_->ConvertPieces(text, dest);
        return;
    }
    // The hook sees the memo in the same pieces as the built-in conversion.
    constexpr std::size_t kPiece = 512;
    dest.clear();
    for (std::size_t start = 0; start < text.size(); start += kPiece) {
        const std::string_view piece = text.substr(start, kPiece);
        const std::size_t nul = piece.find('\0');
        dest += convertText(piece.substr(0, nul));
        if (nul != std::string_view::npos) dest.append(piece.substr(nul));
    }
}

std::string TDbf::AsString(int field) {
    TDbfFieldValue value;
    const bool hasValue = decode(field, value);
    const TFieldDef& def = fieldDefs_[static_cast<std::size_t>(field)];
    if (file_->FieldDefs()[field].IsBlobField()) return CreateBlobStream(field)->Data();
    if (!hasValue) return std::string();
    switch (def.dataType) {
        case ftBytes: return std::string(static_cast<std::size_t>(def.size), '\0');
        case ftString: return convertText(value.text);
        default: break;
    }
    switch (value.form) {
        case TDbfFieldValue::fmText: return std::string(value.text);
        case TDbfFieldValue::fmInteger:
        case TDbfFieldValue::fmLargeInt: return std::to_string(value.integer);
        case TDbfFieldValue::fmFloat: return formatFloatGeneral(value.number);
        case TDbfFieldValue::fmCurrency: return formatFloatGeneral(static_cast<double>(value.integer) / 10000.0);
        case TDbfFieldValue::fmBoolean: return value.boolean ? dbf_messages::BooleanTrue : dbf_messages::BooleanFalse;
        case TDbfFieldValue::fmDateTime:
            return def.dataType == ftDate ? formatDate(value.number) : formatDateTime(value.number);
        case TDbfFieldValue::fmNone: break;
    }
    return std::string();
}

std::int64_t TDbf::integerValue(int field, const char* typeName) const {
    TDbfFieldValue value;
    if (!decode(field, value)) return 0;
    switch (value.form) {
        case TDbfFieldValue::fmInteger:
        case TDbfFieldValue::fmLargeInt: return value.integer;
        case TDbfFieldValue::fmFloat: return std::isfinite(value.number) ? std::llround(value.number) : 0;
        case TDbfFieldValue::fmCurrency: return std::llround(static_cast<double>(value.integer) / 10000.0);
        case TDbfFieldValue::fmText: return strToInt64(value.text);
        default: accessError(fieldDefs_[static_cast<std::size_t>(field)], typeName);
    }
}

std::int32_t TDbf::AsInteger(int field) const { return static_cast<std::int32_t>(integerValue(field, "Integer")); }

std::int64_t TDbf::AsLargeInt(int field) const { return integerValue(field, "LargeInt"); }

double TDbf::AsFloat(int field) const {
    TDbfFieldValue value;
    if (!decode(field, value)) return 0.0;
    switch (value.form) {
        case TDbfFieldValue::fmInteger:
        case TDbfFieldValue::fmLargeInt: return static_cast<double>(value.integer);
        case TDbfFieldValue::fmFloat:
        case TDbfFieldValue::fmDateTime: return value.number;
        case TDbfFieldValue::fmCurrency: return static_cast<double>(value.integer) / 10000.0;
        case TDbfFieldValue::fmText: return strToFloat(value.text);
        default: accessError(fieldDefs_[static_cast<std::size_t>(field)], "Float");
    }
}

bool TDbf::AsBoolean(int field) const {
    TDbfFieldValue value;
    if (!decode(field, value)) return false;
    switch (value.form) {
        case TDbfFieldValue::fmBoolean: return value.boolean;
        case TDbfFieldValue::fmInteger:
        case TDbfFieldValue::fmLargeInt: return value.integer != 0;
        default: accessError(fieldDefs_[static_cast<std::size_t>(field)], "Boolean");
    }
}

TDateTime TDbf::AsDateTime(int field) const {
    TDbfFieldValue value;
    if (!decode(field, value)) return 0.0;
    switch (value.form) {
        case TDbfFieldValue::fmDateTime: return value.number;
        case TDbfFieldValue::fmText: return strToDateTime(value.text);
        default: accessError(fieldDefs_[static_cast<std::size_t>(field)], "DateTime");
    }
}

TDbfVariant TDbf::AsVariant(int field) {
    TDbfFieldValue value;
    const bool hasValue = decode(field, value);
    const TFieldDef& def = fieldDefs_[static_cast<std::size_t>(field)];
    if (file_->FieldDefs()[field].IsBlobField()) return CreateBlobStream(field)->Data();
    if (!hasValue) return std::monostate{};
    switch (def.dataType) {
        case ftString: return convertText(value.text);
        case ftBytes: return std::string(static_cast<std::size_t>(def.size), '\0');
        default: break;
    }
    switch (value.form) {
        case TDbfFieldValue::fmText: return std::string(value.text);
        case TDbfFieldValue::fmInteger: return static_cast<std::int32_t>(value.integer);
        case TDbfFieldValue::fmLargeInt: return value.integer;
        case TDbfFieldValue::fmFloat: return value.number;
        case TDbfFieldValue::fmBoolean: return value.boolean;
        case TDbfFieldValue::fmDateTime: return TDbfDateTime{value.number};
        case TDbfFieldValue::fmCurrency: return TDbfCurrency{value.integer};
        case TDbfFieldValue::fmNone: break;
    }
    return std::monostate{};
}

// --- blob streams -----------------------------------------------------------------------------

std::shared_ptr<TDbfBlobStream> TDbf::CreateBlobStream(int field) {
    checkFieldIndex(field);
    const TDbfFieldDef& def = file_->FieldDefs()[field];
    if (!def.IsBlobField()) throw EInvalidCast();
    std::shared_ptr<TDbfBlobStream>& stream = blobStreams_[static_cast<std::size_t>(field)];
    if (!stream) stream = std::make_shared<TDbfBlobStream>(field);

    TDbfFieldValue value;
    const bool hasBlock = file_->GetFieldData(def, ftInteger, currentRecord(), &value);
    if (!hasBlock) {
        stream->data_.clear();
        stream->blockNumber_ = 0;
    } else if (value.integer != stream->blockNumber_) {
        std::string bytes;
        if (TMemoFile* memo = file_->MemoFile()) memo->ReadMemo(value.integer, bytes);
        stream->sizeAsRead_ = static_cast<std::int64_t>(bytes.size());
        if (def.FieldType == ftMemo) {
            convertMemoText(bytes, stream->data_);
        } else {
            stream->data_ = std::move(bytes);
        }
        stream->blockNumber_ = value.integer;
    }
    stream->position_ = 0;
    return stream;
}

}  // namespace korvane
