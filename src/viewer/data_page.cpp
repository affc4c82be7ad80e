// The data page's parts and how they are put together.
#include "viewer/data_page.h"

#include <algorithm>
#include <utility>

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "loading/memory_table.h"
#include "viewer/action_builders.h"
#include "viewer/export_button.h"
#include "viewer/first_rows.h"
#include "viewer/flow_layout.h"
#include "viewer/grid_copy.h"
#include "viewer/grid_find.h"
#include "viewer/grid_sorting.h"
#include "viewer/grid_style_menus.h"
#include "viewer/grid_styles.h"
#include "viewer/grid_view_options.h"
#include "viewer/group_by_box.h"
#include "viewer/header_room.h"
#include "viewer/load_runner.h"
#include "viewer/load_timing_log.h"
#include "viewer/memory_table_model.h"
#include "viewer/row_arrangement.h"
#include "viewer/row_preview.h"
#include "viewer/row_status.h"

namespace korvane::viewer {

namespace {

// The longest font family name the exports' font records hold.
constexpr qsizetype kFontNameLength = 32;

CellFont cellFontOf(const QFont& font) {
    CellFont cell = GridLook::standard(hostAnsiCodePage()).font;
    cell.name = font.family().left(kFontNameLength).toStdString();
    cell.size = font.pointSize() > 0 ? font.pointSize() : std::max(1, font.pixelSize() * 72 / 96);
    cell.bold = font.bold();
    cell.italic = font.italic();
    cell.underline = font.underline();
    cell.strikeOut = font.strikeOut();
    return cell;
}

}  // namespace

DataPage::DataPage(QWidget* parent)
    : QWidget(parent),
      tableSource_([] { return TableRequest{}; }),
      memoryTable_(std::make_unique<MemoryTable>()),
      firstRows_(std::make_unique<FirstRows>()) {
    setObjectName(QStringLiteral("tb_data"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);

    model_ = new MemoryTableModel(this);
    grid_ = createGrid();
    layout->addWidget(grid_);

    loadRunner_ = new LoadRunner(*this);
    connect(loadRunner_, &LoadRunner::finished, this, &DataPage::loadEnded);
    timingLog_ = LoadTimingLog::createIfAsked(*grid_->viewport(), *model_, *this);
    openTableAction_ = namedAction(this, "act_openTable", QStringLiteral("Open Table"));
    openTableAction_->setEnabled(false);

    createExportActions();
    // The preview is bounded by lines of the grid's first font: it comes before the options
    // give the grid its own.
    rowPreview_ = new RowPreview(*grid_, *model_, *memoryTable_, *this);
    viewOptions_ = new GridViewOptions(*grid_, *model_, *memoryTable_, *this);
    styleMenus_ = new GridStyleMenus(
        *grid_, {viewOptions_->groupByBox(), viewOptions_->footer(), rowPreview_->panel(), rowPreview_->groupRowPanel()}, this);
    rowStatus_ = new RowStatus(*grid_, *model_, viewOptions_->arrangement(), this);
    createPrintActions();
    createGridTools();

    layout->insertWidget(0, createToolbars());
    placePanels();
    createGridMenu();
    createExportMenu();

    new HeaderRoom(*grid_);
    connect(grid_, &QAbstractItemView::activated, this, &DataPage::openCell);
    connect(rowPreview_, &RowPreview::layoutChanged, viewOptions_, &GridViewOptions::fitRowsInSight);
    // A new font gives the rows a new height, the preview's room included.
    connect(viewOptions_->gridFontAction(), &QAction::triggered, this,
            [this] { rowPreview_->setShown(rowPreview_->showAction()->isChecked()); });
    connect(viewOptions_->autoHeightAction(), &QAction::toggled, this, &DataPage::updatePictureHeight);
    connect(viewOptions_->gridFontAction(), &QAction::triggered, this, &DataPage::updatePictureHeight);
    updatePictureHeight();
}

// The loader writes into the memory table: it ends before the table goes, and the model lets
// go of the table before the view and the model go.
DataPage::~DataPage() {
    stopLoading();
    model_->setTable(nullptr);
}

QTableView* DataPage::createGrid() {
    auto* grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("pdxTV"));
    grid->setModel(model_);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Cells and ranges of them are selected; whole rows and columns by their headers.
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Fixed row heights keep a million rows cheap to lay out and scroll.
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->horizontalHeader()->setHighlightSections(false);
    // Columns are fitted from a few chosen rows, never by reading all of them.
    grid->horizontalHeader()->setResizeContentsPrecision(0);
    grid->verticalHeader()->setResizeContentsPrecision(0);
    return grid;
}

// The page's buttons flow into as many rows as the page's width needs: all of them show at
// the window's design size. Switches carry short captions; the menus keep the long ones.
QWidget* DataPage::createToolbars() {
    auto* bars = new QWidget;
    bars->setObjectName(QStringLiteral("pnl_dataBars"));
    auto* flow = new FlowLayout(bars);
    const GridViewOptions& options = *viewOptions_;
    const std::pair<QAction*, const char*> switches[] = {
        {options.headerAction(), "Header"},          {options.groupBoxAction(), "Group Box"},
        {options.footerAction(), "Footer"},          {options.indicatorAction(), "Indicator"},
        {options.autoHeightAction(), "Auto Height"}, {options.autoWidthAction(), "Auto Width"},
        {options.filterAction(), "Filter"},          {options.columnChooserAction(), "Columns"},
        {rowPreview_->showAction(), "Row Preview"},  {printPreviewAction_, "Preview"},
        {printAction_, "Print"},                     {options.gridFontAction(), "Font"},
    };
    for (const auto& [action, caption] : switches) {
        action->setIconText(QLatin1String(caption));
        auto* button = new QToolButton(bars);
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        flow->addWidget(button);
    }
    flow->addWidget(styleMenus_->button());
    exportButton_ = new ExportButton(bars);
    flow->addWidget(exportButton_->button());
    flow->addWidget(rowPreview_->columnButton());
    return bars;
}

// Sorting by the headers, copying cells, finding text: each reports to the window.
void DataPage::createGridTools() {
    sorting_ = new GridSorting(*grid_, viewOptions_->arrangement(), this);
    // A header click sorts; only a click on its drop-down mark opens the column's filter.
    disconnect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, viewOptions_, nullptr);
    connect(sorting_, &GridSorting::filterMarkClicked, viewOptions_, &GridViewOptions::showColumnFilterMenu);
    connect(sorting_, &GridSorting::sorted, this, &DataPage::reported);
    copy_ = new GridCopy(*grid_, *model_, this);
    connect(copy_, &GridCopy::copied, this, &DataPage::reported);
    finder_ = new GridFinder(*grid_, *model_, *this);
    connect(finder_, &GridFinder::reported, this, &DataPage::reported);
}

