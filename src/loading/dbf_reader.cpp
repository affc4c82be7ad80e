#include "loading/dbf_reader.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "common/error_sink.h"
#include "common/system_formats.h"
#include "encoding/code_page_text.h"
#include "dbase/dbf_memo.h"
#include "dbase/dbf_plain_fields.h"
#include "dbase/dbf_table.h"
#include "dbase/dbf_values.h"
#include "loading/field_copy.h"
#include "loading/load_codecs.h"
#include "loading/loading_messages.h"
#include "loading/memory_table.h"
#include "loading/load_text_pages.h"
#include "dbase/dbf_table_file.h"
#include "loading/table_part.h"

namespace korvane {
namespace {

std::int32_t clampedCount(std::int64_t count) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(count, 0, std::numeric_limits<std::int32_t>::max()));
}

const ExceptionSender& datasetSender() {
    static const ExceptionSender sender = ExceptionSender::of(loading_messages::kDbaseReaderSender);
    return sender;
}

// What a field gives, copied the way a variant of it would be.
void setFromValue(MemoryTable& table, int d, const DbfFieldValue& value, std::string_view text) {
    switch (value.form) {
        case DbfFieldValue::Form::None: table.clear(d); return;
        case DbfFieldValue::Form::Text: table.setText(d, text); return;
        case DbfFieldValue::Form::Integer: table.setInteger(d, static_cast<std::int32_t>(value.integer)); return;
        case DbfFieldValue::Form::LargeInt: table.setLargeInt(d, value.integer); return;
        case DbfFieldValue::Form::Float: table.setFloat(d, value.number); return;
        case DbfFieldValue::Form::Boolean: table.setBoolean(d, value.boolean); return;
        case DbfFieldValue::Form::DateTime: table.setDateTime(d, value.number); return;
        case DbfFieldValue::Form::Currency:
            table.setFloat(d, static_cast<double>(value.integer) / 10000.0);
            return;
    }
}

using FieldRoute = DbaseTableReader::FieldRoute;

FieldRoute routeOf(FieldType stored, const MemoryTable& table, int d, bool conversionOn) {
    if (d < 0 || d >= table.fieldCount()) return FieldRoute::Unmatched;
    const MemoryField& dest = table.fields(d);
    if (conversionOn && isConvertedTextType(dest.dataType()))
        return stored == FieldType::String ? FieldRoute::ConvertedString : FieldRoute::ConvertedText;
    // A bytes field (FoxPro's null flags among them) lives in the record, not in the memo file.
    if (dest.isBlob()) return stored == FieldType::Bytes ? FieldRoute::RecordBytes : FieldRoute::Blob;
    // A field without a value gives 0 for the integer and floating kinds.
    switch (stored) {
        case FieldType::Smallint:
        case FieldType::Integer:
        case FieldType::Word: return FieldRoute::Integer;
        case FieldType::Largeint: return FieldRoute::LargeInt;
        case FieldType::Float:
        case FieldType::Currency: return FieldRoute::Float;
        default: return FieldRoute::Value;
    }
}

// One field of the record being appended; errors are the caller's.
void copyFieldValue(DbfTable& dataset, int f, FieldRoute route, MemoryTable& table, int d, LoadCodecs& codecs,
                    DbfFieldValue& value, std::string& text) {
    switch (route) {
        case FieldRoute::Unmatched: table.fields(d); return;  // raises the memory table's error
        case FieldRoute::ConvertedString: {
            // A string field's text as asString gives it, without a new string.
            dataset.valueInto(f, value, text);
            const bool hasText = value.form == DbfFieldValue::Form::Text;
            table.setText(d, codecs.convert(hasText ? std::string_view(text) : std::string_view()));
            return;
        }
        case FieldRoute::ConvertedText: table.setText(d, codecs.convert(dataset.asString(f))); return;
        case FieldRoute::RecordBytes: loadBlobContents(table, d, dataset.asBytes(f)); return;
        case FieldRoute::Blob: {
            if (dataset.namesNoBlock(f)) {
                table.clear(d);  // what empty contents give, without the memo file's stream
                return;
            }
            const std::string& data = dataset.blobContents(f);
            loadBlobContents(table, d, {reinterpret_cast<const std::uint8_t*>(data.data()), data.size()});
            return;
        }
        // A blank number shows as the 0 it always gave, but is known to be blank.
        case FieldRoute::Integer: {
            std::int32_t value = 0;
            if (dataset.intValue(f, value)) table.setInteger(d, value); else table.setBlankNumber(d);
            return;
        }
        case FieldRoute::LargeInt: {
            std::int64_t value = 0;
            if (dataset.largeIntValue(f, value)) table.setLargeInt(d, value); else table.setBlankNumber(d);
            return;
        }
        case FieldRoute::Float: {
            double value = 0.0;
            if (dataset.floatValue(f, value)) table.setFloat(d, value); else table.setBlankNumber(d);
            return;
        }
        case FieldRoute::Value:
            dataset.valueInto(f, value, text);
            setFromValue(table, d, value, text);
            return;
    }
}

