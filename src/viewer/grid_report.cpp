#include "viewer/grid_report.h"

#include <algorithm>
#include <vector>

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

QColor toQColor(Color color) { return QColor(redOf(color), greenOf(color), blueOf(color)); }

struct PageGeometry {
    QRectF body;    // where rows go
    QRectF header;  // title
    QRectF footer;  // page number
    double scale;   // device units per screen pixel
};

PageGeometry geometryOf(QPrinter& printer, const CellTable& cells) {
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const double band = kHeaderFooterInches * printer.resolution();
    PageGeometry geometry;
    geometry.header = QRectF(0, 0, page.width(), band);
    geometry.footer = QRectF(0, page.height() - band, page.width(), band);
    geometry.body = QRectF(0, band, page.width(), page.height() - 2 * band);
    const double natural = printer.resolution() / kScreenDpi;
    const int width = std::max(1, cells.totalWidth());
    geometry.scale = std::min(natural, geometry.body.width() / width);
    return geometry;
}

class ReportPainter {
public:
    ReportPainter(QPrinter& printer, const CellTable& cells, const QString& title)
        : printer_(printer), cells_(cells), title_(title), geometry_(geometryOf(printer, cells)) {
        double x = 0;
        for (int c = 0; c < cells.columnCount(); ++c) {
            left_.push_back(x);
            x += cells.columnWidth(c) * geometry_.scale;
        }
        left_.push_back(x);
    }

    int print() {
        if (!painter_.begin(&printer_)) return 0;
        startPage();
        cells_.forEachRow([this](std::int64_t index, const CellRow& row) {
            const double height = rowHeight(row);
            if (index < cells_.headerRowCount()) headerRows_.push_back(savedRow(row));
            if (y_ + height > geometry_.body.bottom() && y_ > firstRowTop_) {
                printer_.newPage();
                startPage();
                for (const SavedRow& header : headerRows_) {
                    if (index >= cells_.headerRowCount()) paintRow(header.row, &header.texts);
                }
            }
            paintRow(row);
        });
        painter_.end();
        return pages_;
    }

private:
    double rowHeight(const CellRow& row) const { return std::max(row.height, 16) * geometry_.scale; }

    void startPage() {
        ++pages_;
        QFont small = painter_.font();
        small.setPointSizeF(8);
        painter_.setFont(small);
        painter_.setPen(Qt::black);
        painter_.drawText(geometry_.header, Qt::AlignLeft | Qt::AlignTop, title_);
        painter_.drawText(geometry_.footer, Qt::AlignRight | Qt::AlignBottom, QStringLiteral("Page %1").arg(pages_));
        y_ = geometry_.body.top();
        firstRowTop_ = y_;
    }

    // A row kept for the next pages: its cells' texts point into storage that the next row
    // reuses, so they are kept as made.
    struct SavedRow {
        CellRow row;
        std::vector<QString> texts;
    };
    static SavedRow savedRow(const CellRow& row) {
        SavedRow saved{row, {}};
        for (const Cell& cell : row.cells) saved.texts.push_back(displayText(cell));
        return saved;
    }

    void paintRow(const CellRow& row, const std::vector<QString>* texts = nullptr) {
        const double height = rowHeight(row);
        for (std::size_t i = 0; i < row.cells.size(); ++i) {
            const Cell& cell = row.cells[i];
            const auto column = static_cast<std::size_t>(std::clamp(cell.column, 0, cells_.columnCount() - 1));
            const auto end = std::min(column + static_cast<std::size_t>(std::max(cell.colSpan, 1)), left_.size() - 1);
            const QRectF box(left_[column], y_, left_[end] - left_[column], height);
            const CellStyle& style = cells_.styles().at(static_cast<std::size_t>(cell.style));
            if (style.brushStyle == BrushStyle::Solid) painter_.fillRect(box, toQColor(style.brushBkColor));
            if (cells_.showGridLines()) {
                painter_.setPen(QColor(192, 192, 192));
                painter_.drawRect(box);
            }
            QFont font(QString::fromStdString(style.font.name));
            font.setPointSize(std::max(style.font.size, 1));
            font.setBold(style.font.bold);
            font.setItalic(style.font.italic);
            painter_.setFont(font);
            painter_.setPen(toQColor(style.font.color));
            const Qt::Alignment horizontal = cell.alignment == Alignment::Right    ? Qt::AlignRight
                                             : cell.alignment == Alignment::Center ? Qt::AlignHCenter
                                                                                    : Qt::AlignLeft;
            const double pad = 2 * geometry_.scale;
            painter_.drawText(box.adjusted(pad, 0, -pad, 0), horizontal | Qt::AlignVCenter,
                              texts != nullptr ? texts->at(i) : displayText(cell));
        }
        y_ += height;
    }

    QPrinter& printer_;
    const CellTable& cells_;
    QString title_;
    PageGeometry geometry_;
    QPainter painter_;
    std::vector<double> left_;
    std::vector<SavedRow> headerRows_;
    double y_ = 0;
    double firstRowTop_ = 0;
    int pages_ = 0;
};

}  // namespace

void setUpReportPrinter(QPrinter& printer) {
    printer.setDocName(QStringLiteral("Pdx Report"));
    const QPageLayout layout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                             QMarginsF(kMarginInches, kMarginInches, kMarginInches, kMarginInches), QPageLayout::Inch);
    printer.setPageLayout(layout);
}

int printReport(QPrinter& printer, const CellTable& cells, const QString& title) {
    ReportPainter painter(printer, cells, title);
    return painter.print();
}

}  // namespace korvane::viewer
