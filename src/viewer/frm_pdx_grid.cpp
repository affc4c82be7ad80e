// The data page: opening a table into the grid through a loader thread.
#include <algorithm>
#include <limits>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/process_context.h"
#include "common/error_sink.h"
#include "loading/background_load.h"
#include "loading/memory_table.h"
#include "loading/table_load.h"
#include "viewer/frm_pdx.h"
#include "viewer/mem_table_model.h"
#include "viewer/viewer_messages.h"

namespace korvane::viewer {

namespace {

// A table this large is reloaded after a codec change only when the user agrees.
constexpr std::size_t kRefreshWithoutAsking = 500;
// Views of this many columns or more are not fitted to their contents.
constexpr int kBestFitColumnLimit = 30;
constexpr int kMemoColumnMaxWidth = 180;
constexpr int kFittedColumnMaxWidth = 400;

std::string fileSystemPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

QWidget* T_frmPDX::createDataPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tb_data"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);

    model_ = new MemTableModel(this);
    pdxTV_ = new QTableView(page);
    pdxTV_->setObjectName(QStringLiteral("pdxTV"));
    pdxTV_->setModel(model_);
    pdxTV_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pdxTV_->setSelectionBehavior(QAbstractItemView::SelectRows);
    pdxTV_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    pdxTV_->setWordWrap(false);
    pdxTV_->setAlternatingRowColors(false);
    // Fixed row heights keep a million rows cheap to lay out and scroll.
    pdxTV_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    pdxTV_->verticalHeader()->setDefaultSectionSize(pdxTV_->fontMetrics().height() + 6);
    pdxTV_->verticalHeader()->hide();
    pdxTV_->horizontalHeader()->setHighlightSections(false);
    // Fitting looks at the rows in sight only.
    pdxTV_->horizontalHeader()->setResizeContentsPrecision(0);
    layout->addWidget(pdxTV_);

