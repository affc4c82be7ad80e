#include <gtest/gtest.h>

#include "export/export_paths.h"

namespace korvane {
namespace {

TEST(ExportPaths, TheExtensionArgumentReplacesOrAddsTheExtension) {
    EXPECT_EQ(ApplyExtensionArgument("/out/data.html", "xml"), "/out/data.xml");
    EXPECT_EQ(ApplyExtensionArgument("/out.d/data", "xls"), "/out.d/data.xls");
    EXPECT_EQ(ApplyExtensionArgument("/out/data.html", ""), "/out/data.html");
}

}  // namespace
}  // namespace korvane
