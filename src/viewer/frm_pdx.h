#pragma once

#include <memory>

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include "encoding/codec_kind.h"
#include "export/grid_export.h"
#include "viewer/conversion_settings.h"
#include "viewer/look_and_feel.h"

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPrinter;
class QProgressBar;
class QStackedWidget;
class QTabWidget;
class QTableView;
class QToolButton;
class QTreeWidget;
class QWidget;

namespace korvane {
struct TCodecAlias;
class BackgroundLoad;
class TMemoryTable;
}  // namespace korvane

namespace korvane::viewer {

class CodecMenu;
struct GridStyleSheet;
class MemTableModel;
class PropertyGrid;
class TableInspector;

// The only window of window mode: the directory box, the table list, the information panel
// of the selected table and the data page.
class T_frmPDX : public QMainWindow {
    Q_OBJECT
public:
    // arguments: the command-line arguments after the program path; a first argument that
    // names an existing file opens that file's directory and selects it.
    explicit T_frmPDX(const QStringList& arguments = {}, QWidget* parent = nullptr);
    ~T_frmPDX() override;

    // Lists the directory named by the directory box (only while act_OpenDirectory is enabled).
    void act_OpenDirectory();
    // The common step behind the command line, the file dialog and dropping: lists directory
    // (with trailing delimiter) for ".db" and ".dbf", shows a ".mdb" path without listing.
    void OpenFileLocation(const QString& directory, const QString& extension, const QString& fileName);
    // Selects the table-list entry with that file name and scrolls it into view.
    void selectTable(const QString& fileName);
    // Fills the information panel from the selected table.
    void act_tableList_select();

    QString currentTablePath() const { return currentTablePath_; }
    bool openedWithFile() const { return openedWithFile_; }

    // ---- the data page
    // Starts loading the selected table into the grid (the detail page showing decides the
    // format); an older load is stopped and waited for first.
    void act_openTable();
    // Asks the running loader to stop; the grid then shows the records loaded so far.
    void act_Stop_ProgressBar();
    // Reloads the open table after a codec change, asking first for a large table.
    void act_refresh_table();
    bool loading() const { return loader_ != nullptr; }
    QString loadedTablePath() const { return loadedTablePath_; }
    const TMemoryTable& memoryTable() const { return *cDS_; }

    // ---- codecs and conversion settings
    TCodecKind sourceCodecKind() const { return sourceKind_; }
    TCodecKind destinationCodecKind() const { return destinationKind_; }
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