using PlainCopy = DbaseTableReader::PlainCopy;

// Whether the batch field's storage takes the plain field's value as the route's setter puts
// it (setText, setInteger, setLargeInt, setFloat, setDateTime, setBoolean, setBlankNumber and
// clear), so that the put calls give the same.
bool takesPlainly(DbfPlainKind kind, FieldRoute route, MemoryStorage storage) {
    const bool integer = storage == MemoryStorage::Int32 || storage == MemoryStorage::Int64;
    switch (kind) {
        case DbfPlainKind::None: return false;
        case DbfPlainKind::Text: return route == FieldRoute::Value && storage == MemoryStorage::Text;
        case DbfPlainKind::Smallint:
        case DbfPlainKind::Integer:
        case DbfPlainKind::BinaryInteger: return route == FieldRoute::Integer && integer;
        case DbfPlainKind::LargeInt: return route == FieldRoute::LargeInt && storage == MemoryStorage::Int64;
        case DbfPlainKind::Float:
        case DbfPlainKind::BinaryDouble: return route == FieldRoute::Float && storage == MemoryStorage::Float64;
        case DbfPlainKind::Currency: return route == FieldRoute::Value && storage == MemoryStorage::Float64;
        case DbfPlainKind::Date:
        case DbfPlainKind::BinaryDateTime: return route == FieldRoute::Value && storage == MemoryStorage::DateTime;
        case DbfPlainKind::Logical: return route == FieldRoute::Value && storage == MemoryStorage::Boolean;
        case DbfPlainKind::MemoBlock: return route == FieldRoute::Blob && storage == MemoryStorage::Blob;
    }
    return false;
}

[[gnu::always_inline]] inline void putWhole(MemoryTable& table, int d, MemoryStorage storage, std::int32_t value) {
    if (storage == MemoryStorage::Int32) {
        table.putInteger(d, value);
    } else {
        table.putLargeInt(d, value);
    }
}

// A plain field's value into batch field d, as copyFieldValue puts it (scratch holds a converted
// text); false for a value that must go that way (a memo that names a block). Errors are the
// caller's.
bool copyPlainValue(const PlainCopy& copy, const std::uint8_t* record, DbfTable& dataset, int f, MemoryTable& table,
                    int d, std::string& scratch) {
    using namespace dbf_plain_values;
    const DbfPlainField& plain = copy.plain;
    switch (plain.kind) {
        case DbfPlainKind::None: return false;
        case DbfPlainKind::MemoBlock:
            if (!namesNoBlock(plain, record)) return false;
            dataset.forgetBlock(f);
            table.putNull(d);
            return true;
        case DbfPlainKind::Text: {
            const std::string_view text = storedText(plain, record);
            if (text.empty()) {
                table.putNull(d);
            } else if (copy.textKept && isAsciiTextWithoutNul(text)) {
                table.putAsciiText(d, text);
            } else {
                dataset.convertStoredText(text, scratch);
                table.setText(d, scratch);
            }
            return true;
        }
        case DbfPlainKind::Smallint:
        case DbfPlainKind::Integer: {
            std::int32_t value = 0;
            if (int32Value(plain, record, value)) putWhole(table, d, copy.storage, value); else table.putBlankNumber(d);
            return true;
        }
        case DbfPlainKind::BinaryInteger: putWhole(table, d, copy.storage, binaryInteger(plain, record)); return true;
        case DbfPlainKind::LargeInt: {
            std::int64_t value = 0;
            if (int64Value(plain, record, value)) table.putLargeInt(d, value); else table.putBlankNumber(d);
            return true;
        }
        case DbfPlainKind::Float:
        case DbfPlainKind::BinaryDouble: {
            double value = 0.0;
            if (floatValue(plain, record, value)) table.putFloat(d, value); else table.putBlankNumber(d);
            return true;
        }
        case DbfPlainKind::Currency:
            table.putFloat(d, static_cast<double>(currencyValue(plain, record)) / 10000.0);
            return true;
        case DbfPlainKind::Date:
        case DbfPlainKind::BinaryDateTime: {
            DateTime value = 0.0;
            if (dateValue(plain, record, value)) table.putDateTime(d, value); else table.putNull(d);
            return true;
        }
        case DbfPlainKind::Logical: {
            bool value = false;
            if (logicalValue(plain, record, value)) table.putBoolean(d, value); else table.putNull(d);
            return true;
        }
    }
    return false;
}

