#include <QAction>
#include <QButtonGroup>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "common/host_codepage.h"
#include "viewer/encoding_dialog.h"
#include "viewer_fixture.h"

namespace korvane::test {
namespace {

const QString kWestern1252 = QStringLiteral("Western (Windows-1252)");
const QString kWestern850 = QStringLiteral("Western (IBM-850)");
const QString kGreek = QStringLiteral("Greek (ISO-8859-7)");
const QString kCyrillic = QStringLiteral("Cyrillic (Windows-1251)");
const QString kBaltic = QStringLiteral("Baltic (ISO-8859-4)");
const QString kUtf8 = QStringLiteral("Unicode (UTF-8)");

// Runs on a host whose ANSI code page is 1252.
class CodecSettingsTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        setHostCodePages(1252, 0);
    }
    void TearDown() override {
        setHostCodePages(0, 0);
        WindowTest::TearDown();
    }

    static QMenu& menu(MainWindow& window, const char* name) { return *window.findChild<QMenu*>(QLatin1String(name)); }

    // The entries of a menu as "-" for a separator, ">Caption" for a submenu, "*Caption" for a
    // marked entry and the caption otherwise.
    static QStringList entries(QMenu& menu) {
        QStringList list;
        for (QAction* action : menu.actions()) {
            if (action->isSeparator()) list << QStringLiteral("-");
            else if (action->menu() != nullptr) list << QStringLiteral(">") + action->text();
            else list << (action->isChecked() ? QStringLiteral("*") : QString()) + action->text();
        }
        return list;
    }

    static void waitForLoad(MainWindow& window) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.dataPage().loading(); }, 60000));
        QCoreApplication::processEvents();
    }
};

TEST_F(CodecSettingsTest, BothSidesStartWithTheSystemCodecAsTheirOnlyEntry) {
    auto window = makeWindow();
    EXPECT_EQ(entries(menu(*window, "mi_SourceEncoding")),
              (QStringList{">West European", ">East European", ">SE && Asian", ">Middle Eastern", ">Unicode", "-",
                           "&Customize List...", "-", "*" + kWestern1252}));
    // The destination menu has no codec tree, so nothing to part from its list.
    EXPECT_EQ(entries(menu(*window, "mi_DestinationEncoding")),
              (QStringList{"&Customize List...", "-", "*" + kWestern1252}));
    EXPECT_EQ(window->sourceCodecKind(), CodecKind::Windows1252);
    EXPECT_EQ(window->destinationCodecKind(), CodecKind::Windows1252);
    EXPECT_EQ(window->conversionSettings(), ConversionSettings{});
}

TEST_F(CodecSettingsTest, ActiveListKeepsTheFourNewestOldestFirst) {
    auto window = makeWindow();
    for (const QString& caption : {kWestern850, kGreek, kCyrillic, kBaltic}) ASSERT_TRUE(window->chooseSourceCodec(caption));
    EXPECT_EQ(window->activeCodecCaptions(true), (QStringList{kWestern850, kGreek, kCyrillic, kBaltic}));
    EXPECT_EQ(window->markedCodecCaption(true), kBaltic);
    EXPECT_EQ(entries(menu(*window, "mi_SourceEncoding")).mid(5),
              (QStringList{"-", "&Customize List...", "-", kWestern850, kGreek, kCyrillic, "*" + kBaltic}));

    // A codec already listed is marked again, not added.
    ASSERT_TRUE(window->chooseSourceCodec(kGreek));
    EXPECT_EQ(window->activeCodecCaptions(true).size(), 4);
    EXPECT_EQ(window->markedCodecCaption(true), kGreek);
    EXPECT_EQ(window->sourceCodecKind(), CodecKind::Iso8859_7);
    EXPECT_EQ(window->destinationCodecKind(), CodecKind::Windows1252);
}

// "Caf\x82" is "Café" in code page 850; read as code page 1252 it ends in a low quotation mark.
TEST_F(CodecSettingsTest, ChangingTheSourceCodecReloadsTheTableConverted) {
    writeFile(tablePath(QStringLiteral("cafe.dbf")), dbaseTable({"Caf\x82"}));
    auto window = makeWindow();
    enterDirectory(*window, tablesDir());
    window->selectTable(QStringLiteral("cafe.dbf"));
    window->findChild<QTabWidget*>(QStringLiteral("cxPC"))->setCurrentIndex(1);
    waitForLoad(*window);
    QAbstractItemModel& model = *window->findChild<QTableView*>(QStringLiteral("pdxTV"))->model();
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("Caf\u201A"));

    ASSERT_TRUE(window->chooseSourceCodec(kWestern850));
    waitForLoad(*window);
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("Caf\u00E9"));
}

