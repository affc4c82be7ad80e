#include "support/batch_summary_text.h"

namespace korvane::test {

std::string withSecondsMasked(std::string text) {
    const std::string before = " records; ";
    for (std::size_t at = text.find(before); at != std::string::npos; at = text.find(before, at + 1)) {
        const std::size_t from = at + before.size();
        const std::size_t end = text.find(" s\n", from);
        if (end == std::string::npos) break;
        text.replace(from, end - from, "<t>");
    }
    return text;
}

}  // namespace korvane::test
