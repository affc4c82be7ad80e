#include "loading/paradox_reader.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string>

#include "common/byte_order.h"
#include "common/error_sink.h"
#include "encoding/code_page_text.h"
#include "loading/field_copy.h"
#include "loading/load_codecs.h"
#include "loading/loading_messages.h"
#include "loading/memory_field_destination.h"
#include "loading/memory_table.h"
#include "loading/table_part.h"
#include "common/file_names.h"
#include "loading/load_text_pages.h"
#include "paradox/paradox_protection.h"
#include "paradox/paradox_code_page.h"
#include "paradox/paradox_field_defs.h"
#include "paradox/paradox_layout.h"
#include "paradox/paradox_plain_fields.h"
#include "paradox/paradox_table.h"

namespace korvane {
namespace {

const ExceptionSender& readerSender() {
    static const ExceptionSender sender = ExceptionSender::of(loading_messages::kParadoxReaderSender);
    return sender;
}

std::string existingBlobPath(const std::string& blobPath) {
    std::error_code ignored;
    return !blobPath.empty() && std::filesystem::is_regular_file(blobPath, ignored) ? blobPath : std::string();
}

// One field of the record being appended; errors are the caller's.
void copyField(ParadoxField& source, MemoryTable& table, int d, LoadCodecs& codecs) {
    const MemoryField& dest = table.fields(d);
    if (codecs.conversionOn() && isConvertedTextType(dest.dataType())) {
        table.setText(d, codecs.convert(source.asString()));
        return;
    }
    if (dest.isBlob()) {
        ParadoxBlobStream stream(source);
        loadBlobContents(table, d, {stream.memory(), static_cast<std::size_t>(stream.size())});
        return;
    }
    MemoryFieldDestination destination(table, d);
    const FieldType type = dest.dataType();
    if (type == FieldType::Date || type == FieldType::DateTime || type == FieldType::TimeStamp) {
        // Paradox keeps no dates at or before 1899-12-30; such a value stays empty. A date or
        // timestamp is stored as the value just decoded rather than decoded again.
        const DateTime value = source.asDateTime();
        if (value <= 0) return;
        const FieldType stored = source.def().dataType();
        if (stored == FieldType::Date || stored == FieldType::DateTime) {
            table.setDateTime(d, value);
        } else {
            source.assignTo(destination);
        }
        return;
    }
    source.assignTo(destination);
}

// A blob whose contents are suballocated in the blob file, put from its block as it lies
// there, with the accessor's checks and errors. False, nothing done, for any other, which the
// accessor reads: contents kept in the record, a blob file that is not read or cannot be
// opened, a single blob, a length or index the accessor turns away, contents that run past
// their block, text to convert.
bool copySuballocatedBlob(const PlainField& plain, const std::uint8_t* record, std::int32_t length,
                          ParadoxTable& reader, MemoryTable& table, int d, LoadCodecs& codecs) {
    using namespace paradox_layout;
    if (codecs.conversionOn() || length <= plain.size - kBlobLeaderSize ||
        !reader.hasOption(ParadoxTableOption::ReadBlobFile) || reader.blobFileUnavailable())
        return false;
    const std::uint8_t* leader = record + plain.offset + plain.size - kBlobLeaderSize;
    const std::uint32_t blockWord = bytes::le32(leader + kLeaderBlockOffset);
    if ((blockWord & 0xFF) > kMaxSuballocationIndex || length > reader.mbStream().size()) return false;
    const ParadoxTable::SuballocatedBlob found =
        reader.suballocatedBlob(blockWord, length, bytes::le16(leader + kLeaderModification));
    if (found.inBlock.empty()) return false;
    loadBlobContents(table, d, found.inBlock);
    return true;
}

// The same copy for a field read straight from the record's bytes: no accessor, the same
// values and setters (in their put forms, as plainCopies gives every such field a batch field
// of its own type). False for a blob with contents the accessor has to read.
bool copyPlainField(const PlainField& plain, const std::uint8_t* record, MemoryTable& table, int d,
                    LoadCodecs& codecs, ParadoxTable& reader) {
    using namespace plain_values;
    const std::uint8_t* stored = record + plain.offset;
    switch (plain.kind) {
        case PlainFieldKind::None: return false;
        case PlainFieldKind::Alpha: {
            const bool blank = plain.size == 0 || stored[0] == 0;
            if (codecs.conversionOn()) {
                table.setText(d, codecs.convert(blank ? std::string_view() : text(plain, record)));
            } else if (blank) {
                table.putNull(d);
            } else {
                // Text up to its NUL: only the text that is not ASCII has to be decoded.
                bool ascii = false;
                const std::string_view value = textBeforeNul(
                    {reinterpret_cast<const char*>(stored), static_cast<std::size_t>(plain.size)}, ascii);
                if (ascii) table.putAsciiText(d, value); else table.putNonAsciiText(d, value);
            }
            return true;
        }
        case PlainFieldKind::Date:
            if (allZero(stored, 4)) return true;
            if (const DateTime value = dateValue(plain, record); value > 0) table.putDateTime(d, value);
            return true;
        case PlainFieldKind::Timestamp:
            if (allZero(stored, 8)) return true;
            if (const std::int64_t milliseconds = wholeTimestampMilliseconds(plain, record); milliseconds > 0) {
                table.putDateTimeMilliseconds(d, milliseconds);
                return true;
            }
            if (const DateTime value = timestampValue(plain, record); value > 0) table.putDateTime(d, value);
            return true;
        case PlainFieldKind::Blob:
            if (const std::int32_t length = blobLength(plain, record); length != 0)
                return copySuballocatedBlob(plain, record, length, reader, table, d, codecs);
            // What the accessor's copy gives a blob without contents (which shows no picture kind).
            if (codecs.conversionOn() && isConvertedTextType(table.fields(d).dataType()))
                table.setText(d, codecs.convert(std::string_view()));
            else
                table.putNull(d);
            return true;
        case PlainFieldKind::Smallint:
            if (allZero(stored, 2)) table.putNull(d); else table.putInteger(d, paradox_values::smallintValue(stored));
            return true;
        case PlainFieldKind::Integer:
            if (allZero(stored, 4)) table.putNull(d); else table.putInteger(d, paradox_values::longValue(stored));
            return true;
        case PlainFieldKind::Number:
            if (allZero(stored, 8)) table.putNull(d); else table.putFloat(d, paradox_values::floatValue(stored));
            return true;
        case PlainFieldKind::Logical:
            if (stored[0] == 0) table.putNull(d); else table.putBoolean(d, logicalValue(plain, record));
            return true;
        case PlainFieldKind::Time:
            if (allZero(stored, 4)) table.putNull(d); else table.putDateTime(d, timeValue(plain, record));
            return true;
    }
    return false;
}

// The reader's plain fields that land in a memory field of their own type; the others keep
// the accessor's copy.
std::vector<PlainField> plainCopies(ParadoxTable& reader, const MemoryTable& table) {
    std::vector<PlainField> plain = plainFields(reader.fieldDefs(), reader.recordSize(), reader.blobsReadable());
    for (std::size_t f = 0; f < plain.size(); ++f) {
        const int d = static_cast<int>(f) + 1;
        if (d >= table.fieldCount()) {
            plain[f] = {};
            continue;
        }
        const FieldType stored = reader.fieldDefs().items(static_cast<std::int32_t>(f)).dataType();
        const FieldType loaded = table.fields(d).dataType();
        if (loaded != stored && !(stored == FieldType::AutoInc && loaded == FieldType::Integer)) plain[f] = {};
    }
    return plain;
}

// In a pass that measures texts: the form a field's values are measured in, when the record's
// bytes tell how long its text can be (alpha text and blob contents as stored); None otherwise.
MeasuredFields::TextForm measuredForm(const ReadOptions& options, const PlainField& plain, int d, bool converting) {
    using Form = MeasuredFields::TextForm;
    if (options.measured == nullptr || converting) return Form::None;
    const Form form = options.measured->textForm(static_cast<std::size_t>(d));
    const bool stored = plain.kind == PlainFieldKind::Alpha || plain.kind == PlainFieldKind::Blob;
    return form == Form::Stored && stored ? form : Form::None;
}

// Whether the field's value in this record cannot give a longer text than the longest the
// measuring side has met: it is then left empty. Alpha text runs up to its NUL; a blob reads
// no more than its leader's length (one that fails to read stays empty).
bool givesNoLonger(const ReadOptions& options, MeasuredFields::TextForm form, const PlainField& plain,
                   const std::uint8_t* record, int d) {
    if (form == MeasuredFields::TextForm::None) return false;
    std::size_t length = 0;
    if (plain.kind == PlainFieldKind::Alpha) {
        length = plain_values::text(plain, record).size();
    } else {
        const std::int32_t stored = plain_values::blobLength(plain, record);
        if (stored < 0) return false;
        length = static_cast<std::size_t>(stored);
    }
    return length <= options.measured->longest(static_cast<std::size_t>(d));
}

// The letter Paradox itself shows for a field type ("A" alpha, "$" money, "+" autoincrement, ...).
std::string paradoxTypeCode(FieldType type) {
    switch (type) {
        case FieldType::String: return "A";
        case FieldType::Date: return "D";
        case FieldType::Smallint: return "S";
        case FieldType::Integer: return "I";
        case FieldType::Currency: return "$";
        case FieldType::Float: return "N";
        case FieldType::Boolean: return "L";
        case FieldType::Memo: return "M";
        case FieldType::VarBytes: return "B";
        case FieldType::FmtMemo: return "F";
        case FieldType::ParadoxOle: return "O";
        case FieldType::Graphic: return "G";
        case FieldType::Time: return "T";
        case FieldType::DateTime: return "@";
        case FieldType::AutoInc: return "+";
        case FieldType::BCD: return "#";
        case FieldType::Bytes: return "Y";
        default: return "?";
    }
}

std::int32_t clampedCount(std::int64_t count) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(count, 0, std::numeric_limits<std::int32_t>::max()));
}

