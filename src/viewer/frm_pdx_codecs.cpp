// The source and destination codec menus and the character encoding dialog.
#include <algorithm>

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include "app/process_context.h"
#include "app/ini_file.h"
#include "encoding/codec_aliases.h"
#include "viewer/codec_menu.h"
#include "viewer/frm_character_encoding.h"
#include "viewer/frm_pdx.h"

namespace korvane::viewer {

namespace {

// These names and the key below locate the saved lists in the ini file; changing one means lists
// saved under the old name are no longer found.
constexpr const char* sourceSection = "Character Encoding (Source)";
constexpr const char* destinationSection = "Character Encoding (Destination)";
constexpr const char* activeKey = "active";
// Limits the lines read, not the codecs restored: a line whose caption is unknown still uses up
// one of the four.
constexpr int kRestoredLines = 4;

// FindCodecEntry: the codec row whose caption is exactly caption, searched from the last
// row to the first; nullptr when none has it.
const TCodecAlias* findCodecEntry(const QString& caption) {
    const std::string wanted = caption.toStdString();
    const auto aliases = codecAliases();
    for (auto it = aliases.rbegin(); it != aliases.rend(); ++it)
        if (codecCaption(*it) == wanted) return &*it;
    return nullptr;
}

QString captionOf(const TCodecAlias& alias) { return QString::fromStdString(codecCaption(alias)); }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // Comparing the sizes first keeps std::equal from reading past the end of b. Only ASCII
    // letters are folded, whatever the locale: 'U' (85) plus 32 is 'u' (117), so "UTF-8" equals
    // "utf-8".
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
           });
}

}  // namespace

void T_frmPDX::act_create_codec_menus() {
    // This is the starting value for both sides and remains if the default codec's name is not in
    // the table and no saved codec is restored.
    sourceKind_ = destinationKind_ = systemDefaultCodecKind();
    const std::string_view defaultName = systemDefaultCodecName();

    // One exclusive group spans all submenus, so checking an entry in one submenu unchecks the
    // entry in another.
    sourceCodecTree_ = new QActionGroup(this);
    sourceCodecTree_->setExclusive(true);
    QMenu* submenu = nullptr;
    std::string_view menuGroup;
    for (const TCodecAlias& alias : codecAliases()) {
        // A submenu starts whenever the group name changes, so rows of one group must be adjacent
        // in the table: the groups A, A, B, A would give three submenus, two of them called A.
        if (submenu == nullptr || alias.menuGroup != menuGroup) {
            menuGroup = alias.menuGroup;
            submenu = mi_SourceEncoding_->addMenu(QString::fromUtf8(menuGroup.data(), static_cast<qsizetype>(menuGroup.size())));
        }
        auto* entry = new QAction(captionOf(alias), sourceCodecTree_);
        entry->setCheckable(true);
        submenu->addAction(entry);
        // The click handler and defaultCodec_ keep pointers to table rows, so the table has to
        // outlive the window.
        const TCodecAlias* row = &alias;
        connect(entry, &QAction::triggered, this, [this, row] { codecChosen(true, captionOf(*row), row->kind); });
        // If several rows match, the last one is checked and remembered. setChecked does not emit
        // triggered, so codecChosen is not called from here.
        if (!defaultName.empty() && equalsIgnoringCase(alias.name, defaultName)) {
            entry->setChecked(true);
            defaultCodec_ = row;
        }
    }

    // Choices made while the menus are built reload nothing: no table is open yet.
    for (const bool sourceSide : {true, false}) {
        QMenu* menu = sourceSide ? mi_SourceEncoding_ : mi_DestinationEncoding_;
        menu->addSeparator();
        QAction* customize = menu->addAction(QStringLiteral("&Customize List.."));
        customize->setObjectName(QLatin1String(sourceSide ? "mi_CustomizeSource" : "mi_CustomizeDestination"));
        connect(customize, &QAction::triggered, this, [this, sourceSide] { act_Character_Encoding_Dialog(sourceSide); });
        auto* side = new CodecMenu(*menu, [this, sourceSide](const QString& caption, TCodecKind kind) {
            codecChosen(sourceSide, caption, kind);
        }, this);
        (sourceSide ? sourceCodecs_ : destinationCodecs_) = side;
        // Needs the side's pointer stored just above, since codecChosen reaches the menu through
        // codecSide. The saved list follows, so that its choices override the default.
        if (defaultCodec_ != nullptr) codecChosen(sourceSide, captionOf(*defaultCodec_), defaultCodec_->kind);
        restoreCodecList(sourceSide);
    }
}

