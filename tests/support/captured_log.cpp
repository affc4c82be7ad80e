/*
 * Reads the exception log back from disk, keeping what follows the first tab of a line and
 * dropping lines without a tab.
 */
#include "support/captured_log.h"

#include <fstream>

namespace korvane::test {

std::vector<std::string> CapturedLog::entries() const {
    std::ifstream in(globals_.get().exceptionLog, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        // Binary mode keeps the carriage return of a CRLF ending.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto tab = line.find('\t');
        if (tab != std::string::npos) lines.push_back(line.substr(tab + 1));
    }
    return lines;
}

}  // namespace korvane::test
