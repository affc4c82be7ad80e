#include <QImage>
#include <QPainter>

#include "export/list_cell_table.h"
#include "viewer/grid_report.h"
#include "viewer_fixture.h"

namespace korvane::test {
namespace {

constexpr int kColumnWidth = 150;

// A table of one column kColumnWidth wide, one row per text, each as high as one line.
ListCellTable oneColumn(const std::vector<std::string>& texts) {
    ListCellTable cells({kColumnWidth}, 0);
    CellStyle style;
    style.font.name = "Sans";
    style.font.size = 8;
    const int styleNumber = cells.addStyle(style);
    for (const std::string& text : texts) {
        cells.addRow(16);
        Cell cell;
        cell.kind = CellKind::Text;
        cell.text = text;
        cell.style = styleNumber;
        cells.addCell(cell);
    }
    return cells;
}

// Letter paper less its margins, at the screen's resolution.
ReportPaper screenPaper() { return {QRectF(0, 0, 720, 960), 96}; }

// The rows of pixels in [left, right) with ink on them.
std::vector<int> inkedLines(const QImage& page, int left, int right, int top, int bottom) {
    std::vector<int> lines;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (qGray(page.pixel(x, y)) < 128) {
                lines.push_back(y);
                break;
            }
        }
    }
    return lines;
}

// A long text wraps in its column onto the lines it needs, and the row grows to hold them,
// rather than running to the column's edge on one line.
TEST(GridReport, LongTextWrapsInItsColumnAndTheRowGrows) {
    const std::string memo =
        "Also known as the big spotted triggerfish. Inhabits outer reef areas and feeds upon crustaceans and "
        "mollusks by crushing them with powerful teeth.";
    const ListCellTable cells = oneColumn({memo});
    const ReportPaper paper = screenPaper();
    QImage page(paper.page.size().toSize(), QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        paintReportPage(painter, paper, cells, QString(), 1);
    }
    const int bodyTop = 20;  // below the header area
    const std::vector<int> inside = inkedLines(page, 3, kColumnWidth - 3, bodyTop, 400);
    ASSERT_FALSE(inside.empty());
    EXPECT_GT(inside.back() - inside.front(), 3 * 13) << "more than three lines of text";
    EXPECT_TRUE(inkedLines(page, kColumnWidth + 2, 700, bodyTop, 400).empty()) << "nothing past the column";

    // Taller rows take more pages than rows of one line.
    const std::vector<std::string> many(200, memo);
    const std::vector<std::string> short_(200, "short");
    const auto tall = paginateReport(paper, oneColumn(many), QString(), {});
    const auto low = paginateReport(paper, oneColumn(short_), QString(), {});
    ASSERT_TRUE(tall && low);
    EXPECT_GT(tall->size(), 3 * low->size());
}

}  // namespace
}  // namespace korvane::test
