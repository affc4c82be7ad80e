#include "export/record_columns.h"

#include "common/graphic_kind.h"
#include "loading/memory_table.h"

namespace korvane {
namespace {

ValueKind valueKindOf(const MemoryField& field) {
    switch (field.storage()) {
        case MemoryStorage::RecordNumber:
        case MemoryStorage::Int32:
        case MemoryStorage::Int64: return ValueKind::Integer;
        case MemoryStorage::Float64: return ValueKind::Real;
        case MemoryStorage::Boolean: return ValueKind::Boolean;
        case MemoryStorage::DateTime:
            if (field.dataType() == FieldType::Date) return ValueKind::Date;
            if (field.dataType() == FieldType::Time) return ValueKind::Time;
            return ValueKind::DateTime;
        case MemoryStorage::Text: return ValueKind::Text;
        case MemoryStorage::Blob:
            if (field.dataType() == FieldType::Memo) return ValueKind::Memo;
            // The same test as the grid's: a blob the loader found a picture in, or a graphic field.
            if (field.tag != 0 || field.dataType() == FieldType::Graphic) return ValueKind::Picture;
            return ValueKind::Binary;
    }
    return ValueKind::Binary;
}

}  // namespace

RecordColumns::RecordColumns(const GridView& view) : view_(view), table_(&view.table) {
    for (const GridColumn& gridColumn : view.columns) {
        if (!gridColumn.visible) continue;
        const MemoryField& field = view.table.fields(gridColumn.field);
        // The grid shows the table's bookkeeping; its data leaves it out.
        if (field.bookkeeping) continue;
        columns_.push_back({gridColumn.field, gridColumn.caption, valueKindOf(field), field.dataType(),
                            gridColumn.width, ColumnReader(view.table, gridColumn.field)});
    }
}

// Always anew: a batch table takes its records by taking over other column stores.
void RecordColumns::readFrom(const MemoryTable& table) const {
    table_ = &table;
    for (RecordColumn& column : columns_) column.reader = ColumnReader(table, column.field);
}

void RecordColumns::forEachRecord(const RecordBatch& batch, const RecordVisitor& visit) const {
    readFrom(batch.table);
    const std::size_t count = batch.size();
    for (std::size_t ordinal = 0; ordinal < count; ++ordinal) visit(batch.recordAt(ordinal));
}

bool RecordColumns::isNull(const RecordColumn& column, std::size_t record) const {
    // A selection may name a record the table no longer has; it exports as empty.
    // A blank number shows as 0 to the grid; the data says it holds nothing.
    return record >= table_->recordCount() || column.reader.isNull(record) || column.reader.isBlank(record);
}

std::span<const std::uint8_t> RecordColumns::bytes(const RecordColumn& column, std::size_t record) const {
    const std::string_view text = column.reader.text(record);
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

CellImage RecordColumns::picture(const RecordColumn& column, std::size_t record) const {
    const auto all = bytes(column, record);
    const GraphicKind kind = graphicKindOf(all);
    if (kind == GraphicKind::None) return {};
    const std::size_t start = std::min(graphicDataOffset(all), all.size());
    return {std::string_view(reinterpret_cast<const char*>(all.data()) + start, all.size() - start),
            pictureExtension(kind, all)};
}

std::string_view pictureExtension(GraphicKind kind, std::span<const std::uint8_t> bytes) {
    switch (kind) {
        case GraphicKind::Bitmap: return "bmp";
        case GraphicKind::Gif: return "gif";
        case GraphicKind::Jpeg: return "jpg";
        case GraphicKind::Metafile:
            // The placeable-metafile key marks a Windows metafile; otherwise it is enhanced.
            return bytes.size() >= 4 && bytes[0] == 0xD7 && bytes[1] == 0xCD && bytes[2] == 0xC6 &&
                           bytes[3] == 0x9A
                       ? "wmf"
                       : "emf";
        case GraphicKind::None: break;
    }
    return {};
}

void appendIsoValue(std::string& out, ValueKind kind, DateTime value) {
    if (kind == ValueKind::Date)
        appendIsoDate(out, value);
    else if (kind == ValueKind::Time)
        appendIsoTime(out, value);
    else
        appendIsoDateTime(out, value);
}

}  // namespace korvane
