// What one pause of the quick filter costs: loads TABLE into memory as the window does, then
// lays out the rows for each prefix of TEXT (the texts a user typing TEXT pauses at) over
// every column, as the filter line does, and prints the time and the count of each, with the
// median of --repeats runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <QString>

#include "common/host_codepage.h"
#include "loading/memory_table.h"
#include "loading/table_reader.h"
#include "viewer/row_layout.h"

namespace {

double secondsOf(const std::chrono::steady_clock::duration& elapsed) {
    return std::chrono::duration<double>(elapsed).count();
}

}  // namespace

int main(int argc, char** argv) {
    int repeats = 3;
    int at = 1;
    if (argc > 2 && std::strcmp(argv[1], "--repeats") == 0) {
        repeats = std::max(1, std::atoi(argv[2]));
        at = 3;
    }
    if (argc - at != 2) {
        std::fprintf(stderr, "usage: filter_rows [--repeats N] TABLE TEXT\n");
        return 2;
    }
    const std::string path = argv[at];
    const QString text = QString::fromUtf8(argv[at + 1]);
    korvane::MemoryTable table;
    const auto loadStart = std::chrono::steady_clock::now();
    korvane::ReadOptions options;
    options.hostPages = korvane::hostCodePages();
    options.batchRecords = 0;  // the whole table in one, as the window loads it
    const auto reader = korvane::openTable(path, options);
    reader->prepareBatch(table);
    reader->next(table);
    std::printf("%s: %zu records loaded in %.2f s\n", path.c_str(), table.recordCount(),
                secondsOf(std::chrono::steady_clock::now() - loadStart));

    korvane::viewer::RowRequest rows;
    for (int column = 1; column < table.fieldCount(); ++column) rows.textColumns.push_back(column);
    for (qsizetype length = 1; length <= text.size(); ++length) {
        rows.text = text.left(length);
        std::vector<double> times;
        std::size_t kept = 0;
        for (int run = 0; run < repeats; ++run) {
            korvane::viewer::BuildProgress progress;
            const auto start = std::chrono::steady_clock::now();
            const auto layout = korvane::viewer::RowLayout::build(table, rows, progress);
            times.push_back(secondsOf(std::chrono::steady_clock::now() - start));
            kept = layout ? layout->records().size() : 0;
        }
        std::sort(times.begin(), times.end());
        std::printf("  %-14s %9zu rows  %.3f s\n", ("\"" + rows.text.toStdString() + "\"").c_str(), kept,
                    times[times.size() / 2]);
    }
    return 0;
}
