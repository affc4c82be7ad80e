/*
 * Reduces a list of record numbers to those with the search text in at least one column, ignoring
 * case. The list is cut into consecutive runs, one per thread, and each thread moves its hits to
 * the front of its own run. Once all have finished, the hits are closed up into one list in their
 * original order. Threads write to separate stretches of the list, so it needs no lock.
 */
#include "viewer/text_filter.h"

#include <algorithm>
#include <exception>
#include <span>
#include <thread>

#include "loading/memory_table.h"
#include "viewer/column_texts.h"
#include "viewer/row_layout.h"

namespace korvane::viewer {

namespace {

// Records a thread looks through between two looks at whether it was cancelled; a run
// shorter than a few of these is not worth a thread of its own.
constexpr std::size_t kChunkRecords = 16384;
constexpr std::size_t kRecordsPerThread = 4 * kChunkRecords;
constexpr unsigned kMostThreads = 8;

// One thread's run of the records: keeps the matching ones at its front; returns how many.
std::size_t keepInRun(const MemoryTable& table, const std::vector<int>& columns, const QString& text,
                      std::span<std::uint32_t> run, BuildProgress& progress) {
    std::size_t kept = 0;
    std::vector<std::uint32_t> pending;
    std::vector<char> found;
    for (std::size_t first = 0; first < run.size(); first += kChunkRecords) {
        // A cancelled run is left half compacted; the caller then returns false, and the list is
        // no longer a usable result.
        if (progress.cancelled) return kept;
        const std::span<std::uint32_t> chunk = run.subspan(first, std::min(kChunkRecords, run.size() - first));
        found.assign(chunk.size(), 0);
        pending.assign(chunk.begin(), chunk.end());
        // pending shrinks from column to column, so positions remembers where in the chunk each
        // entry stood. If the second of four records matches first, positions becomes 0, 2, 3, and
        // a later hit at 1 marks found[2].
        std::vector<std::size_t> positions(chunk.size());
        for (std::size_t at = 0; at < chunk.size(); ++at) positions[at] = at;
        // A record found in one column is not looked at in the next.
        for (const int column : columns) {
            if (pending.empty()) break;
            forEachColumnText(table, column, pending, [&](std::size_t at, const QString& cell) {
                if (cell.contains(text, Qt::CaseInsensitive)) found[positions[at]] = 1;
            });
            std::size_t still = 0;
            for (std::size_t at = 0; at < pending.size(); ++at) {
                if (found[positions[at]]) continue;
                pending[still] = pending[at];
                positions[still] = positions[at];
                ++still;
            }
            pending.resize(still);
            positions.resize(still);
        }
        for (std::size_t at = 0; at < chunk.size(); ++at) {
            // chunk is a view into run, so this writes over the list being read; kept never passes
            // the record being looked at.
            if (found[at]) run[kept++] = chunk[at];
        }
        // Counts all columns even when the search stopped early, so a finished run has added its
        // records times the columns.
        progress.done += static_cast<std::int64_t>(chunk.size() * columns.size());
    }
    return kept;
}

}  // namespace

bool keepRecordsHolding(const MemoryTable& table, const std::vector<int>& columns, const QString& text,
                        std::vector<std::uint32_t>& records, BuildProgress& progress) {
    std::vector<int> readable;
    for (const int column : columns) {
        // Columns outside 1 to fieldCount - 1 are left out; if none remain, nothing matches and
        // the list ends up empty.
        if (column > 0 && column < table.fieldCount()) readable.push_back(column);
    }
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // With 3 cores or more, 200,000 records make 3 runs: two of 66,667 and a last one of 66,666. A
    // short or empty list still makes one run.
    const auto threads = static_cast<unsigned>(
        std::clamp<std::size_t>(records.size() / kRecordsPerThread, 1, std::min(cores, kMostThreads)));
    const std::size_t perRun = (records.size() + threads - 1) / threads;
    std::vector<std::size_t> kept(threads, 0);
    std::vector<std::exception_ptr> failures(threads);
    std::vector<std::thread> workers;
    const std::span<std::uint32_t> all(records);
    for (unsigned t = 0; t < threads; ++t) {
        const std::size_t begin = std::min(records.size(), t * perRun);
        const std::span<std::uint32_t> run = all.subspan(begin, std::min(perRun, records.size() - begin));
        const auto work = [&, t, run] {
            try {
                kept[t] = keepInRun(table, readable, text, run, progress);
            } catch (...) {
                failures[t] = std::current_exception();
            }
        };
        if (t + 1 == threads) {
            work();  // the calling thread takes the last run
        } else {
            workers.emplace_back(work);
        }
    }
    for (std::thread& worker : workers) worker.join();
    // Rethrown only after the joins, since the workers use this function's locals until they end.
    // The first failed run decides, and a failure goes before a cancellation.
    for (const std::exception_ptr& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
    if (progress.cancelled) return false;
    // The runs' kept records move up behind each other, in order.
    std::size_t total = 0;
    for (unsigned t = 0; t < threads; ++t) {
        const std::size_t begin = std::min(records.size(), t * perRun);
        // total is at most begin, so copying forward overwrites no record that has still to move.
        std::copy(records.begin() + static_cast<std::ptrdiff_t>(begin),
                  records.begin() + static_cast<std::ptrdiff_t>(begin + kept[t]),
                  records.begin() + static_cast<std::ptrdiff_t>(total));
        total += kept[t];
    }
    records.resize(total);
    return true;
}

}  // namespace korvane::viewer
