// Printing the grid and previewing the printout. A report is laid out in pages first, with a
// progress dialog that can stop it; then any page is drawn alone, from the records it holds,
// so that neither the preview nor the printing ever holds more than one page.
#include <memory>
#include <optional>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPrinter>
#include <QProgressDialog>
#include <QTableView>

#include "export/grid_cell_table.h"
#include "export/list_cell_table.h"
#include "loading/memory_table.h"
#include "viewer/action_builders.h"
#include "viewer/data_page.h"
#include "viewer/grid_report.h"
#include "viewer/memory_table_model.h"
#include "viewer/report_preview.h"
#include "viewer/table_view_export.h"
#include "viewer/viewer_messages.h"
#include "viewer/window_dialogs.h"

namespace korvane::viewer {

namespace {

// Jobs of more pages than this are counted to the user before they start.
constexpr int kPagesWithoutAsking = 100;
constexpr int kProgressSteps = 1000;
constexpr int kProgressDelayMs = 400;

// A window-modal progress dialog with a cancel button, fed by a walk's progress reports.
class ProgressBox {
public:
    ProgressBox(QWidget* parent, const QString& label)
        : dialog_(label, QStringLiteral("Cancel"), 0, kProgressSteps, parent) {
        dialog_.setObjectName(QStringLiteral("reportProgress"));
        dialog_.setWindowModality(Qt::WindowModal);
        dialog_.setMinimumDuration(kProgressDelayMs);
        dialog_.setAutoClose(false);
        dialog_.setAutoReset(false);
        dialog_.setValue(0);
    }

    ReportProgress feed() {
        return [this](std::int64_t done, std::int64_t total) {
            if (total > 0) dialog_.setValue(static_cast<int>(done * kProgressSteps / total));
            QCoreApplication::processEvents();
            return !dialog_.wasCanceled();
        };
    }

private:
    QProgressDialog dialog_;
};

}  // namespace

void DataPage::createPrintActions() {
    printPreviewAction_ =
        hintedAction(this, "act_print_preview", QStringLiteral("Preview"), QStringLiteral("Make a preview"));
    connect(printPreviewAction_, &QAction::triggered, this, &DataPage::printPreview);
    printAction_ = hintedAction(this, "act_Print", QStringLiteral("Print"), QStringLiteral("Print the table"));
    connect(printAction_, &QAction::triggered, this, &DataPage::print);
}

std::optional<PagedReport> DataPage::layOutReport(QPrinter& printer) {
    const QString title = reportTitle_;
    if (model_->table() == nullptr) {
        return PagedReport{1, [title](QPainter& painter, const ReportPaper& paper, int page) {
                               const ListCellTable nothing({1}, 0);
                               paintReportPage(painter, paper, nothing, title, page + 1);
                           }};
    }
    // The report prints the rows the grid shows, in its order, whatever is selected.
    auto shownView = std::make_shared<GridView>(gridViewOf(*grid_, *memoryTable_, gridLook()));
    shownView->selectedRecords.clear();
    std::shared_ptr<const std::vector<std::size_t>> shown;  // none: every record in order
    if (model_->layout() != nullptr) shown = std::make_shared<const std::vector<std::size_t>>(model_->shownRecords());
    std::shared_ptr<const GridView> view = shownView;
    std::optional<std::vector<std::int64_t>> firstRows;
    {
        GridView counted = *view;
        if (shown) counted.selectedRecords = *shown;
        const GridCellTable cells(counted, !shown);
        ProgressBox progress(window(), QLatin1String(messages::layingOutReport));
        firstRows = paginateReport(ReportPaper::of(printer), cells, title, progress.feed());
    }
    if (!firstRows) return std::nullopt;
    auto starts = std::make_shared<const std::vector<std::int64_t>>(std::move(*firstRows));
    const auto records = static_cast<std::int64_t>(shown ? shown->size() : memoryTable_->recordCount());
    return PagedReport{static_cast<int>(starts->size()),
                       [view, shown, starts, records, title](QPainter& painter, const ReportPaper& paper, int page) {
                           GridView pageView = *view;
                           const auto at = static_cast<std::size_t>(page);
                           const std::int64_t end = at + 1 < starts->size() ? (*starts)[at + 1] : records;
                           for (std::int64_t ordinal = (*starts)[at]; ordinal < end; ++ordinal) {
                               const auto row = static_cast<std::size_t>(ordinal);
                               pageView.selectedRecords.push_back(shown ? (*shown)[row] : row);
                           }
                           const GridCellTable cells(pageView, false);
                           paintReportPage(painter, paper, cells, title, page + 1);
                       }};
}

bool DataPage::confirmLongJob(int pages) {
    if (pages <= kPagesWithoutAsking) return true;
    return QMessageBox::question(window(), QApplication::applicationName(), messages::longReportText(pages),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void DataPage::printLaidOut(QPrinter& printer) {
    const std::optional<PagedReport> report = layOutReport(printer);
    if (!report || !confirmLongJob(report->pageCount)) return;
    ProgressBox progress(window(), QLatin1String(messages::printingReport));
    printPages(printer, *report, progress.feed());
}

void DataPage::printPreview() {
    reportTitle_ = window()->windowTitle() + QLatin1Char('\n') + currentTablePath_;
    QPrinter printer(QPrinter::HighResolution);
    setUpReportPrinter(printer);
    const std::optional<PagedReport> report = layOutReport(printer);
    if (!report) return;
    if (windowDialogs().preview(window(), printer, *report) && windowDialogs().print(window(), printer)) {
        printLaidOut(printer);
    }
}

void DataPage::print() {
    reportTitle_ = window()->windowTitle();
    QPrinter printer(QPrinter::HighResolution);
    setUpReportPrinter(printer);
    if (!windowDialogs().print(window(), printer)) return;
    printLaidOut(printer);
}

}  // namespace korvane::viewer
