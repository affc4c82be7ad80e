#include "batch/console_writer.h"

#include "batch/batch_messages.h"
#include "batch/usage_line.h"

namespace korvane {

int categoryColour(std::string_view category, int colourNumber) {
    if (category == "default") return colour::green;
    if (category == "error") return colour::red;
    if (category == "complete") return colour::brightBlue;
    if (category == "info") return colour::cyan;
    return colourNumber;
}

ConsoleWriter::ConsoleWriter(bool quiet, ConsoleDriver& driver) : quiet(quiet), driver_(driver) {}

void ConsoleWriter::msg(std::string_view text, std::string_view category, bool lineEnd, int colourNumber) {
    if (quiet) return;
    driver_.setTextColour(categoryColour(category, colourNumber));
    driver_.write(text);
    if (lineEnd) driver_.writeLineEnd();
}

void ConsoleWriter::usage() {
    msg(usageCommandLine(), "mycolor", true, batch_messages::kUsageCommandColour);
    for (const batch_messages::UsageLine& line : batch_messages::kUsage) msg(line.text, "mycolor", true, line.colourNumber);
}

void ConsoleWriter::footer() {
    msg("", "default", true);
    msg("", "default", true);
    msg(batch_messages::kFooterSupport, "nocategory", false, colour::brightGreen);
    msg(batch_messages::kMakerSite, "nocategory", false, colour::brightWhite);
    msg(batch_messages::kFooterOr, "default", false);
    msg(batch_messages::kDevelopmentPage, "nocategory", false, colour::brightWhite);
}

}  // namespace korvane
