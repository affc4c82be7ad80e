// Export and send-to actions: the grid, the information panel and the field list into
// files and onto the clipboard.
#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QStackedWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include "app/process_context.h"
#include "common/error_sink.h"
#include "export/list_cell_table.h"
#include "loading/memory_table.h"
#include "viewer/ansi_text.h"
#include "viewer/frm_pdx.h"
#include "viewer/mem_table_model.h"
#include "viewer/property_grid.h"
#include "viewer/table_view_export.h"
#include "viewer/window_dialogs.h"

namespace korvane::viewer {

namespace {

// Filter positions of the save dialog.
constexpr int kExcelFilter = 2;
// Each position is passed on together with its extension, for example 3 with "html" for both
// exportGrid and exportInspector, so a change in the dialog's filter list has to be followed here.
constexpr int kHtmlFilter = 3;
constexpr int kTextFilter = 4;
constexpr int kXmlFilter = 5;
constexpr int kIniFilter = 6;

// The owner becomes the Qt parent and deletes the action. The object name matters beyond lookup:
// createExportMenus derives the names of the export button's entries from it.
QAction* exportAction(QObject* owner, const char* objectName, const QString& caption) {
    auto* action = new QAction(caption, owner);
    action->setObjectName(QLatin1String(objectName));
    return action;
}

// The popup owns the new submenu, while the actions stay with the window and are merely listed in
// it, in the order given. The submenu is returned so that a caller can walk its entries again.
QMenu* sendToMenu(QMenu* popup, std::initializer_list<QAction*> entries) {
    QMenu* sendTo = popup->addMenu(QStringLiteral("&Send To ..."));
    for (QAction* entry : entries) sendTo->addAction(entry);
    return sendTo;
}

// Without the custom policy the widget would not emit the signal connected below. The menu is the
// connection's context object, so the connection ends with the menu and the lambda cannot run on a
// deleted one.
void popupOnRightClick(QWidget* widget, QMenu* menu) {
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(widget, &QWidget::customContextMenuRequested, menu,
                     [widget, menu](const QPoint& at) { menu->popup(widget->mapToGlobal(at)); });
}

}  // namespace

// Has to run before createExportMenus, which puts the pointers set here into its menus;
// createDataPage keeps that order.
void T_frmPDX::createExportActions() {
    actSendToHTML_ = exportAction(this, "actSendToHTML", QStringLiteral("HT&ML File..."));
    actSendToText_ = exportAction(this, "actSendToText", QStringLiteral("&Text File..."));
    actSendToExcel_ = exportAction(this, "actSendToExcel", QStringLiteral("&Excel File..."));
    acSendToXML_ = exportAction(this, "acSendToXML", QStringLiteral("&XML File..."));
    actSendToClipboard_ = exportAction(this, "actSendToClipboard", QStringLiteral("&Clipboard..."));
    // The extension is given without its dot: exportGrid adds the dot for the file name and hands
    // the bare form to the export settings.
    connect(actSendToHTML_, &QAction::triggered, this, [this] { exportGrid(TExportFormat::Html, "html", kHtmlFilter); });
    connect(actSendToText_, &QAction::triggered, this, [this] { exportGrid(TExportFormat::Text, "txt", kTextFilter); });
    connect(actSendToExcel_, &QAction::triggered, this, [this] { exportGrid(TExportFormat::Excel, "xls", kExcelFilter); });
    connect(acSendToXML_, &QAction::triggered, this, [this] { exportGrid(TExportFormat::Xml, "xml", kXmlFilter); });
    connect(actSendToClipboard_, &QAction::triggered, this, &T_frmPDX::act_SendToClipboard);

    // The captions repeat those of the grid's actions, but these are separate objects because they
    // export the information panel; only the object names tell the two sets apart.
    actSend2HTML_ = exportAction(this, "actSend2HTML", QStringLiteral("HT&ML File..."));
    actSend2Text_ = exportAction(this, "actSend2Text", QStringLiteral("&Text File..."));
    actSend2Excel_ = exportAction(this, "actSend2Excel", QStringLiteral("&Excel File..."));
    actSend2XML_ = exportAction(this, "actSend2XML", QStringLiteral("&XML File..."));
    connect(actSend2HTML_, &QAction::triggered, this, [this] { exportInspector(TExportFormat::Html, "html", kHtmlFilter); });
    connect(actSend2Text_, &QAction::triggered, this, [this] { exportInspector(TExportFormat::Text, "txt", kTextFilter); });
    connect(actSend2Excel_, &QAction::triggered, this, [this] { exportInspector(TExportFormat::Excel, "xls", kExcelFilter); });
    connect(actSend2XML_, &QAction::triggered, this, [this] { exportInspector(TExportFormat::Xml, "xml", kXmlFilter); });

    act_Fields2Txt_ = exportAction(this, "act_Fields2Txt", QStringLiteral("&Text File..."));
    act_Fields2Ini_ = exportAction(this, "act_Fields2Ini", QStringLiteral("&Ini File..."));
    act_Fields2Clipboard_ = exportAction(this, "act_Fields2Clipboard", QStringLiteral("&Clipboard..."));
    connect(act_Fields2Txt_, &QAction::triggered, this, &T_frmPDX::act_Fields2Txt);
    connect(act_Fields2Ini_, &QAction::triggered, this, &T_frmPDX::act_Fields2Ini);
    connect(act_Fields2Clipboard_, &QAction::triggered, this, &T_frmPDX::act_Fields2Clipboard);
}

// Besides the actions, this needs the grid, both information panels and the field and index lists,
// so the general page must be built earlier. PopupMenuExport_ and btn_Export_ are also used here
// without being created here.
void T_frmPDX::createExportMenus() {
    PopupMenuGrid_ = new QMenu(this);
    PopupMenuGrid_->setObjectName(QStringLiteral("PopupMenuGrid"));
    QMenu* gridSendTo = sendToMenu(PopupMenuGrid_, {actSendToHTML_, actSendToText_, actSendToExcel_, acSendToXML_,
                                                    actSendToClipboard_});
    PopupMenuGrid_->addSeparator();
    mi_GridStyle_ = PopupMenuGrid_->addMenu(QStringLiteral("&Style"));
    mi_GridStyle_->setObjectName(QStringLiteral("mi_GridStyle"));
    popupOnRightClick(pdxTV_, PopupMenuGrid_);

    PopupMenuInspector_ = new QMenu(this);
    PopupMenuInspector_->setObjectName(QStringLiteral("PopupMenuInspector"));
    sendToMenu(PopupMenuInspector_, {actSend2HTML_, actSend2Text_, actSend2Excel_, actSend2XML_});
    // Both panels open the same menu. Its actions do not know which panel was clicked;
    // exportInspector works that out from the page in front when it runs.
    popupOnRightClick(cxVG_, PopupMenuInspector_);
    popupOnRightClick(cxVG_DBF_, PopupMenuInspector_);

    PopupMenuFields_ = new QMenu(this);
    PopupMenuFields_->setObjectName(QStringLiteral("PopupMenuFields"));
    sendToMenu(PopupMenuFields_, {act_Fields2Txt_, act_Fields2Ini_, act_Fields2Clipboard_});
    popupOnRightClick(tl_fields_, PopupMenuFields_);
    popupOnRightClick(tl_Indexes_, PopupMenuFields_);

    // The export button's menu: copies of the grid's send-to entries; the one chosen last
    // becomes the button's caption and click.
    for (QAction* entry : gridSendTo->actions()) {
        // A separate action is needed because choosing it does more than the original: it also
        // changes the button. Its name comes from the original, so actSendToHTML gives
        // actSendToHTML_Export.
        QAction* copy = PopupMenuExport_->addAction(entry->icon(), entry->text());
        copy->setObjectName(entry->objectName() + QStringLiteral("_Export"));
        // Triggering the original keeps one path to the export. The button takes the entry
        // afterwards, whether or not a file was written, so a cancelled save dialog still changes
        // the button.
        connect(copy, &QAction::triggered, this, [this, entry] {
            entry->trigger();
            exportButtonTakes(entry);
        });
    }
    // Gives the button a caption and an action before anything has been chosen from its menu.
    exportButtonTakes(actSendToHTML_);
}

void T_frmPDX::exportButtonTakes(QAction* entry) {
    // Keeps a pointer to the grid's own action, not to the copy in the button's menu, so using it
    // does not run the copy's handler again.
    exportButtonAction_ = entry;
    btn_Export_->setText(entry->text());
}

// The file every export proposes: the settings folder and the table's file name with the
// export's extension.
QString T_frmPDX::askExportFileName(const QString& extension, int filterPosition) {
    // act_openTable sets this path, so the proposal follows the table last opened and not merely
    // the one selected in the list.
    const QFileInfo table(currentTablePath_);
    // Only the last suffix is replaced: "orders.2.db" with ".html" becomes "orders.2.html".
    // Without a table the base name stays empty, and the proposal is the settings folder with its
    // closing slash instead of a file called ".html".
    const QString baseName = table.fileName().isEmpty() ? QString() : table.completeBaseName() + extension;
    SaveRequest request;
    request.fileName = fromFileSystem(globals().SettingsDir) + QLatin1Char('/') + baseName;
    // Drops the leading dot, ".txt" becoming "txt".
    request.defaultSuffix = extension.mid(1);
    request.filterPosition = filterPosition;
    return windowDialogs().saveFileName(this, request);
}

void T_frmPDX::exportGrid(TExportFormat format, const char* extension, int filterPosition) {
    const QString fileName = askExportFileName(QLatin1Char('.') + QLatin1String(extension), filterPosition);
    // An empty name ends the export before the grid is read or a file is touched.
    if (fileName.isEmpty()) return;
    try {
        GridExportSettings settings;
        settings.extension = extension;
        if (format == TExportFormat::Text) settings.text = {"", "|", ""};
        const bool hasTable = model_->table() != nullptr;
        // The model has no table from detachGrid until act_prepare_Grid, and a loader may be
        // filling cDS_ meanwhile. The grid is then not read; the plain view only gives the
        // variable a value, and ExportGrid receives a null pointer in its place.
        GridView view = hasTable ? gridViewOf(*pdxTV_, *cDS_, gridLook()) : GridView(*cDS_);
        // Selected rows limit the export and no selection means all records. This is why
        // act_prepare_Grid makes the first row current without selecting it.
        settings.saveAll = view.selectedRecords.empty();
        ExportGrid(format, QFile::encodeName(fileName).toStdString(), hasTable ? &view : nullptr, settings);
    } catch (...) {
        // Failures end here as a report to the error sink, so no exception leaves the slot and
        // runs into Qt's event loop.
        globals().HandleCurrentException(ExceptionSender::of("T_frmPDX", "_frmPDX"));
    }
}

void T_frmPDX::act_SendToClipboard() {
    // Without a table the clipboard keeps what it held.
    if (model_->table() == nullptr) return;
    const GridView view = gridViewOf(*pdxTV_, *cDS_, gridLook());
    QGuiApplication::clipboard()->setText(gridClipboardText(view));
}

void T_frmPDX::exportInspector(TExportFormat format, const char* extension, int filterPosition) {
    const QString fileName = askExportFileName(QLatin1Char('.') + QLatin1String(extension), filterPosition);
    if (fileName.isEmpty()) return;
    // Only the Paradox page is tested for, so with any other page in front the dBase panel is the
    // source.
    const PropertyGrid& panel = cxPC_Details_->currentWidget() == tb_paradox_ ? *cxVG_ : *cxVG_DBF_;
    try {
        GridExportSettings settings;
        settings.extension = extension;
        if (format == TExportFormat::Text) settings.text = {" ", "", ""};
        // ExportCellTable gets a reference to these cells, so the owner has to stay alive until
        // that call returns.
        const std::unique_ptr<ListCellTable> cells = inspectorCells(panel);
        ExportCellTable(format, QFile::encodeName(fileName).toStdString(), *cells, settings, "PropertyGrid",
                        panel.objectName().toStdString());
    } catch (...) {
        globals().HandleCurrentException(ExceptionSender::of("T_frmPDX", "_frmPDX"));
    }
}

// Replaces the clipboard with the text of the field list. act_Fields2Txt calls this and reads the
// result back, so the text file and the clipboard entry share one format.
void T_frmPDX::act_Fields2Clipboard() { QGuiApplication::clipboard()->setText(treeListText(*tl_fields_)); }

// The text goes through the clipboard, as the clipboard entry puts it there.
void T_frmPDX::act_Fields2Txt() {
    const QString fileName = askExportFileName(QStringLiteral(".txt"), kTextFilter);
    if (fileName.isEmpty()) return;
    // Runs only after a file name was chosen: cancelling leaves the clipboard alone, while going
    // on replaces its contents even if the file cannot be written afterwards.
    act_Fields2Clipboard();
    const QString text = QGuiApplication::clipboard()->text();
    // Returns before the file is opened, because opening truncates it and an existing file would
    // be lost for an empty text.
    if (text.isEmpty()) return;
    QFile file(fileName);
    const std::string bytes = toHostAnsi(text);
    // A failed open skips the write, and a short write counts as a failure too. The sizes compared
    // are bytes after the ANSI conversion, not characters of the text. Without the Text flag Qt
    // leaves the line ends as they are.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        // The failure comes from return values and no exception is in flight, so the message is
        // passed explicitly.
        globals().HandleException(ExceptionSender::of("T_frmPDX", "_frmPDX"),
                                  "Cannot write " + QFile::encodeName(fileName).toStdString());
    }
}

void T_frmPDX::act_Fields2Ini() {
    const QString fileName = askExportFileName(QStringLiteral(".ini"), kIniFilter);
    if (fileName.isEmpty()) return;
    // Unlike the text export this does not touch the clipboard: the list itself is handed over
    // with the file name, and false is reported as a failed write.
    if (!storeTreeListLayout(*tl_fields_, fileName)) {
        globals().HandleException(ExceptionSender::of("T_frmPDX", "_frmPDX"),
                                  "Cannot write " + QFile::encodeName(fileName).toStdString());
    }
}

}  // namespace korvane::viewer
