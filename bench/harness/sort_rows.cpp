// Sorting a loaded table's records by one column, as the window's header click does: loads
// each table given, then lays its rows out sorted by the column (ascending, then
// descending) a few times and prints the median wall time and the peak memory the sort added.
//
// Usage: sort_rows COLUMN TABLE...   (COLUMN: a field name, e.g. NAME)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "loading/memory_table.h"
#include "loading/table_reader.h"
#include "viewer/row_layout.h"
#include "viewer/row_sort.h"

namespace {

constexpr int kRepeats = 5;

long peakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: sort_rows COLUMN TABLE...\n");
        return 2;
    }
    const std::string column = argv[1];
    for (int t = 2; t < argc; ++t) {
        const std::string path = argv[t];
        korvane::MemoryTable table;
        const auto loadStart = std::chrono::steady_clock::now();
        korvane::ReadOptions options;
        options.batchRecords = 0;  // the whole table in one, as the window loads it
        const auto reader = korvane::openTable(path, options);
        reader->prepareBatch(table);
        reader->next(table);
        const double loadTime = seconds(std::chrono::steady_clock::now() - loadStart);
        const korvane::MemoryField* field = table.findField(column);
        if (field == nullptr) {
            std::fprintf(stderr, "%s: no field %s\n", path.c_str(), column.c_str());
            return 1;
        }
        const long loadedKiB = peakKiB();
        std::printf("%s: %zu records, loaded in %.2f s, collation \"%s\"\n", path.c_str(), table.recordCount(),
                    loadTime, korvane::viewer::systemCollation().c_str());
        for (const bool descending : {false, true}) {
            std::vector<double> times;
            for (int repeat = 0; repeat < kRepeats; ++repeat) {
                korvane::viewer::RowRequest rows;
                rows.sortKeys = {{field->index(), descending}};
                rows.collation = korvane::viewer::systemCollation();
                korvane::viewer::BuildProgress progress;
                const auto start = std::chrono::steady_clock::now();
                const auto layout = korvane::viewer::RowLayout::build(table, rows, progress);
                times.push_back(seconds(std::chrono::steady_clock::now() - start));
                if (layout == nullptr || layout->records().size() != table.recordCount()) return 1;
            }
            std::sort(times.begin(), times.end());
            std::printf("  by %s %s: median %.3f s (min %.3f, max %.3f) of %d\n", column.c_str(),
                        descending ? "descending" : "ascending", times[times.size() / 2], times.front(), times.back(),
                        kRepeats);
        }
        std::printf("  peak memory: %.0f MiB after the load, %.0f MiB after sorting (+%.0f MiB, %.1f bytes a record)\n",
                    loadedKiB / 1024.0, peakKiB() / 1024.0, (peakKiB() - loadedKiB) / 1024.0,
                    (peakKiB() - loadedKiB) * 1024.0 / static_cast<double>(std::max<std::size_t>(table.recordCount(), 1)));
    }
    return 0;
}
