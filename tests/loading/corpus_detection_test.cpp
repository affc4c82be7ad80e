// Detection on real tables of the shared corpus whose header names no code page while their
// text is Cyrillic or Central European (no Greek table of that kind is in the corpus). Every
// table below was checked by eye in its true code page.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "encoding/codec_aliases.h"
#include "loading/table_code_page.h"
#include "loading/table_kind.h"
#include "support/files.h"

namespace korvane::test {
namespace {

namespace fs = std::filesystem;
using K = CodecKind;

struct RealTable {
    const char* path;  // inside the corpus
    K truth;           // the code page its text is in
    const char* what;
};

// Tables whose header names no code page.
const RealTable kUnstated[] = {
    {"celebithil_Rparadox/inst/extdata/of.db", K::Ibm866, "Paradox 3.5, Russian, 2197 records"},
    {"luads_php-xbase/tests/Resources/dbf/cbrf_122019N1.dbf", K::Ibm866, "bank names, capitals only, LD 0"},
    {"DANS-KNAW_dans-dbf-lib/src/test/resources/russian_foxpro/rus.dbf", K::Ibm866, "books and memos, LD 0"},
    {"henck_dBASE.NET/dBASE.NET.Tests/fixtures/CP866/SPXXXX0159.dbf", K::Ibm866, "23 capital letters, LD 0"},
    {"eXavera_NDbfReader/NDbfReader.Tests/Samples/CzechEncoding.dbf", K::Windows1250, "Czech places, LD 0"},
    {"eXavera_NDbfReader/NDbfReader.Tests/Samples/WhiteSpaces.dbf", K::Windows1250, "Czech buildings, LD 0"},
    {"infused_dbf/spec/fixtures/dbase_03_cyrillic.dbf", K::Utf8, "Russian in UTF-8, LD 0xF0 (none)"},
};

// Tables whose header names a code page, some of them wrongly: never overridden.
const std::pair<const char*, int> kStated[] = {
    {"celebithil_Rparadox/inst/extdata/of_cp866.db", 866},
    {"grigoryvp_pyparadox/test.db", 1252},  // its text is 1251
    {"Chevich_KsmProj/BANK/DATA/BUDG_KLS.DBF", 866},
    {"infused_dbf/spec/fixtures/cp1251.dbf", 1251},
};

std::string corpusFile(const char* path) { return sharedCorpusPath() + "/" + path; }

std::string nameOf(K kind) {
    const CodecAlias* alias = findCodecAliasByKind(kind);
    return alias ? std::string(alias->name) : std::string("none");
}

TEST(CorpusDetection, UnstatedTablesAreDetectedRightOrLeftToTheHost) {
    if (!fs::is_directory(sharedCorpusPath())) GTEST_SKIP() << "no shared corpus";
    int right = 0, tried = 0;
    for (const RealTable& table : kUnstated) {
        const std::string path = corpusFile(table.path);
        if (!fs::is_regular_file(path)) continue;
        SCOPED_TRACE(table.path);
        ++tried;
        const TableCodePage codePage = findTableCodePage(path, K::Windows1252);
        EXPECT_EQ(codePage.stated, 0);
        const K detected = codePage.detectedKind();
        // Unsure is allowed, a wrong code page is not.
        EXPECT_TRUE(detected == table.truth || detected == K::None) << nameOf(detected);
        if (detected == table.truth) ++right;
        std::cout << "  " << (detected == table.truth ? "right " : "missed") << "  " << nameOf(table.truth) << "  "
                  << table.what << "  (" << table.path << ")\n";
    }
    std::cout << "  detected right: " << right << " of " << tried << '\n';
    // The capitals-only SPXXXX0159 reads as words in DOS Hebrew too; the others are told apart.
    EXPECT_GE(right, tried - 1);
}

TEST(CorpusDetection, StatedCodePagesAreKept) {
    if (!fs::is_directory(sharedCorpusPath())) GTEST_SKIP() << "no shared corpus";
    for (const auto& [file, stated] : kStated) {
        const std::string path = corpusFile(file);
        if (!fs::is_regular_file(path)) continue;
        SCOPED_TRACE(file);
        const TableCodePage codePage = findTableCodePage(path, K::Windows1252);
        EXPECT_EQ(codePage.stated, stated);
        EXPECT_EQ(codePage.detectedKind(), K::None);
    }
}

}  // namespace
}  // namespace korvane::test
