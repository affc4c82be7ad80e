// Building the main window's actions, menus, bars, pages and lists.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "viewer/frm_pdx.h"
#include "viewer/info_grids.h"
#include "viewer/maker_links.h"
#include "viewer/property_grid.h"
#include "viewer/table_info_text.h"

namespace korvane::viewer {

namespace {

// The owner is the Qt parent, so the action lives as long as the window passed in here and needs
// no delete.
QAction* namedAction(QObject* owner, const char* objectName, const QString& caption) {
    auto* action = new QAction(caption, owner);
    action->setObjectName(QLatin1String(objectName));
    return action;
}

// The look shared by the table, field and index lists.
QTreeWidget* treeList(QWidget* parent, const char* objectName, const QStringList& columns) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QLatin1String(objectName));
    // The column count follows from the captions, so a caller changes the list's shape by its
    // captions alone. The columns have to exist before callers set resize modes for single ones.
    list->setColumnCount(static_cast<int>(columns.size()));
    list->setHeaderLabels(columns);
    list->setRootIsDecorated(false);
    // Lets the view measure one row and use that height for the others, which holds only while no
    // row is made taller.
    list->setUniformRowHeights(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // selectedTablePath reads just the first selected item, which fits a list where at most one
    // row can be selected.
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setAllColumnsShowFocus(true);
    list->header()->setSectionsMovable(false);
    // A stretched last section would override that column's own resize mode, such as the fit to
    // contents used for the size column.
    list->header()->setStretchLastSection(false);
    // This form sets the mode for the whole header, so a caller's mode for a single column must be
    // set after treeList returns or it would be overwritten.
    list->header()->setSectionResizeMode(QHeaderView::Stretch);
    return list;
}

// The width is left to the caller: the count gets a fixed one, the table name takes whatever room
// remains.
QLabel* loweredStatusItem(QWidget* parent, const char* objectName) {
    auto* item = new QLabel(parent);
    item->setObjectName(QLatin1String(objectName));
    item->setFrameShape(QFrame::Panel);
    item->setFrameShadow(QFrame::Sunken);
    item->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return item;
}

// The parent may be null, as for the general page; such a page then has to be placed in a
// container that takes ownership of it.
QWidget* namedPage(QWidget* parent, const char* objectName) {
    auto* page = new QWidget(parent);
    page->setObjectName(QLatin1String(objectName));
    return page;
}

}  // namespace

// Must run before createMenus and createDirectoryBar, which use the action pointers set here.
void T_frmPDX::createActions() {
    act_openFile_ = namedAction(this, "act_openFile", QStringLiteral("&Open File"));
    act_openFile_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    act_openFile_->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    connect(act_openFile_, &QAction::triggered, this, &T_frmPDX::act_openFile);

    act_exit_ = namedAction(this, "act_exit", QStringLiteral("&Exit"));
    connect(act_exit_, &QAction::triggered, this, &T_frmPDX::act_exit);

    act_General_view_ = namedAction(this, "act_General_view", QStringLiteral("General"));
    // The shortcut works because createMenus adds the action to the View menu; an action that
    // belongs to no widget does not react to its keys. The same holds for the data view's.
    act_General_view_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    connect(act_General_view_, &QAction::triggered, this, &T_frmPDX::act_General_view);

    act_Data_view_ = namedAction(this, "act_Data_view", QStringLiteral("Data"));
    act_Data_view_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));
    connect(act_Data_view_, &QAction::triggered, this, &T_frmPDX::act_Data_view);

    act_HelpTopic_ = namedAction(this, "act_HelpTopic", QStringLiteral("&Help Topics"));
    // A standard key, so Qt picks the help key that is usual on the platform.
    act_HelpTopic_->setShortcut(QKeySequence::HelpContents);
    connect(act_HelpTopic_, &QAction::triggered, this, &T_frmPDX::act_HelpTopic);

    act_about_ = namedAction(this, "act_about", QStringLiteral("About"));
    connect(act_about_, &QAction::triggered, this, &T_frmPDX::act_about);

    act_OpenDirectory_ = namedAction(this, "act_OpenDirectory", QStringLiteral("&Open... "));
    act_OpenDirectory_->setIconText(act_OpenDirectory_->text());  // keeps the dots on the button
    act_OpenDirectory_->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    connect(act_OpenDirectory_, &QAction::triggered, this, &T_frmPDX::act_OpenDirectory);

    // The object name differs from the member's name, so a search by name has to use this one.
    act_browseDirectory_ = namedAction(this, "txtDirectoryPropertiesButton", QStringLiteral("Browse..."));
    act_browseDirectory_->setIcon(style()->standardIcon(QStyle::SP_DirIcon));
    act_browseDirectory_->setToolTip(QStringLiteral("Open Directory"));
    connect(act_browseDirectory_, &QAction::triggered, this, &T_frmPDX::txtDirectoryPropertiesButtonClick);

    act_openTable_ = namedAction(this, "act_openTable", QStringLiteral("Open Table"));
    // The enabled state acts as a gate: T_frmPDX::act_openTable and act_refresh_table return at
    // once while the action is disabled, so no table can be loaded at the start, even when the
    // method is called directly.
    act_openTable_->setEnabled(false);
}

