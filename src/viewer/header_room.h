#pragma once

#include <vector>

#include <QObject>

class QTableView;

namespace korvane::viewer {

// A column whose header gains a mark (the filter's drop-down arrow, a filter's funnel) grows
// until its caption still shows beside the mark: a narrow column's caption is not covered.
class HeaderRoom : public QObject {
    Q_OBJECT
public:
    explicit HeaderRoom(QTableView& grid);

private:
    void headersChanged(int first, int last);
    void forget();

    QTableView& grid_;
    std::vector<bool> marked_;  // by column: its header showed a mark
};

}  // namespace korvane::viewer
