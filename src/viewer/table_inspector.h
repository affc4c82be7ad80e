#pragma once

#include <QString>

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

    explicit TableInspector(const Widgets& widgets) : w_(widgets) {}

    void inspectParadox(const QString& tablePath);
    // Returns whether the table lists at least one index.
    bool inspectDbase(const QString& directory, const QString& tableName);

private:
    void addField(const QString& name, const QString& typeCaption, long long size);

    Widgets w_;
};

}  // namespace korvane::viewer