// Expects createActions to have run. The two encoding menus and the look menu are created empty
// here and kept in members, so that entries can be added to them later.
void T_frmPDX::createMenus() {
    QMenuBar* main = menuBar();
    main->setObjectName(QStringLiteral("Main"));

    QMenu* file = main->addMenu(QStringLiteral("&File"));
    file->addAction(act_openFile_);
    file->addAction(act_exit_);

    QMenu* view = main->addMenu(QStringLiteral("&View"));
    mi_SourceEncoding_ = view->addMenu(QStringLiteral("Character Encoding (Source)"));
    mi_SourceEncoding_->setObjectName(QStringLiteral("mi_SourceEncoding"));
    mi_DestinationEncoding_ = view->addMenu(QStringLiteral("Character Encoding (Destination)"));
    mi_DestinationEncoding_->setObjectName(QStringLiteral("mi_DestinationEncoding"));
    view->addSeparator();
    view->addAction(act_General_view_);
    view->addAction(act_Data_view_);

    QMenu* options = main->addMenu(QStringLiteral("Op&tions"));
    mi_LookAndFeel_ = options->addMenu(QStringLiteral("Look And Feel"));
    mi_LookAndFeel_->setObjectName(QStringLiteral("mi_LookAndFeel"));

    QMenu* help = main->addMenu(QStringLiteral("&Help"));
    help->addAction(act_HelpTopic_);
    help->addSeparator();
    help->addAction(act_about_);
}

