/*
 * Tallies table reports into the totals behind a batch's closing line and formats that line.
 */
#include "batch/batch_summary.h"

#include "batch/batch_messages.h"
#include "batch/table_report.h"
#include "common/exception.h"

namespace korvane {

void BatchTotals::add(const TableReport& report) {
    switch (report.result()) {
        case TableResult::Converted: ++converted; break;
        case TableResult::WithProblems:
            ++converted;
            ++withErrors;
            break;
        // Returning skips the sum below, so refused and unexported tables add no records: 10
        // converted, 5 with problems and one refusal give 15.
        case TableResult::Refused: ++refused; return;
        case TableResult::NotExported: ++notExported; return;
    }
    records += report.records();
}

std::string summaryLine(const BatchTotals& totals, double seconds) {
    return format(batch_messages::kSummary, totals.converted, totals.withErrors, totals.refused, totals.notExported,
                  static_cast<unsigned long long>(totals.records), seconds);
}

}  // namespace korvane
