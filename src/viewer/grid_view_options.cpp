#include "viewer/grid_view_options.h"

#include <algorithm>
#include <optional>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>

#include "loading/memory_table.h"
#include "viewer/action_builders.h"
#include "viewer/column_chooser.h"
#include "viewer/column_filter_popup.h"
#include "viewer/group_by_box.h"
#include "viewer/row_arrangement.h"
#include "viewer/row_heights.h"
#include "viewer/memory_table_model.h"
#include "viewer/quick_filter.h"
#include "viewer/window_dialogs.h"

namespace korvane::viewer {

namespace {

constexpr int kGridFontPixels = 11;
// Rows get this much room beyond their text.
constexpr int kRowPadding = 6;

// "MS Sans Serif" at 11 pixels: the system's sans-serif font at that height.
QFont standardGridFont() {
    QFont font = QApplication::font();
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(kGridFontPixels);
    return font;
}

// Shows a hidden panel or hides a shown one; the switch's mark follows the panel.
void flipPanel(QWidget& panel, QAction& action) {
    panel.setVisible(panel.isHidden());
    action.setChecked(!panel.isHidden());
}

}  // namespace

GridViewOptions::GridViewOptions(QTableView& grid, MemoryTableModel& model, const MemoryTable& table,
                                 QWidget& page)
    : QObject(&page), grid_(grid), model_(model), table_(table) {
    arrangement_ = new RowArrangement(grid_, model_, this);
    createSwitches();
    createTools();
    createPanels(page);

    grid_.setFont(standardGridFont());
    grid_.verticalHeader()->setDefaultSectionSize(grid_.fontMetrics().height() + kRowPadding);
    grid_.verticalHeader()->show();
    grid_.setCornerButtonEnabled(true);
    grid_.setWordWrap(true);
    grid_.setTextElideMode(Qt::ElideRight);
    rowHeights_ = new RowHeights(grid_, model_, this);
    connect(arrangement_, &RowArrangement::arranged, this, &GridViewOptions::followArrangement);
    connect(groupByBox_, &GroupByBox::groupRequested, arrangement_, &RowArrangement::groupBy);
    connect(groupByBox_, &GroupByBox::ungroupRequested, arrangement_, &RowArrangement::ungroup);
    groupByBox_->acceptHeadersOf(*grid_.horizontalHeader());
    // While the filter is on, a header click drops its column's filter down.
    connect(grid_.horizontalHeader(), &QHeaderView::sectionClicked, this, &GridViewOptions::showColumnFilterMenu);
    grid_.horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_.horizontalHeader(), &QWidget::customContextMenuRequested, this, &GridViewOptions::showHeaderMenu);
    // An open chooser follows the table: its entries name the columns of the grid's table.
    connect(&model_, &QAbstractItemModel::modelReset, this, &GridViewOptions::fillColumnChooser);
}

void GridViewOptions::createSwitches() {
    headerAction_ = switchAction(this, "actHeader", QStringLiteral("Show &Header"),
                                 QStringLiteral("Display header for all grid columns"), true);
    connect(headerAction_, &QAction::triggered, this, &GridViewOptions::flipHeader);
    footerAction_ = switchAction(this, "actFooter", QStringLiteral("Show &Footer"),
                                 QStringLiteral("Display the summary footer at the bottom of the grid view"), false);
    connect(footerAction_, &QAction::triggered, this, [this] { flipPanel(*footer_, *footerAction_); });
    indicatorAction_ =
        switchAction(this, "actIndicator", QStringLiteral("Show &Indicator"),
                     QStringLiteral("Display the grid view indicator specifying the record state"), true);
    connect(indicatorAction_, &QAction::triggered, this, &GridViewOptions::flipIndicator);
    groupBoxAction_ =
        switchAction(this, "actGroupBox", QStringLiteral("Show &GroupByBox"),
                     QStringLiteral("Dispaly the group panel containing column headers used for grouping"), false);
    connect(groupBoxAction_, &QAction::triggered, this, [this] { flipPanel(*groupByBox_, *groupBoxAction_); });
    autoHeightAction_ = switchAction(this, "actAutoheight", QStringLiteral("Auto Height"),
                                     QStringLiteral("Display the grid with the variable height for each row"), true);
    connect(autoHeightAction_, &QAction::triggered, this, &GridViewOptions::flipAutoHeight);
    autoWidthAction_ = switchAction(this, "actAutowidth", QStringLiteral("Auto Width"),
                                    QStringLiteral("Determines whether column widths are changed in order to display "
                                                   "all columns without using the horizontal scrollbar."),
                                    false);
    connect(autoWidthAction_, &QAction::triggered, this, &GridViewOptions::flipAutoWidth);
    filterAction_ = switchAction(this, "actFilter", QStringLiteral("Filter"),
                                 QStringLiteral("Allow to use a filter on each column"), false);
    connect(filterAction_, &QAction::triggered, this, &GridViewOptions::flipFilter);
}

