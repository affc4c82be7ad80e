/*
 * Reads the tables of a console run one after another and prints a report on each as soon as it is
 * checked, then a line with the counts of the verdicts. checkInput decides whether a path can be
 * read at all before checkTable reads it, and both ways end in a TableCheck, so the loop treats
 * them alike.
 */
#include "batch/batch_check.h"

#include <chrono>

#include "batch/batch_messages.h"
#include "batch/console_writer.h"
#include "batch/input_tables.h"
#include "batch/table_check.h"
#include "common/exception.h"
#include "common/host_codepage.h"

namespace korvane {
namespace {

struct CheckTotals {
    std::size_t whole = 0;
    std::size_t incomplete = 0;
    std::size_t unreadable = 0;

    void add(CheckVerdict verdict) {
        if (verdict == CheckVerdict::Whole) ++whole;
        if (verdict == CheckVerdict::Incomplete) ++incomplete;
        if (verdict == CheckVerdict::Unreadable) ++unreadable;
    }
};

}  // namespace

TableCheck checkInput(const std::string& path) {
    // A refused path never reaches checkTable; its report is filled in here with the reason as its
    // failure.
    if (const std::optional<std::string> refusal = inputRefusal(path)) {
        TableCheck refused;
        refused.path = path;
        refused.kind = tableKindName(path);
        refused.failure = *refusal;
        refused.verdict = CheckVerdict::Unreadable;
        return refused;
    }
    ReadOptions options;
    options.hostPages = hostCodePages();
    return checkTable(path, options);
}

BatchResult runCheck(ConsoleWriter& console, const BatchOptions& options) {
    const auto started = std::chrono::steady_clock::now();
    const InputListing listing = listInputs(options.inputPaths, options.recursive);
    if (listing.tables.empty()) {
        // With no table to check, nothing is printed here and the reasons go back in the result:
        // two of them, A and B, become "A; B".
        std::string reasons;
        for (const std::string& missing : listing.missing) reasons += (reasons.empty() ? "" : "; ") + missing;
        return {BatchEnd::NoInput, reasons};
    }
    for (const std::string& missing : listing.missing) console.msg(missing, "error", true);
    CheckTotals totals;
    // Missing inputs count as unreadable from the start, so one of them is enough to keep the run
    // from ending clean.
    totals.unreadable = listing.missing.size();
    for (const InputTable& table : listing.tables) {
        const TableCheck check = checkInput(table.path);
        totals.add(check.verdict);
        console.report(options.json ? checkJson(check) + "\n" : checkReport(check) + "\n");
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    console.msg(format(batch_messages::kCheckSummary, totals.whole, totals.incomplete, totals.unreadable, elapsed.count()),
                "nocategory", true, colour::yellow);
    console.footer();
    return {totals.incomplete == 0 && totals.unreadable == 0 ? BatchEnd::Clean : BatchEnd::TablesFailed, {}};
}

}  // namespace korvane
