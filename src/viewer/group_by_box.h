#pragma once

#include <utility>
#include <vector>

#include <QFrame>
#include <QPoint>
#include <QString>

class QHBoxLayout;
class QHeaderView;
class QLabel;
class QMimeData;

namespace korvane::viewer {

// The group-by box above the grid: a column header dragged into it groups the rows by that
// column, and each group column shows in it as a chip, outermost first. A chip dragged out
// of the box, or closed with its button, ungroups its column; dropped elsewhere in the box it
// changes the order of the groups.
class GroupByBox : public QFrame {
    Q_OBJECT
public:
    // What a column header or a chip carries while it is dragged: the column's number.
    static const char* columnMimeType();
    static QMimeData* columnMime(int column);

    explicit GroupByBox(QWidget* parent = nullptr);

    // The chips: the group columns with their captions, outermost first.
    void showColumns(const std::vector<std::pair<int, QString>>& columns);
    // The captions of the chips shown, in order.
    QStringList chipCaptions() const;

    // Makes the headers of header draggable into the box while it shows.
    void acceptHeadersOf(QHeaderView& header);

signals:
    // column was dropped at position (0: outermost).
    void groupRequested(int column, int position);
    void ungroupRequested(int column);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The position among the chips that a drop at x inserts at.
    int positionAt(int x) const;
    QWidget* makeChip(int column, const QString& caption);
    void dragChip(QWidget& chip, int column);

    QHBoxLayout* layout_ = nullptr;
    QLabel* hint_ = nullptr;
    std::vector<QWidget*> chips_;
    QHeaderView* header_ = nullptr;
    // Kept apart from header_: while the grid is torn down its viewport's last events still
    // come here, when the header can no longer be asked for it.
    const QObject* headerViewport_ = nullptr;
    QPoint pressedAt_;
    int pressedSection_ = -1;
};

}  // namespace korvane::viewer
