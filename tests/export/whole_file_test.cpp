#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "common/exception.h"
#include "export/export_messages.h"
#include "export/export_test_support.h"
#include "export/grid_export.h"
#include "loading/memory_table.h"

namespace korvane::test {
namespace {

namespace fs = std::filesystem;

// Every export of the table below is larger than this.
constexpr rlim_t kFailingSize = 16 * 1024;

std::vector<std::string> entriesOf(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Files may grow to limit bytes while it is in force; a write past it fails as on a full
// disk (the signal that would end the process is ignored).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit) {
        previousHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit lowered = previous_;
        lowered.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        ::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    sighandler_t previousHandler_;
};

class WholeFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        table.addField("NAME", FieldType::String, 200);
        table.addField("QTY", FieldType::Integer, 0);
        table.addField("PHOTO", FieldType::Graphic, 0);
        table.open();
        const std::string gif("GIF89a\x01\x00\x01\x00", 10);
        for (int i = 0; i < 3000; ++i) {
            table.append();
            table.setText(1, std::string(150, static_cast<char>('a' + i % 26)) + std::to_string(i));
            table.setInteger(2, i);
            if (i % 10 == 0) table.loadBlob(3, {reinterpret_cast<const std::uint8_t*>(gif.data()), gif.size()});
        }
        table.post();
    }
    MemoryTable table;
};

// The pictures written before the failure go too: nothing of the failed export stays.
TEST_F(WholeFileTest, AnExportThatFailsPartWayLeavesThePreviousFileAndNothingElse) {
    for (const ExportFormatInfo& c : exportFormats()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string target = dir.file("t" + std::string(c.fileExtension));
        writeFile(target, "previous");
        const GridView view(table);
        GridExportSettings settings;
        settings.extension = c.extensionArgument;
        {
            const FileSizeLimit limit(kFailingSize);
            EXPECT_THROW(exportGridView(c.format, dir.file("t"), &view, settings), Exception);
        }
        EXPECT_TRUE(readFile(target) == "previous");
        EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{fs::path(target).filename().string()});
    }
}

// A failure after the first megabytes of a file is met while later ones are being made.
TEST(WholeFile, ALargeExportWhoseWriteFailsPastItsFirstBuffersLeavesThePreviousFile) {
    MemoryTable table;
    table.addField("NAME", FieldType::String, 250);
    table.open();
    for (int i = 0; i < 20000; ++i) {
        table.append();
        table.setText(1, std::string(240, static_cast<char>('a' + i % 26)) + std::to_string(i));
    }
    table.post();
    const GridView view(table);
    for (const ExportFormatInfo& c : exportFormats()) {
        if (c.format == ExportFormat::Xlsx || c.format == ExportFormat::Sqlite) continue;
        SCOPED_TRACE(c.name);
        TempDir dir;
        GridExportSettings settings;
        settings.extension = c.extensionArgument;
        const std::string target = exportGridView(c.format, dir.file("t"), &view, settings);
        const std::uintmax_t size = fs::file_size(target);
        ASSERT_GT(size, std::uintmax_t{4} << 20);
        writeFile(target, "previous");
        const std::vector<std::string> before = entriesOf(dir.path());
        {
            const FileSizeLimit limit(static_cast<rlim_t>(size / 2));
            EXPECT_THROW(exportGridView(c.format, dir.file("t"), &view, settings), WriteError);
        }
        EXPECT_TRUE(readFile(target) == "previous");
        EXPECT_EQ(entriesOf(dir.path()), before);
    }
}

TEST_F(WholeFileTest, AFinishedExportReplacesThePreviousFileWithTheUsualPermissions) {
    for (const ExportFormatInfo& c : exportFormats()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string target = dir.file("t" + std::string(c.fileExtension));
        writeFile(target, "previous");
        const GridView view(table);
        GridExportSettings settings;
        settings.extension = c.extensionArgument;
        const mode_t mask = ::umask(022);
        exportGridView(c.format, dir.file("t"), &view, settings);
        ::umask(mask);
        EXPECT_GT(fs::file_size(target), kFailingSize);
        EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
        std::vector<std::string> expected = {fs::path(target).filename().string()};
        if (c.format == ExportFormat::Html || c.format == ExportFormat::Xml || c.format == ExportFormat::Csv)
            expected.push_back("t.images");
        if (c.format == ExportFormat::Xml) expected.push_back("t.xsl");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(entriesOf(dir.path()), expected);
    }
}

TEST_F(WholeFileTest, ATargetThatCannotBeReplacedIsRefusedBeforeAnythingIsWritten) {
    for (const ExportFormatInfo& c : exportFormats()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const GridView view(table);
        GridExportSettings settings;
        settings.extension = c.extensionArgument;
        fs::create_directory(dir.file("t" + std::string(c.fileExtension)));
        try {
            exportGridView(c.format, dir.file("t"), &view, settings);
            ADD_FAILURE() << "no error";
        } catch (const ExportError& e) {
            EXPECT_STREQ(e.what(), "Can't create the export output file");
        }
        try {
            exportGridView(c.format, dir.file("no/such/dir/t"), &view, settings);
            ADD_FAILURE() << "no error";
        } catch (const ExportError& e) {
            EXPECT_STREQ(e.what(), "Can't create the export output file");
        }
        EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"t" + std::string(c.fileExtension)});
    }
}

// The workbook is written in parts (the worksheet, the drawing and its pictures, the package
// parts, the directory, and headers filled in afterwards): a write refused in any of them
// fails the export and leaves the previous file alone.
TEST_F(WholeFileTest, AWorkbookWhoseWriteFailsAnywhereLeavesThePreviousFile) {
    TempDir dir;
    const GridView view(table);
    GridExportSettings settings;
    settings.extension = "xlsx";
    const std::string target = dir.file("t.xlsx");
    exportGridView(ExportFormat::Xlsx, dir.file("t"), &view, settings);
    const std::uintmax_t size = fs::file_size(target);
    // The workbook holds the second it was made, and its packed size may move by a byte or two
    // with it; the last limit still falls inside the 22-byte end record.
    for (const rlim_t limit : {rlim_t{0}, rlim_t{100}, static_cast<rlim_t>(size / 2), static_cast<rlim_t>(size - 200),
                               static_cast<rlim_t>(size - 30), static_cast<rlim_t>(size - 8)}) {
        SCOPED_TRACE(limit);
        writeFile(target, "previous");
        {
            const FileSizeLimit lowered(limit);
            EXPECT_THROW(exportGridView(ExportFormat::Xlsx, dir.file("t"), &view, settings), WriteError);
        }
        EXPECT_TRUE(readFile(target) == "previous");
        EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"t.xlsx"});
    }
}

}  // namespace
}  // namespace korvane::test
