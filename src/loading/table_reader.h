#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/field_type.h"
#include "loading/load_problems.h"
#include "loading/memory_table.h"
#include "loading/read_options.h"
#include "loading/repeat_limited_sink.h"
#include "loading/table_kind.h"

namespace korvane {

// One field as the table file stores it.
struct FieldSchema {
    std::string name;  // UTF-8
    FieldType type = FieldType::Unknown;
    int size = 0;      // characters for text, bytes for blobs and bytes fields, 0 otherwise
    int decimals = 0;  // of dBase numbers
    bool nullable = true;
    // The type as the file names it: a dBase type letter ("C", "N", "M", ...) or a Paradox
    // type code ("A", "N", "$", "+", "@", ...), and the bytes the field takes in a record.
    std::string storedType;
    int storedSize = 0;
};

// What a table is, before any record is read.
struct TableSchema {
    TableKind kind = TableKind::Dbase;
    std::vector<FieldSchema> fields;
    // The code page the header names; 0 for none.
    int statedCodePage = 0;
    // The records the header leads one to expect (Paradox: the first page's times the
    // pages; dBase: the slots the file holds): a progress line's base, never a promise.
    std::int32_t expectedRecords = 0;
    // Whether that is a guess (Paradox) rather than the slots the file holds (dBase).
    bool expectedRecordsEstimated = false;
    // Paradox: the table level (1 Paradox 3.0 ... 5 Paradox 7.0); dBase: the TableVersion's number.
    int version = 0;
};

// A table read in batches: every batch is a memory table (see MemoryTable) with the table's
// fields, holding the next records in UTF-8. The one place that knows Paradox from dBase.
//
// Life: openTable reads the header and fails there for a table that cannot be read at all;
// next() then hands over the records batch by batch until it returns false. Per-field errors
// go to the options' error sink (of one sender and message only the first
// RepeatLimitedSink::kEntriesPassedOn, and one line at the end counts the rest) and the read
// goes on. One thread uses a reader at a time.
class TableReader {
public:
    virtual ~TableReader() = default;
    TableReader(const TableReader&) = delete;
    TableReader& operator=(const TableReader&) = delete;

    const TableSchema& schema() const { return schema_; }
    const std::string& path() const { return path_; }
    const ReadOptions& options() const { return options_; }

    // Makes batch a table of this one's fields, open and empty, ready for next().
    void prepareBatch(MemoryTable& batch) const;

    // Puts the next records in batch in place of those it held: options().batchRecords of
    // them, or all that are left when that is 0 or fewer are left. Returns false, the batch
    // empty, once every record has been handed over or the observer asked to stop. An error
    // that ends the read is raised after the records read before it (the one being read
    // included) have been put in the batch; the reader has ended then.
    bool next(MemoryTable& batch);

    // The records handed over so far.
    std::size_t recordsRead() const { return recordsRead_; }
    // What the read met that its user must hear of although it went on to the end (each also
    // logged once); known once next() has returned false after the last record.
    const LoadProblems& problems() const { return problems_; }

    // The records a whole read gives, counted by walking the table's records without reading
    // their fields (deleted dBase records left out, as the read leaves them). Leaves the
    // read where it was; throws what opening the table again raises.
    virtual std::size_t countRecords() const = 0;

protected:
    TableReader(std::string path, const ReadOptions& options);

    // Reads records into work, from where the read stands, until it holds limit records (no
    // limit for 0) or the table ends, and leaves no record being appended, however it ends.
    // False when the table has no record left to read (or the observer asked to stop).
    virtual bool readInto(MemoryTable& work, std::size_t limit) = 0;

    // What the derived reader learnt from the header; its fields prepare the batches (with
    // the deleted-records field after them, when the options ask for it).
    void setSchema(TableSchema schema, const FieldDefList& fieldDefs, int incomingTextPage);
    // The batch field that tells a deleted record, 0 when the read has none; the derived
    // reader sets it for every record it reads.
    int deletedField() const { return deletedField_; }

    void setProblems(LoadProblems problems) { problems_ = std::move(problems); }

    // The read's error sink (the options', with repeats held back).
    ErrorSink& errors() { return limitedErrors_; }
    LoadObserver& observer() { return *observer_; }
    bool stopRequested() const { return asksToStop_ && observer_->stopRequested(); }
    // Whether stopRequested asks the observer at all: a loop over fields can ask this once.
    bool observerAsksToStop() const { return asksToStop_; }
    MemoryTable& work() { return work_; }

private:
    void end();

    std::string path_;
    ReadOptions options_;
    RepeatLimitedSink limitedErrors_;
    LoadObserver* observer_;
    bool asksToStop_;
    TableSchema schema_;
    FieldDefList fieldDefs_;
    int incomingTextPage_ = 0;
    int deletedField_ = 0;
    MemoryTable work_;
    std::size_t recordsRead_ = 0;
    LoadProblems problems_;
    bool ended_ = false;
};

// Opens the table at path as its extension says (".db" Paradox, ".dbf" dBase, any case) and
// reads its header. Throws what the reader raises, and LoadingError for another extension.
std::unique_ptr<TableReader> openTable(const std::string& path, const ReadOptions& options);

// The code page the text of a read reaches its batches in before they decode it into UTF-8:
// the destination codec's, or the host's when there is none.
int loadTextPage(const ReadOptions& options);

}  // namespace korvane
