#include "export/grid_export.h"

#include "common/error_sink.h"
#include "export/excel/excel_writer.h"
#include "export/export_messages.h"
#include "export/export_paths.h"
#include "export/grid_cell_table.h"
#include "export/html_writer.h"
#include "export/xml_writer.h"

namespace korvane {
namespace {

constexpr ExportFormatInfo kFormats[] = {
    {"html", ".html", "html", ExportFormat::Html},
    {"excel", ".xls", "xls", ExportFormat::Excel},
    {"text", ".txt", "txt", ExportFormat::Text},
    {"xml", ".xml", "xml", ExportFormat::Xml},
};

}  // namespace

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
        case ExportFormat::Excel: {
            const ExceptionSender sender = ExceptionSender::of(senderClass, senderName);
            writeExcelFile(cells, target, [&](const std::string& message) {
                errors.report(sender, ExportError(message));
            });
            break;
        }
    }
    return target;
}

std::string exportGridView(ExportFormat format, const std::string& fileName, const GridView* view,
                           const GridExportSettings& settings, ErrorSink& errors) {
    if (!view) throw ExportError(export_messages::kGridViewDoesNotExist);
    const GridCellTable cells(*view, settings.saveAll);
    return exportCellTable(format, fileName, cells, settings, export_messages::kGridViewSender, view->name, errors);
}

}  // namespace korvane
