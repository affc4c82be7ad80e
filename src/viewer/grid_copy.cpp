#include "viewer/grid_copy.h"

#include <algorithm>
#include <span>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QTableView>

#include "loading/memory_table.h"
#include "viewer/action_builders.h"
#include "viewer/background_job.h"
#include "viewer/column_texts.h"
#include "viewer/memory_table_model.h"
#include "viewer/row_layout.h"
#include "viewer/viewer_messages.h"

namespace korvane::viewer {

namespace {

// Records read at a time: progress is told and a cancel is noticed between them.
constexpr std::size_t kCopyChunk = 4096;
// A copy beyond this many cells would take the clipboard more memory than the table.
constexpr std::size_t kMostCopiedCells = 5'000'000;
// Spreadsheets take an HTML table of more cells than this slowly: beyond it, text alone.
constexpr std::size_t kMostHtmlCells = 200'000;

QString quotedForText(const QString& value) {
    if (!value.contains(QLatin1Char('\t')) && !value.contains(QLatin1Char('\n')) &&
        !value.contains(QLatin1Char('\r')) && !value.contains(QLatin1Char('"'))) {
        return value;
    }
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString htmlOf(const QString& value) {
    QString escaped = value.toHtmlEscaped();
    escaped.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    escaped.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return escaped;
}

// The rows of ranges, each once, in order, without group rows.
std::vector<int> selectedRows(const QItemSelection& ranges, const MemoryTableModel& model) {
    std::vector<std::pair<int, int>> spans;
    for (const QItemSelectionRange& range : ranges) spans.emplace_back(range.top(), range.bottom());
    std::sort(spans.begin(), spans.end());
    std::vector<int> rows;
    int next = 0;
    for (const auto& [top, bottom] : spans) {
        for (int row = std::max(top, next); row <= bottom && row < model.rowCount(); ++row) {
            if (!model.isGroupRow(row)) rows.push_back(row);
        }
        next = std::max(next, bottom + 1);
    }
    return rows;
}

}  // namespace

ClipboardCells clipboardCells(const MemoryTable& table, const CopiedCells& cells, bool withHeaders,
                              BuildProgress* progress) {
    ClipboardCells clip;
    const bool html = cells.cellCount() <= kMostHtmlCells;
    QStringList lines;
    if (html) clip.html = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body><table>\n");
    if (withHeaders) {
        QStringList quoted;
        for (const QString& caption : cells.captions) quoted.push_back(quotedForText(caption));
        lines.push_back(quoted.join(QLatin1Char('\t')));
        if (html) {
            clip.html += QStringLiteral("<tr>");
            for (const QString& caption : cells.captions) clip.html += QStringLiteral("<th>%1</th>").arg(htmlOf(caption));
            clip.html += QStringLiteral("</tr>\n");
        }
    }
    std::vector<QString> texts;
    for (std::size_t first = 0; first < cells.records.size(); first += kCopyChunk) {
        if (progress != nullptr && progress->cancelled) break;
        const std::size_t count = std::min(kCopyChunk, cells.records.size() - first);
        const std::span<const std::uint32_t> records(cells.records.data() + first, count);
        texts.assign(count * cells.columns.size(), QString());
        for (std::size_t c = 0; c < cells.columns.size(); ++c) {
            forEachColumnText(table, cells.columns[c], records, [&](std::size_t at, const QString& text) {
                if (cells.isSelected(first + at, c)) texts[at * cells.columns.size() + c] = text;
            });
        }
        for (std::size_t at = 0; at < count; ++at) {
            QStringList line;
            if (html) clip.html += QStringLiteral("<tr>");
            for (std::size_t c = 0; c < cells.columns.size(); ++c) {
                const QString& text = texts[at * cells.columns.size() + c];
                line.push_back(quotedForText(text));
                if (html) clip.html += QStringLiteral("<td>%1</td>").arg(htmlOf(text));
            }
            if (html) clip.html += QStringLiteral("</tr>\n");
            lines.push_back(line.join(QLatin1Char('\t')));
        }
        if (progress != nullptr) progress->done += static_cast<std::int64_t>(count);
    }
    if (html) clip.html += QStringLiteral("</table></body></html>\n");
    clip.text = lines.join(QStringLiteral("\r\n"));
    if (lines.size() > 1) clip.text += QStringLiteral("\r\n");
    return clip;
}

GridCopy::GridCopy(QTableView& grid, MemoryTableModel& model, QObject* parent)
    : QObject(parent), grid_(grid), model_(model) {
    copyAction_ = hintedAction(this, "actCopyCells", QStringLiteral("&Copy"),
                               QStringLiteral("Copy the selected cells to the clipboard"));
    copyAction_->setShortcut(QKeySequence::Copy);
    copyWithHeadersAction_ =
        hintedAction(this, "actCopyWithHeaders", QStringLiteral("Copy with &Headers"),
                     QStringLiteral("Copy the selected cells to the clipboard, their column captions first"));
    copyWithHeadersAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    for (QAction* action : {copyAction_, copyWithHeadersAction_}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        grid_.addAction(action);
    }
    connect(copyAction_, &QAction::triggered, this, [this] { copy(false); });
    connect(copyWithHeadersAction_, &QAction::triggered, this, [this] { copy(true); });
}

CopiedCells GridCopy::selectedCells() const {
    CopiedCells cells;
    if (model_.table() == nullptr || grid_.selectionModel() == nullptr) return cells;
    QItemSelection ranges = grid_.selectionModel()->selection();
    if (ranges.isEmpty()) {
        const QModelIndex current = grid_.currentIndex();
        if (!current.isValid()) return cells;
        ranges.select(current, current);
    }
    const QHeaderView& header = *grid_.horizontalHeader();
    for (int visual = 0; visual < header.count(); ++visual) {
        const int column = header.logicalIndex(visual);
        if (column <= 0 || grid_.isColumnHidden(column)) continue;
        const bool touched = std::any_of(ranges.begin(), ranges.end(), [column](const QItemSelectionRange& range) {
            return range.left() <= column && column <= range.right();
        });
        if (!touched) continue;
        cells.columns.push_back(column);
        cells.captions.push_back(model_.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
    }
    const std::vector<int> rows = selectedRows(ranges, model_);
    cells.records.reserve(rows.size());
    for (const int row : rows) cells.records.push_back(static_cast<std::uint32_t>(model_.recordOf(row)));
    // A copy too large to be made needs no map of its cells.
    if (ranges.size() > 1 && cells.cellCount() <= kMostCopiedCells) {
        cells.selected.resize(cells.cellCount());
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (std::size_t c = 0; c < cells.columns.size(); ++c) {
                const int row = rows[r];
                const int column = cells.columns[c];
                cells.selected[r * cells.columns.size() + c] =
                    std::any_of(ranges.begin(), ranges.end(), [row, column](const QItemSelectionRange& range) {
                        return range.top() <= row && row <= range.bottom() && range.left() <= column &&
                               column <= range.right();
                    });
            }
        }
    }
    return cells;
}

void GridCopy::copy(bool withHeaders) {
    const CopiedCells cells = selectedCells();
    if (cells.cellCount() == 0) return;
    if (cells.cellCount() > kMostCopiedCells) {
        emit copied(messages::tooManyCellsText(cells.cellCount(), kMostCopiedCells));
        return;
    }
    // The table the grid shows: while a table loads, its first records.
    if (model_.table() == nullptr) return;
    const MemoryTable& shown = *model_.table();
    ClipboardCells clip;
    BuildProgress progress;
    progress.total = static_cast<std::int64_t>(cells.records.size());
    if (!runInBackground(grid_.window(), QStringLiteral("Copying the cells..."), progress,
                         [&] { clip = clipboardCells(shown, cells, withHeaders, &progress); })) {
        return;
    }
    auto* mime = new QMimeData;
    mime->setText(clip.text);
    if (!clip.html.isEmpty()) mime->setHtml(clip.html);
    QGuiApplication::clipboard()->setMimeData(mime);
    emit copied(messages::copiedCellsText(cells.records.size(), cells.columns.size()));
}

}  // namespace korvane::viewer
