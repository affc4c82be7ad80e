#include "viewer/window_settings.h"

namespace korvane::viewer {

TCodecErrorAction errorActionFromSetting(const std::string& name) {
    return codecErrorActionFromName(name).value_or(eaReplace);
}

char replacementFromSetting(const std::string& text) { return text.empty() ? '?' : text.front(); }

}  // namespace korvane::viewer
