#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <set>

#include "loading/loader_test_support.h"
#include "common/file_names.h"
#include "loading/paradox_opening.h"
#include "loading/table_reader.h"
#include "support/pxlib_reference.h"

namespace korvane::test {
namespace {

namespace fs = std::filesystem;

class NullSink : public ErrorSink {
public:
    void report(const ExceptionSender&, std::string_view) noexcept override {}
};

// Every Paradox table of the corpus that the reader alone refuses and the program opens with
// supplied parameters (short headers, cut last pages, whose records that lie whole in the
// file are read), as pxlib reads it: the same records and
// text, integer and number values. (Tables the reader opens on its own follow the program's
// own rules, which differ from pxlib's in places, such as blank numbers.)
TEST(ParadoxCorpusReference, TablesLoadAsPxlibReadsThem) {
    const fs::path corpus = KORVANE_SHARED_CORPUS;
    if (!fs::is_directory(corpus)) GTEST_SKIP() << "no shared corpus at " << corpus;
    if (!pxlibAvailable()) GTEST_SKIP() << "pxlib (pxlib-dev) is not installed";
    int compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
        if (!entry.is_regular_file()) continue;
        const std::string path = entry.path().string();
        if (tableKindOf(path) != TableKind::Paradox) continue;
        const std::string label = fs::relative(entry.path(), corpus).string();
        if (label.find("/encrypt/") != std::string::npos) continue;  // pxlib of Debian 12 crashes on them
        MemoryTable table;
        NullSink errors;
        RecordingObserver observer;
        ReadOptions options = readOptions({}, &errors);
        options.observer = &observer;
        std::unique_ptr<TableReader> reader;
        ParadoxOpening opening;
        try {
            reader = openTable(path, options);
            opening = decideParadoxOpening(path);
        } catch (const std::exception&) {
            continue;  // the batch sweep names what is refused
        }
        if (opening.headerSize == 0 && !opening.ignoreFileSize) continue;
        reader->prepareBatch(table);
        reader->next(table);
        // The blob file the reader reads beside the table: the exact name, else a case variant.
        const std::string blobPath = findCompanionFile(paradoxBlobPath(path)).value_or(std::string());
        const std::optional<PxlibTable> reference = readWithPxlib(path, blobPath);
        if (!reference) continue;
        ++compared;
        const std::vector<std::string> differences = differencesFromPxlib(table, *reference, 3);
        if (differences.empty()) continue;
        // Pages whose chain runs otherwise than the file: the same records in another order.
        EXPECT_EQ(differencesIgnoringOrder(table, *reference), std::vector<std::string>{})
            << label << ": " << differences.front();
    }
    std::cout << compared << " tables opened with supplied parameters compared with pxlib\n";
    EXPECT_GE(compared, 23);
}

}  // namespace
}  // namespace korvane::test
