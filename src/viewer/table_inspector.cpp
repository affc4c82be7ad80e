#include "viewer/table_inspector.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTreeWidget>

#include "common/host_codepage.h"
#include "dbase/dbf_table.h"
#include "dbase/dbf_table_file.h"
#include "encoding/code_page_text.h"
#include "loading/paradox_opening.h"
#include "paradox/paradox_code_page.h"
#include "paradox/paradox_table.h"
#include "viewer/ansi_text.h"
#include "viewer/property_grid.h"
#include "viewer/table_info_text.h"

namespace korvane::viewer {

namespace {

QString loadTime(const QElapsedTimer& timer) { return QString::fromStdString(loadTimeText(timer.elapsed())); }

std::string fileSystemPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

void TableInspector::addField(const QString& name, const QString& typeCaption, const QString& length) {
    auto* item = new QTreeWidgetItem(&w_.fields, QStringList{name, typeCaption, length});
    item->setTextAlignment(1, Qt::AlignCenter);
    item->setTextAlignment(2, Qt::AlignCenter);
}

TableInspector::Inspection TableInspector::inspectParadox(const QString& tablePath) {
    QElapsedTimer timer;
    timer.start();
    PropertyGrid& grid = w_.paradoxGrid;
    const ParadoxOpening opening = decideParadoxOpening(fileSystemPath(tablePath));
    ParadoxTable table(fileSystemPath(tablePath));
    opening.applyTo(table);

    const ParadoxFieldDefs& defs = table.fieldDefs();
    // Names are written in the table's code page: the one its header names, else the locale's.
    const int headerCodePage = paradoxHeaderCodePage(table);
    const CodePageText namesCodePage(headerCodePage != 0 ? headerCodePage : localeAnsiCodePage());
    for (std::int32_t i = 0; i < defs.count(); ++i) {
        const ParadoxFieldDef& def = defs.items(i);
        addField(fromCodePage(def.name(), namesCodePage), QString::fromStdString(fieldTypeCaption(def.dataType())),
                 QString::number(def.size()));
    }
    const std::int32_t pageCount = table.pageCount();
    if (pageCount > 0) table.setPageIndex(0);
    const std::int32_t recordsOnFirstPage = pageCount > 0 ? table.recordCount() : 0;

    grid.setText(QStringLiteral("Db FileName"), fromFileSystem(table.fileName()));
    grid.setText(QStringLiteral("Blob FileName"), fromFileSystem(table.blobFileName()));
    grid.setInteger(QStringLiteral("Record Size"), table.recordSize());
    grid.setInteger(QStringLiteral("Header Size"), table.headerSize());
    grid.setText(QStringLiteral("File Type"), QString::number(table.mode()));
    grid.setInteger(QStringLiteral("Page Size"), table.pageSize());
    grid.setInteger(QStringLiteral("Page Count"), pageCount);
    grid.setInteger(QStringLiteral("Record Count / Page"), recordsOnFirstPage);
    grid.setInteger(QStringLiteral("Field Count"), defs.count());

    const int level = table.tableLevel();
    const QString levelCaption = QString::fromStdString(paradoxLevelCaption(level));
    grid.setText(QStringLiteral("Table Level"), levelCaption);
    grid.setBoolean(QStringLiteral("Table Protected"),
                    paradoxTableProtected(level, table.protectionWord1(), table.protectionWord2()));
    grid.setText(QStringLiteral("Load Time"), loadTime(timer));
    grid.setInteger(QStringLiteral("Total Record Count"), static_cast<long long>(recordsOnFirstPage) * pageCount);
    return {levelCaption, false};
}

TableInspector::Inspection TableInspector::inspectDbase(const QString& directory, const QString& tableName) {
    QElapsedTimer timer;
    timer.start();
    PropertyGrid& grid = w_.dbaseGrid;
    DbfTable table;
    const HostCodePages host = hostCodePages();
    table.setTextPages({host.ansi, host.oem, host.localeAnsi});
    table.setFilePath(fileSystemPath(directory));
    table.setTableName(fileSystemPath(tableName));
    table.open();

    const CodePageText codePage(table.codePage());
    for (const DbfIndexDef& index : table.indexes()) {
        new QTreeWidgetItem(&w_.indexes, QStringList{fromCodePage(index.indexFile, codePage), fromCodePage(index.sortField, codePage),
                                                     QString::fromStdString(indexOptionsText(index.options))});
    }
    // The field list tells what the header declares: bytes and decimals, not the size the
    // memory table gives a field.
    const DbfFieldDefs& declared = table.dbfFile()->fieldDefs();
    for (int field = 0; field < table.fieldCount(); ++field) {
        const FieldDef& def = table.fieldDefs()[static_cast<std::size_t>(field)];
        const DbfFieldDef& header = declared[field];
        addField(fromCodePage(def.name, codePage), QString::fromStdString(fieldTypeCaption(def.dataType)),
                 QString::fromStdString(dbaseFieldLengthText(header.nativeFieldType, header.storedLength,
                                                             header.precision)));
    }

    grid.setText(QStringLiteral("Dbf FileName"), fromFileSystem(table.filePathFull() + table.tableName()));
    grid.setText(QStringLiteral("Blob FileName"), fromFileSystem(table.memoFileName()));
    grid.setInteger(QStringLiteral("Record Size"), table.recordLength());
    grid.setInteger(QStringLiteral("Header Size"), table.headerLength());
    grid.setText(QStringLiteral("Code Page"), QString::number(table.codePage()));
    grid.setInteger(QStringLiteral("Page Size"), table.pageLength());
    grid.setInteger(QStringLiteral("Total Record Count"), table.recordCount());
    grid.setInteger(QStringLiteral("Field Count"), table.fieldCount());
    const QString levelCaption = QLatin1String(tableVersionName(table.version()));
    grid.setText(QStringLiteral("Table Level"), levelCaption);
    grid.setText(QStringLiteral("Load Time"), loadTime(timer));
    return {levelCaption, !table.indexes().empty()};
}

void TableInspector::showLoadTime(TableKind kind, qint64 milliseconds) {
    PropertyGrid& grid = kind == TableKind::Paradox ? w_.paradoxGrid : w_.dbaseGrid;
    grid.setText(QStringLiteral("Load Time"), QString::fromStdString(loadTimeText(milliseconds)));
}

}  // namespace korvane::viewer
