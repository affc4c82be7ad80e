#pragma once

#include <charconv>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/date_time.h"
#include "common/field_type.h"
#include "common/graphic_kind.h"
#include "export/cell_table.h"
#include "export/column_reader.h"
#include "export/grid_view.h"
#include "export/table_writer.h"

namespace korvane {

// What a typed export makes of a column's values. The display exports show every value as
// the grid does; the data exports (CSV, xlsx, SQLite) keep the kind of value instead.
enum class ValueKind { Integer, Real, Boolean, Date, Time, DateTime, Text, Memo, Picture, Binary };

struct RecordColumn {
    int field = 0;
    std::string caption;  // UTF-8, as the memory table keeps its text
    ValueKind kind = ValueKind::Text;
    FieldType dataType = FieldType::Unknown;
    int width = 0;  // pixels, as the view shows the column (0 when it fits itself)
    ColumnReader reader;
};

// The columns of a table view for the data exports (the visible ones in the view's order, but
// not the table's bookkeeping, see MemoryField::bookkeeping), each read straight from the
// memory table that holds the records being written.
class RecordColumns {
public:
    using RecordVisitor = std::function<void(std::size_t record)>;

    // The columns of view, whose table has the fields of every batch; view must outlive these columns.
    explicit RecordColumns(const GridView& view);

    const std::vector<RecordColumn>& columns() const { return columns_; }
    // Visits the batch's records in order with the memory-table record to read each at
    // (through the columns' readers and the calls below, during the visit only).
    void forEachRecord(const RecordBatch& batch, const RecordVisitor& visit) const;
    // No value: null, or a number the table left blank (which the grid shows as 0).
    bool isNull(const RecordColumn& column, std::size_t record) const;
    // A picture column's picture of a known kind (bytes from where the picture starts and its
    // file extension); empty bytes when the value holds none.
    CellImage picture(const RecordColumn& column, std::size_t record) const;
    std::span<const std::uint8_t> bytes(const RecordColumn& column, std::size_t record) const;
    const GridView& view() const { return view_; }

private:
    // Points the columns' readers at the memory table that holds the records being visited.
    void readFrom(const MemoryTable& table) const;

    const GridView& view_;
    mutable const MemoryTable* table_;
    mutable std::vector<RecordColumn> columns_;
};

// The file extension a picture is saved under ("bmp", "gif", "jpg", "wmf", "emf").
std::string_view pictureExtension(GraphicKind kind, std::span<const std::uint8_t> bytes);

// ISO 8601 texts as the data exports write them, whatever the locale: "yyyy-mm-dd",
// "hh:mm:ss" with ".zzz" when the value has milliseconds, and the two with a blank between.
void appendIsoDate(std::string& out, DateTime value);
void appendIsoTime(std::string& out, DateTime value);
void appendIsoDateTime(std::string& out, DateTime value);
void appendIsoValue(std::string& out, ValueKind kind, DateTime value);
// The shortest text that reads back to the same double, with "." ("nan", "inf" as C++ gives them).
void appendShortestReal(std::string& out, double value);
// An integer in decimal, as the data exports write it; inline, as it is met for every value.
inline void appendInteger(std::string& out, std::int64_t value) {
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

}  // namespace korvane