TEST_F(CodecSettingsTest, DialogOpensOnExpertSettingsAndReadsItsControlsBack) {
    EncodingDialog dialog(nullptr, CodecErrorAction::Replace, CodecErrorAction::Replace, '?', '?');
    auto* pages = dialog.findChild<QTabWidget*>(QStringLiteral("cxPC"));
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("tb_expert"));
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("de_char"))->text(), QStringLiteral("?"));
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("en_char"))->text(), QStringLiteral("?"));
    for (QRadioButton* choice : dialog.findChildren<QRadioButton*>()) {
        EXPECT_EQ(choice->isChecked(), choice->text().remove(QLatin1Char('&')).contains(QStringLiteral("Replace With A Character")))
            << choice->text().toStdString();
    }

    for (QRadioButton* choice : dialog.findChildren<QRadioButton*>())
        if (choice->text() == QStringLiteral("&Stop")) choice->setChecked(true);
    dialog.findChild<QLineEdit*>(QStringLiteral("de_char"))->clear();
    dialog.findChild<QLineEdit*>(QStringLiteral("en_char"))->setText(QStringLiteral("#"));
    dialog.takeSettingsFromControls();
    EXPECT_EQ(dialog.settings(), (ConversionSettings{CodecErrorAction::Stop, CodecErrorAction::Replace, '?', '#'}));
}

TEST_F(CodecSettingsTest, DialogRebuildKeepsOrderAndEmptyListFallsBackToTheDefault) {
    auto window = makeWindow();
    const ConversionSettings changed{CodecErrorAction::Ignore, CodecErrorAction::Stop, '*', '#'};
    // Newest first, as the dialog lists them.
    window->applyEncodingDialog(true, {kCyrillic, kGreek, kWestern850}, changed);
    EXPECT_EQ(window->activeCodecCaptions(true), (QStringList{kWestern850, kGreek, kCyrillic}));
    EXPECT_EQ(window->markedCodecCaption(true), kCyrillic);
    EXPECT_EQ(window->sourceCodecKind(), CodecKind::Windows1251);
    EXPECT_EQ(window->conversionSettings(), changed);

    window->applyEncodingDialog(false, {}, changed);
    EXPECT_EQ(window->activeCodecCaptions(false), QStringList{kWestern1252});
    EXPECT_EQ(window->markedCodecCaption(false), kWestern1252);
}

TEST_F(CodecSettingsTest, ListsAndConversionSettingsSurviveARestart) {
    {
        auto window = makeWindow();
        window->applyEncodingDialog(true, {kBaltic, kCyrillic, kGreek, kWestern850}, {CodecErrorAction::Stop, CodecErrorAction::Stop, '#', '%'});
        window->chooseDestinationCodec(kUtf8);
        window->chooseSourceCodec(kGreek);
        window->close();
    }
    const QString saved = readSettings().remove(QLatin1Char('\r'));
    EXPECT_TRUE(saved.contains(QStringLiteral("[Character Encoding (Source)]\n0=") + kBaltic + "\n1=" + kCyrillic +
                               "\n2=" + kGreek + "\n3=" + kWestern850 + "\nactive=" + kGreek))
        << saved.toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral("DestCodecAction=eaStop"))) << saved.toStdString();

    auto window = makeWindow();
    EXPECT_EQ(window->activeCodecCaptions(true), (QStringList{kWestern850, kGreek, kCyrillic, kBaltic}));
    EXPECT_EQ(window->markedCodecCaption(true), kGreek);
    EXPECT_EQ(window->sourceCodecKind(), CodecKind::Iso8859_7);
    EXPECT_EQ(window->activeCodecCaptions(false), (QStringList{kWestern1252, kUtf8}));
    EXPECT_EQ(window->destinationCodecKind(), CodecKind::Utf8);
    EXPECT_EQ(window->conversionSettings(), (ConversionSettings{CodecErrorAction::Stop, CodecErrorAction::Stop, '#', '%'}));
}

struct StoredSettingsCase {
    const char* text;
    ConversionSettings expected;
    QStringList sourceList;
};

TEST_F(CodecSettingsTest, StoredValuesAreReadWithTheirDefaults) {
    const StoredSettingsCase cases[] = {
        {"", {}, {kWestern1252}},
        {"[Decoding Action On Invalid Character]\r\nSourceCodecAction=eaBogus\r\nReplace-char=\r\n"
         "[Encoding Action On Invalid Character]\r\nDestCodecAction=eaStop\r\nReplace-char=#x\r\n",
         {CodecErrorAction::Replace, CodecErrorAction::Stop, '?', '#'},
         {kWestern1252}},
        // Only the first four lines of a section count.
        {"[Character Encoding (Source)]\r\n0=Baltic (ISO-8859-4)\r\n1=Greek (ISO-8859-7)\r\n2=No Such Codec\r\n"
         "3=Western (IBM-850)\r\n4=Unicode (UTF-8)\r\n5=Cyrillic (Windows-1251)\r\nactive=\r\n",
         {},
         {kWestern1252, kWestern850, kGreek, kBaltic}},
    };
    for (const StoredSettingsCase& c : cases) {
        SCOPED_TRACE(c.text);
        writeSettings(QLatin1String(c.text));
        auto window = makeWindow();
        EXPECT_EQ(window->conversionSettings(), c.expected);
        EXPECT_EQ(window->activeCodecCaptions(true), c.sourceList);
    }
}

}  // namespace
}  // namespace korvane::test
