#pragma once

#include <QLayout>
#include <QList>

namespace korvane::viewer {

// Lays its items out left to right and starts a new row where the next one would not fit,
// so that a bar of buttons shows every button at any width.
class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 2);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    QSize minimumSize() const override;
    QSize sizeHint() const override { return minimumSize(); }
    // The width that shows every item on one row.
    int singleRowWidth() const;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items in rect (when place is set); returns the height they take.
    int arrange(const QRect& rect, bool place) const;

    QList<QLayoutItem*> items_;
    int spacing_;
};

}  // namespace korvane::viewer
