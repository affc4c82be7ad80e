#pragma once

#include <QString>

class QPrinter;

namespace korvane {
class CellTable;
}

namespace korvane::viewer {

// The grid's printed report: Letter paper, margins of half an inch, header and footer areas
// of 0.2 inch, document name "Pdx Report".
void setUpReportPrinter(QPrinter& printer);

// Prints the cells page by page: the title in the header area, the header rows repeated on
// every page, the columns scaled down when wider than the page, page numbers in the footer
// area. Returns the number of pages printed.
int printReport(QPrinter& printer, const CellTable& cells, const QString& title);

}  // namespace korvane::viewer
