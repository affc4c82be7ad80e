/*
 * Pins how an extension argument changes a path: it replaces or adds the extension, and an empty
 * one changes nothing.
 */
#include <gtest/gtest.h>

#include "export/export_paths.h"

namespace korvane::test {
namespace {

TEST(ExportPaths, TheExtensionArgumentReplacesOrAddsTheExtension) {
    EXPECT_EQ(applyExtensionArgument("/out/data.html", "xml"), "/out/data.xml");
    // The dot in the directory name must not be taken for an extension.
    EXPECT_EQ(applyExtensionArgument("/out.d/data", "xls"), "/out.d/data.xls");
    EXPECT_EQ(applyExtensionArgument("/out/data.html", ""), "/out/data.html");
}

}  // namespace
}  // namespace korvane::test
