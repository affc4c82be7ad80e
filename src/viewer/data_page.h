#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QWidget>

#include "common/host_codepage.h"
#include "export/grid_export.h"
#include "export/grid_view.h"
#include "loading/read_options.h"
#include "loading/table_kind.h"
#include "viewer/report_preview.h"

class QAction;
class QDialog;
class QModelIndex;
class QMenu;
class QPrinter;
class QStatusBar;
class QTableView;
class QToolButton;

namespace korvane {
class MemoryTable;
}

namespace korvane::viewer {

class ExportButton;
class FirstRows;
class GridCopy;
class GridFinder;
class GridSorting;
class GridStyleMenus;
class GridViewOptions;
class LoadRunner;
class LoadTimingLog;
class MemoryTableModel;
class RowPreview;
class RowStatus;

// What the data page loads: the table the window has selected and how its text converts.
struct TableRequest {
    QString path;                   // empty when no table is selected
    std::optional<TableKind> kind;  // none for a table the grid does not load
    TextConversion conversion;
};

// The data page: the selected table loaded in the background into a grid, with the grid's
// view options, colour styles, exports and printouts. The window tells it which table is
// selected; it reports its loads back through signals.
class DataPage : public QWidget {
    Q_OBJECT
public:
    explicit DataPage(QWidget* parent = nullptr);
    ~DataPage() override;

    // ---- set up by the window
    // Asked whenever the page loads, since the selection can change while the page shows.
    void setTableSource(std::function<TableRequest()> selectedTable);
    // The load's progress bar and stop button belong in the window's status bar.
    void addLoadProgressTo(QStatusBar& statusBar);
    // The table the exports propose their file names after and the preview prints under.
    void setCurrentTablePath(const QString& tablePath) { currentTablePath_ = tablePath; }
    // While disabled, the page ignores requests to load (the codec lists are being rebuilt).
    void setOpeningEnabled(bool enabled);

    // ---- loading
    // Loads the selected table into the grid; a running load is given up and waited for first.
    void openTable();
    // Loads the selected table unless the grid shows it already or is loading it.
    void showSelectedTable();
    // Loads the selected table again after a codec change, asking first for a large table.
    void refreshTable();
    // Asks the running load to stop; the grid then shows the records loaded so far.
    void requestStop();
    // Gives a running load up and waits for it.
    void stopLoading();
    // The grid shows nothing until the next load has ended.
    void detachTable();

    bool loading() const;
    QString loadedTablePath() const { return loadedTablePath_; }
    // The grid's current row and record count, for the status bar.
    RowStatus& rowStatus() const { return *rowStatus_; }
    const MemoryTable& memoryTable() const { return *memoryTable_; }

    // ---- settings: the grid style
    void restoreStyle();
    void saveStyle() const;

    // The title of the report printed or previewed last.
    QString reportTitle() const { return reportTitle_; }

    // Opens the cell's picture, blob or memo in a window of its own (double-click or Enter).
    void openCell(const QModelIndex& index);
    // The window openCell() shows while it is open, nullptr otherwise.
    QDialog* openedCell() const { return openedCell_; }

    // Copying cells, finding and going to a record, for the window's menu.
    QList<QAction*> editActions() const;

signals:
    // A load has started; the progress bar shows it in the status bar.
    void loadStarted();
    // The load has ended, completely or stopped, and the grid shows its records.
    void loadFinished(const QString& tablePath);
    // How long the load took from opening the table to the grid showing its records.
    void loadTimed(const QString& tablePath, qint64 milliseconds);
    // The page is opening another table: exports and printouts now go by its name.
    void currentTableChanged(const QString& tablePath);
    // The reader has opened the table; its records follow.
    void tableNameChanged(const QString& tablePath);
    // A grid export has ended: what it wrote, or that it failed.
    void exported(const QString& report);
    // Something the grid did (a copy, a search, a sort) tells the user how it went.
    void reported(const QString& text);

private:
    // Construction
    QTableView* createGrid();
    QWidget* createToolbars();
    void placePanels();
    void createPrintActions();
    void createGridTools();

    // Loading
    void startLoad(const TableRequest& request);
    // While a load fills the memory table there is nothing to export or print.
    void enableGridActions();
    void loadEnded();
    void showLoadedTable();
    void showFirstRows(const std::string& path, const ReadOptions& options);
    void fitColumnWidths();

    // Cells
    void updatePictureHeight();
    QString cellCaption(const QModelIndex& index) const;

    // The font and colours the exports and printouts take from the grid.
    GridLook gridLook() const;

    // Exports
    void createExportActions();
    void createGridMenu();
    void createExportMenu();
    void exportGrid(const ExportFormatInfo& format);
    void copyGridToClipboard();
    // What an export writes: the selected rows, or else every row the grid shows (those a
    // filter kept, in the grid's order), or else, with saveAll, the whole table.
    struct ExportRows {
        GridView view;
        bool selected = false;
        bool saveAll = false;
        // "3 selected rows" or "all 40 rows".
        QString scope() const;
    };
    ExportRows exportRows() const;

    // Printing
    // The grid's report laid out in pages for printer's paper; nothing when the user stopped it.
    std::optional<PagedReport> layOutReport(QPrinter& printer);
    // A job of many pages is counted to the user, who may decline it.
    bool confirmLongJob(int pages);
    void printLaidOut(QPrinter& printer);
    void printPreview();
    void print();

    std::function<TableRequest()> tableSource_;
    MemoryTableModel* model_ = nullptr;
    QTableView* grid_ = nullptr;
    std::unique_ptr<MemoryTable> memoryTable_;
    LoadRunner* loadRunner_ = nullptr;
    QAction* openTableAction_ = nullptr;  // its enabled state lets the page load
    QString loadedTablePath_;
    QString loadingTablePath_;  // the table the running load reads
    QString currentTablePath_;

    RowPreview* rowPreview_ = nullptr;
    GridViewOptions* viewOptions_ = nullptr;
    GridStyleMenus* styleMenus_ = nullptr;
    GridSorting* sorting_ = nullptr;
    GridCopy* copy_ = nullptr;
    GridFinder* finder_ = nullptr;
    RowStatus* rowStatus_ = nullptr;
    QElapsedTimer loadClock_;
    LoadTimingLog* timingLog_ = nullptr;  // only for the benchmark
    // What the grid shows while the table loads.
    std::unique_ptr<FirstRows> firstRows_;

    QList<QAction*> sendToFormatActions_;  // one an export format
    QAction* sendToClipboardAction_ = nullptr;
    QMenu* gridMenu_ = nullptr;
    QMenu* gridSendToMenu_ = nullptr;
    ExportButton* exportButton_ = nullptr;

    QAction* printPreviewAction_ = nullptr;
    QAction* printAction_ = nullptr;
    QString reportTitle_;
    // The code page the display formats are written in: the load's destination's, or the host's.
    int exportTextPage_ = kUtf8CodePage;
    QDialog* openedCell_ = nullptr;
};

}  // namespace korvane::viewer
