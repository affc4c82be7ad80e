#include <gtest/gtest.h>

#include <filesystem>

#include "export/export_paths.h"

namespace korvane::test {
namespace {

struct PathCase {
    std::string path;
    std::string dir, name, ext, title;
};

TEST(ExportPaths, PiecesOfAFileName) {
    for (const PathCase& c : {
             PathCase{"/out/orders.html", "/out", "orders.html", ".html", "orders"},
             PathCase{"out/a.b.xml", "out", "a.b.xml", ".xml", "a.b"},
             PathCase{"/x.dir/noext", "/x.dir", "noext", "", "noext"},
             PathCase{"plain.db", "", "plain.db", ".db", "plain"},
             PathCase{"/top.txt", "/", "top.txt", ".txt", "top"},
         }) {
        EXPECT_EQ(ExtractFileDir(c.path), c.dir) << c.path;
        EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
        EXPECT_EQ(ExtractFileExt(c.path), c.ext) << c.path;
        EXPECT_EQ(FileTitle(c.path), c.title) << c.path;
    }
}

TEST(ExportPaths, TheExtensionArgumentReplacesOrAddsTheExtension) {
    EXPECT_EQ(ApplyExtensionArgument("/out/data.html", "xml"), "/out/data.xml");
    EXPECT_EQ(ApplyExtensionArgument("/out.d/data", "xls"), "/out.d/data.xls");
    EXPECT_EQ(ApplyExtensionArgument("/out/data.html", ""), "/out/data.html");
    EXPECT_EQ(ChangeFileExt("/out/a.xml", ".xsl"), "/out/a.xsl");
    EXPECT_EQ(ChangeFileExt("/out/a.xml", ".images"), "/out/a.images");
}

TEST(ExportPaths, ExpandFileNameStartsFromTheCurrentDirectory) {
    EXPECT_EQ(ExpandFileName("/abs/./x/../y.html"), "/abs/y.html");
    EXPECT_EQ(ExpandFileName("out/y.html"), (std::filesystem::current_path() / "out/y.html").string());
}

}  // namespace
}  // namespace korvane::test
