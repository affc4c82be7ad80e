#pragma once

#include <QList>
#include <QString>

namespace korvane::viewer {

struct TableFileEntry {
    QString fileName;
    qint64 size = 0;
};

// The Paradox and dBase table files of a directory: regular files (hidden and read-only ones
// too) whose lower-cased extension is ".db" or ".dbf", sorted by name ignoring case.
QList<TableFileEntry> listTableFiles(const QString& directory);

// ".db" for Paradox, ".dbf" for dBase: the lower-cased extension with its dot, empty without one.
QString lowerCaseExtension(const QString& fileName);
// Whether a lower-cased extension (".db", ".dbf") is one the table list shows.
bool isTableExtension(const QString& extension);

// A directory as the window names it in full: with a trailing "/" unless empty.
QString withTrailingDelimiter(const QString& directory);

}  // namespace korvane::viewer
