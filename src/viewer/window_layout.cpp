// Building the main window's actions, menus, bars and the general page.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "viewer/action_builders.h"
#include "viewer/data_page.h"
#include "viewer/info_grids.h"
#include "viewer/main_window.h"
#include "viewer/list_styles.h"
#include "viewer/maker_links.h"
#include "viewer/property_grid.h"
#include "viewer/table_info_text.h"
#include "viewer/window_status.h"

namespace korvane::viewer {

namespace {

// The look shared by the table, field and index lists.
QTreeWidget* treeList(QWidget* parent, const char* objectName, const QStringList& columns) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QLatin1String(objectName));
    list->setColumnCount(static_cast<int>(columns.size()));
    list->setHeaderLabels(columns);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setAllColumnsShowFocus(true);
    list->header()->setSectionsMovable(false);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(QHeaderView::Stretch);
    list->setAlternatingRowColors(true);
    list->setStyleSheet(treeListStyleText());
    return list;
}

QWidget* namedPage(QWidget* parent, const char* objectName) {
    auto* page = new QWidget(parent);
    page->setObjectName(QLatin1String(objectName));
    return page;
}

// An information panel on page.
PropertyGrid* propertyGridOn(QWidget* page, const char* objectName) {
    auto* grid = new PropertyGrid(page);
    grid->setObjectName(QLatin1String(objectName));
    grid->setStyleSheet(verticalGridStyleText());
    return grid;
}

// content fills page to its edges.
void fillPage(QWidget* page, QWidget* content) {
    (new QVBoxLayout(page))->addWidget(content);
    page->layout()->setContentsMargins(0, 0, 0, 0);
}

}  // namespace

void MainWindow::createActions() {
    openFileAction_ = namedAction(this, "act_openFile", QStringLiteral("&Open File"));
    openFileAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    openFileAction_->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    connect(openFileAction_, &QAction::triggered, this, &MainWindow::openFile);

    exitAction_ = namedAction(this, "act_exit", QStringLiteral("&Exit"));
    connect(exitAction_, &QAction::triggered, this, &MainWindow::close);

    generalPageAction_ = namedAction(this, "act_General_view", QStringLiteral("General"));
    generalPageAction_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    connect(generalPageAction_, &QAction::triggered, this, &MainWindow::showGeneralPage);

    dataPageAction_ = namedAction(this, "act_Data_view", QStringLiteral("Data"));
    dataPageAction_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));
    connect(dataPageAction_, &QAction::triggered, this, &MainWindow::showDataPage);

    helpTopicsAction_ = namedAction(this, "act_HelpTopic", QStringLiteral("&Help Topics"));
    helpTopicsAction_->setShortcut(QKeySequence::HelpContents);
    connect(helpTopicsAction_, &QAction::triggered, this, &MainWindow::showHelpTopics);

    aboutAction_ = namedAction(this, "act_about", QStringLiteral("About"));
    connect(aboutAction_, &QAction::triggered, this, &MainWindow::showAbout);

    openDirectoryAction_ = namedAction(this, "act_OpenDirectory", QStringLiteral("&Open... "));
    openDirectoryAction_->setIconText(openDirectoryAction_->text());  // keeps the dots on the button
    openDirectoryAction_->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    connect(openDirectoryAction_, &QAction::triggered, this, &MainWindow::listDirectory);

    browseDirectoryAction_ = namedAction(this, "txtDirectoryPropertiesButton", QStringLiteral("Browse..."));
    browseDirectoryAction_->setIcon(style()->standardIcon(QStyle::SP_DirIcon));
    browseDirectoryAction_->setToolTip(QStringLiteral("Open Directory"));
    connect(browseDirectoryAction_, &QAction::triggered, this, &MainWindow::browseForDirectory);
}

void MainWindow::createMenus() {
    QMenuBar* main = menuBar();
    main->setObjectName(QStringLiteral("Main"));

    QMenu* file = main->addMenu(QStringLiteral("&File"));
    file->addAction(openFileAction_);
    file->addAction(exitAction_);

    QMenu* view = main->addMenu(QStringLiteral("&View"));
    sourceEncodingMenu_ = view->addMenu(QStringLiteral("Character Encoding (Source)"));
    sourceEncodingMenu_->setObjectName(QStringLiteral("mi_SourceEncoding"));
    destinationEncodingMenu_ = view->addMenu(QStringLiteral("Character Encoding (Destination)"));
    destinationEncodingMenu_->setObjectName(QStringLiteral("mi_DestinationEncoding"));
    view->addSeparator();
    view->addAction(generalPageAction_);
    view->addAction(dataPageAction_);

    QMenu* options = main->addMenu(QStringLiteral("Op&tions"));
    lookAndFeelMenu_ = options->addMenu(QStringLiteral("Look And Feel"));
    lookAndFeelMenu_->setObjectName(QStringLiteral("mi_LookAndFeel"));

    QMenu* help = main->addMenu(QStringLiteral("&Help"));
    help->addAction(helpTopicsAction_);
    help->addSeparator();
    help->addAction(aboutAction_);
}