QList<QAction*> DataPage::editActions() const {
    return {copy_->copyAction(),        copy_->copyWithHeadersAction(),     nullptr,
            finder_->findAction(),      finder_->findNextAction(),          finder_->findPreviousAction(),
            nullptr,                    finder_->goToRecordAction()};
}

// Above the grid the group-by box and the filter line, below it the footer.
void DataPage::placePanels() {
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    const int gridAt = layout->indexOf(grid_);
    layout->insertWidget(gridAt, &viewOptions_->groupByBox());
    layout->insertWidget(gridAt + 1, &viewOptions_->filterEdit());
    layout->addWidget(&finder_->bar());
    layout->addWidget(&viewOptions_->footer());
}

// ---------------------------------------------------------------- set up by the window

void DataPage::setTableSource(std::function<TableRequest()> selectedTable) { tableSource_ = std::move(selectedTable); }

void DataPage::addLoadProgressTo(QStatusBar& statusBar) {
    statusBar.addWidget(&loadRunner_->progressBar());
    statusBar.addWidget(&loadRunner_->stopButton());
}

void DataPage::setOpeningEnabled(bool enabled) { openTableAction_->setEnabled(enabled); }

bool DataPage::loading() const { return loadRunner_->running(); }

// ---------------------------------------------------------------- grid style

void DataPage::restoreStyle() { styleMenus_->restore(); }

void DataPage::saveStyle() const { styleMenus_->save(); }

GridLook DataPage::gridLook() const {
    const CellFont font = viewOptions_->gridFontChosen() ? cellFontOf(grid_->font()) : GridLook::standard(hostAnsiCodePage()).font;
    return gridLookOf(styleMenus_->sheet(), font);
}

}  // namespace korvane::viewer
