#include "viewer/window_status.h"

#include <algorithm>

#include <QLabel>
#include <QStatusBar>

#include "viewer/path_label.h"
#include "viewer/viewer_messages.h"

namespace korvane::viewer {

namespace {

constexpr int kTableCountWidth = 100;

QLabel* loweredItem(QLabel* item, const char* objectName) {
    item->setObjectName(QLatin1String(objectName));
    item->setFrameShape(QFrame::Panel);
    item->setFrameShadow(QFrame::Sunken);
    item->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return item;
}

// An item that shows only while it has something to say, as wide as its text has been: it
// neither gives way to the path nor jumps as the row number grows and shrinks.
void showText(QLabel& item, const QString& text, bool allowed) {
    item.setText(text);
    item.setMinimumWidth(text.isEmpty() ? 0 : std::max(item.minimumWidth(), item.sizeHint().width()));
    item.setVisible(allowed && !text.isEmpty());
}

}  // namespace

WindowStatus::WindowStatus(QStatusBar& bar) : QObject(&bar) {
    tableCount_ = loweredItem(new QLabel(&bar), "lbl_tableCount");
    tableCount_->setFixedWidth(kTableCountWidth);
    bar.addWidget(tableCount_);

    rows_ = loweredItem(new QLabel(&bar), "lbl_rows");
    rows_->hide();
    bar.addWidget(rows_);

    // A long path keeps its file name in sight.
    tablePath_ = loweredItem(new PathLabel(&bar), "lbl_tableName");
    tablePath_->setMinimumWidth(1);
    tablePath_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bar.addWidget(tablePath_, 1);

    tableKind_ = loweredItem(new QLabel(&bar), "lbl_tableKind");
    tableKind_->hide();
    bar.addWidget(tableKind_);
    codePage_ = loweredItem(new QLabel(&bar), "lbl_codePage");
    codePage_->hide();
    bar.addWidget(codePage_);
}

void WindowStatus::setTableCount(qsizetype count) { tableCount_->setText(messages::tableCountText(count)); }

void WindowStatus::showTable(const QString& path, const QString& kind, const QString& codePage) {
    tablePath_->setText(path);
    showText(*tableKind_, kind, true);
    showText(*codePage_, codePage, true);
    showRowsItem();
}

void WindowStatus::showTablePath(const QString& path) {
    tablePath_->setText(path);
    showRowsItem();
}

void WindowStatus::showCodePage(const QString& codePage) { showText(*codePage_, codePage, true); }

void WindowStatus::clearTable() { showTable(QString(), QString(), QString()); }

void WindowStatus::showRows(const QString& text, const QString& gridTablePath) {
    rows_->setText(text);
    gridTablePath_ = gridTablePath;
    showRowsItem();
}

// Rows of the grid's table beside another table's path would tell of the wrong table.
void WindowStatus::showRowsItem() {
    const QString text = !gridTablePath_.isEmpty() && gridTablePath_ == tablePath_->text() ? rows_->text() : QString();
    rows_->setMinimumWidth(text.isEmpty() ? 0 : std::max(rows_->minimumWidth(), rows_->sizeHint().width()));
    rows_->setVisible(!loading_ && !text.isEmpty());
}

void WindowStatus::setLoading(bool loading) {
    loading_ = loading;
    tableCount_->setVisible(!loading);
    tablePath_->setVisible(!loading);
    showRowsItem();
}

QString WindowStatus::tablePath() const { return tablePath_->text(); }

}  // namespace korvane::viewer
