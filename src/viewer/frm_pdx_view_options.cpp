// The data page's toolbars: grid view options, colour styles, row preview, column chooser,
// grid font, printing; and the window's look and feel.
#include <algorithm>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPrinter>
#include <QScrollBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/process_context.h"
#include "app/ini_file.h"
#include "common/host_codepage.h"
#include "export/code_page_text.h"
#include "export/grid_cell_table.h"
#include "export/list_cell_table.h"
#include "loading/memory_table.h"
#include "viewer/ansi_text.h"
#include "viewer/frm_pdx.h"
#include "viewer/grid_report.h"
#include "viewer/grid_styles.h"
#include "viewer/mem_table_model.h"
#include "viewer/table_view_export.h"
#include "viewer/window_dialogs.h"

namespace korvane::viewer {

namespace {

constexpr int kAutoHeightMaxLines = 8;
constexpr int kGridFontPixels = 11;
constexpr int kStyleRadioGroup = 66;
constexpr int kNativeKindTag = 10;

QAction* optionAction(QObject* owner, const char* objectName, const QString& caption, const QString& hint,
                      bool checked) {
    auto* action = new QAction(caption, owner);
    action->setObjectName(QLatin1String(objectName));
    action->setToolTip(hint);
    action->setStatusTip(hint);
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
}

QAction* toolAction(QObject* owner, const char* objectName, const QString& caption, const QString& hint) {
    auto* action = new QAction(caption, owner);
    action->setObjectName(QLatin1String(objectName));
    action->setToolTip(hint);
    action->setStatusTip(hint);
    return action;
}

// "MS Sans Serif" at 11 pixels: the system's sans-serif font at that height.
QFont standardGridFont() {
    QFont font = QApplication::font();
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(kGridFontPixels);
    return font;
}

QString withoutAmpersands(QString caption) { return caption.remove(QLatin1Char('&')); }

}  // namespace

void T_frmPDX::createViewOptionActions() {
    // Each option flips its state on the view, then its mark follows the state.
    actHeader_ = optionAction(this, "actHeader", QStringLiteral("Show &Header"),
                              QStringLiteral("Display header for all grid columns"), true);
    connect(actHeader_, &QAction::triggered, this, [this] {
        QHeaderView* header = pdxTV_->horizontalHeader();
        header->setVisible(header->isHidden());
        actHeader_->setChecked(!header->isHidden());
    });
    actFooter_ = optionAction(this, "actFooter", QStringLiteral("Show &Footer"),
                              QStringLiteral("Display the summary footer at the bottom of the grid view"), false);
    connect(actFooter_, &QAction::triggered, this, [this] {
        footer_->setVisible(footer_->isHidden());
        actFooter_->setChecked(!footer_->isHidden());
    });
    actIndicator_ = optionAction(this, "actIndicator", QStringLiteral("Show &Indicator"),
                                 QStringLiteral("Display the grid view indicator specifying the record state"), true);
    connect(actIndicator_, &QAction::triggered, this, [this] {
        QHeaderView* indicator = pdxTV_->verticalHeader();
        indicator->setVisible(indicator->isHidden());
        // Quick column customization lives on the indicator's corner.
        pdxTV_->setCornerButtonEnabled(!indicator->isHidden());
        actIndicator_->setChecked(!indicator->isHidden());
    });
    actGroupBox_ = optionAction(this, "actGroupBox", QStringLiteral("Show &GroupByBox"),
                                QStringLiteral("Dispaly the group panel containing column headers used for grouping"), false);
    connect(actGroupBox_, &QAction::triggered, this, [this] {
        groupByBox_->setVisible(groupByBox_->isHidden());
        actGroupBox_->setChecked(!groupByBox_->isHidden());
    });
    actPreview_ = optionAction(this, "actPreview", QStringLiteral("Show &Preview"),
                               QStringLiteral("Display the preview section for each row"), false);
    actPreview_->setEnabled(false);
    connect(actPreview_, &QAction::triggered, this, [this] {
        preview_->setVisible(preview_->isHidden());
        actPreview_->setChecked(!preview_->isHidden());
        showPreviewText();
    });
    actAutoheight_ = optionAction(this, "actAutoheight", QStringLiteral("Auto Height"),
                                  QStringLiteral("Display the grid with the variable height for each row"), true);
    connect(actAutoheight_, &QAction::triggered, this, [this] {
        pdxTV_->setWordWrap(!pdxTV_->wordWrap());
        if (!pdxTV_->wordWrap()) {
            pdxTV_->verticalHeader()->reset();  // back to one line per row
        }
        fitRowsInSight();
        actAutoheight_->setChecked(pdxTV_->wordWrap());
    });
    actAutowidth_ = optionAction(this, "actAutowidth", QStringLiteral("Auto Width"),
                                 QStringLiteral("Determines whether column widths are changed in order to display all "
                                                "columns without using the horizontal scrollbar."),
                                 false);
    connect(actAutowidth_, &QAction::triggered, this, [this] {
        QHeaderView* header = pdxTV_->horizontalHeader();
        const bool fitting = header->sectionResizeMode(0) == QHeaderView::Stretch;
        header->setSectionResizeMode(fitting ? QHeaderView::Interactive : QHeaderView::Stretch);
        actAutowidth_->setChecked(!fitting);
    });
    actFilter_ = optionAction(this, "actFilter", QStringLiteral("Filter"),
                              QStringLiteral("Allow to use a filter on each column"), false);
    connect(actFilter_, &QAction::triggered, this, [this] {
        filterEdit_->setVisible(filterEdit_->isHidden());
        if (filterEdit_->isHidden()) filterEdit_->clear();
        actFilter_->setChecked(!filterEdit_->isHidden());
    });

    act_field_chooser_ = toolAction(this, "act_field_chooser", QStringLiteral("F"), QStringLiteral("Customize columns"));
    connect(act_field_chooser_, &QAction::triggered, this, &T_frmPDX::act_field_chooser);
    act_print_preview_ = toolAction(this, "act_print_preview", QStringLiteral("Preview"), QStringLiteral("Make a preview"));
    connect(act_print_preview_, &QAction::triggered, this, &T_frmPDX::act_print_preview);
    act_Print_ = toolAction(this, "act_Print", QStringLiteral("Print"), QStringLiteral("Print the table"));
    connect(act_Print_, &QAction::triggered, this, &T_frmPDX::act_Print);
    act_grid_font_ = toolAction(this, "act_grid_font", QStringLiteral("Font"),
                                QStringLiteral("Select a new font for your grid"));
    connect(act_grid_font_, &QAction::triggered, this, &T_frmPDX::act_grid_font);
}

QWidget* T_frmPDX::createDataToolbars() {
    createViewOptionActions();
    auto* bars = new QWidget;
    bars->setObjectName(QStringLiteral("pnl_dataBars"));
    auto* layout = new QVBoxLayout(bars);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* options = new QToolBar(bars);
    options->setObjectName(QStringLiteral("dxBarOptions"));
    options->setToolButtonStyle(Qt::ToolButtonTextOnly);
    options->addActions({actHeader_, actGroupBox_, actFooter_, actIndicator_});
    options->addSeparator();
    options->addActions({actAutoheight_, actAutowidth_});
    options->addSeparator();
    options->addActions({actFilter_, act_field_chooser_});
    options->addSeparator();
    options->addAction(actPreview_);
    options->addSeparator();
    options->addActions({act_print_preview_, act_Print_});
    options->addSeparator();
    options->addAction(act_grid_font_);
    layout->addWidget(options);

    auto* second = new QToolBar(bars);
    second->setObjectName(QStringLiteral("dxBarStyle"));
    second->setToolButtonStyle(Qt::ToolButtonTextOnly);

    btn_Style_ = new QToolButton(second);
    btn_Style_->setObjectName(QStringLiteral("btn_Style"));
    btn_Style_->setToolTip(QStringLiteral("Change Table Colors Style"));
    btn_Style_->setPopupMode(QToolButton::InstantPopup);
    PopupMenuStyle_ = new QMenu(btn_Style_);
    PopupMenuStyle_->setObjectName(QStringLiteral("PopupMenuStyle"));
    btn_Style_->setMenu(PopupMenuStyle_);
    second->addWidget(btn_Style_);

    btn_Export_ = new QToolButton(second);
    btn_Export_->setObjectName(QStringLiteral("btn_Export"));
    btn_Export_->setPopupMode(QToolButton::MenuButtonPopup);
    PopupMenuExport_ = new QMenu(btn_Export_);
    PopupMenuExport_->setObjectName(QStringLiteral("PopupMenuExport"));
    btn_Export_->setMenu(PopupMenuExport_);
    connect(btn_Export_, &QToolButton::clicked, this, [this] {
        if (exportButtonAction_ != nullptr) exportButtonAction_->trigger();
    });
    second->addWidget(btn_Export_);

    btn_preview_ = new QToolButton(second);
    btn_preview_->setObjectName(QStringLiteral("btn_preview"));
    btn_preview_->setText(QStringLiteral("Column In Preview "));
    btn_preview_->setPopupMode(QToolButton::InstantPopup);
    PopupMenuPriview_ = new QMenu(btn_preview_);
    PopupMenuPriview_->setObjectName(QStringLiteral("PopupMenuPriview"));
    btn_preview_->setMenu(PopupMenuPriview_);
    second->addWidget(btn_preview_);
    layout->addWidget(second);

    createGridPanels();
    return bars;
}

// The panels around the grid that the options show: the group-by box and the filter line
// above it, the preview and the footer below it.
void T_frmPDX::createGridPanels() {
    QWidget* page = pdxTV_->parentWidget();
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    const int gridAt = layout->indexOf(pdxTV_);

    groupByBox_ = new QLabel(QStringLiteral("Drag a column header here to group by that column"), page);
    groupByBox_->setObjectName(QStringLiteral("groupByBox"));
    groupByBox_->setMargin(6);
    groupByBox_->hide();
    layout->insertWidget(gridAt, groupByBox_);

    filterEdit_ = new QLineEdit(page);
    filterEdit_->setObjectName(QStringLiteral("filterEdit"));
    filterEdit_->setPlaceholderText(QStringLiteral("Filter"));
    filterEdit_->setClearButtonEnabled(true);
    filterEdit_->hide();
    connect(filterEdit_, &QLineEdit::textChanged, this, &T_frmPDX::applyFilter);
    layout->insertWidget(gridAt + 1, filterEdit_);

    preview_ = new QLabel(page);
    preview_->setObjectName(QStringLiteral("preview"));
    preview_->setWordWrap(true);
    preview_->setMargin(4);
    preview_->setTextFormat(Qt::PlainText);
    preview_->setMaximumHeight(pdxTV_->fontMetrics().lineSpacing() * kAutoHeightMaxLines + 8);
    preview_->hide();
    layout->addWidget(preview_);

    footer_ = new QLabel(page);
    footer_->setObjectName(QStringLiteral("footer"));
    footer_->setMargin(3);
    footer_->hide();
    layout->addWidget(footer_);

    pdxTV_->setFont(standardGridFont());
    pdxTV_->verticalHeader()->show();
    pdxTV_->setCornerButtonEnabled(true);
    pdxTV_->setWordWrap(true);
    pdxTV_->setTextElideMode(Qt::ElideRight);
    connect(pdxTV_->verticalScrollBar(), &QScrollBar::valueChanged, this, &T_frmPDX::fitRowsInSight);
    connect(pdxTV_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &T_frmPDX::showPreviewText);
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        updateFooter();
        fillPreviewMenu();
    });
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this] { applyFilter(); });
}