void GridViewOptions::createTools() {
    columnChooserAction_ =
        hintedAction(this, "act_field_chooser", QStringLiteral("F"), QStringLiteral("Customize columns"));
    connect(columnChooserAction_, &QAction::triggered, this, &GridViewOptions::showColumnChooser);
    gridFontAction_ = hintedAction(this, "act_grid_font", QStringLiteral("Font"),
                                   QStringLiteral("Select a new font for your grid"));
    connect(gridFontAction_, &QAction::triggered, this, &GridViewOptions::chooseGridFont);
}

void GridViewOptions::createPanels(QWidget& page) {
    groupByBox_ = new GroupByBox(&page);
    groupByBox_->hide();

    filterEdit_ = new QLineEdit(&page);
    filterEdit_->setObjectName(QStringLiteral("filterEdit"));
    filterEdit_->setPlaceholderText(QStringLiteral("Filter"));
    filterEdit_->setClearButtonEnabled(true);
    filterEdit_->hide();
    new QuickFilter(*filterEdit_, *arrangement_, this);

    footer_ = new QLabel(&page);
    footer_->setObjectName(QStringLiteral("footer"));
    footer_->setMargin(3);
    footer_->hide();
}

// ---------------------------------------------------------------- switches

void GridViewOptions::flipHeader() {
    QHeaderView* header = grid_.horizontalHeader();
    header->setVisible(header->isHidden());
    headerAction_->setChecked(!header->isHidden());
}

void GridViewOptions::flipIndicator() {
    QHeaderView* indicator = grid_.verticalHeader();
    indicator->setVisible(indicator->isHidden());
    // Quick column customization lives on the indicator's corner.
    grid_.setCornerButtonEnabled(!indicator->isHidden());
    indicatorAction_->setChecked(!indicator->isHidden());
}

void GridViewOptions::flipAutoHeight() {
    grid_.setWordWrap(!grid_.wordWrap());
    rowHeights_->setEnabled(grid_.wordWrap());
    autoHeightAction_->setChecked(grid_.wordWrap());
}

void GridViewOptions::flipAutoWidth() {
    QHeaderView* header = grid_.horizontalHeader();
    const bool fitting = header->sectionResizeMode(0) == QHeaderView::Stretch;
    header->setSectionResizeMode(fitting ? QHeaderView::Interactive : QHeaderView::Stretch);
    autoWidthAction_->setChecked(!fitting);
}

void GridViewOptions::flipFilter() {
    filterEdit_->setVisible(filterEdit_->isHidden());
    if (filterEdit_->isHidden()) {
        const QSignalBlocker quiet(filterEdit_);
        filterEdit_->clear();
        arrangement_->clearFilters();
    }
    filterAction_->setChecked(!filterEdit_->isHidden());
    followArrangement();
}

// ---------------------------------------------------------------- what the switches keep up

void GridViewOptions::fitRowsInSight() { rowHeights_->fitRowsInSight(); }

void GridViewOptions::setColumnFilter(int column, const QString& value, bool exact) {
    ColumnFilter filter;
    filter.column = column;
    if (exact && !value.isEmpty()) filter.values.push_back(value);
    if (!exact) filter.text = value;
    arrangement_->setFilter(filter);
}

QWidget* GridViewOptions::columnFilterPopup() const {
    return columnFilterPopup_ != nullptr && columnFilterPopup_->isVisible() ? columnFilterPopup_.data() : nullptr;
}

// The drop-down of a column's header: its values to tick and a text condition.
void GridViewOptions::showColumnFilterMenu(int column) {
    if (filterEdit_->isHidden() || model_.table() == nullptr || column <= 0) return;
    const QString caption = model_.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    const ColumnValues& values = arrangement_->valuesOf(column);
    const ColumnFilter* current = arrangement_->filterOf(column);
    delete columnFilterPopup_.data();
    auto* popup = new ColumnFilterPopup(caption, values, current ? *current : ColumnFilter{column, {}, {}, {}, {}},
                                        columnKindOf(table_, column), grid_.window());
    columnFilterPopup_ = popup;
    connect(popup, &ColumnFilterPopup::chosen, arrangement_, &RowArrangement::setFilter);
    connect(popup, &ColumnFilterPopup::clearAllRequested, this, [this] {
        const QSignalBlocker quiet(filterEdit_);
        filterEdit_->clear();
        arrangement_->clearFilters();
    });
    QHeaderView& header = *grid_.horizontalHeader();
    popup->adjustSize();
    popup->move(header.mapToGlobal(QPoint(header.sectionViewportPosition(column), header.height())));
    popup->show();
}

