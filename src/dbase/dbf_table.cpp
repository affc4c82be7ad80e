/*
 * Walks a dBase or FoxPro table record by record and converts the current record's fields into the
 * types callers ask for. open() sets up the DbfTableFile, derives field definitions, index
 * definitions and the text conversion from it, and then fetches the first record. fetchNext()
 * copies the record it stops at into row_, and the value readers decode from that copy by way of
 * file_, then shape the result by the form the decoder reports. Memo and blob contents take
 * another path: one cached stream per field, refreshed when a reader asks for it. close() brings
 * all of this back to the closed state, in which eof_ is true and file_ is null.
 */
#include "dbase/dbf_table.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "common/ascii.h"
#include "common/exception.h"
#include "common/host_codepage.h"
#include "common/system_formats.h"
#include "dbase/dbf_index_file.h"
#include "dbase/dbf_lang.h"
#include "dbase/dbf_memo.h"
#include "dbase/dbf_messages.h"
#include "dbase/dbf_table_file.h"

namespace korvane {

namespace {

// Compared with a record's first byte, which comes before the fields and is '*' in a deleted
// record.
constexpr std::uint8_t kDeletedFlag = 0x2A;
// A currency value is a 64-bit count of ten-thousandths: up to 19 digits, 4 after the point.
constexpr int kCurrencyDigits = 19;
constexpr int kCurrencyScale = 4;

// What a number field holds in decimal digits, for those who keep every one of them.
void setDecimalDigits(FieldDef& def, const DbfFieldDef& source) {
    // For N and F the whole field width counts as digits, room for a sign or point included: a
    // field 10 wide with precision 2 gives digits 10 and scale 2. Other letters leave both members
    // as they were.
    switch (source.nativeFieldType) {
        case 'N':
        case 'F':
            def.digits = source.size;
            def.scale = source.precision;
            break;
        case 'Y':
            def.digits = kCurrencyDigits;
            def.scale = kCurrencyScale;
            break;
        default: break;
    }
}

// An empty path stays empty; a slash added to it would turn "no path" into the root directory.
std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// A version without a level of its own leaves the current one, so the level given to
// setTableLevel() survives open() in that case.
int levelOfVersion(TableVersion version, int current) {
    switch (version) {
        case TableVersion::DBase3: return 3;
        case TableVersion::DBase4: return 4;
        case TableVersion::DBase7: return 7;
        case TableVersion::FoxPro: return 25;
        default: return current;
    }
}

// Does not return, which is why the value readers can end their default case with it and have no
// return statement after the switch.
[[noreturn]] void accessError(const FieldDef& def, const char* typeName) {
    throw DatabaseError(format(dbf_messages::kFieldAccessError, def.name.c_str(), typeName));
}

}  // namespace

DbfTable::DbfTable() { DbfSettings::instance(); }

DbfTable::~DbfTable() { close(); }

// --- naming -----------------------------------------------------------------------------

void DbfTable::setFilePath(const std::string& path) {
    // The path is used when open() builds the file name, so a change while open would leave
    // filePath_ naming a place other than the open file's.
    if (active()) throw DatabaseError(dbf_messages::kChangeWhileOpen);
    filePath_ = withTrailingSlash(path);
}

std::string DbfTable::filePathFull() const {
    // A relative path means the one below the directory the user stands in.
    if (!filePath_.empty() && filePath_.front() == '/') return filePath_;
    // The error_code overload does not throw. If the current directory can't be had, base is empty
    // and the result is filePath_ alone, still relative. Otherwise "/data" and "dbf/" give
    // "/data/dbf/".
    std::error_code error;
    std::string base = std::filesystem::current_path(error).string();
    return withTrailingSlash(withTrailingSlash(base) + filePath_);
}

// A name with a directory in it replaces the file path too: "/data/x/cust.dbf" gives filePath_
// "/data/x/" and tableName_ "cust.dbf". The slash stays with the path, because open() joins the
// two without adding one. A bare name keeps the path set before.
void DbfTable::setTableName(const std::string& name) {
    if (active()) throw DatabaseError(dbf_messages::kChangeWhileOpen);
    const std::size_t slash = name.find_last_of('/');
    if (slash == std::string::npos) {
        tableName_ = name;
        return;
    }
    filePath_ = name.substr(0, slash + 1);
    tableName_ = name.substr(slash + 1);
}

// Other numbers are ignored without an error. The four accepted are those levelOfVersion() gives
// for the versions it knows.
void DbfTable::setTableLevel(int level) {
    if (level == 3 || level == 4 || level == 7 || level == 25) tableLevel_ = level;
}

// --- open / close -------------------------------------------------------------------------

bool DbfTable::active() const { return file_ != nullptr; }

// Opening starts from the closed state, so nothing of a table opened before is mixed in. The file
// stays in a local until it has opened; a throw or a cancelled open therefore leaves file_ null
// and the table closed.
void DbfTable::open() {
    close();
    auto file = std::make_unique<DbfTableFile>(dateTimeHandling_);
    file->setFileName(filePathFull() + tableName_);
    file->setFallbackCodePage(textPages_.fallback);
    file->open();
    if (file->openCancelled()) throw SilentAbort();
    file_ = std::move(file);
    // The steps below read file_, so it has to be set before them. If one throws, close() undoes
    // what the earlier ones built, and the caller sees a closed table along with the exception.
    try {
        tableLevel_ = levelOfVersion(file_->dbfVersion(), tableLevel_);
        buildFieldDefs();
        buildIndexDefs();
        // One empty slot per field, so it must follow buildFieldDefs(). refreshBlobStream()
        // indexes the slots by field number and fills one at its first use.
        blobStreams_.assign(fieldDefs_.size(), nullptr);
        // May call onLanguageWarning with this table, by which time the field and index
        // definitions are in place.
        decideConversionMode();
        // Must come before first(): fetchNext() copies exactly row_.size() bytes, so an unsized
        // row would receive nothing.
        row_.assign(static_cast<std::size_t>(file_->recordLength()), 0);
        first();
    } catch (...) {
        close();
        throw;
    }
}

// Can be called on a table already closed, as open() and the destructor may do. Streams given out
// by createBlobStream() are shared, so a holder keeps its stream after the slots are cleared.
void DbfTable::close() {
    blobStreams_.clear();
    row_.clear();
    converter_.reset();
    fieldDefs_.clear();
    // Definitions that came from the production index go with the file; the others stay for the
    // next open().
    std::erase_if(indexes_, [](const DbfIndexDef& def) { return def.fromProductionIndex; });
    file_.reset();
    conversionMode_ = ConversionMode::Unavailable;
    codePageInUse_ = 0;
    recNo_ = 0;
    eof_ = true;
    memoValueLost_ = false;
}

// Builds the public definitions in the same order as the file's, so one field number serves for
// both lists. The value readers depend on this.
void DbfTable::buildFieldDefs() {
    DbfFieldDefs& defs = file_->fieldDefs();
    fieldDefs_.clear();
    fieldDefs_.reserve(static_cast<std::size_t>(defs.count()));
    // Names are compared without regard to ASCII case, so NAME, name and Name in one table become
    // NAME, name2 and Name3.
    auto taken = [this](const std::string& name) {
        return std::any_of(fieldDefs_.begin(), fieldDefs_.end(),
                           [&](const FieldDef& def) { return equalsIgnoringAsciiCase(def.name, name); });
    };
    for (int i = 0; i < defs.count(); ++i) {
        DbfFieldDef& source = defs[i];
        std::string name = source.fieldName;
        for (int n = 2; taken(name); ++n) name = source.fieldName + std::to_string(n);
        // The unique name is written back so that the file's definition and the public one agree.
        source.fieldName = name;

        FieldDef def;
        def.name = name;
        def.dataType = source.fieldType;
        setDecimalDigits(def, source);
        // Size is given just for types whose length the type itself does not settle; the others
        // report 0.
        def.size = (def.dataType == FieldType::String || def.dataType == FieldType::BCD || def.dataType == FieldType::Bytes) ? source.size : 0;
        def.precision = def.dataType == FieldType::Float ? source.precision : 0;
        def.required = false;
        // Compares addresses, so source has to be a reference to the file's own definition; a copy
        // would not match.
        def.bookkeeping = &source == file_->nullFlagsField();
        fieldDefs_.push_back(std::move(def));
    }
}

void DbfTable::buildIndexDefs() {
    const DbfIndexFile* index = file_->mdxFile();
    if (index == nullptr) return;
    for (const std::string& name : file_->indexNames()) {
        // Definitions that close() kept may already carry this name, and a second entry for it is
        // not added.
        const bool present = std::any_of(indexes_.begin(), indexes_.end(),
                                         [&](const DbfIndexDef& def) { return def.indexFile == name; });
        if (present) continue;
        // A negative tag means the index has no such name, and the name is passed over.
        const int tag = index->selectTag(name);
        if (tag < 0) continue;
        DbfIndexDef def;
        index->fillIndexDef(tag, def);
        // Set after fillIndexDef(), so that the name compared above is the one stored, whatever
        // the call filled in.
        def.indexFile = name;
        indexes_.push_back(std::move(def));
    }
}

// Settles how stored text is turned into the text_ page's form: finds a mode for the file's code
// page, asks the hook if there is none, then makes the converter to match.
void DbfTable::decideConversionMode() {
    const DbfSettings& globals = DbfSettings::instance();
    const int ansi = textPages_.text;
    const int oem = textPages_.oem;
    // The order of the tests matters. A file already in the text page needs nothing, even if that
    // is the OEM page as well. With UTF-8 as the text page, an OEM file skips the Oem mode and
    // must pass the General test, which needs both pages to be convertible.
    auto modeOf = [&](int codePage) {
        if (codePage == ansi) return ConversionMode::NotNeeded;
        if (codePage == oem && ansi != kUtf8CodePage) return ConversionMode::Oem;
        if (globals.canConvert(codePage) && globals.canConvert(ansi)) return ConversionMode::General;
        return ConversionMode::Unavailable;
    };
    int codePage = file_->useCodePage();
    ConversionMode mode = modeOf(codePage);
    if (mode == ConversionMode::Unavailable) {
        // The answer that stands when no hook is set or the hook leaves it alone: the mode remains
        // Unavailable and the code page stays the file's own.
        DbfLanguageAction action = DbfLanguageAction::ReadOnly;
        if (onLanguageWarning) onLanguageWarning(*this, action);
        switch (action) {
            case DbfLanguageAction::ForceOEM:
                codePage = oem;
                mode = ConversionMode::Oem;
                break;
            case DbfLanguageAction::ForceANSI:
                codePage = ansi;
                mode = ConversionMode::NotNeeded;
                break;
            case DbfLanguageAction::Default:
                // The fallback page goes through the same test as the file's page did, so the mode
                // can still come out Unavailable.
                codePage = textPages_.fallback;
                mode = modeOf(codePage);
                break;
            case DbfLanguageAction::ReadOnly: break;
        }
        file_->setUseCodePage(codePage);
    }
    conversionMode_ = mode;
    codePageInUse_ = codePage;
    // Made in every mode, Unavailable included, so convertText() can use it without a null test
    // while the table is open. NotNeeded gives it the same page on both sides.
    converter_ = std::make_unique<DbfTextConverter>(mode == ConversionMode::NotNeeded ? ansi : codePage, ansi);
}

// --- structure ------------------------------------------------------------------------------

int DbfTable::fieldIndex(std::string_view name) const {
    // The match is exact, letter case included, and -1 stands for no such field.
    for (std::size_t i = 0; i < fieldDefs_.size(); ++i) {
        if (fieldDefs_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// On a closed table this and the queries below answer 0, false, None or an empty name instead of
// throwing, unlike the value readers, which go through checkFieldIndex().
std::int64_t DbfTable::recordCount() const { return file_ ? file_->tableRecordCount() : 0; }
std::int64_t DbfTable::storedRecordCount() const { return file_ ? file_->storedRecordCount() : 0; }

// A memo file that failed is reported only once a value was lost by it, that is, after
// refreshBlobStream() wanted a block above 0. A table whose records name no blocks reports
// nothing.
std::optional<UnreadableFile> DbfTable::lostMemoFile() const {
    if (!file_ || !memoValueLost_) return std::nullopt;
    return file_->memoFileFailure();
}
int DbfTable::codePage() const { return file_ ? codePageInUse_ : 0; }
int DbfTable::languageId() const { return file_ ? file_->languageId() : 0; }
TableVersion DbfTable::version() const { return file_ ? file_->dbfVersion() : TableVersion::None; }
std::int64_t DbfTable::headerLength() const { return file_ ? file_->headerLength() : 0; }
std::int64_t DbfTable::recordLength() const { return file_ ? file_->recordLength() : 0; }
std::int64_t DbfTable::pageLength() const { return file_ ? file_->pageLength() : 0; }
bool DbfTable::hasMemoFile() const { return file_ && file_->memoFile() != nullptr; }
std::string DbfTable::memoFileName() const { return file_ ? file_->memoFileName() : std::string(); }

// --- record walk ------------------------------------------------------------------------------

void DbfTable::first() {
    // recNo_ is the record before the one wanted, since fetchNext() steps forward before it reads.
    recNo_ = 0;
    eof_ = file_ == nullptr;
    if (!eof_) eof_ = !fetchNext();
}

void DbfTable::firstFrom(std::int64_t recNo) {
    // For record 5 this sets 4, and fetchNext() then tries 5. Zero and negative numbers count as
    // 1. If the record is deleted and deleted ones are hidden, the walk goes on to the next that
    // can be shown.
    recNo_ = std::max<std::int64_t>(recNo, 1) - 1;
    eof_ = file_ == nullptr;
    if (!eof_) eof_ = !fetchNext();
}

void DbfTable::next() {
    if (eof_ || file_ == nullptr) return;
    eof_ = !fetchNext();
}

bool DbfTable::fetchNext() {
    for (;;) {
        // From a position that isn't in the table the walk goes to one past the last record, not
        // one further on: firstFrom(1000) on a table of 10 records ends at 11.
        const std::int64_t next = file_->recordPresent(recNo_) ? recNo_ + 1 : file_->countRecords() + 1;
        recNo_ = next;
        if (!file_->recordPresent(next)) return false;
        const std::uint8_t* record = file_->readRecord(next);
        // recNo_ has already moved here and row_ still holds the previous record. The callers set
        // eof_ from the false result, which hides that old row.
        if (record == nullptr || file_->endsTable(next, record)) return false;
        if (record[0] == kDeletedFlag && !showDeleted_) continue;
        // The copy frees the field values from the buffer readRecord() returned, which the next
        // read may reuse.
        std::copy(record, record + row_.size(), row_.begin());
        return true;
    }
}

// --- field values -----------------------------------------------------------------------------

void DbfTable::checkFieldIndex(int field) const {
    // Tested first, so that a closed table is reported as not open and not as a bad index. Callers
    // use file_ and the field lists freely after this check.
    if (!file_) throw DatabaseError(dbf_messages::kNotOpen);
    if (field < 0 || field >= fieldCount()) throw DatabaseError(format(dbf_messages::kFieldIndexOutOfRange, field));
}

// At the end row_ may still hold the last record read, so the value readers must take the record
// from here and not from row_ directly, or test eof_ themselves as asBytes() does.
const std::uint8_t* DbfTable::currentRecord() const { return eof_ ? nullptr : row_.data(); }

void DbfTable::convertStoredText(std::string_view stored, std::string& text) {
    // Stored text ends at its first NUL: "AB", NUL, "CD" converts as "AB". Without a NUL, find()
    // gives npos and substr() takes it all.
    convertText(stored.substr(0, stored.find('\0')), text);
}

// With a translation hook the answer is false, as nothing is known of what the hook does to ASCII.
bool DbfTable::keepsAsciiText() const { return !onTranslate && converter_ != nullptr && converter_->keepsAscii(); }

bool DbfTable::currentDeleted() const {
    const std::uint8_t* record = currentRecord();
    return record != nullptr && record[0] == kDeletedFlag;
}

// Decodes by the type the file gave the field. False means no value, which the callers turn into
// their own empty answer, such as 0, false or empty text.
bool DbfTable::decode(int field, DbfFieldValue& value) const {
    checkFieldIndex(field);
    const DbfFieldDef& def = file_->fieldDefs()[field];
    return file_->getFieldData(def, def.fieldType, currentRecord(), &value);
}

// Callers check the index first. The view points into row_, so it holds only until the next fetch
// or close(). No result means the bytes can't be had; an empty view means a field of blanks.
std::optional<std::string_view> DbfTable::storedBytes(int field) const {
    const DbfFieldDef& def = file_->fieldDefs()[field];
    const std::uint8_t* record = currentRecord();
    if (!def.fitsRecord || record == nullptr) return std::nullopt;
    std::string_view bytes(reinterpret_cast<const char*>(record + def.recordOffset),
                           static_cast<std::size_t>(std::max(def.size, 0)));
    while (!bytes.empty() && bytes.back() == ' ') bytes.remove_suffix(1);
    return bytes;
}

// Tells whether the stored digits can stand for the value. Smallint is left out: its value is
// narrowed to 16 bits when read, so the digits need not match it.
bool DbfTable::digitsReadAsGiven(int field) const {
    const DbfFieldDef& def = file_->fieldDefs()[field];
    const FieldType type = fieldDefs_[static_cast<std::size_t>(field)].dataType;
    const bool number = def.nativeFieldType == 'N' || def.nativeFieldType == 'F';
    return number && type == def.fieldType &&
           (type == FieldType::Integer || type == FieldType::Largeint || type == FieldType::Float);
}

bool DbfTable::plainTextField(int field) const {
    const DbfFieldDef& def = file_->fieldDefs()[field];
    return def.nativeFieldType == 'C' && def.fieldType == FieldType::String &&
           fieldDefs_[static_cast<std::size_t>(field)].dataType == FieldType::String;
}

// Strips the blanks on both sides, so "  12.50" gives "12.50". An empty view is a blank field; no
// result means the digits can't be used and the caller has to read the value.
std::optional<std::string_view> DbfTable::storedDigits(int field) const {
    checkFieldIndex(field);
    if (!digitsReadAsGiven(field)) return std::nullopt;
    std::optional<std::string_view> digits = storedBytes(field);
    while (digits && !digits->empty() && digits->front() == ' ') digits->remove_prefix(1);
    return digits;
}

std::optional<std::size_t> DbfTable::storedTextLength(int field) const {
    checkFieldIndex(field);
    // The stored length is the text's length only if the bytes pass through unchanged, so a hook
    // or a converting code page rules it out.
    const bool unconverted = !onTranslate && converter_ != nullptr && !converter_->converts();
    if (!plainTextField(field) || !unconverted) return std::nullopt;
    const std::optional<std::string_view> text = storedBytes(field);
    if (!text) return std::nullopt;
    // With no NUL in the text, find() gives npos, the largest size_t, and the minimum is the
    // stored size.
    return std::min(text->size(), text->find('\0'));
}

// Describes a limit that holds for the field in any record, so it looks at definitions and not at
// the current row. Kind None means no limit can be promised, though offset and size are filled in
// even then.
DbfTextBound DbfTable::textBound(int field, DbfTextBound::Kind wanted) const {
    checkFieldIndex(field);
    const DbfFieldDef& def = file_->fieldDefs()[field];
    DbfTextBound bound{DbfTextBound::Kind::None, def.recordOffset, std::max(def.size, 0)};
    if (!def.fitsRecord) return bound;
    switch (wanted) {
        case DbfTextBound::Kind::Text: {
            // Text is bounded by its byte count if it is not converted, or if the conversion can't
            // produce more characters than it reads bytes. A hook could return any length.
            const bool boundedText = !onTranslate && converter_ != nullptr &&
                                     (!converter_->converts() || converter_->givesNoMoreCharactersThanBytes());
            if (plainTextField(field) && boundedText) bound.kind = wanted;
            break;
        }
        case DbfTextBound::Kind::Integer:
        case DbfTextBound::Kind::General:
            if (digitsReadAsGiven(field)) bound.kind = wanted;
            break;
        case DbfTextBound::Kind::None: break;
    }
    return bound;
}

bool DbfTable::isNull(int field) const {
    checkFieldIndex(field);
    const DbfFieldDef& def = file_->fieldDefs()[field];
    // No value is asked for, only whether there is one. namesNoBlock() does ask for one, and the
    // two can differ for a field with a null flag.
    return !file_->getFieldData(def, def.fieldType, currentRecord(), nullptr);
}

std::string DbfTable::convertText(std::string_view text) {
    std::string result;
    convertText(text, result);
    return result;
}

void DbfTable::convertText(std::string_view text, std::string& result) {
    if (onTranslate) {
        result.clear();
        const int length = onTranslate(*this, text, result, false);
        // The hook may fill more than it means to keep: 10 bytes written and 6 returned leaves 6.
        // A negative length, or one not below the size, leaves the result as the hook made it.
        if (length >= 0 && static_cast<std::size_t>(length) < result.size()) result.resize(static_cast<std::size_t>(length));
        return;
    }
    converter_->convert(text, result);
}

void DbfTable::convertMemoText(std::string_view text, std::string& dest) {
    if (!onTranslate) {
        converter_->convertPieces(text, dest);
        return;
    }
    // The hook sees the memo in the same pieces as the built-in conversion.
    constexpr std::size_t kPiece = 512;
    dest.clear();
    // A memo of 1200 bytes goes through as 512, 512 and 176 bytes.
    for (std::size_t start = 0; start < text.size(); start += kPiece) {
        const std::string_view piece = text.substr(start, kPiece);
        const std::size_t nul = piece.find('\0');
        dest += convertText(piece.substr(0, nul));
        // From its first NUL on, a piece is copied unconverted. A NUL at byte 100 leaves bytes 100
        // to 511 as stored, and conversion resumes at 512.
        if (nul != std::string_view::npos) dest.append(piece.substr(nul));
    }
}

std::string DbfTable::asString(int field) {
    DbfFieldValue value;
    const bool hasValue = decode(field, value);
    const FieldDef& def = fieldDefs_[static_cast<std::size_t>(field)];
    // Comes before the test of hasValue, because a blob's text is whatever its stream holds, empty
    // if no block is named.
    if (file_->fieldDefs()[field].isBlobField()) return createBlobStream(field)->data();
    if (!hasValue) return std::string();
    switch (def.dataType) {
        case FieldType::Bytes: return std::string(static_cast<std::size_t>(def.size), '\0');
        case FieldType::String: return convertText(value.text);
        default: break;
    }
    switch (value.form) {
        case DbfFieldValue::Form::Text: return std::string(value.text);
        case DbfFieldValue::Form::Integer:
        case DbfFieldValue::Form::LargeInt: return std::to_string(value.integer);
        case DbfFieldValue::Form::Float: return formatFloatGeneral(value.number);
        // Stored as ten-thousandths: 123456 becomes 12.3456.
        case DbfFieldValue::Form::Currency: return formatFloatGeneral(static_cast<double>(value.integer) / 10000.0);
        case DbfFieldValue::Form::Boolean: return value.boolean ? dbf_messages::kBooleanTrue : dbf_messages::kBooleanFalse;
        case DbfFieldValue::Form::DateTime:
            // Dates and date-times decode to the same form, so the declared type decides whether
            // the time is written.
            return def.dataType == FieldType::Date ? formatDate(value.number) : formatDateTime(value.number);
        case DbfFieldValue::Form::None: break;
    }
    return std::string();
}

bool DbfTable::integerValue(int field, const char* typeName, std::int64_t& result) const {
    // Set before anything can return, so asInteger() and asLargeInt() can ignore the result and
    // still give 0 for a field without a value.
    result = 0;
    DbfFieldValue value;
    if (!decode(field, value)) return false;
    switch (value.form) {
        case DbfFieldValue::Form::Integer:
        case DbfFieldValue::Form::LargeInt: result = value.integer; return true;
        // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. NaN and infinity have no
        // defined rounding to an integer and give 0.
        case DbfFieldValue::Form::Float: result = std::isfinite(value.number) ? std::llround(value.number) : 0; return true;
        case DbfFieldValue::Form::Currency: result = std::llround(static_cast<double>(value.integer) / 10000.0); return true;
        case DbfFieldValue::Form::Text: result = strToInt64(value.text); return true;
        default: accessError(fieldDefs_[static_cast<std::size_t>(field)], typeName);
    }
}

std::int32_t DbfTable::asInteger(int field) const {
    std::int64_t value = 0;
    integerValue(field, "Integer", value);
    return static_cast<std::int32_t>(value);
}

std::int64_t DbfTable::asLargeInt(int field) const {
    std::int64_t value = 0;
    integerValue(field, "LargeInt", value);
    return value;
}

bool DbfTable::intValue(int field, std::int32_t& value) const {
    std::int64_t wide = 0;
    const bool hasValue = integerValue(field, "Integer", wide);
    value = static_cast<std::int32_t>(wide);
    return hasValue;
}

bool DbfTable::largeIntValue(int field, std::int64_t& value) const { return integerValue(field, "LargeInt", value); }

double DbfTable::asFloat(int field) const {
    double value = 0.0;
    floatValue(field, value);
    return value;
}

// Accepts date-times, which integerValue() refuses: a DateTime is a floating-point number already
// and is passed on as it is.
bool DbfTable::floatValue(int field, double& result) const {
    result = 0.0;
    DbfFieldValue value;
    if (!decode(field, value)) return false;
    switch (value.form) {
        case DbfFieldValue::Form::Integer:
        case DbfFieldValue::Form::LargeInt: result = static_cast<double>(value.integer); return true;
        case DbfFieldValue::Form::Float:
        case DbfFieldValue::Form::DateTime: result = value.number; return true;
        case DbfFieldValue::Form::Currency: result = static_cast<double>(value.integer) / 10000.0; return true;
        case DbfFieldValue::Form::Text: result = strToFloat(value.text); return true;
        default: accessError(fieldDefs_[static_cast<std::size_t>(field)], "Float");
    }
}

// A field without a value reads as false, just like a stored false; isNull() tells them apart.
// Forms other than logical and integer throw.
bool DbfTable::asBoolean(int field) const {
    DbfFieldValue value;
    if (!decode(field, value)) return false;
    switch (value.form) {
        case DbfFieldValue::Form::Boolean: return value.boolean;
        case DbfFieldValue::Form::Integer:
        case DbfFieldValue::Form::LargeInt: return value.integer != 0;
        default: accessError(fieldDefs_[static_cast<std::size_t>(field)], "Boolean");
    }
}

// No value gives 0.0, and text is parsed as a date-time.
DateTime DbfTable::asDateTime(int field) const {
    DbfFieldValue value;
    if (!decode(field, value)) return 0.0;
    switch (value.form) {
        case DbfFieldValue::Form::DateTime: return value.number;
        case DbfFieldValue::Form::Text: return strToDateTime(value.text);
        default: accessError(fieldDefs_[static_cast<std::size_t>(field)], "DateTime");
    }
}

// Leaves the kind of result in value.form. For Form::Text the caller must use text, not
// value.text, which may still be unconverted; for the other forms text keeps whatever it held
// before the call.
void DbfTable::valueInto(int field, DbfFieldValue& value, std::string& text) {
    const bool hasValue = decode(field, value);
    const FieldDef& def = fieldDefs_[static_cast<std::size_t>(field)];
    // Blobs are reported as text even when they name no block, so asVariant() gives an empty
    // string for them and not an empty variant.
    if (file_->fieldDefs()[field].isBlobField()) {
        text = blobContents(field);
        value.form = DbfFieldValue::Form::Text;
        return;
    }
    if (!hasValue) {
        value.form = DbfFieldValue::Form::None;
        return;
    }
    switch (def.dataType) {
        case FieldType::String:
            convertText(value.text, text);
            value.form = DbfFieldValue::Form::Text;
            return;
        case FieldType::Bytes:
            text.assign(static_cast<std::size_t>(def.size), '\0');
            value.form = DbfFieldValue::Form::Text;
            return;
        default: break;
    }
    if (value.form == DbfFieldValue::Form::Text) text.assign(value.text);
}

DbfVariant DbfTable::asVariant(int field) {
    DbfFieldValue value;
    std::string text;
    valueInto(field, value, text);
    switch (value.form) {
        case DbfFieldValue::Form::Text: return text;
        // Narrowed so that the variant holds its 32-bit alternative; LargeInt below keeps the
        // 64-bit one.
        case DbfFieldValue::Form::Integer: return static_cast<std::int32_t>(value.integer);
        case DbfFieldValue::Form::LargeInt: return value.integer;
        case DbfFieldValue::Form::Float: return value.number;
        case DbfFieldValue::Form::Boolean: return value.boolean;
        // The wrapper types keep a date apart from a plain double, and a currency, still in
        // ten-thousandths, apart from a 64-bit integer.
        case DbfFieldValue::Form::DateTime: return DbfDateTime{value.number};
        case DbfFieldValue::Form::Currency: return DbfCurrency{value.integer};
        case DbfFieldValue::Form::None: break;
    }
    return std::monostate{};
}

std::span<const std::uint8_t> DbfTable::asBytes(int field) const {
    checkFieldIndex(field);
    const DbfFieldDef& def = file_->fieldDefs()[field];
    if (def.fieldType != FieldType::Bytes) throw InvalidCastError();
    if (eof_) return {};
    // Start and length are both held within the row. In a record of 100 bytes, a field at 96 with
    // 8 stored bytes gives 4, and one at 120 gives none. The span points into row_ and changes
    // with the next fetch.
    const std::size_t start = std::min(static_cast<std::size_t>(std::max(def.recordOffset, 0)), row_.size());
    const std::size_t length = std::min(static_cast<std::size_t>(std::max(def.storedLength, 0)), row_.size() - start);
    return {row_.data() + start, length};
}

// --- blob streams -----------------------------------------------------------------------------

std::shared_ptr<DbfBlobStream> DbfTable::createBlobStream(int field) {
    // The caller shares the cached stream and gets no copy: a later refresh of this field, for
    // another record too, changes its contents and rewinds it.
    refreshBlobStream(field);
    return blobStreams_[static_cast<std::size_t>(field)];
}

const std::string& DbfTable::blobContents(int field) { return refreshBlobStream(field).data(); }

bool DbfTable::namesNoBlock(int field) {
    checkFieldIndex(field);
    const DbfFieldDef& def = file_->fieldDefs()[field];
    if (!def.isBlobField() || def.holdsBytesInRecord()) return false;
    // With a value asked for, as when the block is read: a null flag does not decide it.
    DbfFieldValue value;
    if (file_->getFieldData(def, FieldType::Integer, currentRecord(), &value)) return false;
    // Leaves the cached stream empty, as refreshBlobStream() would, without touching the memo
    // file.
    forgetBlock(field);
    return true;
}

void DbfTable::forgetBlock(int field) {
    // The next block named is read again, whichever block was read before.
    if (const std::shared_ptr<DbfBlobStream>& stream = blobStreams_[static_cast<std::size_t>(field)]) {
        stream->data_.clear();
        stream->blockNumber_ = 0;
        stream->position_ = 0;
    }
}

// Brings the field's cached stream in line with the current record and rewinds it. The string,
// variant and stream readers all get blob contents through here.
DbfBlobStream& DbfTable::refreshBlobStream(int field) {
    checkFieldIndex(field);
    const DbfFieldDef& def = file_->fieldDefs()[field];
    if (!def.isBlobField() && !def.holdsBytesInRecord()) throw InvalidCastError();
    std::shared_ptr<DbfBlobStream>& stream = blobStreams_[static_cast<std::size_t>(field)];
    if (!stream) stream = std::make_shared<DbfBlobStream>(field);
    // These bytes have no block number to tell whether they changed, so they are copied afresh on
    // every call.
    if (def.holdsBytesInRecord()) {
        DbfFieldValue value;
        file_->getFieldData(def, def.fieldType, currentRecord(), &value);
        stream->data_.assign(value.text);
        stream->sizeAsRead_ = static_cast<std::int64_t>(stream->data_.size());
        stream->blockNumber_ = 0;
        stream->position_ = 0;
        return *stream;
    }

    DbfFieldValue value;
    // Read as Integer, a blob field gives its block number instead of its contents.
    const bool hasBlock = file_->getFieldData(def, FieldType::Integer, currentRecord(), &value);
    if (!hasBlock) {
        stream->data_.clear();
        stream->blockNumber_ = 0;
    } else if (value.integer != stream->blockNumber_) {
        // Reached only when the block differs from the cached one, so repeated reads of a field
        // within a record go to the memo file once.
        std::string bytes;
        if (DbfMemoFile* memo = file_->memoFile()) memo->readMemo(value.integer, bytes);
        // Stays set until close(), so lostMemoFile() can still report the loss after the walk has
        // moved on.
        if (file_->memoFileFailure() && value.integer > 0) memoValueLost_ = true;
        // The size before conversion, which can differ from the length of data_ for memo text.
        stream->sizeAsRead_ = static_cast<std::int64_t>(bytes.size());
        // Only memo text goes through the code page conversion; other blobs keep their bytes
        // unchanged.
        if (def.fieldType == FieldType::Memo) {
            convertMemoText(bytes, stream->data_);
        } else {
            stream->data_ = std::move(bytes);
        }
        // Recorded after the read, so that if readMemo() throws, the old number still goes with
        // the old contents and the next call tries the block again.
        stream->blockNumber_ = value.integer;
    }
    stream->position_ = 0;
    return *stream;
}

}  // namespace korvane
