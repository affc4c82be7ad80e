#include "app/web_addresses.h"

// Set by the build for this file alone (see the top-level CMakeLists.txt).
#ifndef KORVANE_WEB_SITE
#define KORVANE_WEB_SITE ""
#endif
#ifndef KORVANE_DEVELOPMENT_PAGE
#define KORVANE_DEVELOPMENT_PAGE ""
#endif

namespace korvane {

WebAddresses webAddresses() {
    constexpr std::string_view site = KORVANE_WEB_SITE;
    constexpr std::string_view developmentPage = KORVANE_DEVELOPMENT_PAGE;
    if (site.empty()) return {};
    return {site, developmentPage};
}

}  // namespace korvane
