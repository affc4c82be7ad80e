#include "batch/console_writer.h"

#include "app/web_addresses.h"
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

ConsoleWriter::ConsoleWriter(bool quiet, ConsoleDriver& driver) : ConsoleWriter(quiet, driver, driver) {}

ConsoleWriter::ConsoleWriter(bool quiet, ConsoleDriver& driver, ConsoleDriver& errorDriver)
    : ConsoleWriter(quiet, driver, errorDriver, driver) {}

ConsoleWriter::ConsoleWriter(bool quiet, ConsoleDriver& driver, ConsoleDriver& errorDriver, ConsoleDriver& reportDriver)
    : quiet(quiet), driver_(driver), errorDriver_(errorDriver), reportDriver_(reportDriver) {}

void ConsoleWriter::report(std::string_view text) {
    if (&reportDriver_ != &driver_ && driver_.cursorColumn() != 1 && !quiet) driver_.writeLineEnd();
    reportDriver_.setTextColour(colour::lightGrey);
    reportDriver_.write(text);
}

void ConsoleWriter::write(ConsoleDriver& target, std::string_view text, std::string_view category, bool lineEnd,
                          int colourNumber) {
    target.setTextColour(categoryColour(category, colourNumber));
    target.write(text);
    if (lineEnd) target.writeLineEnd();
}

void ConsoleWriter::msg(std::string_view text, std::string_view category, bool lineEnd, int colourNumber) {
    if (category == "error") {
        // An error starts a row of its own, also where the two drivers share a terminal
        // (an empty one only ends the row it is on).
        if (errorsApart() && driver_.cursorColumn() != 1) driver_.writeLineEnd();
        if (!text.empty() && errorDriver_.cursorColumn() != 1) errorDriver_.writeLineEnd();
        write(errorDriver_, text, category, lineEnd, colourNumber);
        return;
    }
    if (quiet) return;
    write(driver_, text, category, lineEnd, colourNumber);
}

void ConsoleWriter::usage() {
    msg(usageCommandLine(), "mycolor", true, batch_messages::kUsageCommandColour);
    for (const batch_messages::UsageLine& line : batch_messages::kUsage) msg(line.text, "mycolor", true, line.colourNumber);
}

void ConsoleWriter::usageAsError() {
    write(errorDriver_, usageCommandLine(), "mycolor", true, batch_messages::kUsageCommandColour);
    for (const batch_messages::UsageLine& line : batch_messages::kUsage)
        write(errorDriver_, line.text, "mycolor", true, line.colourNumber);
}

void ConsoleWriter::footer() {
    msg("", "default", true);
    msg("", "default", true);
    // The project's addresses are a build setting; a build without them links to nothing.
    const WebAddresses addresses = webAddresses();
    if (addresses.site.empty()) return;
    msg(batch_messages::kFooterSupport, "nocategory", false, colour::brightGreen);
    msg(addresses.site, "nocategory", false, colour::brightWhite);
    if (addresses.developmentPage.empty()) return;
    msg(batch_messages::kFooterOr, "default", false);
    msg(addresses.developmentPage, "nocategory", false, colour::brightWhite);
}

}  // namespace korvane