void T_frmPDX::updateFooter() {
    footer_->setText(cDS_->Active() && model_->table() != nullptr ? QString::number(cDS_->RecordCount()) : QString());
}

// Auto height: the rows in sight take the height of their text, at most eight lines.
void T_frmPDX::fitRowsInSight() {
    if (!pdxTV_->wordWrap() || model_->rowCount() == 0) return;
    const int first = std::max(pdxTV_->rowAt(0), 0);
    int last = pdxTV_->rowAt(pdxTV_->viewport()->height());
    if (last < 0) last = std::min(model_->rowCount() - 1, first + 100);
    const int maxHeight = pdxTV_->fontMetrics().lineSpacing() * kAutoHeightMaxLines + 6;
    const int minHeight = pdxTV_->fontMetrics().height() + 6;
    for (int row = first; row <= last; ++row) {
        pdxTV_->resizeRowToContents(row);
        pdxTV_->setRowHeight(row, std::clamp(pdxTV_->rowHeight(row), minHeight, maxHeight));
    }
}

// Rows fetched so far are shown when one of their visible cells holds the filter text.
void T_frmPDX::applyFilter() {
    const QString text = filterEdit_->text();
    for (int row = 0; row < model_->rowCount(); ++row) {
        bool shown = text.isEmpty();
        for (int column = 1; !shown && column < model_->columnCount(); ++column) {
            shown = !pdxTV_->isColumnHidden(column) &&
                    model_->index(row, column).data().toString().contains(text, Qt::CaseInsensitive);
        }
        pdxTV_->setRowHidden(row, !shown);
    }
}

