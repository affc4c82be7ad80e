#pragma once

// Reads everything a dBase table offers through TDbf, the way the information panel and the
// loader do: structure, index list, every live record, every value and every memo, and on
// the first record (and every 64th) every form a value has. Errors the program handles per
// field (a value asked in a form its type cannot give, a blob stream of a non-blob field)
// are caught here; anything else escapes to the caller.

#include <cstdint>
#include <string>

#include "dbase/dbf_table.h"
#include "dbase/dbf_memo.h"

namespace korvane::fuzz {

struct DbaseWalk {
    std::int64_t records = 0;      // the dataset's record count
    std::int64_t liveRecords = 0;  // records visited
    std::int64_t valueBytes = 0;   // bytes of text and memo values read
};

namespace detail {

template <typename Read>
void perFieldValue(Read read) {
    try {
        read();
    } catch (const Exception&) {
        // a form the field's type cannot give (or text that does not convert): the loader
        // logs it and goes on
    }
}

inline void readBlob(TDbf& dbf, int field, DbaseWalk& walk) {
    try {
        auto stream = dbf.CreateBlobStream(field);
        char buffer[4096];
        for (std::int64_t got; (got = stream->Read(buffer, sizeof buffer)) > 0;) walk.valueBytes += got;
    } catch (const EInvalidCast&) {
        // not a blob field
    }
}

// What a load asks of a field: the value in its type's own form, memos as streams.
inline void readAsTheLoaderDoes(TDbf& dbf, int field, DbaseWalk& walk) {
    switch (dbf.FieldDefs()[static_cast<std::size_t>(field)].dataType) {
        case ftMemo:
        case ftBlob:
        case ftDBaseOle:
        case ftBytes: readBlob(dbf, field, walk); break;
        case ftSmallint:
        case ftInteger:
        case ftWord: perFieldValue([&] { dbf.AsInteger(field); }); break;
        case ftLargeint: perFieldValue([&] { dbf.AsLargeInt(field); }); break;
        case ftFloat:
        case ftCurrency: perFieldValue([&] { dbf.AsFloat(field); }); break;
        default: perFieldValue([&] { dbf.AsVariant(field); }); break;
    }
}

// Every form a value can be asked in, the ones that refuse the field's type included.
inline void readEveryForm(TDbf& dbf, int field, DbaseWalk& walk) {
    dbf.IsNull(field);
    walk.valueBytes += static_cast<std::int64_t>(dbf.AsString(field).size());
    dbf.AsVariant(field);
    perFieldValue([&] { dbf.AsBoolean(field); });
    perFieldValue([&] { dbf.AsInteger(field); });
    perFieldValue([&] { dbf.AsLargeInt(field); });
    perFieldValue([&] { dbf.AsFloat(field); });
    perFieldValue([&] { dbf.AsDateTime(field); });
    readBlob(dbf, field, walk);
}

}  // namespace detail

inline DbaseWalk walkDbaseTable(const std::string& tablePath) {
    DbaseWalk walk;
    TDbf dbf;
    dbf.SetTableName(tablePath);
    dbf.Open();
    walk.records = dbf.RecordCount();
    dbf.CodePage();
    dbf.LanguageID();
    dbf.Version();
    dbf.HeaderLength();
    dbf.RecordLength();
    dbf.MemoFileName();
    for (const TDbfIndexDef& index : dbf.Indexes()) walk.valueBytes += static_cast<std::int64_t>(index.SortField.size());
    // Every form on the first live record and on every 64th, the loader's reads on the
    // others: the refusals cost a thrown error each and all look alike.
    for (dbf.First(); !dbf.Eof(); dbf.Next()) {
        const bool everyForm = walk.liveRecords % 64 == 0;
        ++walk.liveRecords;
        for (int f = 0; f < dbf.FieldCount(); ++f) {
            if (everyForm) {
                detail::readEveryForm(dbf, f, walk);
            } else {
                detail::readAsTheLoaderDoes(dbf, f, walk);
            }
        }
    }
    return walk;
}

}  // namespace korvane::fuzz
