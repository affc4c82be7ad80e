// The window's settings: read when it is built, written when it closes.
#include "viewer/window_settings.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/ini_file.h"
#include "app/process_context.h"
#include "viewer/codec_menu.h"
#include "viewer/data_page.h"
#include "viewer/main_window.h"
#include "viewer/viewer_messages.h"

namespace korvane::viewer {

TCodecErrorAction errorActionFromSetting(const std::string& name) {
    return codecErrorActionFromName(name).value_or(eaReplace);
}

char replacementFromSetting(const std::string& text) { return text.empty() ? '?' : text.front(); }

void MainWindow::readWindowSettings() {
    using namespace messages;
    const std::string& ini = globals().IniFile;
    conversion_.decodingAction =
        errorActionFromSetting(IniReadString(decodingSection, ini, decodingActionKey, "eaReplace"));
    conversion_.encodingAction =
        errorActionFromSetting(IniReadString(encodingSection, ini, encodingActionKey, "eaReplace"));
    conversion_.decodingReplacement = replacementFromSetting(IniReadString(decodingSection, ini, replacementKey, "?"));
    conversion_.encodingReplacement = replacementFromSetting(IniReadString(encodingSection, ini, replacementKey, "?"));
    lookAndFeel_.kind =
        lookAndFeelKindFromSetting(IniReadString(lookAndFeelSection, ini, lookAndFeelKindKey, "lfUltraFlat"));
    lookAndFeel_.nativeStyle = nativeStyleFromSetting(IniReadString(lookAndFeelSection, ini, nativeStyleKey, "0"));
}

// Sections missing from the file are added in this order.
void MainWindow::writeWindowSettings() {
    using namespace messages;
    const std::string& ini = globals().IniFile;
    for (const bool sourceSide : {true, false}) {
        const std::string section = sourceSide ? sourceCodecSection : destinationCodecSection;
        std::vector<std::string> newestFirst;
        for (const QString& caption : codecSide(sourceSide).captions()) newestFirst.push_back(caption.toStdString());
        std::reverse(newestFirst.begin(), newestFirst.end());
        IniWriteList(section, ini, newestFirst, true);
        IniWriteString(section, ini, activeKey, codecSide(sourceSide).markedCaption().toStdString());
    }
    dataPage_->saveStyle();
    IniWriteString(decodingSection, ini, decodingActionKey,
                   std::string(codecErrorActionName(conversion_.decodingAction)));
    IniWriteString(encodingSection, ini, encodingActionKey,
                   std::string(codecErrorActionName(conversion_.encodingAction)));
    IniWriteString(decodingSection, ini, replacementKey, std::string(1, conversion_.decodingReplacement));
    IniWriteString(encodingSection, ini, replacementKey, std::string(1, conversion_.encodingReplacement));
    IniWriteString(lookAndFeelSection, ini, lookAndFeelKindKey, std::string(lookAndFeelKindName(lookAndFeel_.kind)));
    IniWriteString(lookAndFeelSection, ini, nativeStyleKey, nativeStyleSetting(lookAndFeel_.nativeStyle));
}

}  // namespace korvane::viewer
