#pragma once

#include <memory>

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include "encoding/codec_kind.h"
#include "export/grid_export.h"
#include "loading/table_code_page.h"
#include "loading/table_kind.h"
#include "viewer/conversion_settings.h"
#include "viewer/look_and_feel.h"

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QMenu;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QWidget;

namespace korvane {
struct CodecAlias;
}

namespace korvane::viewer {

class CodecMenu;
class DataPage;
class EncodingDialog;
class PropertyGrid;
class TableInspector;
class WindowStatus;
struct TableRequest;

// The only window of window mode: the directory box, the table list, the information panel
// of the selected table, the data page, and the menus.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // arguments: the command-line arguments after the program path; a first argument that
    // names an existing file opens that file's directory and selects it.
    explicit MainWindow(const QStringList& arguments = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    // ---- directory and table list
    // Lists the directory named by the directory box (not while a listing is under way).
    void listDirectory();
    // The common step behind the command line, the file dialog and dropping: lists directory
    // (with trailing delimiter) for ".db" and ".dbf", shows a ".mdb" path without listing.
    void openFileLocation(const QString& directory, const QString& extension, const QString& fileName);
    // Selects the table-list entry with that file name and scrolls it into view.
    void selectTable(const QString& fileName);
    // Fills the information panel from the selected table.
    void inspectSelectedTable();

    QString currentTablePath() const { return currentTablePath_; }
    bool openedWithFile() const { return openedWithFile_; }
    DataPage& dataPage() const { return *dataPage_; }

    // ---- codecs and conversion settings
    CodecKind sourceCodecKind() const { return sourceKind_; }
    // The source codec the selected table loads with: one chosen for it by the user, else its
    // detected code page (when its header names none), else the source codec.
    CodecKind tableSourceKind() const;
    // What is known of the selected table's code page.
    const TableCodePage& tableCodePage() const { return tableCodePage_; }
    CodecKind destinationCodecKind() const { return destinationKind_; }
    const ConversionSettings& conversionSettings() const { return conversion_; }
    // Chooses the codec with that caption ("Western (Windows-1252)") for one side, as a click
    // on its menu entry does; false when no entry has the caption.
    bool chooseSourceCodec(const QString& caption);
    bool chooseDestinationCodec(const QString& caption);
    // The dialog's result applied to one side: rebuilds its active list from captions (top to
    // bottom) and takes the settings, then reloads.
    void applyEncodingDialog(bool sourceSide, const QStringList& captions, const ConversionSettings& settings);
    QStringList activeCodecCaptions(bool sourceSide) const;
    QString markedCodecCaption(bool sourceSide) const;
    // Reloads the open table in the codecs now chosen, asking first for a large table.
    void refreshTable();

    const LookAndFeel& lookAndFeel() const { return lookAndFeel_; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Construction
    void buildWindow(const QStringList& arguments);
    void createActions();
    void createMenus();
    void addEditMenu();
    void createDirectoryBar();
    void createStatusBar();
    void createDataPage();
    QWidget* createGeneralPage();
    QWidget* createTableListPanel();
    QWidget* createDetailPages();
    void connectDataPage();

    // Pages, size, help
    void showGeneralPage();
    void showDataPage();
    void pageChanged();
    void fitDetailPages(int windowWidth);
    void showAbout();
    void showHelpTopics();
    void showWebPage();

    // Directory box and listing
    void setDirectoryText(const QString& directory);
    QString directoryWithDelimiter() const;
    void putDirectoryOnTopOfHistory(const QString& directory);
    void saveDirectoryHistory();
    void loadDirectoryHistory();
    void browseForDirectory();
    void openFile();
    void openAccessDatabase();

    // Table selection
    QString selectedTablePath() const;
    TableRequest selectedTableRequest() const;
    void showFieldIndexTabs(bool visible);
    void findSelectedCodePage(TableKind kind);
    // The code page the selected table's text is read in, as the status bar shows it.
    QString selectedCodePageText() const;
    void rejectSelectedTable();
    // With no table selected, the information panel shows no table's values.
    void clearInspection();
    void removeTableEntry(const QString& fileName);

    // Codec menus and dialog
    void createCodecMenus();
    void createSourceCodecTree();
    void createActiveCodecList(bool sourceSide);
    void editCodecList(bool sourceSide);
    void addCodePagePreview(EncodingDialog& dialog);
    void codecChosen(bool sourceSide, const QString& caption, CodecKind kind);
    void restoreCodecList(bool sourceSide);
    // Marks the selected table's source codec in the source menu.
    void showTableSource();
    CodecMenu& codecSide(bool sourceSide) const { return sourceSide ? *sourceCodecs_ : *destinationCodecs_; }

    // Look and feel
    void createLookAndFeelMenu();
    void lookAndFeelChosen(QAction* entry);

    // Information panel exports
    void createPanelExportActions();
    void createPanelMenus();
    void exportPanel(const ExportFormatInfo& format);
    void copyFieldsToClipboard();
    void saveFieldsAsText();
    void saveFieldsLayout();

    // Window settings
    void readWindowSettings();
    void writeWindowSettings();

    // Actions
    QAction* openFileAction_ = nullptr;
    QAction* exitAction_ = nullptr;
    QAction* generalPageAction_ = nullptr;
    QAction* dataPageAction_ = nullptr;
    QAction* helpTopicsAction_ = nullptr;
    QAction* aboutAction_ = nullptr;
    QAction* openDirectoryAction_ = nullptr;
    QAction* browseDirectoryAction_ = nullptr;

    // Menus filled after the menu bar is built
    QMenu* sourceEncodingMenu_ = nullptr;
    QMenu* destinationEncodingMenu_ = nullptr;
    QMenu* lookAndFeelMenu_ = nullptr;

    // Directory bar and status bar
    QComboBox* directoryBox_ = nullptr;
    QToolButton* openDirectoryButton_ = nullptr;
    QLabel* updatesLink_ = nullptr;
    WindowStatus* status_ = nullptr;

    // Pages, lists and the information panel
    QTabWidget* pages_ = nullptr;
    QWidget* generalTab_ = nullptr;
    DataPage* dataPage_ = nullptr;
    QTreeWidget* tableList_ = nullptr;
    QTabWidget* fieldsAndIndexes_ = nullptr;
    QTreeWidget* fieldList_ = nullptr;
    QTreeWidget* indexList_ = nullptr;
    QStackedWidget* detailPages_ = nullptr;
    QWidget* paradoxDetails_ = nullptr;
    QWidget* dbaseDetails_ = nullptr;
    QWidget* accessDetails_ = nullptr;
    PropertyGrid* paradoxProperties_ = nullptr;
    PropertyGrid* dbaseProperties_ = nullptr;
    std::unique_ptr<TableInspector> inspector_;
    QString currentTablePath_;
    bool openedWithFile_ = false;

    // Codecs
    CodecKind sourceKind_ = CodecKind::None;
    CodecKind destinationKind_ = CodecKind::None;
    ConversionSettings conversion_;
    CodecMenu* sourceCodecs_ = nullptr;
    CodecMenu* destinationCodecs_ = nullptr;
    QActionGroup* sourceCodecTree_ = nullptr;
    const CodecAlias* defaultCodec_ = nullptr;  // the tree entry of the system default codec
    TableCodePage tableCodePage_;               // of the selected table
    QHash<QString, CodecKind> chosenForTable_;  // source codecs chosen while a detected table was selected

    // Information panel exports
    QList<QAction*> panelFormatActions_;  // one a display format
    QAction* fieldsToTextAction_ = nullptr;
    QAction* fieldsToIniAction_ = nullptr;
    QAction* fieldsToClipboardAction_ = nullptr;
    QMenu* panelMenu_ = nullptr;
    QMenu* fieldsMenu_ = nullptr;

    // Look and feel
    LookAndFeel lookAndFeel_;
    QActionGroup* lookAndFeelKinds_ = nullptr;
    QAction* nativeKindAction_ = nullptr;
};

}  // namespace korvane::viewer
