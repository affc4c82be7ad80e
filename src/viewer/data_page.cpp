// The data page's parts and how they are put together.
#include "viewer/data_page.h"

#include <algorithm>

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
#include "viewer/grid_style_menus.h"
#include "viewer/grid_styles.h"
#include "viewer/grid_view_options.h"
#include "viewer/load_runner.h"
#include "viewer/memory_table_model.h"
#include "viewer/row_preview.h"

namespace korvane::viewer {

namespace {

// The longest font family name the exports' font records hold.
constexpr qsizetype kFontNameLength = 32;

CellFont cellFontOf(const QFont& font) {
    CellFont cell = GridLook::standard().font;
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
    : QWidget(parent), tableSource_([] { return TableRequest{}; }), memoryTable_(std::make_unique<MemoryTable>()) {
    setObjectName(QStringLiteral("tb_data"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);

    model_ = new MemoryTableModel(this);
    grid_ = createGrid();
    layout->addWidget(grid_);

    loadRunner_ = new LoadRunner(*this);
    connect(loadRunner_, &LoadRunner::finished, this, &DataPage::loadEnded);
    openTableAction_ = namedAction(this, "act_openTable", QStringLiteral("Open Table"));
    openTableAction_->setEnabled(false);

    createExportActions();
    // The preview is bounded by lines of the grid's first font: it comes before the options
    // give the grid its own.
    rowPreview_ = new RowPreview(*grid_, *model_, *memoryTable_, *this);
    viewOptions_ = new GridViewOptions(*grid_, *model_, *memoryTable_, *this);
    styleMenus_ = new GridStyleMenus(
        *grid_, {viewOptions_->groupByBox(), viewOptions_->footer(), rowPreview_->panel()}, this);
    createPrintActions();

    layout->insertWidget(0, createToolbars());
    placePanels();
    createGridMenu();
    createExportMenu();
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
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Fixed row heights keep a million rows cheap to lay out and scroll.
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->horizontalHeader()->setHighlightSections(false);
    // Fitting looks at the rows in sight only.
    grid->horizontalHeader()->setResizeContentsPrecision(0);
    return grid;
}

QWidget* DataPage::createToolbars() {
    auto* bars = new QWidget;
    bars->setObjectName(QStringLiteral("pnl_dataBars"));
    auto* layout = new QVBoxLayout(bars);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(createOptionsBar(bars));
    layout->addWidget(createMenuButtonsBar(bars));
    return bars;
}

QToolBar* DataPage::createOptionsBar(QWidget* parent) {
    auto* bar = new QToolBar(parent);
    bar->setObjectName(QStringLiteral("dxBarOptions"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const GridViewOptions& options = *viewOptions_;
    bar->addActions({options.headerAction(), options.groupBoxAction(), options.footerAction(),
                     options.indicatorAction()});
    bar->addSeparator();
    bar->addActions({options.autoHeightAction(), options.autoWidthAction()});
    bar->addSeparator();
    bar->addActions({options.filterAction(), options.columnChooserAction()});
    bar->addSeparator();
    bar->addAction(rowPreview_->showAction());
    bar->addSeparator();
    bar->addActions({printPreviewAction_, printAction_});
    bar->addSeparator();
    bar->addAction(options.gridFontAction());
    return bar;
}

QToolBar* DataPage::createMenuButtonsBar(QWidget* parent) {
    auto* bar = new QToolBar(parent);
    bar->setObjectName(QStringLiteral("dxBarStyle"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(styleMenus_->button());

    exportButton_ = new QToolButton(bar);
    exportButton_->setObjectName(QStringLiteral("btn_Export"));
    exportButton_->setPopupMode(QToolButton::MenuButtonPopup);
    exportMenu_ = new QMenu(exportButton_);
    exportMenu_->setObjectName(QStringLiteral("PopupMenuExport"));
    exportButton_->setMenu(exportMenu_);
    connect(exportButton_, &QToolButton::clicked, this, [this] {
        if (exportButtonAction_ != nullptr) exportButtonAction_->trigger();
    });
    bar->addWidget(exportButton_);

    bar->addWidget(rowPreview_->columnButton());
    return bar;
}

// Above the grid the group-by box and the filter line, below it the preview and the footer.
void DataPage::placePanels() {
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    const int gridAt = layout->indexOf(grid_);
    layout->insertWidget(gridAt, &viewOptions_->groupByBox());
    layout->insertWidget(gridAt + 1, &viewOptions_->filterEdit());
    layout->addWidget(&rowPreview_->panel());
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
    const CellFont font = viewOptions_->gridFontChosen() ? cellFontOf(grid_->font()) : GridLook::standard().font;
    return gridLookOf(styleMenus_->sheet(), font);
}

}  // namespace korvane::viewer