// ---------------------------------------------------------------- styles

void T_frmPDX::act_create_style_menus() {
    const QString saved = QString::fromStdString(IniReadString("Style", globals().IniFile, "active", "none"));
    styleGroup_ = new QActionGroup(this);
    styleGroup_->setObjectName(QStringLiteral("StyleGroup%1").arg(kStyleRadioGroup));
    for (const GridStyleSheet& sheet : gridStyleSheets()) {
        for (QMenu* menu : {PopupMenuStyle_, mi_GridStyle_}) {
            QAction* entry = menu->addAction(sheet.caption);
            entry->setCheckable(true);
            styleGroup_->addAction(entry);
            connect(entry, &QAction::triggered, this, [this, entry] { act_Style_Change(entry); });
        }
    }
    // The first sheet unless the saved name is one of them.
    const QList<QAction*> gridEntries = mi_GridStyle_->actions();
    QAction* toApply = gridEntries.isEmpty() ? nullptr : gridEntries.first();
    for (QAction* entry : gridEntries) {
        if (entry->text() == saved) toApply = entry;
    }
    if (toApply != nullptr) act_Style_Change(toApply);
}

void T_frmPDX::act_Style_Change(QAction* entry) {
    const GridStyleSheet* sheet = FindStyleSheet(withoutAmpersands(entry->text()));
    if (sheet == nullptr) return;
    gridStyle_ = sheet;
    entry->setChecked(true);
    btn_Style_->setText(sheet->caption);
    applyGridStyle();
}

