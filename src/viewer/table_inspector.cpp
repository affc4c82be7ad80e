#include "viewer/table_inspector.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTreeWidget>

#include "dbase/dbf_table.h"
#include "paradox/paradox_table.h"
#include "viewer/ansi_text.h"
#include "viewer/property_grid.h"
#include "viewer/table_info_text.h"

namespace korvane::viewer {

namespace {

QString loadTime(const QElapsedTimer& timer) { return QString::fromStdString(loadTimeText(timer.elapsed())); }

std::string fileSystemPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

void TableInspector::addField(const QString& name, const QString& typeCaption, long long size) {
    auto* item = new QTreeWidgetItem(&w_.fields, QStringList{name, typeCaption, QString::number(size)});
    item->setTextAlignment(1, Qt::AlignCenter);
    item->setTextAlignment(2, Qt::AlignCenter);
}

void TableInspector::inspectParadox(const QString& tablePath) {
    QElapsedTimer timer;
    timer.start();
    PropertyGrid& grid = w_.paradoxGrid;
    TTabrix table(fileSystemPath(tablePath));

    const TTabrixFieldDefs& defs = table.FieldDefs();
    for (std::int32_t i = 0; i < defs.Count(); ++i) {
        const TTabrixFieldDef& def = defs.Items(i);
        addField(fromHostAnsi(def.Name()), QString::fromStdString(fieldTypeCaption(def.DataType())), def.Size());
    }
    const std::int32_t pageCount = table.PageCount();
    if (pageCount > 0) table.SetPageIndex(0);
    const std::int32_t recordsOnFirstPage = pageCount > 0 ? table.RecordCount() : 0;

    grid.setText(QStringLiteral("Db FileName"), fromFileSystem(table.FileName()));
    grid.setText(QStringLiteral("Blob FileName"), fromFileSystem(table.BlobFileName()));
    grid.setInteger(QStringLiteral("Record Size"), table.RecordSize());
    grid.setInteger(QStringLiteral("Header Size"), table.HeaderSize());
    grid.setText(QStringLiteral("File Type"), QString::number(table.Mode()));
    grid.setInteger(QStringLiteral("Page Size"), table.PageSize());
    grid.setInteger(QStringLiteral("Page Count"), pageCount);
    grid.setInteger(QStringLiteral("Record Count / Page"), recordsOnFirstPage);
    grid.setInteger(QStringLiteral("Field Count"), defs.Count());

    const int level = table.TableLevel();
    grid.setText(QStringLiteral("Table Level"), QString::fromStdString(paradoxLevelCaption(level)));
    grid.setBoolean(QStringLiteral("Table Protected"),
                    paradoxTableProtected(level, table.ProtectionWord1(), table.ProtectionWord2()));
    grid.setText(QStringLiteral("Load Time"), loadTime(timer));
    grid.setInteger(QStringLiteral("Total Record Count"), static_cast<long long>(recordsOnFirstPage) * pageCount);
}

bool TableInspector::inspectDbase(const QString& directory, const QString& tableName) {
    QElapsedTimer timer;
    timer.start();
    PropertyGrid& grid = w_.dbaseGrid;
    TDbf table;
    table.SetFilePath(fileSystemPath(directory));
    table.SetTableName(fileSystemPath(tableName));
    table.Open();

    for (const TDbfIndexDef& index : table.Indexes()) {
        new QTreeWidgetItem(&w_.indexes, QStringList{fromHostAnsi(index.IndexFile), fromHostAnsi(index.SortField),
                                                     QString::fromStdString(indexOptionsText(index.Options))});
    }
    for (const TFieldDef& def : table.FieldDefs()) {
        addField(fromHostAnsi(def.name), QString::fromStdString(fieldTypeCaption(def.dataType)), def.size);
    }

    grid.setText(QStringLiteral("Dbf FileName"), fromFileSystem(table.FilePathFull() + table.TableName()));
    grid.setText(QStringLiteral("Blob FileName"), fromFileSystem(table.MemoFileName()));
    grid.setInteger(QStringLiteral("Record Size"), table.RecordLength());
    grid.setInteger(QStringLiteral("Header Size"), table.HeaderLength());
    grid.setText(QStringLiteral("Code Page"), QString::number(table.CodePage()));
    grid.setInteger(QStringLiteral("Page Size"), table.PageLength());
    grid.setInteger(QStringLiteral("Total Record Count"), table.RecordCount());
    grid.setInteger(QStringLiteral("Field Count"), table.FieldCount());
    grid.setText(QStringLiteral("Table Level"), QLatin1String(tableVersionName(table.Version())));
    grid.setText(QStringLiteral("Load Time"), loadTime(timer));
    return !table.Indexes().empty();
}

}  // namespace korvane::viewer
