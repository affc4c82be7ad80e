// Printing the grid and previewing the printout.
#include <QAction>
#include <QPrinter>
#include <QTableView>

#include "export/grid_cell_table.h"
#include "export/list_cell_table.h"
#include "loading/memory_table.h"
#include "viewer/action_builders.h"
#include "viewer/data_page.h"
#include "viewer/grid_report.h"
#include "viewer/memory_table_model.h"
#include "viewer/table_view_export.h"
#include "viewer/window_dialogs.h"

namespace korvane::viewer {

void DataPage::createPrintActions() {
    printPreviewAction_ =
        hintedAction(this, "act_print_preview", QStringLiteral("Preview"), QStringLiteral("Make a preview"));
    connect(printPreviewAction_, &QAction::triggered, this, &DataPage::printPreview);
    printAction_ = hintedAction(this, "act_Print", QStringLiteral("Print"), QStringLiteral("Print the table"));
    connect(printAction_, &QAction::triggered, this, &DataPage::print);
}

void DataPage::printGrid(QPrinter& printer) {
    if (model_->table() == nullptr) {
        const ListCellTable nothing({1}, 0);
        printReport(printer, nothing, reportTitle_);
        return;
    }
    GridView view = gridViewOf(*grid_, *memoryTable_, gridLook());
    const GridCellTable cells(view, true);
    printReport(printer, cells, reportTitle_);
}

void DataPage::printPreview() {
    reportTitle_ = window()->windowTitle() + QLatin1Char('\n') + currentTablePath_;
    QPrinter printer(QPrinter::HighResolution);
    setUpReportPrinter(printer);
    windowDialogs().preview(window(), printer, [this](QPrinter& target) { printGrid(target); });
}

void DataPage::print() {
    reportTitle_ = window()->windowTitle();
    QPrinter printer(QPrinter::HighResolution);
    setUpReportPrinter(printer);
    if (!windowDialogs().print(window(), printer)) return;
    printGrid(printer);
}

}  // namespace korvane::viewer