std::string foundBlobPath(const std::string& tablePath) {
    return findCompanionFile(paradoxBlobPath(tablePath)).value_or(std::string());
}

// Says what of a cut last page is read; returns the records it names that the file lacks.
std::int32_t reportUnreadTail(ErrorSink& errors, ParadoxTable& reader, const ParadoxOpening& opening) {
    const std::int64_t tail = opening.unreadTailBytes;
    if (tail <= 0) return 0;
    const auto fileSize = static_cast<long long>(reader.dbStream().size());
    if (const std::optional<CutPage> cut = reader.cutLastPage()) {
        errors.report(readerSender(),
                      format(loading_messages::kCutLastPage, fileSize, cut->recordsWhole, cut->recordsNamed));
        return cut->recordsNamed - cut->recordsWhole;
    }
    errors.report(readerSender(), format(loading_messages::kUnreadTableTail, fileSize, static_cast<long long>(tail)));
    return 0;
}

// What the walk met: the records a cut last page names beyond the file's end, and a blob
// file that values needed but that could not be opened (logged once here).
LoadProblems paradoxProblems(ErrorSink& errors, ParadoxTable& reader, std::int64_t count, std::int32_t lostRecords) {
    LoadProblems problems;
    if (lostRecords > 0) problems.statedRecords = count + lostRecords;
    if (const std::optional<UnreadableFile>& blobFile = reader.unreadableBlobFile()) {
        problems.lostCompanion = blobFile;
        errors.report(readerSender(), blobFile->message);
    }
    return problems;
}

}  // namespace

