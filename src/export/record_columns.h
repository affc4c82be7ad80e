#pragma once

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
#include "export/value_text.h"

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
    // The same with the visitor inlined, for writers that spend little on each record.
    template <typename Visit>
    void visitRecords(const RecordBatch& batch, Visit&& visit) const {
        readFrom(batch.table);
        const std::size_t count = batch.size();
        for (std::size_t ordinal = 0; ordinal < count; ++ordinal) visit(batch.recordAt(ordinal));
    }
    // Points the columns' readers at the memory table that holds the records about to be read
    // (the visits above do it themselves).
    void readFrom(const MemoryTable& table) const;
    // No value: null, or a number the table left blank (which the grid shows as 0).
    bool isNull(const RecordColumn& column, std::size_t record) const;
    // A picture column's picture of a known kind (bytes from where the picture starts and its
    // file extension); empty bytes when the value holds none.
    CellImage picture(const RecordColumn& column, std::size_t record) const;
    std::span<const std::uint8_t> bytes(const RecordColumn& column, std::size_t record) const;
    const GridView& view() const { return view_; }

private:
    const GridView& view_;
    mutable const MemoryTable* table_;
    mutable std::vector<RecordColumn> columns_;
};

// The file extension a picture is saved under ("bmp", "gif", "jpg", "wmf", "emf").
std::string_view pictureExtension(GraphicKind kind, std::span<const std::uint8_t> bytes);

// The ISO 8601 text of a date, time or date-time value (see value_text.h).
void appendIsoValue(std::string& out, ValueKind kind, DateTime value);

}  // namespace korvane
