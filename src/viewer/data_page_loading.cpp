// The data page's loads: opening the selected table, loading it in the background and showing
// it in the grid when the load has ended.
#include <algorithm>
#include <vector>

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QPixmap>
#include <QMessageBox>
#include <QStyle>
#include <QTableView>
#include <QTimer>

#include "app/process_context.h"
#include "loading/background_load.h"
#include "loading/column_store.h"
#include "loading/memory_table.h"
#include "loading/table_reader.h"
#include "common/host_codepage.h"
#include "viewer/data_page.h"
#include "viewer/first_rows.h"
#include "viewer/grid_view_options.h"
#include "viewer/load_runner.h"
#include "viewer/load_timing_log.h"
#include "viewer/row_arrangement.h"
#include "viewer/table_memory.h"
#include "viewer/memory_table_model.h"
#include "viewer/viewer_messages.h"

namespace korvane::viewer {

namespace {

// A table this large is reloaded after a codec change only when the user agrees.
constexpr std::size_t kRefreshWithoutAsking = 500;
constexpr int kBusyRetryMilliseconds = 100;
// Views of this many columns or more are not fitted to their contents.
constexpr int kBestFitColumnLimit = 30;
constexpr int kMemoColumnMaxWidth = 180;
constexpr int kFittedColumnMaxWidth = 400;

// Besides the records the memory table noted, a column is measured on the rows a grid shows first.
constexpr int kFirstRowsMeasured = 64;

std::string fileSystemPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The rows whose texts decide a column's width: the first ones and the records the memory
// table noted while loading as holding the field's longest text and its extreme numbers
// (for RecId, the last record). A million rows are thus sized from a handful.
std::vector<int> widthSampleRows(const MemoryTable& table, int field, int rowCount) {
    std::vector<int> rows;
    for (int row = 0; row < std::min(rowCount, kFirstRowsMeasured); ++row) rows.push_back(row);
    const ColumnStore* cells = table.columnCells(field);
    if (cells == nullptr) {
        if (rowCount > 0) rows.push_back(rowCount - 1);
        return rows;
    }
    const ColumnExtremes& noted = cells->extremes();
    for (const std::size_t record : {noted.longest, noted.smallest, noted.largest}) {
        if (record < static_cast<std::size_t>(rowCount)) rows.push_back(static_cast<int>(record));
    }
    return rows;
}

}  // namespace

void DataPage::openTable() {
    if (!openTableAction_->isEnabled()) return;
    // The rows being filtered or grouped are read from the table in the background: the
    // table stays until that is over.
    if (viewOptions_->arrangement().busy()) {
        QTimer::singleShot(kBusyRetryMilliseconds, this, &DataPage::openTable);
        return;
    }
    stopLoading();
    detachTable();
    grid_->setCursor(Qt::BusyCursor);
    loadClock_.start();
    if (timingLog_ != nullptr) timingLog_->loadStarted();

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
        ReadOptions options;
        options.conversion = request.conversion;
        options.hostPages = hostCodePages();
        auto background = std::make_unique<BackgroundLoad>(fileSystemPath(request.path), options, *memoryTable_);
        emit tableNameChanged(request.path);
        exportTextPage_ = loadTextPage(options);
        const std::int32_t recordTotal = background->reader().schema().expectedRecords;
        emit loadStarted();
        showFirstRows(fileSystemPath(request.path), options);
        loadRunner_->start(std::move(background), recordTotal);
        enableGridActions();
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

void DataPage::stopLoading() {
    loadRunner_->stop();
    enableGridActions();
}

void DataPage::detachTable() {
    model_->setTable(nullptr);
    firstRows_->clear();
    loadedTablePath_.clear();
}

void DataPage::loadEnded() {
    enableGridActions();
    loadedTablePath_ = loadingTablePath_;
    grid_->unsetCursor();
    returnFreedMemory();
    showLoadedTable();
    if (timingLog_ != nullptr) timingLog_->loadEnded(static_cast<qint64>(memoryTable_->recordCount()));
    emit loadTimed(loadedTablePath_, loadClock_.elapsed());
    emit loadFinished(loadedTablePath_);
}

// The first records show while the rest load; the grid is the whole table's once it is in.
void DataPage::showFirstRows(const std::string& path, const ReadOptions& options) {
    if (!firstRows_->read(path, options)) return;
    model_->setTable(&firstRows_->table());
    grid_->setColumnHidden(0, true);  // "RecId"
    if (model_->columnCount() < kBestFitColumnLimit) fitColumnWidths();
    viewOptions_->fitRowsInSight();
}

void DataPage::showLoadedTable() {
    // What the user chose while only the first records showed is meant for the whole table.
    if (model_->table() == &firstRows_->table()) viewOptions_->arrangement().keepThroughNextTable();
    model_->setTable(memoryTable_.get());
    firstRows_->clear();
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

// Columns take the width of their widest text in the whole table, memo columns and the others
// up to a limit.
void DataPage::fitColumnWidths() {
    const QFontMetrics metrics(grid_->font());
    // The text margins on both sides, the grid line, and room for the text layout to round up
    // its width: a fitted column does not wrap its text.
    const int padding = 2 * (grid_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid_) + 1) + 4;
    for (int column = 1; column < model_->columnCount(); ++column) {
        int width = grid_->horizontalHeader()->sectionSizeHint(column);
        for (const int row : widthSampleRows(*model_->table(), column, model_->rowCount())) {
            const QModelIndex cell = model_->index(row, column);
            const QString text = cell.data().toString();
            width = std::max(width, metrics.horizontalAdvance(text.section(QLatin1Char('\n'), 0, 0)) + padding);
            const QVariant picture = cell.data(Qt::DecorationRole);
            if (picture.canConvert<QPixmap>()) width = std::max(width, picture.value<QPixmap>().width() + padding);
        }
        const int limit =
            model_->table()->fields(column).dataType() == FieldType::Memo ? kMemoColumnMaxWidth : kFittedColumnMaxWidth;
        grid_->setColumnWidth(column, std::min(width, limit));
    }
}

}  // namespace korvane::viewer
