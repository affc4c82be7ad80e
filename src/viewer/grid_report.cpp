#include "viewer/grid_report.h"

#include <algorithm>
#include <vector>

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include "export/cell_table.h"
#include "viewer/cell_display_text.h"

namespace korvane::viewer {

namespace {

constexpr double kMarginInches = 0.5;
constexpr double kHeaderFooterInches = 0.2;
constexpr double kScreenDpi = 96.0;
constexpr int kMinRowPixels = 16;
constexpr double kTitlePoints = 8;
// Line spacing of the title's font, in heights of its size.
constexpr double kTitleLineSpacing = 1.25;
// Rows between two progress reports.
constexpr std::int64_t kProgressStep = 512;
// A cell's text wraps onto at most this many lines, as in the grid.
constexpr int kMaxTextLines = 8;
// Room between a cell's edges and its text, in screen pixels.
constexpr double kCellPadding = 2;
constexpr double kMetresPerInch = 0.0254;

QColor toQColor(Color color) { return QColor(redOf(color), greenOf(color), blueOf(color)); }

// Thrown out of a row walk that progress stopped.
struct WalkStopped {};

struct PageGeometry {
    QRectF body;    // where rows go
    QRectF header;  // title
    QRectF footer;  // page number
    double scale;   // device units per screen pixel
};

// The header area grows with the title's lines (a preview's title names the table on its
// second line), so that no line runs under the rows.
PageGeometry geometryOf(const ReportPaper& paper, const CellTable& cells, const QString& title) {
    const double band = kHeaderFooterInches * paper.resolution;
    const auto titleLines = static_cast<double>(title.count(QLatin1Char('\n')) + 1);
    const double headerBand =
        std::max(band, titleLines * kTitlePoints / 72.0 * kTitleLineSpacing * paper.resolution);
    PageGeometry geometry;
    geometry.header = QRectF(0, 0, paper.page.width(), headerBand);
    geometry.footer = QRectF(0, paper.page.height() - band, paper.page.width(), band);
    geometry.body = QRectF(0, headerBand, paper.page.width(), paper.page.height() - headerBand - band);
    const double natural = paper.resolution / kScreenDpi;
    const int width = std::max(1, cells.totalWidth());
    geometry.scale = std::min(natural, geometry.body.width() / width);
    return geometry;
}

// The font a cell's style prints in. A table shrunk to the page's width prints its text
// smaller by as much, so that what a column holds on screen it holds on paper.
QFont reportFont(const CellStyle& style, const PageGeometry& geometry, double resolution) {
    QFont font(QString::fromStdString(style.font.name));
    const double shrink = std::min(1.0, geometry.scale / (resolution / kScreenDpi));
    font.setPointSizeF(std::max(style.font.size, 1) * shrink);
    font.setBold(style.font.bold);
    font.setItalic(style.font.italic);
    return font;
}

// How high the cells' texts are when they wrap in their columns on paper.
class TextRoom {
public:
    TextRoom(const ReportPaper& paper, const CellTable& cells, const PageGeometry& geometry)
        : device_(1, 1, QImage::Format_Mono), cells_(cells), geometry_(geometry), resolution_(paper.resolution) {
        const int dotsPerMetre = static_cast<int>(paper.resolution / kMetresPerInch + 0.5);
        device_.setDotsPerMeterX(dotsPerMetre);
        device_.setDotsPerMeterY(dotsPerMetre);
    }

    QFont font(const CellStyle& style) const { return reportFont(style, geometry_, resolution_); }

