#include "loading/table_reader.h"

#include "common/ascii.h"
#include "common/file_names.h"
#include "encoding/code_page_numbers.h"
#include "loading/dbf_reader.h"
#include "loading/load_text_pages.h"
#include "loading/loading_messages.h"
#include "loading/paradox_reader.h"
#include "loading/prepare_fields.h"

namespace korvane {
namespace {

// The observer of a read that nobody watches.
class UnwatchedRead : public LoadObserver {
public:
    bool stopRequested() const override { return false; }
    bool asksToStop() const override { return false; }
    void progress(std::int32_t) override {}
};

UnwatchedRead& unwatchedRead() {
    static UnwatchedRead observer;
    return observer;
}

}  // namespace

std::optional<TableKind> tableKindOf(const std::string& tablePath) {
    const std::string extension = asciiLowerCase(extractFileExt(tablePath));
    if (extension == ".db") return TableKind::Paradox;
    if (extension == ".dbf") return TableKind::Dbase;
    return std::nullopt;
}

TableKind tableKindOfTable(const std::string& tablePath) {
    const std::optional<TableKind> kind = tableKindOf(tablePath);
    if (!kind) throw LoadingError(format(loading_messages::kNotATable, tablePath.c_str()));
    return *kind;
}

int loadTextPage(const ReadOptions& options) {
    const int destination = codePageOfCodecKind(options.conversion.destinationKind);
    return destination != 0 ? destination : options.hostPages.ansi;
}

int incomingTextPage(TableKind kind, const ReadOptions& options, int statedCodePage) {
    const TextConversion& conversion = options.conversion;
    const int destination = loadTextPage(options);
    if (conversion.sourceKind != CodecKind::None) {
        const bool converts = conversion.destinationKind != CodecKind::None &&
                              conversion.destinationKind != conversion.sourceKind;
        return converts ? destination : codePageOfCodecKind(conversion.sourceKind);
    }
    // The dBase reader converts the text into the destination's page itself.
    if (kind == TableKind::Dbase) return destination;
    if (destination != kUtf8CodePage) return options.hostPages.ansi;
    return statedCodePage != 0 ? statedCodePage : options.hostPages.localeAnsi;
}

DbfTextPages dbaseTextPages(const ReadOptions& options) {
    return {loadTextPage(options), options.hostPages.oem, options.hostPages.localeAnsi};
}

TableReader::TableReader(std::string path, const ReadOptions& options)
    : path_(std::move(path)),
      options_(options),
      limitedErrors_(options.errorSink()),
      observer_(options.observer ? options.observer : &unwatchedRead()),
      asksToStop_(observer_->asksToStop()) {
    options_.errors = &limitedErrors_;
}

void TableReader::setSchema(TableSchema schema, const FieldDefList& fieldDefs, int incomingTextPage) {
    fieldDefs_ = fieldDefs;
    if (options_.includeDeleted) {
        const FieldDef deleted{ReadOptions::kDeletedFieldName, FieldType::Boolean, 0, 0, true};
        fieldDefs_.push_back(deleted);
        schema.fields.push_back({deleted.name, deleted.dataType, 0, 0, false, {}, 0});
        deletedField_ = static_cast<int>(fieldDefs_.size());  // memory field 0 is the record number
    }
    incomingTextPage_ = incomingTextPage;
    prepareBatch(work_);
    // The names as the batches decode them.
    for (std::size_t f = 0; f < schema.fields.size(); ++f) {
        const int d = static_cast<int>(f) + 1;
        if (d < work_.fieldCount()) schema.fields[f].name = work_.fields(d).fieldName();
    }
    schema_ = std::move(schema);
}

void TableReader::prepareBatch(MemoryTable& batch) const {
    prepareMemoryTable(batch, fieldDefs_);
    batch.setIncomingTextPage(incomingTextPage_);
}

bool TableReader::next(MemoryTable& batch) {
    if (!ended_) {
        bool more = false;
        try {
            more = readInto(work_, options_.batchRecords);
        } catch (...) {
            end();
            batch.takeRecordsFrom(work_);
            recordsRead_ += batch.recordCount();
            throw;
        }
        if (!more) end();
    }
    batch.takeRecordsFrom(work_);
    recordsRead_ += batch.recordCount();
    return batch.recordCount() > 0;
}

void TableReader::end() {
    ended_ = true;
    limitedErrors_.finish();
}

std::unique_ptr<TableReader> openTable(const std::string& path, const ReadOptions& options) {
    if (tableKindOfTable(path) == TableKind::Paradox) return std::make_unique<ParadoxTableReader>(path, options);
    return std::make_unique<DbaseTableReader>(path, options);
}

}  // namespace korvane
