#include "export/grid_export.h"

#include "common/error_sink.h"
#include "common/file_names.h"
#include "export/chunked_cell_table.h"
#include "export/csv_writer.h"
#include "export/excel/excel_writer.h"
#include "export/export_messages.h"
#include "export/export_paths.h"
#include "export/grid_cell_table.h"
#include "export/html_writer.h"
#include "export/record_columns.h"
#include "export/sqlite_writer.h"
#include "export/xlsx_writer.h"
#include "export/xml_writer.h"

namespace korvane {
namespace {

constexpr ExportFormatInfo kFormats[] = {
    {"html", ".html", "html", ExportFormat::Html},
    {"excel", ".xls", "xls", ExportFormat::Excel},
    {"text", ".txt", "txt", ExportFormat::Text},
    {"xml", ".xml", "xml", ExportFormat::Xml},
    {"csv", ".csv", "csv", ExportFormat::Csv},
    {"xlsx", ".xlsx", "xlsx", ExportFormat::Xlsx},
    {"sqlite", ".sqlite", "sqlite", ExportFormat::Sqlite},
};

ExcelWarning reportTo(ErrorSink& errors, const std::string& senderClass, const std::string& senderName) {
    return [&errors, sender = ExceptionSender::of(senderClass, senderName)](const std::string& message) {
        errors.report(sender, ExportError(message));
    };
}

}  // namespace

bool isDataFormat(ExportFormat format) {
    return format == ExportFormat::Csv || format == ExportFormat::Xlsx || format == ExportFormat::Sqlite;
}

const ExportFormatInfo* findExportFormat(std::string_view name) {
    for (const ExportFormatInfo& info : kFormats)
        if (info.name == name) return &info;
    return nullptr;
}

std::string exportCellTable(ExportFormat format, const std::string& fileName, const CellTable& cells,
                            const GridExportSettings& settings, const std::string& senderClass,
                            const std::string& senderName, ErrorSink& errors) {
    const std::string target = applyExtensionArgument(fileName, settings.extension);
    switch (format) {
        case ExportFormat::Html: writeHtmlFile(cells, target); break;
        case ExportFormat::Xml: writeXmlFile(cells, target); break;
        case ExportFormat::Text: writeTextFile(cells, target, settings.text); break;
        case ExportFormat::Excel: writeExcelFile(cells, target, reportTo(errors, senderClass, senderName)); break;
        case ExportFormat::Csv:
        case ExportFormat::Xlsx:
        case ExportFormat::Sqlite: throw ExportError(export_messages::kGridViewDoesNotExist);
    }
    return target;
}

std::string exportGridView(ExportFormat format, const std::string& fileName, const GridView* view,
                           const GridExportSettings& settings, ErrorSink& errors) {
    if (!view) throw ExportError(export_messages::kGridViewDoesNotExist);
    if (isDataFormat(format)) {
        const std::string target = applyExtensionArgument(fileName, settings.extension);
        if (format == ExportFormat::Csv)
            writeCsvFile(*view, settings.saveAll, target);
        else if (format == ExportFormat::Xlsx)
            writeXlsxFile(*view, settings.saveAll, target,
                          reportTo(errors, export_messages::kGridViewSender, view->name));
        else
            writeSqliteFile(*view, settings.saveAll, target,
                            settings.tableName.empty() ? fileTitle(target) : settings.tableName);
        return target;
    }
    const GridCellTable cells(*view, settings.saveAll);
    return exportCellTable(format, fileName, cells, settings, export_messages::kGridViewSender, view->name, errors);
}

std::string exportChunkedTable(ExportFormat format, const std::string& fileName, const RecordChunks& chunks,
                               const GridExportSettings& settings, ErrorSink& errors) {
    GridView firstView(chunks.firstRecords());
    firstView.textCodePage = settings.textCodePage;
    if (isDataFormat(format)) {
        const std::string target = applyExtensionArgument(fileName, settings.extension);
        const RecordColumns records(firstView, chunks);
        if (format == ExportFormat::Csv)
            writeCsvFile(records, target);
        else if (format == ExportFormat::Xlsx)
            writeXlsxFile(records, target, reportTo(errors, export_messages::kGridViewSender, firstView.name));
        else
            writeSqliteFile(records, target, settings.tableName.empty() ? fileTitle(target) : settings.tableName);
        return target;
    }
    const ChunkedCellTable cells(firstView, chunks);
    return exportCellTable(format, fileName, cells, settings, export_messages::kGridViewSender, firstView.name,
                           errors);
}

}  // namespace korvane
