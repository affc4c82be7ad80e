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

CodecErrorAction errorActionFromSetting(const std::string& name) {
    return codecErrorActionFromName(name).value_or(CodecErrorAction::Replace);
}

char replacementFromSetting(const std::string& text) { return text.empty() ? '?' : text.front(); }

void MainWindow::readWindowSettings() {
    using namespace messages;
    const std::string& ini = processContext().iniFile;
    conversion_.decodingAction =
        errorActionFromSetting(iniReadString(decodingSection, ini, decodingActionKey, "eaReplace"));
    conversion_.encodingAction =
        errorActionFromSetting(iniReadString(encodingSection, ini, encodingActionKey, "eaReplace"));
    conversion_.decodingReplacement = replacementFromSetting(iniReadString(decodingSection, ini, replacementKey, "?"));
    conversion_.encodingReplacement = replacementFromSetting(iniReadString(encodingSection, ini, replacementKey, "?"));
    lookAndFeel_.kind =
        lookAndFeelKindFromSetting(iniReadString(lookAndFeelSection, ini, lookAndFeelKindKey, "lfUltraFlat"));
    lookAndFeel_.nativeStyle = nativeStyleFromSetting(iniReadString(lookAndFeelSection, ini, nativeStyleKey, "0"));
}

// Sections missing from the file are added in this order.
void MainWindow::writeWindowSettings() {
    using namespace messages;
    const std::string& ini = processContext().iniFile;
    for (const bool sourceSide : {true, false}) {
        const std::string section = sourceSide ? sourceCodecSection : destinationCodecSection;
        std::vector<std::string> newestFirst;
        for (const QString& caption : codecSide(sourceSide).captions()) newestFirst.push_back(caption.toStdString());
        std::reverse(newestFirst.begin(), newestFirst.end());
        iniWriteList(section, ini, newestFirst, true);
        iniWriteString(section, ini, activeKey, codecSide(sourceSide).markedCaption().toStdString());
    }
    dataPage_->saveStyle();
    iniWriteString(decodingSection, ini, decodingActionKey,
                   std::string(codecErrorActionName(conversion_.decodingAction)));
    iniWriteString(encodingSection, ini, encodingActionKey,
                   std::string(codecErrorActionName(conversion_.encodingAction)));
    iniWriteString(decodingSection, ini, replacementKey, std::string(1, conversion_.decodingReplacement));
    iniWriteString(encodingSection, ini, replacementKey, std::string(1, conversion_.encodingReplacement));
    iniWriteString(lookAndFeelSection, ini, lookAndFeelKindKey, std::string(lookAndFeelKindName(lookAndFeel_.kind)));
    iniWriteString(lookAndFeelSection, ini, nativeStyleKey, nativeStyleSetting(lookAndFeel_.nativeStyle));
}

}  // namespace korvane::viewer