ParadoxTableReader::ParadoxTableReader(std::string path, const ReadOptions& options)
    : TableReader(std::move(path), options),
      blobPath_(foundBlobPath(this->path())),
      opening_(decideParadoxOpening(this->path())),
      reader_(this->path(), ParadoxTable::kOpenReadShareDenyWrite, existingBlobPath(blobPath_)),
      codecs_(options.conversion, errors()) {
    opening_.applyTo(reader_);
    const int level = reader_.tableLevel();  // opens the table, which reads the protection words
    if (paradoxTableProtected(level, reader_.protectionWord1(), reader_.protectionWord2()) &&
        !reader_.pagesUnscrambled()) {
        throw ParadoxError(loading_messages::kProtectedParadoxTable);
    }
    const std::int32_t pages = reader_.pageCount();
    TableSchema schema;
    schema.kind = TableKind::Paradox;
    schema.expectedRecordsEstimated = true;
    schema.statedCodePage = paradoxHeaderCodePage(reader_);
    if (pages > 0) {
        reader_.setPageIndex(0);
        schema.expectedRecords = clampedCount(std::int64_t{reader_.recordCount()} * pages);
    }
    schema.version = level;
    FieldDefList fieldDefs;
    reader_.fieldDefs().assignTo(fieldDefs);
    for (std::size_t f = 0; f < fieldDefs.size(); ++f) {
        const FieldDef& def = fieldDefs[f];
        const ParadoxFieldDef& stored = reader_.fieldDefs().items(static_cast<std::int32_t>(f));
        schema.fields.push_back({def.name, def.dataType, def.size, def.precision, !def.required,
                                 paradoxTypeCode(stored.dataType()), stored.dataSize()});
    }
    setSchema(std::move(schema), fieldDefs,
              incomingTextPage(TableKind::Paradox, options, paradoxHeaderCodePage(reader_)));

    const TablePart part = tablePart(pages, options.part, options.partCount);
    page_ = static_cast<std::int32_t>(part.first);
    endPage_ = static_cast<std::int32_t>(std::min<std::int64_t>(pages, part.end));
    plain_ = plainCopies(reader_, work());
    measuring_ = options.measured != nullptr;
    const std::int32_t fieldCount = reader_.fieldDefs().count();
    for (std::int32_t f = 0; f < fieldCount; ++f)
        measuredForms_.push_back(
            measuredForm(options, plain_[static_cast<std::size_t>(f)], f + 1, codecs_.conversionOn()));
}

