// The data page's loads: opening the selected table, loading it in the background and showing
// it in the grid when the load has ended.
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTableView>

#include "app/process_context.h"
#include "loading/background_load.h"
#include "loading/memory_table.h"
#include "loading/table_load.h"
#include "viewer/data_page.h"
#include "viewer/grid_view_options.h"
#include "viewer/load_runner.h"
#include "viewer/memory_table_model.h"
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

void DataPage::openTable() {
    if (!openTableAction_->isEnabled()) return;
    stopLoading();
    detachTable();
    grid_->setCursor(Qt::BusyCursor);

    const TableRequest request = tableSource_();
    if (request.path.isEmpty() || !request.kind) {
        grid_->unsetCursor();
        return;
    }
    currentTablePath_ = request.path;
    emit currentTableChanged(request.path);
    loadingTablePath_ = request.path;
    startLoad(request);
}

void DataPage::startLoad(const TableRequest& request) {
    try {
        LoadRequest load = prepareLoad(*request.kind, fileSystemPath(request.path), *memoryTable_);
        emit tableNameChanged(request.path);
        load.conversion = request.conversion;
        const std::int32_t recordTotal = load.recordTotal;
        auto background = std::make_unique<BackgroundLoad>(std::move(load));
        emit loadStarted();
        loadRunner_->start(std::move(background), recordTotal);
    } catch (...) {
        grid_->unsetCursor();
        processContext().reportCurrent(ExceptionSender::of(messages::windowClassName, messages::windowObjectName));
    }
}

void DataPage::showSelectedTable() {
    const QString selected = tableSource_().path;
    if (selected.isEmpty()) return;
    // While a load runs the table belongs to the loader; the path it loads decides.
    if (loading() ? loadingTablePath_ != selected : loadedTablePath_ != selected) openTable();
}

void DataPage::refreshTable() {
    if (!openTableAction_->isEnabled()) return;
    QCoreApplication::processEvents();
    if (loading()) {  // a load under way simply starts again with the new codecs
        openTable();
        return;
    }
    if (!memoryTable_->active() || loadedTablePath_.isEmpty()) return;
    if (memoryTable_->recordCount() >= kRefreshWithoutAsking) {
        const auto answer = QMessageBox::question(window(), QApplication::applicationName(),
                                                  QLatin1String(messages::refreshCurrentTable),
                                                  QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes) return;
    }
    openTable();
}

void DataPage::requestStop() { loadRunner_->requestStop(); }

void DataPage::stopLoading() { loadRunner_->stop(); }

void DataPage::detachTable() {
    model_->setTable(nullptr);
    loadedTablePath_.clear();
}

void DataPage::loadEnded() {
    loadedTablePath_ = loadingTablePath_;
    grid_->unsetCursor();
    showLoadedTable();
    emit loadFinished(loadedTablePath_);
}

void DataPage::showLoadedTable() {
    model_->setTable(memoryTable_.get());
    if (model_->columnCount() == 0) return;
    grid_->setColumnHidden(0, true);  // "RecId"
    try {
        grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        if (model_->columnCount() < kBestFitColumnLimit) fitColumnWidths();
        // The first row gets the focus without being selected: a selection limits the exports.
        if (model_->rowCount() > 0) {
            grid_->selectionModel()->setCurrentIndex(model_->index(0, 1), QItemSelectionModel::NoUpdate);
        }
        viewOptions_->fitRowsInSight();
        grid_->scrollToTop();
    } catch (...) {
        processContext().reportCurrent(ExceptionSender::of(messages::gridClassName, messages::gridObjectName));
    }
}

// Columns take the width of their contents, memo columns and the others up to a limit.
void DataPage::fitColumnWidths() {
    grid_->resizeColumnsToContents();
    for (int column = 1; column < model_->columnCount(); ++column) {
        const int limit =
            memoryTable_->fields(column).dataType() == FieldType::Memo ? kMemoColumnMaxWidth : kFittedColumnMaxWidth;
        if (grid_->columnWidth(column) > limit) grid_->setColumnWidth(column, limit);
    }
}

}  // namespace korvane::viewer
