#include "batch/console_writer.h"

#include "batch/batch_messages.h"

namespace korvane {

int CategoryColour(std::string_view category, int colourNumber) {
    if (category == "default") return colour::green;
    if (category == "error") return colour::red;
    if (category == "complete") return colour::brightBlue;
    if (category == "info") return colour::cyan;
    return colourNumber;
}

T_console::T_console(bool quiet, ConsoleDriver& driver) : Quiet(quiet), driver_(driver) {}

void T_console::Msg(std::string_view text, std::string_view category, bool lineEnd, int colourNumber) {
    if (Quiet) return;
    driver_.setTextColour(CategoryColour(category, colourNumber));
    driver_.write(text);
    if (lineEnd) driver_.writeLineEnd();
}

void T_console::Usage() {
    for (const batch_messages::UsageLine& line : batch_messages::kUsage) Msg(line.text, "mycolor", true, line.colourNumber);
}

void T_console::Footer() {
    Msg("", "default", true);
    Msg("", "default", true);
    Msg(batch_messages::kFooterSupport, "nocategory", false, colour::brightGreen);
    Msg(batch_messages::kMakerSite, "nocategory", false, colour::brightWhite);
    Msg(batch_messages::kFooterOr, "default", false);
    Msg(batch_messages::kDevelopmentPage, "nocategory", false, colour::brightWhite);
}

}  // namespace korvane