void T_frmPDX::createDirectoryBar() {
    auto* bar = new QToolBar(QStringLiteral("Open Directory"), this);
    bar->setObjectName(QStringLiteral("OpenDirectoryBar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    btn_OpenDirectory_ = new QToolButton(bar);
    btn_OpenDirectory_->setObjectName(QStringLiteral("btn_OpenDirectory"));
    // The button takes its text, icon and enabled state from the action and triggers it when
    // clicked, so changes belong in the action. The text shown is the action's icon text, which is
    // why createActions sets that one explicitly.
    btn_OpenDirectory_->setDefaultAction(act_OpenDirectory_);
    btn_OpenDirectory_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btn_OpenDirectory_->setIconSize(QSize(24, 24));
    bar->addWidget(btn_OpenDirectory_);

    txtDirectory_ = new QComboBox(bar);
    txtDirectory_->setObjectName(QStringLiteral("txtDirectory"));
    txtDirectory_->setEditable(true);
    // Typed text does not enter the history by itself; an entry appears only when code adds it.
    txtDirectory_->setInsertPolicy(QComboBox::NoInsert);
    txtDirectory_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    txtDirectory_->setMinimumContentsLength(20);
    // Together with the minimum of 20 characters this keeps the width hint independent of the
    // entries, so one long path in the history does not widen the bar.
    txtDirectory_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // lineEdit() is null for a box that is not editable, so this and the connection to
    // returnPressed depend on setEditable(true) above.
    txtDirectory_->lineEdit()->addAction(act_browseDirectory_, QLineEdit::TrailingPosition);
    // A value chosen from the history or confirmed with Enter lists that directory.
    connect(txtDirectory_, &QComboBox::textActivated, this, [this] { act_OpenDirectory(); });
    // With NoInsert a typed path that is not in the list raises no activation, so Enter needs a
    // connection of its own.
    connect(txtDirectory_->lineEdit(), &QLineEdit::returnPressed, this, [this] { act_OpenDirectory(); });
    bar->addWidget(txtDirectory_);

    addToolBar(Qt::TopToolBarArea, bar);
}

// Items appear from left to right in the order they are added. The progress bar and stop button
// share the bar with the count and name labels: showLoadProgress shows one pair and hides the
// other.
void T_frmPDX::createStatusBar() {
    QStatusBar* status = statusBar();
    status->setObjectName(QStringLiteral("Status"));
    status->setSizeGripEnabled(true);

    lbl_link_ = new QLabel(status);
    lbl_link_->setObjectName(QStringLiteral("lbl_link"));
    lbl_link_->setText(QStringLiteral("<a href=\"%1\">check the latest updates</a>").arg(QLatin1String(makerWebAddress)));
    lbl_link_->setTextFormat(Qt::RichText);
    lbl_link_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label does not open links itself by default but emits this signal. The handler ignores
    // the address it is given and goes through the same method as the help action.
    connect(lbl_link_, &QLabel::linkActivated, this, [this] { act_HelpTopic(); });
    status->addWidget(lbl_link_);

    cxProgressBar_ = new QProgressBar(status);
    cxProgressBar_->setObjectName(QStringLiteral("cxProgressBar"));
    cxProgressBar_->setMaximumWidth(200);
    // Starts hidden because no load is running; showLoadProgress(true) brings it up together with
    // the stop button.
    cxProgressBar_->hide();
    status->addWidget(cxProgressBar_);

    btn_Stop_ = new QToolButton(status);
    btn_Stop_->setObjectName(QStringLiteral("btn_Stop"));
    btn_Stop_->setText(QStringLiteral("Stop"));
    btn_Stop_->hide();
    status->addWidget(btn_Stop_);

    lbl_tableCount_ = loweredStatusItem(status, "lbl_tableCount");
    lbl_tableCount_->setFixedWidth(100);
    status->addWidget(lbl_tableCount_);

    lbl_tableName_ = loweredStatusItem(status, "lbl_tableName");
    lbl_tableName_->setMinimumWidth(1);
    // The label's text no longer counts in the layout, so a long table path is cut off instead of
    // widening the window. The stretch of 1 below gives it the space the other items leave.
    lbl_tableName_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    status->addWidget(lbl_tableName_, 1);
}

// The splitter is made without a parent; createGeneralPage puts it into a layout, which hands it
// to the page.
QWidget* T_frmPDX::createTableListPanel() {
    auto* panel = new QSplitter(Qt::Vertical);
    panel->setObjectName(QStringLiteral("pnl_tables"));
    // Keeps the user from dragging either half down to nothing.
    panel->setChildrenCollapsible(false);

    // Column 0 must hold the plain file name: selectedTablePath joins it to the directory, so
    // "orders.db" listed under "/data/" is opened as "/data/orders.db".
    tl_table_list_ = treeList(panel, "tl_table_list", {QStringLiteral("File Name"), QStringLiteral("Size    ")});
    tl_table_list_->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    tl_table_list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Replaces the stretch set by treeList: the sizes get just the width they need and the file
    // names take the rest.
    tl_table_list_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    connect(tl_table_list_, &QTreeWidget::itemSelectionChanged, this, &T_frmPDX::act_tableList_select);

    cxPC_Fields_Indexes_ = new QTabWidget(panel);
    cxPC_Fields_Indexes_->setObjectName(QStringLiteral("cxPC_Fields_Indexes"));
    cxPC_Fields_Indexes_->setTabPosition(QTabWidget::South);
    cxPC_Fields_Indexes_->setDocumentMode(true);
    tl_fields_ = treeList(cxPC_Fields_Indexes_, "tl_fields",
                          {QStringLiteral("Field Name"), QStringLiteral("Type"), QStringLiteral("Length")});
    tl_fields_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    tl_fields_->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    tl_fields_->headerItem()->setTextAlignment(1, Qt::AlignCenter);
    tl_fields_->headerItem()->setTextAlignment(2, Qt::AlignCenter);
    tl_Indexes_ = treeList(cxPC_Fields_Indexes_, "tl_Indexes",
                           {QStringLiteral("Index Name"), QStringLiteral("Expression"), QStringLiteral("Option")});
    cxPC_Fields_Indexes_->addTab(tl_fields_, QStringLiteral("Field List"));
    cxPC_Fields_Indexes_->addTab(tl_Indexes_, QStringLiteral("Index List"));
    // Comes after both tabs have been added, so that the call finds the tab widget complete.
    showFieldIndexTabs(false);

    // Adding the parts explicitly fixes their order, tables above and tabs below; the indexes 0
    // and 1 in the stretch factors refer to it.
    panel->addWidget(tl_table_list_);
    panel->addWidget(cxPC_Fields_Indexes_);
    panel->setStretchFactor(0, 1);
    panel->setStretchFactor(1, 1);
    return panel;
}

// The page in front is more than display. act_openTable takes the table kind from it, and
// exportInspector the panel to write, so whoever switches pages also decides how the selected
// table is read.
QWidget* T_frmPDX::createDetailPages() {
    cxPC_Details_ = new QStackedWidget;
    cxPC_Details_->setObjectName(QStringLiteral("cxPC_Details"));

    tb_paradox_ = namedPage(cxPC_Details_, "tb_paradox");
    cxVG_ = new PropertyGrid(tb_paradox_);
    cxVG_->setObjectName(QStringLiteral("cxVG"));
    buildParadoxGrid(*cxVG_);
    (new QVBoxLayout(tb_paradox_))->addWidget(cxVG_);
    tb_paradox_->layout()->setContentsMargins(0, 0, 0, 0);

    tb_dBase_ = namedPage(cxPC_Details_, "tb_dBase");
    cxVG_DBF_ = new PropertyGrid(tb_dBase_);
    cxVG_DBF_->setObjectName(QStringLiteral("cxVG_DBF"));
    buildDbaseGrid(*cxVG_DBF_);
    (new QVBoxLayout(tb_dBase_))->addWidget(cxVG_DBF_);
    tb_dBase_->layout()->setContentsMargins(0, 0, 0, 0);

    tb_mdb_ = namedPage(cxPC_Details_, "tb_mdb");

    // Having the stack as parent does not make a widget one of its pages; addWidget does, and
    // setCurrentWidget accepts only pages added before.
    cxPC_Details_->addWidget(tb_paradox_);
    cxPC_Details_->addWidget(tb_dBase_);
    cxPC_Details_->addWidget(tb_mdb_);
    // Neither the Paradox nor the dBase page, so act_openTable returns without loading while it is
    // in front. It must be set explicitly, since a stack otherwise shows the page added first.
    cxPC_Details_->setCurrentWidget(tb_mdb_);
    cxPC_Details_->setFixedWidth(detailPageWidth(532, 266));
    return cxPC_Details_;
}

// Creates the lists and panels that createExportMenus attaches its menus to, so it has to run
// before the data page is built.
QWidget* T_frmPDX::createGeneralPage() {
    tb_general_ = namedPage(nullptr, "tb_general");
    auto* layout = new QHBoxLayout(tb_general_);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(4);
    // With stretch 1 here and a fixed width for the details, extra window width goes to the lists
    // alone.
    layout->addWidget(createTableListPanel(), 1);
    layout->addWidget(createDetailPages());
    return tb_general_;
}

}  // namespace korvane::viewer