void T_frmPDX::applyGridStyle() {
    if (gridStyle_ == nullptr) return;
    pdxTV_->setStyleSheet(tableViewStyleText(*gridStyle_));
    pdxTV_->setAlternatingRowColors(gridStyle_->evenRows.background.has_value());
    groupByBox_->setStyleSheet(panelStyleText(gridStyle_->groupByBox));
    footer_->setStyleSheet(panelStyleText(gridStyle_->footer));
    preview_->setStyleSheet(panelStyleText(gridStyle_->preview));
}

GridLook T_frmPDX::gridLook() const {
    CellFont font = GridLook::standard().font;
    if (gridFontChosen_) {
        const QFont chosen = pdxTV_->font();
        font.name = chosen.family().left(32).toStdString();
        font.size = chosen.pointSize() > 0 ? chosen.pointSize() : std::max(1, chosen.pixelSize() * 72 / 96);
        font.bold = chosen.bold();
        font.italic = chosen.italic();
        font.underline = chosen.underline();
        font.strikeOut = chosen.strikeOut();
    }
    return gridLookOf(gridStyle_, font);
}

// ---------------------------------------------------------------- row preview

void T_frmPDX::fillPreviewMenu() {
    PopupMenuPriview_->clear();
    bool hasMemo = false;
    if (model_->table() != nullptr) {
        for (int field = 1; field < cDS_->FieldCount(); ++field) {
            if (cDS_->Fields(field).DataType() != ftMemo) continue;
            hasMemo = true;
            QAction* entry = PopupMenuPriview_->addAction(fromHostAnsi(cDS_->Fields(field).FieldName()));
            connect(entry, &QAction::triggered, this, [this, entry] { act_make_previewExecute(entry); });
        }
    }
    actPreview_->setEnabled(hasMemo);
    if (!hasMemo) {
        previewColumn_ = -1;
        preview_->hide();
        actPreview_->setChecked(false);
    }
}

void T_frmPDX::act_make_previewExecute(QAction* entry) {
    if (!cDS_->Active() || model_->table() == nullptr) return;
    QString name = entry->text();
    if (name.startsWith(QLatin1Char('&'))) name.remove(0, 1);
    for (int column = 1; column < model_->columnCount(); ++column) {
        if (model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() == name) previewColumn_ = column;
    }
    preview_->show();
    actPreview_->setChecked(true);
    showPreviewText();
}

void T_frmPDX::showPreviewText() {
    if (preview_->isHidden() || previewColumn_ < 0) return;
    const QModelIndex current = pdxTV_->currentIndex();
    preview_->setText(current.isValid() ? model_->index(current.row(), previewColumn_).data().toString() : QString());
}

// ---------------------------------------------------------------- column chooser and font