std::size_t ParadoxTableReader::countRecords() const {
    ParadoxTable reader(path(), ParadoxTable::kOpenReadShareDenyWrite, existingBlobPath(blobPath_));
    opening_.applyTo(reader);
    // A record without fields is never stored.
    if (reader.fieldDefs().count() == 0) return 0;
    std::size_t count = 0;
    const std::int32_t pages = reader.pageCount();
    for (std::int32_t p = 0; p < pages; ++p) {
        reader.setPageIndex(p);
        count += static_cast<std::size_t>(std::max(reader.recordCount(), 0));
    }
    return count;
}

bool ParadoxTableReader::readRecord(std::int32_t slot, MemoryTable& table) {
    const std::uint8_t* record = reader_.recordData(slot);
    const std::int32_t fieldCount = reader_.fieldDefs().count();
    const bool measuring = measuring_;
    const bool polled = observerAsksToStop();
    // Kept apart from the members, which the cells written could alias for the compiler.
    const PlainField* const plain = plain_.data();
    LoadCodecs& codecs = codecs_;
    for (std::int32_t f = 0; f < fieldCount; ++f) {
        if (polled && stopRequested()) return false;
        // A table record started is a memory record, even if all its fields stay empty.
        if (f == 0) table.markModified();
        const PlainField& plainField = plain[f];
        if (measuring) {
            const MeasuredFields::TextForm form = measuredForms_[static_cast<std::size_t>(f)];
            if (options().fieldSettled(f + 1) || givesNoLonger(options(), form, plainField, record, f + 1)) continue;
        }
        try {
            if (!copyPlainField(plainField, record, table, f + 1, codecs, reader_))
                copyField(reader_.records(slot).fields(f), table, f + 1, codecs);
        } catch (...) {
            errors().reportCurrent(readerSender());
        }
    }
    return true;
}

bool ParadoxTableReader::readInto(MemoryTable& table, std::size_t limit) {
    const PostPendingRecordOnExit postOnExit(table, errors());
    if (!started_) {
        started_ = true;
        if (options().part == 0) lostRecords_ = reportUnreadTail(errors(), reader_, opening_);
    }
    for (; page_ < endPage_; ++page_, slot_ = 0, pageRead_ = false) {
        if (!pageRead_) {
            reader_.setPageIndex(page_);
            pageRead_ = true;
        }
        const std::int32_t slots = reader_.recordCount();
        for (; slot_ < slots; ++slot_) {
            if (table.state() == DataSetState::Insert) table.post();
            if (limit != 0 && table.recordCount() >= limit) return true;
            table.append();
            observer().progress(static_cast<std::int32_t>(recordsRead() + table.recordCount() + 1));
            if (!readRecord(slot_, table)) return false;
            // A Paradox table keeps no deleted records in its pages.
            if (deletedField() != 0) table.setBoolean(deletedField(), false);
        }
    }
    if (table.state() == DataSetState::Insert) table.post();
    setProblems(paradoxProblems(errors(), reader_, static_cast<std::int64_t>(recordsRead() + table.recordCount()),
                                lostRecords_));
    return false;
}

}  // namespace korvane
