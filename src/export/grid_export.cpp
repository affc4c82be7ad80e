#include "export/grid_export.h"

#include "common/error_sink.h"
#include "export/chunked_cell_table.h"
#include "export/export_messages.h"
#include "export/export_paths.h"
#include "export/grid_cell_table.h"
#include "export/record_columns.h"

namespace korvane {
namespace {

ExportWarning reportTo(ErrorSink& errors, const std::string& senderClass, const std::string& senderName) {
    return [&errors, sender = ExceptionSender::of(senderClass, senderName)](const std::string& message) {
        errors.report(sender, ExportError(message));
    };
}

// A data format's file from the records, under the name the extension rule gives.
std::string writeRecords(const ExportFormatInfo& format, const std::string& fileName, const RecordColumns& records,
                         const GridExportSettings& settings, const ExportWarning& warn) {
    const std::string target = applyExtensionArgument(fileName, settings.extension);
    format.write({nullptr, &records, target, settings, warn});
    return target;
}

}  // namespace

std::string exportCellTable(ExportFormat format, const std::string& fileName, const CellTable& cells,
                            const GridExportSettings& settings, const std::string& senderClass,
                            const std::string& senderName, ErrorSink& errors) {
    const ExportFormatInfo& info = exportFormatInfo(format);
    if (info.kind == FormatKind::Data) throw ExportError(export_messages::kGridViewDoesNotExist);
    const std::string target = applyExtensionArgument(fileName, settings.extension);
    info.write({&cells, nullptr, target, settings, reportTo(errors, senderClass, senderName)});
    return target;
}

std::string exportGridView(ExportFormat format, const std::string& fileName, const GridView* view,
                           const GridExportSettings& settings, ErrorSink& errors) {
    if (!view) throw ExportError(export_messages::kGridViewDoesNotExist);
    const ExportFormatInfo& info = exportFormatInfo(format);
    if (info.kind == FormatKind::Data)
        return writeRecords(info, fileName, RecordColumns(*view, settings.saveAll), settings,
                            reportTo(errors, export_messages::kGridViewSender, view->name));
    const GridCellTable cells(*view, settings.saveAll);
    return exportCellTable(format, fileName, cells, settings, export_messages::kGridViewSender, view->name, errors);
}

std::string exportChunkedTable(ExportFormat format, const std::string& fileName, const RecordChunks& chunks,
                               const GridExportSettings& settings, ErrorSink& errors) {
    GridView firstView(chunks.firstRecords());
    firstView.textCodePage = settings.textCodePage;
    const ExportFormatInfo& info = exportFormatInfo(format);
    if (info.kind == FormatKind::Data)
        return writeRecords(info, fileName, RecordColumns(firstView, chunks), settings,
                            reportTo(errors, export_messages::kGridViewSender, firstView.name));
    const ChunkedCellTable cells(firstView, chunks);
    return exportCellTable(format, fileName, cells, settings, export_messages::kGridViewSender, firstView.name,
                           errors);
}

}  // namespace korvane
