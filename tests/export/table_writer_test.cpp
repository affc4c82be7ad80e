#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

#include "common/exception.h"
#include "export/export_messages.h"
#include "export/export_test_support.h"
#include "export/grid_cell_table.h"
#include "export/grid_export.h"
#include "export/table_writer.h"
#include "loading/memory_table.h"

namespace korvane::test {
namespace {

namespace fs = std::filesystem;

constexpr int kRecords = 250;
constexpr int kBatchRecords = 40;

// Records first..end of one table, in a memory table of their own: what a reader's batch holds.
void fillRecords(MemoryTable& table, int first, int end) {
    table.addField("NAME", FieldType::String, 40);
    table.addField("QTY", FieldType::Integer, 0);
    table.addField("PRICE", FieldType::Float, 0);
    table.open();
    for (int i = first; i < end; ++i) {
        table.append();
        // The widest names come late: a text file's widths must see every batch.
        table.setText(1, std::string(static_cast<std::size_t>(1 + i / 10), static_cast<char>('a' + i % 26)));
        table.setInteger(2, i * 7);
        if (i % 3 != 0) table.setFloat(3, i / 8.0);
    }
    table.post();
}

// A table read in batches, as a survey sees it.
class BatchedTable : public TableSurvey {
public:
    BatchedTable() {
        fillRecords(first_, 0, static_cast<int>(GridCellTable::kFitRecords));
        for (int at = 0; at < kRecords; at += kBatchRecords) {
            batches_.push_back(std::make_unique<MemoryTable>());
            fillRecords(*batches_.back(), at, std::min(at + kBatchRecords, kRecords));
        }
    }
    std::size_t recordCount() const override {
        if (failCount) throw std::runtime_error("count failed");
        return kRecords;
    }
    void surveyChunks(const SurveyVisitor& visit, const MeasuredFields&) const override {
        if (failSurvey) throw std::runtime_error("survey failed");
        for (const auto& batch : batches_) visit(*batch);
    }

    const MemoryTable& first() const { return first_; }
    // The batches in order, as write takes them.
    void writeTo(TableWriter& writer, std::size_t count = SIZE_MAX) const {
        std::size_t ordinal = 0;
        for (std::size_t b = 0; b < batches_.size() && b < count; ++b) {
            writer.write({*batches_[b], nullptr, ordinal});
            ordinal += batches_[b]->recordCount();
        }
    }

    bool failCount = false;
    bool failSurvey = false;

private:
    MemoryTable first_;
    std::vector<std::unique_ptr<MemoryTable>> batches_;
};

WriterOptions optionsFor(const ExportFormatInfo& format, const std::string& target) {
    WriterOptions options;
    options.target = target;
    options.settings.extension = format.extensionArgument;
    return options;
}

std::vector<std::string> entriesOf(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The same file whether the records come in batches or in one view of them all.
TEST(TableWriter, EveryFormatWritesTheBatchesOfATableAsItWritesTheWholeTable) {
    const BatchedTable batched;
    MemoryTable whole;
    fillRecords(whole, 0, kRecords);
    for (const ExportFormatInfo& format : exportFormats()) {
        SCOPED_TRACE(format.name);
        // One path for both: some formats write their own path into the file.
        TempDir dir;
        const GridView wholeView(whole);
        GridExportSettings settings;
        settings.extension = format.extensionArgument;
        const std::string target = exportGridView(format.format, dir.file("t"), &wholeView, settings);
        const std::string expected = readFile(target);

        const GridView firstView(batched.first());
        const std::unique_ptr<TableWriter> writer = makeTableWriter(format, optionsFor(format, target));
        writer->begin({firstView, &batched});
        batched.writeTo(*writer);
        writer->finish();
        if (format.format == ExportFormat::Xlsx || format.format == ExportFormat::Sqlite) {
            // Both hold the time they were made; their cells are compared by the batch's tests.
            EXPECT_GT(fs::file_size(target), 0u);
            continue;
        }
        EXPECT_TRUE(readFile(target) == expected);
    }
}

// A writer given up part-way (its caller met an error) leaves the target as it was.
TEST(TableWriter, AWriterDestroyedBeforeFinishLeavesThePreviousFileAndNothingElse) {
    const BatchedTable batched;
    for (const ExportFormatInfo& format : exportFormats()) {
        SCOPED_TRACE(format.name);
        TempDir dir;
        const std::string target = dir.file("t" + std::string(format.fileExtension));
        writeFile(target, "previous");
        const GridView firstView(batched.first());
        {
            const std::unique_ptr<TableWriter> writer = makeTableWriter(format, optionsFor(format, target));
            writer->begin({firstView, &batched});
            batched.writeTo(*writer, 2);
        }
        EXPECT_TRUE(readFile(target) == "previous");
        EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"t" + std::string(format.fileExtension)});
    }
}

// What a format needs of the whole table before its first row fails in begin, before any
// record is read, and leaves nothing behind.
TEST(TableWriter, AFailedSurveyOrCountIsRaisedByBegin) {
    struct Case {
        ExportFormat format;
        bool failCount;
        bool failSurvey;
        const char* message;
    };
    const Case cases[] = {
        {ExportFormat::Text, false, true, "survey failed"},
        {ExportFormat::Xml, true, false, "count failed"},
        {ExportFormat::Xlsx, true, false, "count failed"},
    };
    for (const Case& c : cases) {
        const ExportFormatInfo& format = exportFormatInfo(c.format);
        SCOPED_TRACE(format.name);
        BatchedTable batched;
        batched.failCount = c.failCount;
        batched.failSurvey = c.failSurvey;
        TempDir dir;
        const GridView firstView(batched.first());
        const std::unique_ptr<TableWriter> writer =
            makeTableWriter(format, optionsFor(format, dir.file("t" + std::string(format.fileExtension))));
        try {
            writer->begin({firstView, &batched});
            ADD_FAILURE() << "begin did not fail";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_TRUE(entriesOf(dir.path()).empty());
    }
}

TEST(TableWriter, ADisplayWriterRefusesBatchesBeforeBeginAndRecordsNotOfItsView) {
    const BatchedTable batched;
    TempDir dir;
    const ExportFormatInfo& html = exportFormatInfo(ExportFormat::Html);
    const std::unique_ptr<TableWriter> early = makeTableWriter(html, optionsFor(html, dir.file("a.html")));
    EXPECT_THROW(early->write({batched.first()}), ExportError);

    const GridView view(batched.first());
    const std::unique_ptr<TableWriter> whole = makeTableWriter(html, optionsFor(html, dir.file("b.html")));
    whole->begin({view});
    MemoryTable other;
    fillRecords(other, 0, 2);
    EXPECT_THROW(whole->write({other}), ExportError) << "a head without a survey writes its own view";
}

}  // namespace
}  // namespace korvane::test
