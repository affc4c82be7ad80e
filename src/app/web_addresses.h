#pragma once

#include <string_view>

namespace korvane {

// The project's addresses on the web, as the build was told them (KORVANE_WEB_ADDRESSES:
// the site, then optionally its development page). A build that was told none shows no
// address anywhere: a user must never be sent to a page the project does not own.
struct WebAddresses {
    std::string_view site;             // empty: none
    std::string_view developmentPage;  // empty: none (always empty without a site)
};

WebAddresses webAddresses();

}  // namespace korvane
