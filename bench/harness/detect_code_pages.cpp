// The code-page detection of tables whose header names none, timed per table: the sample
// of the table's text, then the detector. Prints one line per table and a summary.
//
//   detect_code_pages [--repeats N] TABLE...
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "encoding/code_page_detector.h"
#include "encoding/codec_aliases.h"
#include "loading/table_code_page.h"
#include "loading/table_kind.h"

using namespace korvane;

namespace {

using Clock = std::chrono::steady_clock;

std::string codecName(CodecKind kind) {
    const CodecAlias* alias = findCodecAliasByKind(kind);
    return alias ? std::string(alias->name) : std::string("-");
}

const char* outcomeName(DetectionOutcome outcome) {
    switch (outcome) {
        case DetectionOutcome::Ascii: return "ascii";
        case DetectionOutcome::Likely: return "likely";
        case DetectionOutcome::Unsure: return "unsure";
    }
    return "?";
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double least(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

}  // namespace

int main(int argc, char** argv) {
    int repeats = 5;
    std::vector<std::string> tables;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--repeats" && i + 1 < argc) repeats = std::max(1, std::atoi(argv[++i]));
        else tables.push_back(arg);
    }
    std::vector<double> perTable, leastPerTable;
    for (const std::string& table : tables) {
        const auto kind = tableKindOf(table);
        if (!kind) continue;
        try {
            std::vector<double> sampleMs, detectMs;
            TableTextSample sample;
            CodePageGuess guess;
            for (int r = 0; r < repeats; ++r) {
                const auto start = Clock::now();
                sample = sampleTableText(table);
                const auto sampled = Clock::now();
                guess = detectCodePage(sample.text, CodecKind::Windows1252);
                const auto done = Clock::now();
                sampleMs.push_back(std::chrono::duration<double, std::milli>(sampled - start).count());
                detectMs.push_back(std::chrono::duration<double, std::milli>(done - sampled).count());
            }
            const double total = median(sampleMs) + median(detectMs);
            perTable.push_back(total);
            leastPerTable.push_back(least(sampleMs) + least(detectMs));
            std::string candidates;
            for (const CodecKind c : guess.candidates) candidates += (candidates.empty() ? "" : ",") + codecName(c);
            std::printf("%8.3f ms (sample %7.3f, detect %7.3f)  %6zu B  stated %5d  %-7s %-14s answer %-14s [%s]  %s\n",
                        total, median(sampleMs), median(detectMs), sample.text.size(),
                        statedCodePage(table), outcomeName(guess.outcome), codecName(guess.kind).c_str(),
                        guess.detectorAnswer.c_str(), candidates.c_str(), table.c_str());
        } catch (const std::exception& e) {
            std::printf("failed: %s: %s\n", table.c_str(), e.what());
        }
    }
    if (!perTable.empty()) {
        std::printf("tables %zu; per table (sample and detection, median of %d runs): median %.3f ms, max %.3f ms; "
                    "fastest runs: median %.3f ms, max %.3f ms\n",
                    perTable.size(), repeats, median(perTable), *std::max_element(perTable.begin(), perTable.end()),
                    median(leastPerTable), *std::max_element(leastPerTable.begin(), leastPerTable.end()));
    }
    return 0;
}
