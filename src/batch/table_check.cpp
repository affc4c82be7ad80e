#include "batch/table_check.h"

#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

#include "batch/batch_messages.h"
#include "batch/table_report.h"
#include "common/exception.h"
#include "common/file_names.h"
#include "dbase/dbf_table.h"
#include "dbase/dbf_table_file.h"
#include "dbase/dbf_types.h"
#include "encoding/codec_aliases.h"
#include "encoding/code_page_numbers.h"
#include "loading/loading_messages.h"
#include "loading/table_code_page.h"
#include "loading/table_kind.h"
#include "loading/table_reader.h"
#include "paradox/paradox_protection.h"
#include "paradox/paradox_table.h"

namespace korvane {
namespace {

// Follows a read to tell which record and which field an error arose in: the observer is
// told of every record and asked before every field.
class ReadPosition : public LoadObserver {
public:
    bool stopRequested() const override {
        ++field_;
        return false;
    }
    void progress(std::int32_t recordNumber) override {
        record_ = recordNumber;
        field_ = -1;
    }
    std::int32_t record() const { return record_; }
    int field() const { return field_; }

private:
    std::int32_t record_ = 0;
    mutable int field_ = -1;
};

// Gathers a read's errors field by field; an error outside any field's read (the file's end,
// a repeat count) is kept apart.
class UnreadableCollector : public ErrorSink {
public:
    UnreadableCollector(const ReadPosition& position, const std::vector<FieldSchema>& fields)
        : position_(position), fields_(fields) {}

    void report(const ExceptionSender&, std::string_view message) noexcept override {
        try {
            const std::lock_guard lock(mutex_);
            const std::string text(message);
            if (countRepeats(text)) return;
            const int field = position_.field();
            const bool inField = field >= 0 && static_cast<std::size_t>(field) < fields_.size();
            UnreadableValues& values = byField_[inField ? field : -1];
            if (values.count++ == 0) {
                values.field = inField ? fields_[static_cast<std::size_t>(field)].name : std::string();
                values.firstRecord = inField ? position_.record() : 0;
                values.firstMessage = text;
            }
            fieldOfMessage_.emplace(text, inField ? field : -1);
            last_ = {inField ? field : -1, text};
        } catch (...) {
            // Out of memory: the error is lost to the check, which still ends.
        }
    }
    using ErrorSink::report;

    // The last error came after the last record's fields (a file that ends before the
    // records its header states is told when the read has ended): it belongs to no field.
    void lastOutsideFields() {
        const std::lock_guard lock(mutex_);
        if (!last_ || last_->first < 0) return;
        const auto entry = byField_.find(last_->first);
        if (entry == byField_.end()) return;
        if (--entry->second.count == 0) byField_.erase(entry);
        UnreadableValues& outside = byField_[-1];
        if (outside.count++ == 0) outside.firstMessage = last_->second;
        last_.reset();
    }

    std::vector<UnreadableValues> found() const {
        std::vector<UnreadableValues> values;
        for (const auto& [field, entry] : byField_) values.push_back(entry);
        return values;
    }

private:
    // The reader passes on the first entries of one message and then counts the rest in one
    // line: those count for the field the message came from.
    bool countRepeats(const std::string& text) {
        const std::size_t at = text.rfind(batch_messages::kRepeatedMarker);
        if (at == std::string::npos) return false;
        const auto of = fieldOfMessage_.find(text.substr(0, at));
        if (of == fieldOfMessage_.end()) return false;
        std::size_t repeats = 0;
        if (std::sscanf(text.c_str() + at, loading_messages::kRepeatedMoreTimes, &repeats) != 1) return false;
        byField_[of->second].count += repeats;
        return true;
    }