void T_frmPDX::act_field_chooser() {
    auto* form = findChild<QDialog*>(QStringLiteral("columnCustomizationForm"));
    if (form == nullptr) {
        form = new QDialog(this);
        form->setObjectName(QStringLiteral("columnCustomizationForm"));
        form->setWindowTitle(QStringLiteral("Customization"));
        auto* list = new QListWidget(form);
        list->setObjectName(QStringLiteral("columnList"));
        (new QVBoxLayout(form))->addWidget(list);
        connect(list, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
            pdxTV_->setColumnHidden(item->data(Qt::UserRole).toInt(), item->checkState() != Qt::Checked);
        });
    }
    auto* list = form->findChild<QListWidget*>(QStringLiteral("columnList"));
    const QSignalBlocker quiet(list);
    list->clear();
    for (int column = 1; column < model_->columnCount(); ++column) {
        auto* item = new QListWidgetItem(model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(), list);
        item->setData(Qt::UserRole, column);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(pdxTV_->isColumnHidden(column) ? Qt::Unchecked : Qt::Checked);
    }
    form->show();
    form->raise();
}

void T_frmPDX::act_grid_font() {
    const std::optional<QFont> chosen = windowDialogs().font(this, pdxTV_->font());
    if (!chosen) return;
    pdxTV_->setFont(*chosen);
    gridFontChosen_ = true;
    pdxTV_->verticalHeader()->setDefaultSectionSize(QFontMetrics(*chosen).height() + 6);
    fitRowsInSight();
}

// ---------------------------------------------------------------- printing

void T_frmPDX::printGrid(QPrinter& printer) {
    if (model_->table() == nullptr) {
        const ListCellTable nothing({1}, 0);
        printReport(printer, nothing, reportTitle_);
        return;
    }
    GridView view = gridViewOf(*pdxTV_, *cDS_, gridLook());
    const GridCellTable cells(view, true);
    printReport(printer, cells, reportTitle_);
}

void T_frmPDX::act_print_preview() {
    reportTitle_ = windowTitle() + QLatin1Char('\n') + currentTablePath_;
    QPrinter printer(QPrinter::HighResolution);
    setUpReportPrinter(printer);
    windowDialogs().preview(this, printer, [this](QPrinter& target) { printGrid(target); });
}

void T_frmPDX::act_Print() {
    reportTitle_ = windowTitle();
    QPrinter printer(QPrinter::HighResolution);
    setUpReportPrinter(printer);
    if (!windowDialogs().print(this, printer)) return;
    printGrid(printer);
}

// ---------------------------------------------------------------- look and feel

void T_frmPDX::createLookAndFeelMenu() {
    QMenu* kinds = mi_LookAndFeel_->addMenu(QStringLiteral("Kind"));
    kinds->setObjectName(QStringLiteral("mi_Kind"));
    kindGroup_ = new QActionGroup(this);
    const std::pair<const char*, TcxLookAndFeelKind> entries[] = {
        {"Flat", TcxLookAndFeelKind::lfFlat},
        {"Standard", TcxLookAndFeelKind::lfStandard},
        {"Ultra Flat", TcxLookAndFeelKind::lfUltraFlat},
        {"Office", TcxLookAndFeelKind::lfOffice11},
    };
    int tag = 1;
    for (const auto& [caption, kind] : entries) {
        QAction* entry = kinds->addAction(QLatin1String(caption));
        entry->setCheckable(true);
        entry->setData(tag++);
        entry->setChecked(!lookAndFeel_.nativeStyle && kind == lookAndFeel_.kind);
        kindGroup_->addAction(entry);
        connect(entry, &QAction::triggered, this, [this, entry] { dxKindClick(entry); });
    }
    nativeKind_ = mi_LookAndFeel_->addAction(QStringLiteral("Native Kind"));
    nativeKind_->setObjectName(QStringLiteral("mi_NativeKind"));
    nativeKind_->setCheckable(true);
    nativeKind_->setData(kNativeKindTag);
    nativeKind_->setChecked(lookAndFeel_.nativeStyle);
    connect(nativeKind_, &QAction::triggered, this, [this] { dxKindClick(nativeKind_); });
}

void T_frmPDX::dxKindClick(QAction* entry) {
    const int tag = entry->data().toInt();
    if (tag == kNativeKindTag) {
        lookAndFeel_.nativeStyle = entry->isChecked();
    } else if (tag >= 1 && tag <= 4) {
        lookAndFeel_.kind = static_cast<TcxLookAndFeelKind>(tag - 1);
        lookAndFeel_.nativeStyle = false;
        nativeKind_->setChecked(false);
    }
    applyLookAndFeel(lookAndFeel_);
}

}  // namespace korvane::viewer
