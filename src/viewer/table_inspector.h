#pragma once

#include <QString>

#include "loading/table_kind.h"

class QTreeWidget;

namespace korvane::viewer {

class PropertyGrid;

// Reads a table's header with its format's reader and fills the information panel, the field
// list and the index list. The reader lives only during one call. Any failure propagates;
// rows filled before it keep their new values.
class TableInspector {
public:
    struct Widgets {
        PropertyGrid& paradoxGrid;
        PropertyGrid& dbaseGrid;
        QTreeWidget& fields;
        QTreeWidget& indexes;
    };

    // What the status bar tells of an inspected table besides its path.
    struct Inspection {
        QString level;  // "dBase IV", "Paradox 7.0"
        bool hasIndexes = false;
    };

    explicit TableInspector(const Widgets& widgets) : w_(widgets) {}

    Inspection inspectParadox(const QString& tablePath);
    Inspection inspectDbase(const QString& directory, const QString& tableName);
    // "Load Time" once the grid has loaded the table: the whole load's time.
    void showLoadTime(TableKind kind, qint64 milliseconds);

private:
    void addField(const QString& name, const QString& typeCaption, const QString& length);

    Widgets w_;
};

}  // namespace korvane::viewer