// In a pass that measures texts: the form a field's values are measured in, when its route
// reads them in that form from the stored bytes (numbers from their digits, text as it is
// stored); None otherwise.
MeasuredFields::TextForm measuredForm(const ReadOptions& options, int d, FieldRoute route, FieldType stored) {
    using Form = MeasuredFields::TextForm;
    if (options.measured == nullptr || d < 0) return Form::None;
    const Form form = options.measured->textForm(static_cast<std::size_t>(d));
    switch (form) {
        case Form::Integer: return route == FieldRoute::Integer || route == FieldRoute::LargeInt ? form : Form::None;
        case Form::General: return route == FieldRoute::Float ? form : Form::None;
        case Form::Stored: return route == FieldRoute::Value && stored == FieldType::String ? form : Form::None;
        case Form::None: break;
    }
    return Form::None;
}

// The bound a record's stored bytes give of a value measured in the form.
DbfTextBound::Kind boundKindOf(MeasuredFields::TextForm form) {
    switch (form) {
        case MeasuredFields::TextForm::Stored: return DbfTextBound::Kind::Text;
        case MeasuredFields::TextForm::Integer: return DbfTextBound::Kind::Integer;
        case MeasuredFields::TextForm::General: return DbfTextBound::Kind::General;
        case MeasuredFields::TextForm::None: break;
    }
    return DbfTextBound::Kind::None;
}

// The reader's hook that takes over its text conversion: the text stays as stored.
int keepStoredText(DbfTable&, std::string_view source, std::string& dest, bool) {
    dest.assign(source);
    return -1;
}

// What the walk met, each logged once: the records a header states beyond the file's end,
// and a memo file that values named but that could not be read.
LoadProblems dbaseProblems(ErrorSink& errors, const DbfTable& dataset, bool wholeTable) {
    LoadProblems problems;
    if (const std::optional<UnreadableFile> memo = dataset.lostMemoFile()) {
        problems.lostCompanion = memo;
        errors.report(datasetSender(), memo->message);
    }
    const std::int64_t stated = dataset.storedRecordCount();
    const std::int64_t found = dataset.recordCount();
    if (wholeTable && stated > found) {
        problems.statedRecords = stated;
        errors.report(datasetSender(), format(loading_messages::kFileEndsBeforeStatedRecords,
                                              static_cast<long long>(found), static_cast<long long>(stated)));
    }
    return problems;
}

}  // namespace

DbaseTableReader::DbaseTableReader(std::string path, const ReadOptions& options)
    : TableReader(std::move(path), options), codecs_(options.conversion, errors()) {
    dataset_.setTextPages(dbaseTextPages(options));
    dataset_.setTableLevel(4);
    dataset_.setTableName(this->path());
    dataset_.setShowDeleted(options.includeDeleted);
    if (options.conversion.sourceKind != CodecKind::None) dataset_.onTranslate = keepStoredText;
    dataset_.open();
    const std::int64_t slots = dataset_.recordCount();
    TableSchema schema;
    schema.kind = TableKind::Dbase;
    schema.statedCodePage = dataset_.dbfFile() ? dataset_.dbfFile()->fileCodePage() : 0;
    schema.expectedRecords = clampedCount(slots);
    schema.version = static_cast<int>(dataset_.version());
    const FieldDefList& defs = dataset_.fieldDefs();
    for (std::size_t f = 0; f < defs.size(); ++f) {
        const FieldDef& def = defs[f];
        schema.fields.push_back({def.name, def.dataType, def.size, def.precision, !def.required, {}, 0});
        if (const DbfTableFile* file = dataset_.dbfFile(); file && static_cast<int>(f) < file->fieldDefs().count()) {
            const DbfFieldDef& stored = file->fieldDefs()[static_cast<int>(f)];
            schema.fields.back().storedType = std::string(1, stored.nativeFieldType);
            schema.fields.back().storedSize = stored.storedLength;
            schema.fields.back().decimals = stored.precision;
        }
    }
    setSchema(std::move(schema), dataset_.fieldDefs(), incomingTextPage(TableKind::Dbase, options, 0));

    part_ = tablePart(slots, options.part, options.partCount);
    measuring_ = options.measured != nullptr;
    const MemoryTable& table = work();
    const std::vector<DbfPlainField> plain = dbfPlainFields(dataset_.dbfFile()->fieldDefs(), dataset_.version());
    // The hook that keeps the stored text gives every text as it is.
    const bool textKept = options.conversion.sourceKind != CodecKind::None || dataset_.keepsAsciiText();
    for (int f = 0; f < dataset_.fieldCount(); ++f) {
        const FieldType stored = dataset_.fieldDefs()[static_cast<std::size_t>(f)].dataType;
        routes_.push_back(routeOf(stored, table, f + 1, codecs_.conversionOn()));
        bounds_.push_back(dataset_.textBound(f, boundKindOf(measuredForm(options, f + 1, routes_.back(), stored))));
        PlainCopy copy;
        if (routes_.back() != FieldRoute::Unmatched && static_cast<std::size_t>(f) < plain.size()) {
            const MemoryStorage storage = table.fields(f + 1).storage();
            if (takesPlainly(plain[static_cast<std::size_t>(f)].kind, routes_.back(), storage))
                copy = {plain[static_cast<std::size_t>(f)], storage, textKept, false};
        }
        const DbfFieldDefs& fileDefs = dataset_.dbfFile()->fieldDefs();
        copy.nullable = f < fileDefs.count() && fileDefs[f].nullPosition >= 0;
        plain_.push_back(copy);
    }
    if (part_.first > 0) dataset_.firstFrom(part_.first + 1);
}

