#include "support/closing_lines.h"

#include "app/web_addresses.h"

namespace korvane::test {

std::string closingLines() {
    const WebAddresses addresses = webAddresses();
    std::string lines = "\n\n";
    if (addresses.site.empty()) return lines;
    lines += "Please support us by linking " + std::string(addresses.site);
    if (!addresses.developmentPage.empty()) lines += " or " + std::string(addresses.developmentPage);
    return lines;
}

std::string closingLinesEnded() {
    const std::string lines = closingLines();
    return lines.ends_with('\n') ? lines : lines + "\n";
}

}  // namespace korvane::test