    const ReadPosition& position_;
    const std::vector<FieldSchema>& fields_;
    std::mutex mutex_;
    std::map<int, UnreadableValues> byField_;
    std::map<std::string, int> fieldOfMessage_;
    std::optional<std::pair<int, std::string>> last_;
};

}  // namespace

std::string tableKindName(const std::string& path) {
    const std::optional<TableKind> kind = tableKindOf(path);
    if (!kind) return batch_messages::kCheckNoTable;
    return *kind == TableKind::Paradox ? "Paradox" : "dBase";
}

namespace {

bool holdsBlobs(const std::vector<FieldSchema>& fields) {
    for (const FieldSchema& field : fields) {
        const int type = static_cast<int>(field.type);
        if (type >= static_cast<int>(FieldType::Blob) && type <= static_cast<int>(FieldType::TypedBinary)) return true;
    }
    return false;
}

CompanionState stateOf(const std::optional<std::string>& file) {
    if (!file || ::access(file->c_str(), F_OK) != 0) return CompanionState::Missing;
    return ::access(file->c_str(), R_OK) == 0 ? CompanionState::Found : CompanionState::Unreadable;
}

void readDbaseHeader(TableCheck& check) {
    DbfTable table;
    table.setTableName(check.path);
    table.open();
    check.version = tableVersionName(table.version());
    if (const DbfTableFile* file = table.dbfFile()) check.statedRecords = file->storedRecordCount();
    const std::int64_t slots = table.recordCount();
    check.deletedRecords = slots - static_cast<std::int64_t>(check.foundRecords);
    for (const DbfIndexDef& index : table.indexes()) check.indexTags.push_back(index.indexFile);
    if (table.hasMemoFile()) {
        const std::string memo = table.memoFileName();
        check.companionFile = memo.empty() ? std::string(batch_messages::kCheckMemoFile) : memo;
        check.companion = memo.empty() ? CompanionState::Missing : stateOf(memo);
    }
}

void readParadoxHeader(TableCheck& check, const std::vector<FieldSchema>& fields) {
    ParadoxTable table(check.path);
    const int level = table.tableLevel();
    check.version = format(batch_messages::kCheckParadoxLevel, level);
    check.protectedTable = paradoxTableProtected(level, table.protectionWord1(), table.protectionWord2());
    if (holdsBlobs(fields)) {
        const std::string blob = paradoxBlobPath(check.path);
        const std::optional<std::string> found = findCompanionFile(blob);
        check.companionFile = found.value_or(blob);
        check.companion = stateOf(found);
    }
}

CheckVerdict verdictOf(const TableCheck& check) {
    if (!check.failure.empty()) return CheckVerdict::Unreadable;
    const bool companionLost =
        check.companion == CompanionState::Missing || check.companion == CompanionState::Unreadable;
    const bool countShort = check.statedRecords && check.deletedRecords &&
                            *check.statedRecords > static_cast<std::int64_t>(check.foundRecords) + *check.deletedRecords;
    if (!check.unreadable.empty() || companionLost || countShort) return CheckVerdict::Incomplete;
    return CheckVerdict::Whole;
}

// The whole read, batch by batch; fills what the schema and the records tell.
void readRecords(TableCheck& check, const ReadOptions& base, TableSchema& schema) {
    ReadPosition position;
    std::vector<FieldSchema> fields;
    UnreadableCollector collector(position, fields);
    ReadOptions options = base;
    options.observer = &position;
    options.errors = &collector;
    {
        const std::unique_ptr<TableReader> reader = openTable(check.path, options);
        schema = reader->schema();
        fields = schema.fields;
        MemoryTable batch;
        reader->prepareBatch(batch);
        try {
            while (reader->next(batch)) {
            }
        } catch (...) {
            check.failure = currentExceptionMessage();
        }
        check.foundRecords = reader->recordsRead();
        if (reader->problems().statedRecords > 0) collector.lastOutsideFields();
    }  // the reader's held-back repeats are counted as it goes
    check.unreadable = collector.found();
}

}  // namespace

TableCheck checkTable(const std::string& path, const ReadOptions& readOptions) {
    TableCheck check;
    check.path = path;
    const std::optional<TableKind> kind = tableKindOf(path);
    check.kind = tableKindName(path);
    TableSchema schema;
    try {
        readRecords(check, readOptions, schema);
        check.statedCodePage = schema.statedCodePage;
    } catch (...) {
        if (check.failure.empty()) check.failure = currentExceptionMessage();
    }
    // The header's facts come from the format's own reader, which may refuse a header the
    // table reader works round (a Paradox header below 1024 bytes): they are then not told.
    if (check.failure.empty()) {
        try {
            if (schema.statedCodePage == 0 && kind) {
                const CodecKind detected = findTableCodePage(path, localeDefaultCodecKind()).detectedKind();
                check.detectedCodePage = detected == CodecKind::None ? 0 : codePageOfCodecKind(detected);
            }
        } catch (...) {
        }
        try {
            if (kind == TableKind::Dbase)
                readDbaseHeader(check);
            else
                readParadoxHeader(check, schema.fields);
        } catch (...) {
        }
    }
    check.verdict = verdictOf(check);
    return check;
}

namespace {

const char* companionStateName(CompanionState state) {
    switch (state) {
        case CompanionState::None: return "none";
        case CompanionState::Found: return "found";
        case CompanionState::Missing: return "missing";
        case CompanionState::Unreadable: return "unreadable";
    }
    return "none";
}

const char* verdictName(CheckVerdict verdict) {
    switch (verdict) {
        case CheckVerdict::Whole: return batch_messages::kVerdictWhole;
        case CheckVerdict::Incomplete: return batch_messages::kVerdictIncomplete;
        case CheckVerdict::Unreadable: return batch_messages::kVerdictUnreadable;
    }
    return batch_messages::kVerdictUnreadable;
}

std::string codePageText(const TableCheck& check) {
    if (check.statedCodePage != 0) return format(batch_messages::kCheckCodePageStated, check.statedCodePage);
    if (check.detectedCodePage != 0) return format(batch_messages::kCheckCodePageDetected, check.detectedCodePage);
    return batch_messages::kCheckCodePageNone;
}

std::string recordsText(const TableCheck& check) {
    std::string text = format(batch_messages::kCheckRecordsFound, static_cast<unsigned long long>(check.foundRecords));
    if (check.statedRecords) text = format(batch_messages::kCheckRecordsStated, static_cast<long long>(*check.statedRecords)) + text;
    if (check.deletedRecords) text += format(batch_messages::kCheckRecordsDeleted, static_cast<long long>(*check.deletedRecords));
    return text;
}

std::string joinedTags(const std::vector<std::string>& tags) {
    std::string text;
    for (const std::string& tag : tags) text += (text.empty() ? "" : ", ") + tag;
    return text.empty() ? std::string(batch_messages::kCheckNone) : text;
}

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

template <typename Number>
std::string jsonNumberOrNull(const std::optional<Number>& value) {
    return value ? std::to_string(*value) : std::string("null");
}

}  // namespace

std::string checkReport(const TableCheck& check) {
    std::string text = check.path + "\n";
    const auto line = [&](const char* label, const std::string& value) { text += format("  %-16s%s\n", label, value.c_str()); };
    line(batch_messages::kCheckKind, check.version.empty() ? check.kind : check.kind + " (" + check.version + ")");
    if (check.failure.empty()) {
        line(batch_messages::kCheckCodePage, codePageText(check));
        line(batch_messages::kCheckRecords, recordsText(check));
        if (check.companion != CompanionState::None)
            line(batch_messages::kCheckCompanion, std::string(companionStateName(check.companion)) + ": " + check.companionFile);
        if (check.kind == "Paradox") line(batch_messages::kCheckProtection, check.protectedTable ? "password" : "none");
        if (check.kind == "dBase") line(batch_messages::kCheckIndexTags, joinedTags(check.indexTags));
    }
    if (check.unreadable.empty()) {
        if (check.failure.empty()) line(batch_messages::kCheckUnreadable, batch_messages::kCheckNone);
    } else {
        for (const UnreadableValues& values : check.unreadable) {
            const std::string where = values.field.empty()
                                          ? std::string(batch_messages::kCheckOutsideFields)
                                          : format(batch_messages::kCheckFieldValues, values.field.c_str(), values.count,
                                                   static_cast<long long>(values.firstRecord));
            line(batch_messages::kCheckUnreadable, where + ": " + values.firstMessage);
        }
    }
    if (!check.failure.empty()) line(batch_messages::kCheckFailure, check.failure);
    line(batch_messages::kCheckVerdict, verdictName(check.verdict));
    return text;
}

std::string checkJson(const TableCheck& check) {
    std::string json = "{\"path\":" + jsonString(check.path) + ",\"kind\":" + jsonString(check.kind) +
                       ",\"version\":" + jsonString(check.version) +
                       ",\"codePage\":{\"stated\":" + std::to_string(check.statedCodePage) +
                       ",\"detected\":" + std::to_string(check.detectedCodePage) + "}" +
                       ",\"records\":{\"stated\":" + jsonNumberOrNull(check.statedRecords) +
                       ",\"found\":" + std::to_string(check.foundRecords) +
                       ",\"deleted\":" + jsonNumberOrNull(check.deletedRecords) + "}" +
                       ",\"companion\":{\"file\":" + jsonString(check.companionFile) +
                       ",\"state\":" + jsonString(companionStateName(check.companion)) + "}" +
                       ",\"protected\":" + (check.protectedTable ? "true" : "false") + ",\"indexTags\":[";
    for (std::size_t i = 0; i < check.indexTags.size(); ++i) {
        if (i > 0) json += ',';
        json += jsonString(check.indexTags[i]);
    }
    json += "],\"unreadable\":[";
    for (std::size_t i = 0; i < check.unreadable.size(); ++i) {
        const UnreadableValues& values = check.unreadable[i];
        json += std::string(i ? "," : "") + "{\"field\":" + jsonString(values.field) +
                ",\"count\":" + std::to_string(values.count) + ",\"firstRecord\":" + std::to_string(values.firstRecord) +
                ",\"first\":" + jsonString(values.firstMessage) + "}";
    }
    json += "],\"failure\":" + jsonString(check.failure) + ",\"verdict\":" + jsonString(verdictName(check.verdict)) + "}";
    return json;
}

}  // namespace korvane
