#pragma once

#include <string>

#include <QString>

namespace korvane::viewer {

// Where the save dialog of a file export opens: the folder the last export went to, kept in
// the settings file from one run to the next, while it exists; else the folder of the table
// exported (tablePath), else the user's documents folder.
QString exportFolder(const QString& tablePath, const std::string& iniFile);
// An export is going to fileName: the next one opens in its folder.
void rememberExportFolder(const QString& fileName, const std::string& iniFile);

}  // namespace korvane::viewer
