/*
 * Picks a text colour for a message category and writes the text through the console driver,
 * unless the console is quiet. Usage and Footer send their fixed texts through Msg, so the Quiet
 * check there silences them too.
 */
#include "app/app_messages.h"
#include "app/console.h"

namespace korvane {

int CategoryColour(std::string_view category, int colourNumber) {
    if (category == "default") return colour::green;
    if (category == "error") return colour::red;
    if (category == "complete") return colour::brightBlue;
    if (category == "info") return colour::cyan;
    // Unlisted categories such as "mycolor" or "nocategory" let the caller's colourNumber through;
    // for the four listed ones that number is ignored.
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
    for (const messages::UsageLine& line : messages::kUsage) Msg(line.text, "mycolor", true, line.colourNumber);
}

void T_console::Footer() {
    Msg("", "default", true);
    Msg("", "default", true);
    Msg(messages::kFooterSupport, "nocategory", false, colour::brightGreen);
    Msg(messages::kMakerSite, "nocategory", false, colour::brightWhite);
    Msg(messages::kFooterOr, "default", false);
    Msg(messages::kDevelopmentPage, "nocategory", false, colour::brightWhite);
}

}  // namespace korvane