    // ---- view options, styles, look and feel, printing
    const LookAndFeel& lookAndFeel() const { return lookAndFeel_; }
    // The title of the report printed or previewed last.
    QString reportTitle() const { return reportTitle_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void FormCreate(const QStringList& arguments);
    void FormCanResize(int newWidth);

    void createActions();
    void createMenus();
    void createDirectoryBar();
    void createStatusBar();
    QWidget* createGeneralPage();
    QWidget* createTableListPanel();
    QWidget* createDetailPages();

    void setDirectoryText(const QString& directory);
    QString directoryWithDelimiter() const;
    void putDirectoryOnTopOfHistory(const QString& directory);
    void saveDirectoryHistory();
    void loadDirectoryHistory();
    void showFieldIndexTabs(bool visible);
    void rejectSelectedTable();
    void removeTableEntry(const QString& fileName);

    void txtDirectoryPropertiesButtonClick();
    void act_openFile();
    void act_about();
    void act_HelpTopic();
    void act_exit();
    void act_Open_MDB();
    void act_General_view();
    void act_Data_view();

    // Data page
    QWidget* createDataPage();
    void dataPageShown();
    void detachGrid();
    void startLoader(std::unique_ptr<BackgroundLoad> loader);
    void stopLoader();
    void showLoadProgress(bool loading);
    void loaderProgress(quint64 generation, int position);
    void act_ThreadDone(quint64 generation);
    void act_prepare_Grid();
    QString selectedTablePath() const;

    // Codec menus and dialog
    void act_create_codec_menus();
    void act_Character_Encoding_Dialog(bool sourceSide);
    void codecChosen(bool sourceSide, const QString& caption, TCodecKind kind);
    void restoreCodecList(bool sourceSide);
    CodecMenu& codecSide(bool sourceSide) const { return sourceSide ? *sourceCodecs_ : *destinationCodecs_; }

    // Export and send-to actions
    void createExportActions();
    void createExportMenus();
    QWidget* createDataToolbars();
    void exportGrid(TExportFormat format, const char* extension, int filterPosition);
    void exportInspector(TExportFormat format, const char* extension, int filterPosition);
    void act_SendToClipboard();
    void act_Fields2Clipboard();
    void act_Fields2Txt();
    void act_Fields2Ini();
    // The save dialog with the name every file export proposes; empty when cancelled.
    QString askExportFileName(const QString& extension, int filterPosition);
    void exportButtonTakes(QAction* entry);
    GridLook gridLook() const;

    // View options, styles, preview, font, printing, look and feel
    void createViewOptionActions();
    QWidget* createOptionsBar();
    void createGridPanels();
    void act_create_style_menus();
    void act_Style_Change(QAction* entry);
    void applyGridStyle();
    void fillPreviewMenu();
    void act_make_previewExecute(QAction* entry);
    void showPreviewText();
    void act_field_chooser();
    void act_grid_font();
    void act_print_preview();
    void act_Print();
    void printGrid(QPrinter& printer);
    void createLookAndFeelMenu();
    void dxKindClick(QAction* entry);
    void updateFooter();
    void fitRowsInSight();
    void applyFilter();

    // Window settings
    void readWindowSettings();
    void writeWindowSettings();

    // Actions
    QAction* act_openFile_ = nullptr;
    QAction* act_exit_ = nullptr;
    QAction* act_General_view_ = nullptr;
    QAction* act_Data_view_ = nullptr;
    QAction* act_HelpTopic_ = nullptr;
    QAction* act_about_ = nullptr;
    QAction* act_OpenDirectory_ = nullptr;
    QAction* act_openTable_ = nullptr;
    QAction* act_browseDirectory_ = nullptr;

    // Menus the later features fill
    QMenu* mi_SourceEncoding_ = nullptr;
    QMenu* mi_DestinationEncoding_ = nullptr;
    QMenu* mi_LookAndFeel_ = nullptr;

    // Directory bar and status bar
    QComboBox* txtDirectory_ = nullptr;
    QToolButton* btn_OpenDirectory_ = nullptr;
    QLabel* lbl_link_ = nullptr;
    QProgressBar* cxProgressBar_ = nullptr;
    QToolButton* btn_Stop_ = nullptr;
    QLabel* lbl_tableCount_ = nullptr;
    QLabel* lbl_tableName_ = nullptr;

    // Pages and lists
    QTabWidget* cxPC_ = nullptr;
    QWidget* tb_general_ = nullptr;
    QWidget* tb_data_ = nullptr;
    QTreeWidget* tl_table_list_ = nullptr;
    QTabWidget* cxPC_Fields_Indexes_ = nullptr;
    QTreeWidget* tl_fields_ = nullptr;
    QTreeWidget* tl_Indexes_ = nullptr;
    QStackedWidget* cxPC_Details_ = nullptr;
    QWidget* tb_paradox_ = nullptr;
    QWidget* tb_dBase_ = nullptr;
    QWidget* tb_mdb_ = nullptr;
    PropertyGrid* cxVG_ = nullptr;
    PropertyGrid* cxVG_DBF_ = nullptr;

    // Data page and loading
    QTableView* pdxTV_ = nullptr;
    MemTableModel* model_ = nullptr;
    std::unique_ptr<TMemoryTable> cDS_;
    std::unique_ptr<BackgroundLoad> loader_;
    quint64 loadGeneration_ = 0;
    QString loadedTablePath_;
    QString loadingTablePath_;  // the table the running loader reads

    // Codecs
    TCodecKind sourceKind_ = TCodecKind::None;
    TCodecKind destinationKind_ = TCodecKind::None;
    ConversionSettings conversion_;
    CodecMenu* sourceCodecs_ = nullptr;
    CodecMenu* destinationCodecs_ = nullptr;
    QActionGroup* sourceCodecTree_ = nullptr;
    const TCodecAlias* defaultCodec_ = nullptr;  // the tree entry of the system default codec

    // Export
    QAction* actSendToHTML_ = nullptr;
    QAction* actSendToText_ = nullptr;
    QAction* actSendToExcel_ = nullptr;
    QAction* acSendToXML_ = nullptr;
    QAction* actSendToClipboard_ = nullptr;
    QAction* actSend2HTML_ = nullptr;
    QAction* actSend2Text_ = nullptr;
    QAction* actSend2Excel_ = nullptr;
    QAction* actSend2XML_ = nullptr;
    QAction* act_Fields2Txt_ = nullptr;
    QAction* act_Fields2Ini_ = nullptr;
    QAction* act_Fields2Clipboard_ = nullptr;
    QMenu* PopupMenuGrid_ = nullptr;
    QMenu* mi_GridStyle_ = nullptr;  // the grid popup's "&Style"
    QMenu* PopupMenuInspector_ = nullptr;
    QMenu* PopupMenuFields_ = nullptr;
    QMenu* PopupMenuExport_ = nullptr;
    QToolButton* btn_Export_ = nullptr;
    QAction* exportButtonAction_ = nullptr;  // what a click on the export button runs

    // View options and styles
    QAction* actHeader_ = nullptr;
    QAction* actFooter_ = nullptr;
    QAction* actIndicator_ = nullptr;
    QAction* actGroupBox_ = nullptr;
    QAction* actPreview_ = nullptr;
    QAction* actAutoheight_ = nullptr;
    QAction* actAutowidth_ = nullptr;
    QAction* actFilter_ = nullptr;
    QAction* act_field_chooser_ = nullptr;
    QAction* act_print_preview_ = nullptr;
    QAction* act_Print_ = nullptr;
    QAction* act_grid_font_ = nullptr;
    QToolButton* btn_Style_ = nullptr;
    QToolButton* btn_preview_ = nullptr;
    QMenu* PopupMenuStyle_ = nullptr;
    QMenu* PopupMenuPriview_ = nullptr;
    QActionGroup* styleGroup_ = nullptr;
    const GridStyleSheet* gridStyle_ = nullptr;
    QLabel* groupByBox_ = nullptr;
    QLabel* footer_ = nullptr;
    QLabel* preview_ = nullptr;
    QLineEdit* filterEdit_ = nullptr;
    int previewColumn_ = -1;
    bool gridFontChosen_ = false;
    QString reportTitle_;
    LookAndFeel lookAndFeel_;
    QActionGroup* kindGroup_ = nullptr;
    QAction* nativeKind_ = nullptr;

    std::unique_ptr<TableInspector> inspector_;
    QString currentTablePath_;
    bool openedWithFile_ = false;
};

}  // namespace korvane::viewer
