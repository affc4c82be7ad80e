#include "export/grid_export.h"

#include "common/error_sink.h"
#include "export/export_messages.h"
#include "export/export_paths.h"
#include "export/grid_cell_table.h"
#include "export/table_writer.h"

namespace korvane {
namespace {

ExportWarning reportTo(ErrorSink& errors, const std::string& senderClass, const std::string& senderName) {
    return [&errors, sender = ExceptionSender::of(senderClass, senderName)](const std::string& message) {
        errors.report(sender, ExportError(message));
    };
}

}  // namespace

std::string exportCellTable(ExportFormat format, const std::string& fileName, const CellTable& cells,
                            const GridExportSettings& settings, const std::string& senderClass,
                            const std::string& senderName, ErrorSink& errors) {
    const ExportFormatInfo& info = exportFormatInfo(format);
    if (info.kind == FormatKind::Data) throw ExportError(export_messages::kGridViewDoesNotExist);
    const std::string target = applyExtensionArgument(fileName, settings.extension);
    info.writeCells({cells, target, settings, reportTo(errors, senderClass, senderName)});
    return target;
}

std::string exportGridView(ExportFormat format, const std::string& fileName, const GridView* view,
                           const GridExportSettings& settings, ErrorSink& errors, const TableWriterMaker& maker) {
    if (!view) throw ExportError(export_messages::kGridViewDoesNotExist);
    const std::string target = applyExtensionArgument(fileName, settings.extension);
    WriterOptions options{target, settings, reportTo(errors, export_messages::kGridViewSender, view->name)};
    const std::unique_ptr<TableWriter> writer =
        maker ? maker(std::move(options)) : makeTableWriter(exportFormatInfo(format), std::move(options));
    writer->begin({*view, nullptr});
    writer->write(viewBatch(*view, settings.saveAll));
    writer->finish();
    return target;
}

}  // namespace korvane