// The saved list: of the section's lines in file order the first four, chosen from the last
// back to the first, so the newest ends up current; then the saved mark.
void T_frmPDX::restoreCodecList(bool sourceSide) {
    const std::string section = sourceSide ? sourceSection : destinationSection;
    const std::string& iniFile = globals().IniFile;
    if (const auto lines = IniReadSection(section, iniFile)) {
        const std::size_t taken = std::min<std::size_t>(lines->size(), kRestoredLines);
        // The test comes before the decrement, so four lines are visited as 3, 2, 1, 0 and an
        // empty section runs no step.
        for (std::size_t i = taken; i-- > 0;) {
            const std::string& line = (*lines)[i];
            // The caption is what follows the first '=', so "0=Western (Windows-1252)" gives
            // "Western (Windows-1252)". A line without '=' gives an empty caption.
            const std::size_t equals = line.find('=');
            const QString caption = QString::fromStdString(equals == std::string::npos ? std::string() : line.substr(equals + 1));
            if (const TCodecAlias* alias = findCodecEntry(caption)) codecChosen(sourceSide, caption, alias->kind);
        }
    }
    // Read after the list, so that the marked codec is the last one chosen and stays current.
    // Without a saved mark the lookup is skipped.
    const QString marked = QString::fromStdString(IniReadString(section, iniFile, activeKey, ""));
    if (const TCodecAlias* alias = marked.isEmpty() ? nullptr : findCodecEntry(marked)) {
        codecChosen(sourceSide, marked, alias->kind);
    }
}

// Menu clicks, restoring and the dialog all end here. The kind and the menu are updated first,
// because act_refresh_table must find the new choice in place.
void T_frmPDX::codecChosen(bool sourceSide, const QString& caption, TCodecKind kind) {
    if (sourceSide) {
        // The source side also has the full codec tree, whose check mark must follow choices made
        // elsewhere. Checking an entry does not trigger it, so this does not call itself again.
        for (QAction* entry : sourceCodecTree_->actions())
            if (entry->text() == caption) entry->setChecked(true);
        sourceKind_ = kind;
    } else {
        destinationKind_ = kind;
    }
    codecSide(sourceSide).choose(caption, kind);
    act_refresh_table();
}

bool T_frmPDX::chooseSourceCodec(const QString& caption) {
    const TCodecAlias* alias = findCodecEntry(caption);
    // An unknown caption changes nothing and starts no reload.
    if (alias == nullptr) return false;
    codecChosen(true, caption, alias->kind);
    return true;
}

bool T_frmPDX::chooseDestinationCodec(const QString& caption) {
    const TCodecAlias* alias = findCodecEntry(caption);
    if (alias == nullptr) return false;
    codecChosen(false, caption, alias->kind);
    return true;
}

QStringList T_frmPDX::activeCodecCaptions(bool sourceSide) const { return codecSide(sourceSide).captions(); }

QString T_frmPDX::markedCodecCaption(bool sourceSide) const { return codecSide(sourceSide).markedCaption(); }

void T_frmPDX::act_Character_Encoding_Dialog(bool sourceSide) {
    T_frmCharacterEncoding dialog(this, conversion_.decodingAction, conversion_.encodingAction,
                                  conversion_.decodingReplacement, conversion_.encodingReplacement);
    QStringList newestFirst = codecSide(sourceSide).captions();
    // The menu gives its captions oldest first, while the dialog lists the newest at the top.
    std::reverse(newestFirst.begin(), newestFirst.end());
    dialog.setActiveCaptions(newestFirst);
    if (dialog.exec() != QDialog::Accepted) return;
    applyEncodingDialog(sourceSide, dialog.activeCaptions(), dialog.settings());
}

// The list is shown newest first; it is rebuilt from the bottom up so that confirming it
// unchanged keeps both its order and its current codec.
void T_frmPDX::applyEncodingDialog(bool sourceSide, const QStringList& captions, const ConversionSettings& settings) {
    CodecMenu& side = codecSide(sourceSide);
    // Must be read before clear() empties the list.
    const QString previouslyMarked = side.markedCaption();
    side.clear();
    // Each codecChosen below also calls act_refresh_table. The action stays disabled until the
    // list is complete, and the final call comes after it is enabled again.
    act_openTable_->setEnabled(false);
    // Captions C, B, A from top to bottom are chosen as A, B, C, so C ends up newest again.
    // Captions not in the codec table are left out.
    for (auto it = captions.crbegin(); it != captions.crend(); ++it) {
        if (const TCodecAlias* alias = findCodecEntry(*it)) codecChosen(sourceSide, *it, alias->kind);
    }
    // The codec current before the dialog stays current if it is still listed; otherwise the top
    // entry takes over.
    if (side.captions().contains(previouslyMarked)) {
        codecChosen(sourceSide, previouslyMarked, findCodecEntry(previouslyMarked)->kind);
    } else if (!captions.isEmpty() && findCodecEntry(captions.first()) != nullptr) {
        codecChosen(sourceSide, captions.first(), findCodecEntry(captions.first())->kind);
    }
    // An emptied list falls back to the system default codec, if the table has it.
    if (captions.isEmpty() && defaultCodec_ != nullptr) {
        codecChosen(sourceSide, captionOf(*defaultCodec_), defaultCodec_->kind);
    }
    act_openTable_->setEnabled(true);
    // Stored before the last refresh so that it works with the new settings, which apply to both
    // sides.
    conversion_ = settings;
    act_refresh_table();
}

}  // namespace korvane::viewer
