// The source and destination codec menus and the character encoding dialog.
#include <algorithm>

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QMenu>

#include "app/ini_file.h"
#include "app/process_context.h"
#include "common/ascii.h"
#include "common/host_codepage.h"
#include "encoding/code_page_numbers.h"
#include "encoding/codec_aliases.h"
#include "loading/table_text_sample.h"
#include "viewer/codec_menu.h"
#include "viewer/data_page.h"
#include "viewer/encoding_dialog.h"
#include "viewer/main_window.h"
#include "viewer/window_status.h"
#include "viewer/viewer_messages.h"

namespace korvane::viewer {

namespace {

constexpr int kRestoredLines = 4;

// FindCodecEntry: the codec row whose caption is exactly caption, searched from the last
// row to the first; nullptr when none has it.
const CodecAlias* findCodecEntry(const QString& caption) {
    const std::string wanted = caption.toStdString();
    const auto aliases = codecAliases();
    for (auto it = aliases.rbegin(); it != aliases.rend(); ++it)
        if (codecCaption(*it) == wanted) return &*it;
    return nullptr;
}

QString captionOf(const CodecAlias& alias) { return QString::fromStdString(codecCaption(alias)); }

}  // namespace

void MainWindow::createCodecMenus() {
    // Tables are read in the locale's 8-bit page unless they name theirs; text is shown in the host's.
    sourceKind_ = localeDefaultCodecKind();
    destinationKind_ = systemDefaultCodecKind();
    createSourceCodecTree();
    // Choices made while the menus are built reload nothing: no table is open yet.
    for (const bool sourceSide : {true, false}) createActiveCodecList(sourceSide);
}

// Every codec of the table, in submenus by group, the system's default marked.
void MainWindow::createSourceCodecTree() {
    const std::string_view defaultName = systemDefaultCodecName();
    sourceCodecTree_ = new QActionGroup(this);
    sourceCodecTree_->setExclusive(true);
    QMenu* submenu = nullptr;
    std::string_view menuGroup;
    for (const CodecAlias& alias : codecAliases()) {
        if (submenu == nullptr || alias.menuGroup != menuGroup) {
            menuGroup = alias.menuGroup;
            // A group named "SE & Asian" shows its "&" rather than making the blank an accelerator.
            QString title = QString::fromUtf8(menuGroup.data(), static_cast<qsizetype>(menuGroup.size()));
            submenu = sourceEncodingMenu_->addMenu(title.replace(QLatin1Char('&'), QStringLiteral("&&")));
        }
        auto* entry = new QAction(captionOf(alias), sourceCodecTree_);
        entry->setCheckable(true);
        submenu->addAction(entry);
        const CodecAlias* row = &alias;
        connect(entry, &QAction::triggered, this, [this, row] { codecChosen(true, captionOf(*row), row->kind); });
        if (!defaultName.empty() && equalsIgnoringAsciiCase(alias.name, defaultName)) {
            entry->setChecked(true);
            defaultCodec_ = row;
        }
    }
}

// A side's "Customize List" entry and its active list: the default codec, then the saved ones.
void MainWindow::createActiveCodecList(bool sourceSide) {
    QMenu* menu = sourceSide ? sourceEncodingMenu_ : destinationEncodingMenu_;
    // The separator parts the codec tree from the list; the destination menu has no tree.
    if (!menu->isEmpty()) menu->addSeparator();
    QAction* customize = menu->addAction(QStringLiteral("&Customize List..."));
    customize->setObjectName(QLatin1String(sourceSide ? "mi_CustomizeSource" : "mi_CustomizeDestination"));
    connect(customize, &QAction::triggered, this, [this, sourceSide] { editCodecList(sourceSide); });
    auto* side = new CodecMenu(
        *menu, [this, sourceSide](const QString& caption, CodecKind kind) { codecChosen(sourceSide, caption, kind); },
        this);
    (sourceSide ? sourceCodecs_ : destinationCodecs_) = side;
    if (defaultCodec_ != nullptr) codecChosen(sourceSide, captionOf(*defaultCodec_), defaultCodec_->kind);
    restoreCodecList(sourceSide);
}

// The saved list: of the section's lines in file order the first four, chosen from the last
// back to the first, so the newest ends up current; then the saved mark.
void MainWindow::restoreCodecList(bool sourceSide) {
    const std::string section = sourceSide ? messages::sourceCodecSection : messages::destinationCodecSection;
    const std::string& iniFile = processContext().iniFile;
    if (const auto lines = iniReadSection(section, iniFile)) {
        const std::size_t taken = std::min<std::size_t>(lines->size(), kRestoredLines);
        for (std::size_t i = taken; i-- > 0;) {
            const std::string& line = (*lines)[i];
            const std::size_t equals = line.find('=');
            const QString caption = QString::fromStdString(equals == std::string::npos ? std::string() : line.substr(equals + 1));
            if (const CodecAlias* alias = findCodecEntry(caption)) codecChosen(sourceSide, caption, alias->kind);
        }
    }
    const QString marked = QString::fromStdString(iniReadString(section, iniFile, messages::activeKey, ""));
    if (const CodecAlias* alias = marked.isEmpty() ? nullptr : findCodecEntry(marked)) {
        codecChosen(sourceSide, marked, alias->kind);
    }
}

void MainWindow::codecChosen(bool sourceSide, const QString& caption, CodecKind kind) {
    if (sourceSide) {
        for (QAction* entry : sourceCodecTree_->actions())
            if (entry->text() == caption) entry->setChecked(true);
        sourceKind_ = kind;
        // The user's choice wins over the detected code page, for that table from now on.
        if (tableCodePage_.detectedKind() != CodecKind::None) chosenForTable_.insert(currentTablePath_, kind);
    } else {
        destinationKind_ = kind;
    }
    codecSide(sourceSide).choose(caption, kind);
    if (sourceSide && !currentTablePath_.isEmpty()) status_->showCodePage(selectedCodePageText());
    refreshTable();
}

bool MainWindow::chooseSourceCodec(const QString& caption) {
    const CodecAlias* alias = findCodecEntry(caption);
    if (alias == nullptr) return false;
    codecChosen(true, caption, alias->kind);
    return true;
}

bool MainWindow::chooseDestinationCodec(const QString& caption) {
    const CodecAlias* alias = findCodecEntry(caption);
    if (alias == nullptr) return false;
    codecChosen(false, caption, alias->kind);
    return true;
}

void MainWindow::showTableSource() {
    const CodecAlias* alias = findCodecAliasByKind(tableSourceKind());
    if (alias == nullptr) return;
    const QString caption = captionOf(*alias);
    for (QAction* entry : sourceCodecTree_->actions())
        if (entry->text() == caption) entry->setChecked(true);
    if (caption == sourceCodecs_->markedCaption()) {
        sourceCodecs_->showChosen();
    } else {
        sourceCodecs_->showMark(caption);
    }
}

QStringList MainWindow::activeCodecCaptions(bool sourceSide) const { return codecSide(sourceSide).captions(); }

QString MainWindow::markedCodecCaption(bool sourceSide) const { return codecSide(sourceSide).markedCaption(); }

void MainWindow::editCodecList(bool sourceSide) {
    EncodingDialog dialog(this, conversion_.decodingAction, conversion_.encodingAction, conversion_.decodingReplacement,
                          conversion_.encodingReplacement);
    QStringList newestFirst = codecSide(sourceSide).captions();
    std::reverse(newestFirst.begin(), newestFirst.end());
    dialog.setActiveCaptions(newestFirst);
    if (sourceSide) addCodePagePreview(dialog);
    if (dialog.exec() != QDialog::Accepted) return;
    applyEncodingDialog(sourceSide, dialog.activeCaptions(), dialog.settings());
    if (!dialog.pickedCaption().isEmpty()) chooseSourceCodec(dialog.pickedCaption());
}

// The selected table's values in the detector's candidates and the host's ANSI and OEM code
// pages. A table that cannot be read shows no preview.
void MainWindow::addCodePagePreview(EncodingDialog& dialog) {
    const TableRequest request = selectedTableRequest();
    if (currentTablePath_.isEmpty() || !request.kind) return;
    try {
        const std::string path = QFile::encodeName(currentTablePath_).toStdString();
        const TableTextSample sample = sampleTableText(path);
        std::vector<CodecKind> candidates = tableCodePage_.detected
                                                ? tableCodePage_.guess.candidates
                                                : detectCodePage(sample.text, localeDefaultCodecKind()).candidates;
        for (const int hostCodePage : {localeAnsiCodePage(), hostOemCodePage()}) {
            const CodecKind host = codecKindOfCodePage(hostCodePage);
            if (host != CodecKind::None && std::find(candidates.begin(), candidates.end(), host) == candidates.end())
                candidates.push_back(host);
        }
        dialog.setPreview(sample.examples, candidates);
    } catch (...) {
        // The dialog works as before without the page.
    }
}

// The list is shown newest first; it is rebuilt from the bottom up so that confirming it
// unchanged keeps both its order and its current codec.
void MainWindow::applyEncodingDialog(bool sourceSide, const QStringList& captions, const ConversionSettings& settings) {
    CodecMenu& side = codecSide(sourceSide);
    const QString previouslyMarked = side.markedCaption();
    side.clear();
    dataPage_->setOpeningEnabled(false);
    for (auto it = captions.crbegin(); it != captions.crend(); ++it) {
        if (const CodecAlias* alias = findCodecEntry(*it)) codecChosen(sourceSide, *it, alias->kind);
    }
    if (side.captions().contains(previouslyMarked)) {
        codecChosen(sourceSide, previouslyMarked, findCodecEntry(previouslyMarked)->kind);
    } else if (!captions.isEmpty() && findCodecEntry(captions.first()) != nullptr) {
        codecChosen(sourceSide, captions.first(), findCodecEntry(captions.first())->kind);
    }
    if (captions.isEmpty() && defaultCodec_ != nullptr) {
        codecChosen(sourceSide, captionOf(*defaultCodec_), defaultCodec_->kind);
    }
    dataPage_->setOpeningEnabled(true);
    conversion_ = settings;
    refreshTable();
}

void MainWindow::refreshTable() { dataPage_->refreshTable(); }

}  // namespace korvane::viewer