std::size_t DbaseTableReader::countRecords() const {
    DbfTable dataset;
    dataset.setTextPages(dbaseTextPages(options()));
    dataset.setTableLevel(4);
    dataset.setTableName(path());
    dataset.setShowDeleted(options().includeDeleted);
    dataset.open();
    if (dataset.fieldCount() == 0) return 0;
    std::size_t count = 0;
    for (; !dataset.eof(); dataset.next()) ++count;
    return count;
}

// What the measuring side needs, taken once a batch: what it learns meanwhile from other
// parts only makes this batch read more than it had to. A field whose every value is bounded
// by what has been met is left empty throughout; of the others a value is left empty when its
// stored bytes cannot give a longer text than the longest met.
void DbaseTableReader::takeNeeds() {
    needs_.resize(bounds_.size());
    for (std::size_t f = 0; f < bounds_.size(); ++f) {
        FieldNeed& need = needs_[f];
        const int d = static_cast<int>(f) + 1;
        need.bound = bounds_[f];
        need.longest = options().measured->longest(static_cast<std::size_t>(d));
        const std::optional<std::size_t> widest = need.bound.widest();
        need.skipped = options().fieldSettled(d) || (widest && *widest <= need.longest);
    }
}

bool DbaseTableReader::readInto(MemoryTable& table, std::size_t limit) {
    const PostPendingRecordOnExit postOnExit(table, errors());
    const bool polled = observerAsksToStop();
    if (measuring_) takeNeeds();
    while (!dataset_.eof() && dataset_.recNo() <= part_.end) {
        if (table.state() == DataSetState::Insert) table.post();
        if (limit != 0 && table.recordCount() >= limit) return true;
        table.append();
        observer().progress(static_cast<std::int32_t>(recordsRead() + table.recordCount() + 1));
        const std::uint8_t* record = dataset_.recordBytes();
        const int fieldCount = dataset_.fieldCount();
        // Kept apart from the members, which the cells written could alias for the compiler.
        const PlainCopy* const plain = plain_.data();
        const FieldNeed* const needs = needs_.data();
        const bool measuring = measuring_;
        for (int f = 0; f < fieldCount; ++f) {
            if (polled && stopRequested()) return false;
            // A table record started is a memory record, even if all its fields stay empty.
            if (f == 0) table.markModified();
            if (measuring) {
                const FieldNeed& need = needs[f];
                if (need.skipped) continue;
                if (need.bound.kind != DbfTextBound::Kind::None &&
                    dbf_text_bound::givesNoLonger(need.bound, record, need.longest))
                    continue;
            }
            // A FoxPro field whose null bit is set holds no value, whatever its bytes say.
            if (plain[f].nullable && dataset_.isNull(f)) {
                table.clear(f + 1);
                continue;
            }
            try {
                if (!copyPlainValue(plain[f], record, dataset_, f, table, f + 1, text_))
                    copyFieldValue(dataset_, f, routes_[static_cast<std::size_t>(f)], table, f + 1, codecs_, value_,
                                   text_);
            } catch (...) {
                errors().reportCurrent(datasetSender());
            }
        }
        if (deletedField() != 0) table.setBoolean(deletedField(), dataset_.currentDeleted());
        dataset_.next();
    }
    setProblems(dbaseProblems(errors(), dataset_, part_.end >= dataset_.recordCount()));
    return false;
}

}  // namespace korvane
