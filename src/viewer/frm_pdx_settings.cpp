// The window's settings: read when it is created, written when it closes.
#include <algorithm>

#include <QToolButton>

#include "app/process_context.h"
#include "app/ini_file.h"

#include "viewer/codec_menu.h"
#include "viewer/frm_pdx.h"
#include "viewer/window_settings.h"

namespace korvane::viewer {

namespace {

constexpr const char* decodingSection = "Decoding Action On Invalid Character";
constexpr const char* encodingSection = "Encoding Action On Invalid Character";
constexpr const char* replaceKey = "Replace-char";
constexpr const char* lookAndFeelSection = "Look And Feel Controller";

}  // namespace

void T_frmPDX::readWindowSettings() {
    const std::string& ini = globals().IniFile;
    conversion_.decodingAction = errorActionFromSetting(IniReadString(decodingSection, ini, "SourceCodecAction", "eaReplace"));
    conversion_.encodingAction = errorActionFromSetting(IniReadString(encodingSection, ini, "DestCodecAction", "eaReplace"));
    conversion_.decodingReplacement = replacementFromSetting(IniReadString(decodingSection, ini, replaceKey, "?"));
    conversion_.encodingReplacement = replacementFromSetting(IniReadString(encodingSection, ini, replaceKey, "?"));
    lookAndFeel_.kind = lookAndFeelKindFromSetting(IniReadString(lookAndFeelSection, ini, "Kind", "lfUltraFlat"));
    lookAndFeel_.nativeStyle = nativeStyleFromSetting(IniReadString(lookAndFeelSection, ini, "NativeStyle", "0"));
}

void T_frmPDX::writeWindowSettings() {
    const std::string& ini = globals().IniFile;
    for (const bool sourceSide : {true, false}) {
        const std::string section = sourceSide ? "Character Encoding (Source)" : "Character Encoding (Destination)";
        std::vector<std::string> newestFirst;
        for (const QString& caption : codecSide(sourceSide).captions()) newestFirst.push_back(caption.toStdString());
        std::reverse(newestFirst.begin(), newestFirst.end());
        IniWriteList(section, ini, newestFirst, true);
        IniWriteString(section, ini, "active", codecSide(sourceSide).markedCaption().toStdString());
    }
    IniWriteString("Style", ini, "active", btn_Style_->text().toStdString());
    IniWriteString(decodingSection, ini, "SourceCodecAction", std::string(codecErrorActionName(conversion_.decodingAction)));
    IniWriteString(encodingSection, ini, "DestCodecAction", std::string(codecErrorActionName(conversion_.encodingAction)));
    IniWriteString(decodingSection, ini, replaceKey, std::string(1, conversion_.decodingReplacement));
    IniWriteString(encodingSection, ini, replaceKey, std::string(1, conversion_.encodingReplacement));
    IniWriteString(lookAndFeelSection, ini, "Kind", std::string(lookAndFeelKindName(lookAndFeel_.kind)));
    IniWriteString(lookAndFeelSection, ini, "NativeStyle", nativeStyleSetting(lookAndFeel_.nativeStyle));
}

}  // namespace korvane::viewer
