/*
 * Carries the window's place, split, grid switches, page and selected table from one run to the
 * next through the settings file. save() writes the values, and the restore methods and getters
 * read them back under the same keys. Widgets and actions are found by object name, so the window
 * must be fully built before a restore, and what is not found is skipped or given a default. The
 * two free functions do the geometry apart from any window, working only on the sizes passed in.
 */
#include "viewer/window_state.h"

#include <algorithm>
#include <utility>

#include <QAction>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSplitter>
#include <QStringList>
#include <QTabWidget>
#include <QTreeWidget>

#include "app/ini_file.h"
#include "viewer/flow_layout.h"
#include "viewer/look_and_feel.h"
#include "viewer/viewer_messages.h"

namespace korvane::viewer {

namespace {

// The window's design size, the least a first window gets.
constexpr QSize kDesignSize(532, 468);
// What the page, its tabs and the window's frame add to the width of the data page's buttons.
constexpr int kBarsAllowance = 28;
// A first window takes this share of the screen's height, and no more than kFirstHeightMost.
constexpr int kFirstHeightPercent = 85;
constexpr int kFirstHeightMost = 720;
// Room left for the window's title bar and frame.
constexpr int kFrameAllowance = 40;

// The data page's switches and the keys they are kept under.
constexpr std::pair<const char*, const char*> kSwitches[] = {
    {"actHeader", "Header"},       {"actGroupBox", "GroupByBox"},  {"actFooter", "Footer"},
    {"actIndicator", "Indicator"}, {"actAutoheight", "AutoHeight"}, {"actAutowidth", "AutoWidth"},
    {"actFilter", "Filter"},
};

std::string read(const std::string& ini, const char* key) {
    return iniReadString(messages::windowSection, ini, key, "");
}

// A whole number stored under key, nothing when missing or not a number.
std::optional<int> readNumber(const std::string& ini, const char* key) {
    // Spaces around the number are accepted, but "12.5", "12px" and a value beyond the range of
    // int all count as nothing.
    bool ok = false;
    const int value = QString::fromStdString(read(ini, key)).trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

void write(const std::string& ini, const char* key, const std::string& value) {
    iniWriteString(messages::windowSection, ini, key, value);
}

void writeNumber(const std::string& ini, const char* key, int value) { write(ini, key, std::to_string(value)); }

QSplitter* tablePanel(QMainWindow& window) { return window.findChild<QSplitter*>(QStringLiteral("pnl_tables")); }

int dataBarsWidth(QMainWindow& window) {
    auto* bars = window.findChild<QWidget*>(QStringLiteral("pnl_dataBars"));
    // The cast gives null for a missing layout as well as for one of another type. The fallback of
    // 532 then leads to a first window 560 wide, with the allowance of 28 added.
    auto* flow = bars != nullptr ? dynamic_cast<FlowLayout*>(bars->layout()) : nullptr;
    return flow != nullptr ? flow->singleRowWidth() : kDesignSize.width();
}

}  // namespace

QSize firstWindowSize(const QRect& available, int barsWidth) {
    // Taking the larger value keeps the upper bound of the clamp from falling below the lower one.
    // On a screen 500 wide the result is still 532, so the design size wins over the screen.
    const int widest = std::max(kDesignSize.width(), available.width() - kFrameAllowance / 2);
    const int width = std::clamp(barsWidth + kBarsAllowance, kDesignSize.width(), widest);
    const int highest = std::max(kDesignSize.height(), available.height() - kFrameAllowance);
    // With 1040 available, 85 percent is 884 and the cap makes it 720; with 728 available it is
    // 618.
    const int height =
        std::clamp(std::min(available.height() * kFirstHeightPercent / 100, kFirstHeightMost), kDesignSize.height(),
                   highest);
    return {width, height};
}

QRect placedOnScreen(const QRect& saved, const QRect& available, bool onAScreen) {
    // A window on a screen keeps its saved rectangle unchanged, even when part of it lies outside.
    if (onAScreen) return saved;
    // A saved size of 1200 by 900 on an available area of 1280 by 720 at the origin shrinks to
    // 1260 by 680 at most, which gives 1200 by 680, centred below.
    const QSize size = saved.size().boundedTo(available.size() - QSize(kFrameAllowance / 2, kFrameAllowance));
    QRect placed(QPoint(), size);
    placed.moveCenter(available.center());
    return placed;
}

// Keeps a reference to the window, which must outlive this object.
WindowState::WindowState(QMainWindow& window, std::string iniFile) : window_(window), iniFile_(std::move(iniFile)) {}

void WindowState::restoreFrame() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QRect available = primary != nullptr ? primary->availableGeometry() : QRect(QPoint(), kDesignSize);
    const std::optional<int> left = readNumber(iniFile_, messages::leftKey);
    const std::optional<int> top = readNumber(iniFile_, messages::topKey);
    const std::optional<int> width = readNumber(iniFile_, messages::widthKey);
    const std::optional<int> height = readNumber(iniFile_, messages::heightKey);
    // All four numbers are needed; if one is missing the window is placed as on a first start.
    // Left and top may be negative, as on a screen to the left of the primary one.
    if (left && top && width && height && *width > 0 && *height > 0) {
        const QRect saved(*left, *top, *width, *height);
        // The centre decides: if no screen contains it, for example after a monitor was unplugged,
        // the window is brought back to the primary screen.
        const bool onAScreen = QGuiApplication::screenAt(saved.center()) != nullptr;
        window_.setGeometry(placedOnScreen(saved, available, onAScreen));
        // Comes after setGeometry(), so that leaving the maximized state returns to the saved
        // rectangle.
        if (nativeStyleFromSetting(read(iniFile_, messages::maximizedKey))) {
            window_.setWindowState(window_.windowState() | Qt::WindowMaximized);
        }
    } else {
        window_.resize(firstWindowSize(available, dataBarsWidth(window_)));
        // The centre of rect() depends on the size, so the resize has to come first.
        window_.move(available.center() - window_.rect().center());
    }
    QList<int> sizes;
    for (const QString& part : QString::fromStdString(read(iniFile_, messages::splitterKey)).split(QLatin1Char(','))) {
        bool ok = false;
        const int size = part.trimmed().toInt(&ok);
        if (ok && size > 0) sizes.push_back(size);
    }
    QSplitter* panel = tablePanel(window_);
    // Unreadable parts were dropped above, so "300,x" leaves one size for a splitter of two, the
    // counts differ and the default split stays.
    if (panel != nullptr && sizes.size() == panel->count()) panel->setSizes(sizes);
}

void WindowState::restoreSwitches() {
    for (const auto& [name, key] : kSwitches) {
        auto* action = window_.findChild<QAction*>(QLatin1String(name));
        const std::string stored = iniReadString(messages::gridViewSection, iniFile_, key, "");
        if (action == nullptr || stored.empty()) continue;
        // trigger() runs the slots connected to the action's triggered signal, which setChecked()
        // would not. It also flips the state, so it is called only when the stored and current
        // states differ.
        if (nativeStyleFromSetting(stored) != action->isChecked()) action->trigger();
    }
}

bool WindowState::leftOnDataPage() const { return read(iniFile_, messages::pageKey) == messages::dataPageValue; }

QString WindowState::leftTable() const { return QString::fromStdString(read(iniFile_, messages::tableKey)); }

// Changes the page only; the stored table name stays for leftTable().
void WindowState::forgetDataPage() const { write(iniFile_, messages::pageKey, messages::generalPageValue); }

void WindowState::save() const {
    const bool maximized = window_.isMaximized();
    // A maximized window reports the geometry of the maximized state, so the rectangle it would
    // return to is stored instead.
    const QRect normal = maximized ? window_.normalGeometry() : window_.geometry();
    if (normal.isValid()) {
        writeNumber(iniFile_, messages::leftKey, normal.x());
        writeNumber(iniFile_, messages::topKey, normal.y());
        writeNumber(iniFile_, messages::widthKey, normal.width());
        writeNumber(iniFile_, messages::heightKey, normal.height());
    }
    write(iniFile_, messages::maximizedKey, nativeStyleSetting(maximized));
    // A panel never shown in this run has no sizes of its own yet: the stored ones stay.
    QSplitter* panel = tablePanel(window_);
    const QList<int> parts = panel != nullptr ? panel->sizes() : QList<int>();
    if (!parts.isEmpty() && std::all_of(parts.begin(), parts.end(), [](int size) { return size > 0; })) {
        QStringList sizes;
        for (const int size : parts) sizes.push_back(QString::number(size));
        write(iniFile_, messages::splitterKey, sizes.join(QLatin1Char(',')).toStdString());
    }
    for (const auto& [name, key] : kSwitches) {
        // A switch without an action keeps the value stored earlier.
        if (auto* action = window_.findChild<QAction*>(QLatin1String(name))) {
            iniWriteString(messages::gridViewSection, iniFile_, key, nativeStyleSetting(action->isChecked()));
        }
    }
    auto* pages = window_.findChild<QTabWidget*>(QStringLiteral("cxPC"));
    const bool onData = pages != nullptr && pages->currentWidget() != nullptr &&
                        pages->currentWidget()->objectName() == QLatin1String("tb_data");
    write(iniFile_, messages::pageKey, onData ? messages::dataPageValue : messages::generalPageValue);
    auto* tables = window_.findChild<QTreeWidget*>(QStringLiteral("tl_table_list"));
    const QTreeWidgetItem* selected = tables != nullptr ? tables->currentItem() : nullptr;
    // With no current item an empty name replaces the old one, so leftTable() does not return a
    // table from an earlier run.
    write(iniFile_, messages::tableKey, selected != nullptr ? selected->text(0).toStdString() : std::string());
}

}  // namespace korvane::viewer
