#pragma once

// Reads everything a Paradox table offers through TTabrix, the way the information panel
// and the loader do: parameters, field definitions, every page, every record slot, every
// value and every blob, and on each page's first record every form a value has. A failing value is a per-field error (the loader logs
// it and goes on), so each read is caught on its own; a failing page ends the walk, as it
// ends a load.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "paradox/paradox_table.h"

namespace korvane::fuzz {

struct ParadoxWalk {
    std::int32_t pages = 0;
    std::int64_t records = 0;
    std::int64_t valueBytes = 0;
};

namespace detail {

// A destination field that only counts what it receives.
class CountingDestination : public TTabrixFieldDestination {
public:
    explicit CountingDestination(bool blob) : blob_(blob) {}
    bool isBlob() const override { return blob_; }
    void clear() override {}
    void setText(std::string_view text) override { bytes += static_cast<std::int64_t>(text.size()); }
    void setInteger(std::int32_t) override {}
    void setFloat(double) override {}
    void setBoolean(bool) override {}
    void setDateTime(TDateTime) override {}
    void loadBlob(std::span<const std::uint8_t> contents) override {
        bytes += static_cast<std::int64_t>(contents.size());
    }
    std::int64_t bytes = 0;

private:
    bool blob_;
};

class DrainingPicture : public TTabrixPictureDestination {
public:
    void loadFromStream(TTabrixBlobStream& stream) override {
        std::uint8_t buffer[4096];
        while (stream.Read(buffer, sizeof buffer) > 0) {
        }
    }
};

template <typename Read>
void perField(Read read) {
    try {
        read();
    } catch (const ETabrixError&) {
        // the loader logs a failing field and goes on
    } catch (const ETabrixFileOpenError&) {
        // a blob file that cannot be opened fails each blob read that needs it
    }
}

// What a load asks of a field: its value copied by type, dates compared, blobs streamed.
inline void readAsTheLoaderDoes(TTabrixField& field, ParadoxWalk& walk) {
    const TFieldType type = field.Def().DataType();
    if (type == ftDate || type == ftDateTime) perField([&] { field.AsDateTime(); });
    if (isTabrixBlobType(type) || type == ftBytes) {
        perField([&] {
            TTabrixBlobStream stream(field);
            std::uint8_t buffer[4096];
            for (std::int64_t got; (got = stream.Read(buffer, sizeof buffer)) > 0;) walk.valueBytes += got;
        });
    }
    perField([&] {
        CountingDestination dest(isTabrixBlobType(type) || type == ftBytes);
        field.AssignTo(dest);
        walk.valueBytes += dest.bytes;
    });
}

// Every accessor, the ones that refuse the field's type included.
inline void readEveryForm(TTabrixField& field, ParadoxWalk& walk) {
    perField([&] { field.IsNull(); });
    perField([&] { walk.valueBytes += static_cast<std::int64_t>(field.AsString().size()); });
    perField([&] { field.AsInteger(); });
    perField([&] { field.AsFloat(); });
    perField([&] { field.AsBoolean(); });
    perField([&] { field.AsDateTime(); });
    perField([&] {
        const std::int32_t size = field.BlobSize();
        if (const std::uint8_t* data = field.BlobData(); data != nullptr && size > 0) {
            // Touch both ends so the sanitizer sees a buffer shorter than its size.
            volatile std::uint8_t ends = data[0];
            ends = data[size - 1];
            (void)ends;
            walk.valueBytes += size;
        }
    });
    readAsTheLoaderDoes(field, walk);
    perField([&] {
        std::vector<std::string> lines;
        field.AssignTo(lines);
    });
    if (field.Def().DataType() == ftGraphic) {
        perField([&] {
            DrainingPicture picture;
            field.AssignTo(picture);
        });
    }
}

}  // namespace detail

inline ParadoxWalk walkParadoxTable(const std::string& tablePath) {
    ParadoxWalk walk;
    TTabrix table(tablePath);
    table.TableLevel();
    table.RecordSize();
    table.HeaderSize();
    table.PageSize();
    TTabrixFieldDefs& defs = table.FieldDefs();
    for (std::int32_t i = 0; i < defs.Count(); ++i) {
        const TTabrixFieldDef& def = defs.Items(i);
        walk.valueBytes += static_cast<std::int64_t>(def.Name().size());
        def.DataSize();
        def.Offset();
    }
    TFieldDefList assigned;
    defs.AssignTo(assigned, true);
    walk.pages = table.PageCount();
    table.MaxRecordsPerPage();
    for (std::int32_t p = 0; p < walk.pages; ++p) {
        table.SetPageIndex(p);
        for (std::int32_t r = 0; r < table.RecordCount(); ++r) {
            ++walk.records;
            TTabrixRecord& record = table.Records(r);
            // Every accessor on a page's first record, the loader's reads on the others:
            // the refusals cost a thrown error each and all look alike.
            for (std::int32_t f = 0; f < defs.Count(); ++f) {
                if (r == 0) {
                    detail::readEveryForm(record.Fields(f), walk);
                } else {
                    detail::readAsTheLoaderDoes(record.Fields(f), walk);
                }
            }
        }
    }
    table.SetPageIndex(-1);
    return walk;
}

}  // namespace korvane::fuzz