void MainWindow::createDirectoryBar() {
    auto* bar = new QToolBar(QStringLiteral("Open Directory"), this);
    bar->setObjectName(QStringLiteral("OpenDirectoryBar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    openDirectoryButton_ = new QToolButton(bar);
    openDirectoryButton_->setObjectName(QStringLiteral("btn_OpenDirectory"));
    openDirectoryButton_->setDefaultAction(openDirectoryAction_);
    openDirectoryButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    openDirectoryButton_->setIconSize(QSize(24, 24));
    bar->addWidget(openDirectoryButton_);

    directoryBox_ = new QComboBox(bar);
    directoryBox_->setObjectName(QStringLiteral("txtDirectory"));
    directoryBox_->setEditable(true);
    directoryBox_->setInsertPolicy(QComboBox::NoInsert);
    directoryBox_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    directoryBox_->setMinimumContentsLength(20);
    directoryBox_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    directoryBox_->lineEdit()->addAction(browseDirectoryAction_, QLineEdit::TrailingPosition);
    // A value chosen from the history or confirmed with Enter lists that directory.
    connect(directoryBox_, &QComboBox::textActivated, this, [this] { listDirectory(); });
    connect(directoryBox_->lineEdit(), &QLineEdit::returnPressed, this, [this] { listDirectory(); });
    bar->addWidget(directoryBox_);

    addToolBar(Qt::TopToolBarArea, bar);
}

void MainWindow::createStatusBar() {
    QStatusBar* status = statusBar();
    status->setObjectName(QStringLiteral("Status"));
    status->setSizeGripEnabled(true);

    updatesLink_ = new QLabel(status);
    updatesLink_->setObjectName(QStringLiteral("lbl_link"));
    updatesLink_->setText(
        QStringLiteral("<a href=\"%1\">check the latest updates</a>").arg(makerWebAddress().toHtmlEscaped()));
    updatesLink_->setTextFormat(Qt::RichText);
    updatesLink_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(updatesLink_, &QLabel::linkActivated, this, [this] { showWebPage(); });

    dataPage_->addLoadProgressTo(*status);
    status_ = new WindowStatus(*status);

    // The link sits at the right end, after the items; without the project's address, nowhere.
    status->addPermanentWidget(updatesLink_);
    updatesLink_->setVisible(!makerWebAddress().isEmpty());
}

QWidget* MainWindow::createGeneralPage() {
    generalTab_ = namedPage(nullptr, "tb_general");
    auto* layout = new QHBoxLayout(generalTab_);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(4);
    layout->addWidget(createTableListPanel(), 1);
    layout->addWidget(createDetailPages());
    return generalTab_;
}

QWidget* MainWindow::createTableListPanel() {
    auto* panel = new QSplitter(Qt::Vertical);
    panel->setObjectName(QStringLiteral("pnl_tables"));
    panel->setChildrenCollapsible(false);

    tableList_ = treeList(panel, "tl_table_list", {QStringLiteral("File Name"), QStringLiteral("Size    ")});
    tableList_->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    tableList_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    tableList_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    connect(tableList_, &QTreeWidget::itemSelectionChanged, this, &MainWindow::inspectSelectedTable);

    fieldsAndIndexes_ = new QTabWidget(panel);
    fieldsAndIndexes_->setObjectName(QStringLiteral("cxPC_Fields_Indexes"));
    fieldsAndIndexes_->setTabPosition(QTabWidget::South);
    fieldsAndIndexes_->setDocumentMode(true);
    fieldList_ = treeList(fieldsAndIndexes_, "tl_fields",
                          {QStringLiteral("Field Name"), QStringLiteral("Type"), QStringLiteral("Length")});
    fieldList_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    fieldList_->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    fieldList_->headerItem()->setTextAlignment(1, Qt::AlignCenter);
    fieldList_->headerItem()->setTextAlignment(2, Qt::AlignCenter);
    indexList_ = treeList(fieldsAndIndexes_, "tl_Indexes",
                          {QStringLiteral("Index Name"), QStringLiteral("Expression"), QStringLiteral("Option")});
    fieldsAndIndexes_->addTab(fieldList_, QStringLiteral("Field List"));
    fieldsAndIndexes_->addTab(indexList_, QStringLiteral("Index List"));
    showFieldIndexTabs(false);

    panel->addWidget(tableList_);
    panel->addWidget(fieldsAndIndexes_);
    panel->setStretchFactor(0, 1);
    panel->setStretchFactor(1, 1);
    return panel;
}

QWidget* MainWindow::createDetailPages() {
    detailPages_ = new QStackedWidget;
    detailPages_->setObjectName(QStringLiteral("cxPC_Details"));

    paradoxDetails_ = namedPage(detailPages_, "tb_paradox");
    paradoxProperties_ = propertyGridOn(paradoxDetails_, "cxVG");
    buildParadoxGrid(*paradoxProperties_);
    fillPage(paradoxDetails_, paradoxProperties_);

    dbaseDetails_ = namedPage(detailPages_, "tb_dBase");
    dbaseProperties_ = propertyGridOn(dbaseDetails_, "cxVG_DBF");
    buildDbaseGrid(*dbaseProperties_);
    fillPage(dbaseDetails_, dbaseProperties_);

    accessDetails_ = namedPage(detailPages_, "tb_mdb");

    detailPages_->addWidget(paradoxDetails_);
    detailPages_->addWidget(dbaseDetails_);
    detailPages_->addWidget(accessDetails_);
    detailPages_->setCurrentWidget(accessDetails_);
    detailPages_->setFixedWidth(detailPageWidth(532, 266));
    return detailPages_;
}

}  // namespace korvane::viewer
