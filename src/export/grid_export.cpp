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
    {"html", ".html", "html", TExportFormat::Html},
    {"excel", ".xls", "xls", TExportFormat::Excel},
    {"text", ".txt", "txt", TExportFormat::Text},
    {"xml", ".xml", "xml", TExportFormat::Xml},
};

}  // namespace

const ExportFormatInfo* FindExportFormat(std::string_view name) {
    for (const ExportFormatInfo& info : kFormats)
        if (info.name == name) return &info;
    return nullptr;
}

std::string ExportCellTable(TExportFormat format, const std::string& fileName, const CellTable& cells,
                            const GridExportSettings& settings, const std::string& senderClass,
                            const std::string& senderName, ErrorSink& errors) {
    const std::string target = ApplyExtensionArgument(fileName, settings.extension);
    switch (format) {
        case TExportFormat::Html: WriteHtmlFile(cells, target); break;
        case TExportFormat::Xml: WriteXmlFile(cells, target); break;
        case TExportFormat::Text: WriteTextFile(cells, target, settings.text); break;
        case TExportFormat::Excel: {
            const ExceptionSender sender = ExceptionSender::of(senderClass, senderName);
            WriteExcelFile(cells, target, [&](const std::string& message) {
                errors.report(sender, EExportError(message));
            });
            break;
        }
    }
    return target;
}

std::string ExportGrid(TExportFormat format, const std::string& fileName, const GridView* view,
                       const GridExportSettings& settings, ErrorSink& errors) {
    if (!view) throw EExportError(export_messages::gridViewDoesNotExist);
    const GridCellTable cells(*view, settings.saveAll);
    return ExportCellTable(format, fileName, cells, settings, export_messages::gridViewSender, view->name, errors);
}

}  // namespace korvane