    // The height of the cell's text wrapped in width (device units), at most kMaxTextLines
    // unless whole; 0 for a cell that is no text.
    double height(const Cell& cell, double width, bool whole = false) const {
        if (cell.kind != CellKind::Text || cell.text.empty()) return 0;
        const QFontMetricsF& metrics = metricsOf(cell.style);
        const double most = whole ? 1e9 : metrics.lineSpacing() * kMaxTextLines;
        // A text that fits even in its widest characters needs no measuring: most do.
        const bool oneLine = cell.text.find('\n') == std::string_view::npos;
        if (oneLine && static_cast<double>(cell.text.size()) * metrics.maxWidth() <= width) return metrics.height();
        const QRectF bounds = metrics.boundingRect(QRectF(0, 0, std::max(width, 1.0), most), Qt::TextWordWrap,
                                                   displayText(cell));
        return std::min(bounds.height(), most);
    }

private:
    const QFontMetricsF& metricsOf(int style) const {
        auto found = metrics_.find(style);
        if (found == metrics_.end()) {
            found = metrics_.insert(
                style, QFontMetricsF(font(cells_.styles().at(static_cast<std::size_t>(style))), &device_));
        }
        return found.value();
    }

    QImage device_;
    const CellTable& cells_;
    const PageGeometry& geometry_;
    double resolution_;
    mutable QHash<int, QFontMetricsF> metrics_;
};

// Each column's left edge on paper, and the right edge of the last.
std::vector<double> columnEdges(const CellTable& cells, const PageGeometry& geometry) {
    std::vector<double> left;
    double x = 0;
    for (int c = 0; c < cells.columnCount(); ++c) {
        left.push_back(x);
        x += cells.columnWidth(c) * geometry.scale;
    }
    left.push_back(x);
    return left;
}

// The width a cell spans on paper.
double cellWidth(const Cell& cell, const std::vector<double>& left) {
    const auto last = left.size() - 1;
    const auto column = std::min(static_cast<std::size_t>(std::max(cell.column, 0)), last);
    const auto end = std::min(column + static_cast<std::size_t>(std::max(cell.colSpan, 1)), last);
    return left[end] - left[column];
}

// A row is as high as the grid made it, or as its texts need when they wrap on paper.
double rowHeightOf(const CellRow& row, const PageGeometry& geometry, const TextRoom& room,
                   const std::vector<double>& left) {
    double height = std::max(row.height, kMinRowPixels) * geometry.scale;
    const double pad = kCellPadding * geometry.scale;
    for (const Cell& cell : row.cells) {
        const double text = room.height(cell, cellWidth(cell, left) - 2 * pad);
        if (text > 0) height = std::max(height, text + 2 * pad);
    }
    return height;
}

// Reports every kProgressStep rows; throws WalkStopped when told to stop.
void reportProgress(const ReportProgress& progress, std::int64_t done, std::int64_t total) {
    if (progress && done % kProgressStep == 0 && !progress(done, total)) throw WalkStopped{};
}

// Draws the rows, title and page number of one page.
class RowPainter {
public:
    RowPainter(QPainter& painter, const ReportPaper& paper, const CellTable& cells, const PageGeometry& geometry)
        : painter_(painter),
          cells_(cells),
          geometry_(geometry),
          room_(paper, cells, geometry),
          left_(columnEdges(cells, geometry)) {}

    void startPage(const QString& title, int pageNumber) {
        QFont small = painter_.font();
        small.setPointSizeF(kTitlePoints);
        painter_.setFont(small);
        painter_.setPen(Qt::black);
        painter_.drawText(geometry_.header, Qt::AlignLeft | Qt::AlignTop, title);
        painter_.drawText(geometry_.footer, Qt::AlignRight | Qt::AlignBottom, QStringLiteral("Page %1").arg(pageNumber));
        y_ = geometry_.body.top();
    }

    double y() const { return y_; }

