/*
 * Chooses a format's writer and works out what writers are given: record count, table name, batch.
 */
#include "export/table_writer.h"

#include "common/file_names.h"
#include "export/cell_format_writer.h"
#include "loading/memory_table.h"

namespace korvane {

std::size_t RecordBatch::size() const { return records ? records->size() : table.recordCount(); }

std::size_t WriteHead::recordCount(bool saveAll) const {
    // With a survey the view holds just the first records, so its own count could fall short.
    if (survey) return survey->recordCount();
    return saveAll ? view.table.recordCount() : view.selectedRecords.size();
}

std::string WriterOptions::tableName() const {
    return settings.tableName.empty() ? fileTitle(target) : settings.tableName;
}

std::unique_ptr<TableWriter> makeTableWriter(const ExportFormatInfo& format, WriterOptions options) {
    // Formats without makeWriter share CellFormatWriter, which is given their writeCells.
    if (format.makeWriter) return format.makeWriter(std::move(options));
    return std::make_unique<CellFormatWriter>(format.writeCells, std::move(options));
}

RecordBatch viewBatch(const GridView& view, bool saveAll) {
    // The batch points into view, which must outlive it.
    return {view.table, saveAll ? nullptr : &view.selectedRecords, 0};
}

}  // namespace korvane
