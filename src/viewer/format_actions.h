#pragma once

#include <functional>

#include <QList>

#include "export/export_formats.h"

class QAction;
class QObject;

namespace korvane::viewer {

// Which send-to entries: the grid's (every format) or the information panel's (the display
// formats, which write from cells).
enum class FormatEntries { Grid, Panel };

// One send-to entry per export format of entries, in the formats' order, named and captioned
// as the format's row says; triggering one runs exportAs with its row.
QList<QAction*> formatActions(QObject* owner, FormatEntries entries,
                              const std::function<void(const ExportFormatInfo& format)>& exportAs);

}  // namespace korvane::viewer