// The header's own menu: grouping by the column, its filter, and the groups' expansion.
void GridViewOptions::showHeaderMenu(const QPoint& at) {
    QHeaderView& header = *grid_.horizontalHeader();
    const int column = header.logicalIndexAt(at);
    if (model_.table() == nullptr) return;
    QMenu menu(&grid_);
    menu.setObjectName(QStringLiteral("gridHeaderMenu"));
    const std::vector<int>& grouped = arrangement_->groupColumns();
    const bool isGrouped = std::find(grouped.begin(), grouped.end(), column) != grouped.end();
    if (column > 0) {
        QAction* group = menu.addAction(isGrouped ? QStringLiteral("Ungroup This Column")
                                                  : QStringLiteral("Group By This Column"));
        connect(group, &QAction::triggered, this, [this, column, isGrouped] {
            if (isGrouped) {
                arrangement_->ungroup(column);
            } else {
                if (groupByBox_->isHidden()) groupBoxAction_->trigger();
                arrangement_->groupBy(column, static_cast<int>(arrangement_->groupColumns().size()));
            }
        });
    }
    QAction* expand = menu.addAction(QStringLiteral("Expand All Groups"));
    QAction* collapse = menu.addAction(QStringLiteral("Collapse All Groups"));
    expand->setEnabled(!grouped.empty());
    collapse->setEnabled(!grouped.empty());
    connect(expand, &QAction::triggered, this, [this] { model_.setAllGroupsExpanded(true); });
    connect(collapse, &QAction::triggered, this, [this] { model_.setAllGroupsExpanded(false); });
    menu.addSeparator();
    QAction* filter = menu.addAction(QStringLiteral("Filter..."));
    filter->setEnabled(column > 0 && !filterEdit_->isHidden());
    connect(filter, &QAction::triggered, this, [this, column] { showColumnFilterMenu(column); });
    QAction* clear = menu.addAction(QStringLiteral("Clear All Filters"));
    clear->setEnabled(arrangement_->hasColumnFilters() || !filterEdit_->text().isEmpty());
    connect(clear, &QAction::triggered, this, [this] {
        const QSignalBlocker quiet(filterEdit_);
        filterEdit_->clear();
        arrangement_->clearFilters();
    });
    menu.exec(header.mapToGlobal(at));
}

void GridViewOptions::followArrangement() {
    std::vector<std::pair<int, QString>> chips;
    for (int column : arrangement_->groupColumns()) {
        chips.emplace_back(column, model_.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
    }
    groupByBox_->showColumns(chips);
    std::vector<int> filtered;
    for (int column = 1; column < model_.columnCount(); ++column) {
        if (arrangement_->filterOf(column) != nullptr) filtered.push_back(column);
    }
    model_.setHeaderMarks(!filterEdit_->isHidden(), filtered);
    updateFooter();
    fitRowsInSight();
}

// The records shown, and of how many when a filter holds some back.
void GridViewOptions::updateFooter() {
    if (!table_.active() || model_.table() == nullptr) {
        footer_->setText(QString());
    } else if (model_.filtered()) {
        footer_->setText(QStringLiteral("%1 / %2").arg(model_.shownRecordCount()).arg(model_.totalRecordCount()));
    } else {
        footer_->setText(QString::number(table_.recordCount()));
    }
}

// ---------------------------------------------------------------- column chooser and font

void GridViewOptions::showColumnChooser() {
    if (columnChooser_ == nullptr) columnChooser_ = new ColumnChooser(grid_, grid_.window());
    columnChooser_->fill();
    columnChooser_->show();
    columnChooser_->raise();
}

// An open chooser lists the columns of the table the grid shows now.
void GridViewOptions::fillColumnChooser() {
    if (columnChooser_ != nullptr) columnChooser_->fill();
}

void GridViewOptions::chooseGridFont() {
    const std::optional<QFont> chosen = windowDialogs().font(grid_.window(), grid_.font());
    if (!chosen) return;
    grid_.setFont(*chosen);
    gridFontChosen_ = true;
    grid_.verticalHeader()->setDefaultSectionSize(QFontMetrics(*chosen).height() + kRowPadding);
    fitRowsInSight();
}

}  // namespace korvane::viewer
