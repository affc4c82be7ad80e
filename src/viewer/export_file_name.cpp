#include "viewer/export_file_name.h"

#include <QFileInfo>

#include "app/process_context.h"
#include "export/export_formats.h"
#include "viewer/export_folder.h"
#include "viewer/window_dialogs.h"

namespace korvane::viewer {

QString askExportFileName(QWidget* parent, const QString& tablePath, const QString& extension, int filterPosition,
                          const QString& scope) {
    const QFileInfo table(tablePath);
    const QString baseName = table.fileName().isEmpty() ? QString() : table.completeBaseName() + extension;
    SaveRequest request;
    const std::string& ini = processContext().iniFile;
    request.fileName = exportFolder(tablePath, ini) + QLatin1Char('/') + baseName;
    request.defaultSuffix = extension.mid(1);
    request.filterPosition = filterPosition;
    request.scope = scope;
    const QString chosen = windowDialogs().saveFileName(parent, request);
    if (!chosen.isEmpty()) rememberExportFolder(chosen, ini);
    return chosen;
}

QString askExportFileName(QWidget* parent, const QString& tablePath, const ExportFormatInfo& format,
                          const QString& scope) {
    const QString extension =
        QString::fromUtf8(format.fileExtension.data(), static_cast<qsizetype>(format.fileExtension.size()));
    return askExportFileName(parent, tablePath, extension, format.saveFilterPosition, scope);
}

}  // namespace korvane::viewer
