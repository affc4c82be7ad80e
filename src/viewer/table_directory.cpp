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

bool isTableExtension(const QString& extension) {
    return extension == QLatin1String(".db") || extension == QLatin1String(".dbf");
}

QString withTrailingDelimiter(const QString& directory) {
    if (directory.isEmpty() || directory.endsWith(QLatin1Char('/'))) return directory;
    return directory + QLatin1Char('/');
}

QList<TableFileEntry> listTableFiles(const QString& directory) {
    QList<TableFileEntry> tables;
    const QDir dir(directory);
    const QFileInfoList files =
        dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        const QString extension = lowerCaseExtension(file.fileName());
        if (!isTableExtension(extension)) continue;
        tables.append({file.fileName(), file.size()});
    }
    return tables;
}

}  // namespace korvane::viewer