    void paintRow(const CellRow& row) {
        const double height = rowHeightOf(row, geometry_, room_, left_);
        for (std::size_t i = 0; i < row.cells.size(); ++i) {
            const Cell& cell = row.cells[i];
            const auto column = static_cast<std::size_t>(std::clamp(cell.column, 0, cells_.columnCount() - 1));
            const QRectF box(left_[column], y_, cellWidth(cell, left_), height);
            const CellStyle& style = cells_.styles().at(static_cast<std::size_t>(cell.style));
            if (style.brushStyle == BrushStyle::Solid) painter_.fillRect(box, toQColor(style.brushBkColor));
            if (cells_.showGridLines()) {
                painter_.setPen(QColor(192, 192, 192));
                painter_.drawRect(box);
            }
            painter_.setFont(room_.font(style));
            painter_.setPen(toQColor(style.font.color));
            const Qt::Alignment horizontal = cell.alignment == Alignment::Right    ? Qt::AlignRight
                                             : cell.alignment == Alignment::Center ? Qt::AlignHCenter
                                                                                    : Qt::AlignLeft;
            const double pad = kCellPadding * geometry_.scale;
            const QRectF text = box.adjusted(pad, pad, -pad, -pad);
            // Text the row cannot hold whole shows from its start.
            const Qt::Alignment vertical =
                room_.height(cell, text.width(), true) > text.height() + 1 ? Qt::AlignTop : Qt::AlignVCenter;
            painter_.save();
            painter_.setClipRect(box);
            painter_.drawText(text, horizontal | vertical | Qt::TextWordWrap, displayText(cell));
            painter_.restore();
        }
        y_ += height;
    }

private:
    QPainter& painter_;
    const CellTable& cells_;
    const PageGeometry& geometry_;
    TextRoom room_;
    std::vector<double> left_;
    double y_ = 0;
};

}  // namespace

ReportPaper ReportPaper::of(QPrinter& printer) {
    return {printer.pageLayout().paintRectPixels(printer.resolution()), static_cast<double>(printer.resolution())};
}

ReportPaper ReportPaper::at(double otherResolution) const {
    const double factor = otherResolution / resolution;
    return {QRectF(page.topLeft() * factor, page.size() * factor), otherResolution};
}

void setUpReportPrinter(QPrinter& printer) {
    printer.setDocName(QStringLiteral("Pdx Report"));
    const QPageLayout layout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                             QMarginsF(kMarginInches, kMarginInches, kMarginInches, kMarginInches), QPageLayout::Inch);
    printer.setPageLayout(layout);
}

// The same breaks as the printing walk: a row that does not fit goes to the next page unless
// the page holds nothing yet, and every page after the first repeats the header rows.
std::optional<std::vector<std::int64_t>> paginateReport(const ReportPaper& paper, const CellTable& cells,
                                                        const QString& title, const ReportProgress& progress) {
    const PageGeometry geometry = geometryOf(paper, cells, title);
    const TextRoom room(paper, cells, geometry);
    const std::vector<double> left = columnEdges(cells, geometry);
    std::vector<std::int64_t> firstRows{0};
    const int headerRows = cells.headerRowCount();
    double headerHeight = 0;
    double y = geometry.body.top();
    try {
        cells.forEachRow([&](std::int64_t index, const CellRow& row) {
            reportProgress(progress, index, cells.rowCount());
            const double height = rowHeightOf(row, geometry, room, left);
            if (index < headerRows) {
                headerHeight += height;
                y += height;
                return;
            }
            if (y + height > geometry.body.bottom() && y > geometry.body.top()) {
                firstRows.push_back(index - headerRows);
                y = geometry.body.top() + headerHeight;
            }
            y += height;
        });
    } catch (const WalkStopped&) {
        return std::nullopt;
    }
    return firstRows;
}

void paintReportPage(QPainter& painter, const ReportPaper& paper, const CellTable& pageCells, const QString& title,
                     int pageNumber) {
    const PageGeometry geometry = geometryOf(paper, pageCells, title);
    RowPainter rows(painter, paper, pageCells, geometry);
    rows.startPage(title, pageNumber);
    pageCells.forEachRow([&](std::int64_t, const CellRow& row) { rows.paintRow(row); });
}

}  // namespace korvane::viewer
