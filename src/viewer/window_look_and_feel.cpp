// The "Look And Feel" menu: four kinds and the platform's own style.
#include <utility>

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include "viewer/main_window.h"

namespace korvane::viewer {

namespace {

// The tags the entries carry: 1 to 4 for the kinds, 10 for the platform's style.
constexpr int kFirstKindTag = 1;
constexpr int kLastKindTag = 4;
constexpr int kNativeKindTag = 10;

}  // namespace

void MainWindow::createLookAndFeelMenu() {
    QMenu* kinds = lookAndFeelMenu_->addMenu(QStringLiteral("Kind"));
    kinds->setObjectName(QStringLiteral("mi_Kind"));
    lookAndFeelKinds_ = new QActionGroup(this);
    const std::pair<const char*, LookAndFeelKind> entries[] = {
        {"Flat", LookAndFeelKind::Flat},
        {"Standard", LookAndFeelKind::Standard},
        {"Ultra Flat", LookAndFeelKind::UltraFlat},
        {"Office", LookAndFeelKind::Office11},
    };
    int tag = kFirstKindTag;
    for (const auto& [caption, kind] : entries) {
        QAction* entry = kinds->addAction(QLatin1String(caption));
        entry->setCheckable(true);
        entry->setData(tag++);
        entry->setChecked(!lookAndFeel_.nativeStyle && kind == lookAndFeel_.kind);
        lookAndFeelKinds_->addAction(entry);
        connect(entry, &QAction::triggered, this, [this, entry] { lookAndFeelChosen(entry); });
    }
    nativeKindAction_ = lookAndFeelMenu_->addAction(QStringLiteral("Native Kind"));
    nativeKindAction_->setObjectName(QStringLiteral("mi_NativeKind"));
    nativeKindAction_->setCheckable(true);
    nativeKindAction_->setData(kNativeKindTag);
    nativeKindAction_->setChecked(lookAndFeel_.nativeStyle);
    connect(nativeKindAction_, &QAction::triggered, this, [this] { lookAndFeelChosen(nativeKindAction_); });
}

void MainWindow::lookAndFeelChosen(QAction* entry) {
    const int tag = entry->data().toInt();
    if (tag == kNativeKindTag) {
        lookAndFeel_.nativeStyle = entry->isChecked();
    } else if (tag >= kFirstKindTag && tag <= kLastKindTag) {
        lookAndFeel_.kind = static_cast<LookAndFeelKind>(tag - kFirstKindTag);
        lookAndFeel_.nativeStyle = false;
        nativeKindAction_->setChecked(false);
    }
    applyLookAndFeel(lookAndFeel_);
}

}  // namespace korvane::viewer
