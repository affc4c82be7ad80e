#include "viewer/table_directory.h"

#include <QDir>
#include <QFileInfo>

namespace korvane::viewer {

QString lowerCaseExtension(const QString& fileName) {
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return {};
    return name.mid(dot).toLower();
}

QList<TableFileEntry> listTableFiles(const QString& directory) {
    QList<TableFileEntry> tables;
    const QDir dir(directory);
    const QFileInfoList files =
        dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        const QString extension = lowerCaseExtension(file.fileName());
        if (extension != QLatin1String(".db") && extension != QLatin1String(".dbf")) continue;
        tables.append({file.fileName(), file.size()});
    }
    return tables;
}

}  // namespace korvane::viewer