    createExportActions();
    layout->insertWidget(0, createDataToolbars());
    createExportMenus();
    return page;
}

QString T_frmPDX::selectedTablePath() const {
    const QList<QTreeWidgetItem*> selected = tl_table_list_->selectedItems();
    if (selected.isEmpty()) return {};
    return directoryWithDelimiter() + selected.first()->text(0);
}

// Changing to the data page loads the selected table unless the grid already shows it.
void T_frmPDX::dataPageShown() {
    if (cxPC_->currentWidget() != tb_data_) return;
    const QString selected = selectedTablePath();
    if (selected.isEmpty()) return;
    // While a load runs the table belongs to the loader; the path it loads decides.
    if (loader_ ? loadingTablePath_ != selected : loadedTablePath_ != selected) act_openTable();
}

// The grid shows nothing until the next load has ended; the data page then loads again
// whatever table is selected.
void T_frmPDX::detachGrid() {
    model_->setTable(nullptr);
    loadedTablePath_.clear();
}

void T_frmPDX::stopLoader() {
    if (!loader_) return;
    // The old load's events must no longer reach the window, and the table must be free
    // again before it is prepared anew: the loader looks for the stop request before every
    // field, so the wait is short.
    ++loadGeneration_;
    loader_->terminate();
    loader_->waitFor();
    loader_.reset();
}

void T_frmPDX::act_openTable() {
    if (!act_openTable_->isEnabled()) return;
    stopLoader();
    detachGrid();
    pdxTV_->setCursor(Qt::BusyCursor);

    const QString tablePath = selectedTablePath();
    QWidget* const details = cxPC_Details_->currentWidget();
    if (tablePath.isEmpty() || (details != tb_paradox_ && details != tb_dBase_)) {
        pdxTV_->unsetCursor();
        return;
    }
    currentTablePath_ = tablePath;
    loadingTablePath_ = tablePath;

    try {
        TLoadRequest request = prepareLoad(details == tb_paradox_ ? TableKind::Paradox : TableKind::Dbase,
                                           fileSystemPath(tablePath), *cDS_);
        lbl_tableName_->setText(tablePath);
        request.conversion = {sourceKind_,
                              destinationKind_,
                              conversion_.decodingAction,
                              conversion_.encodingAction,
                              conversion_.decodingReplacement,
                              conversion_.encodingReplacement};
        const std::int32_t recordTotal = request.recordTotal;
        auto loader = std::make_unique<BackgroundLoad>(std::move(request));
        cxProgressBar_->setRange(0, std::max(recordTotal, 1));
        cxProgressBar_->setValue(0);
        showLoadProgress(true);
        startLoader(std::move(loader));
    } catch (...) {
        pdxTV_->unsetCursor();
        globals().HandleCurrentException(ExceptionSender::of("T_frmPDX", "_frmPDX"));
    }
}

// The loader reports on its own thread; both events are queued into the window's thread and
// dropped there when they belong to a load the window has given up.
void T_frmPDX::startLoader(std::unique_ptr<BackgroundLoad> loader) {
    const quint64 generation = ++loadGeneration_;
    loader->onProgress = [this, generation](std::int32_t position) {
        QMetaObject::invokeMethod(this, [this, generation, position] { loaderProgress(generation, position); },
                                  Qt::QueuedConnection);
    };
    loader->onDone = [this, generation] {
        QMetaObject::invokeMethod(this, [this, generation] { act_ThreadDone(generation); }, Qt::QueuedConnection);
    };
    loader_ = std::move(loader);
    loader_->start();
}

void T_frmPDX::loaderProgress(quint64 generation, int position) {
    if (generation != loadGeneration_) return;
    cxProgressBar_->setValue(std::min(position, cxProgressBar_->maximum()));
}

void T_frmPDX::act_ThreadDone(quint64 generation) {
    if (generation != loadGeneration_ || !loader_) return;
    loader_->waitFor();
    loader_.reset();
    loadedTablePath_ = loadingTablePath_;
    act_prepare_Grid();
}

void T_frmPDX::act_Stop_ProgressBar() {
    if (loader_) loader_->terminate();
}

void T_frmPDX::showLoadProgress(bool loading) {
    lbl_tableCount_->setVisible(!loading);
    lbl_tableName_->setVisible(!loading);
    cxProgressBar_->setVisible(loading);
    btn_Stop_->setVisible(loading);
}

void T_frmPDX::act_prepare_Grid() {
    showLoadProgress(false);
    pdxTV_->unsetCursor();
    model_->setTable(cDS_.get());
    if (model_->columnCount() == 0) return;
    pdxTV_->setColumnHidden(0, true);  // "RecId"
    try {
        pdxTV_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        pdxTV_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        if (model_->columnCount() < kBestFitColumnLimit) {
            pdxTV_->resizeColumnsToContents();
            for (int column = 1; column < model_->columnCount(); ++column) {
                const int limit = cDS_->Fields(column).DataType() == ftMemo ? kMemoColumnMaxWidth : kFittedColumnMaxWidth;
                if (pdxTV_->columnWidth(column) > limit) pdxTV_->setColumnWidth(column, limit);
            }
        }
        // The first row gets the focus without being selected: a selection limits the exports.
        if (model_->rowCount() > 0) {
            pdxTV_->selectionModel()->setCurrentIndex(model_->index(0, 1), QItemSelectionModel::NoUpdate);
        }
        fitRowsInSight();
        pdxTV_->scrollToTop();
    } catch (...) {
        globals().HandleCurrentException(ExceptionSender::of("QTableView", "pdxTV"));
    }
}

void T_frmPDX::act_refresh_table() {
    if (!act_openTable_->isEnabled()) return;
    QCoreApplication::processEvents();
    if (loader_) {  // a load under way simply starts again with the new codecs
        act_openTable();
        return;
    }
    if (!cDS_->Active() || loadedTablePath_.isEmpty()) return;
    if (cDS_->RecordCount() >= kRefreshWithoutAsking) {
        const auto answer = QMessageBox::question(this, QApplication::applicationName(),
                                                  QLatin1String(messages::refreshCurrentTable),
                                                  QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes) return;
    }
    act_openTable();
}

}  // namespace korvane::viewer
