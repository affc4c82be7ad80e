#include "viewer/export_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "app/ini_file.h"
#include "viewer/viewer_messages.h"

namespace korvane::viewer {

namespace {

bool isFolder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

}  // namespace

QString exportFolder(const QString& tablePath, const std::string& iniFile) {
    const QString last = QString::fromStdString(iniReadString(messages::exportSection, iniFile, messages::exportFolderKey, ""));
    if (isFolder(last)) return QDir::cleanPath(last);
    const QString tableFolder = tablePath.isEmpty() ? QString() : QFileInfo(tablePath).absolutePath();
    if (isFolder(tableFolder)) return QDir::cleanPath(tableFolder);
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void rememberExportFolder(const QString& fileName, const std::string& iniFile) {
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!isFolder(folder)) return;
    iniWriteString(messages::exportSection, iniFile, messages::exportFolderKey, QDir::cleanPath(folder).toStdString());
}

}  // namespace korvane::viewer
