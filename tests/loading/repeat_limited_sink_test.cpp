#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/host_codepage.h"
#include "loading/memory_table.h"
#include "loading/repeat_limited_sink.h"
#include "loading/table_reader.h"
#include "support/dbf_builder.h"
#include "support/temp_dir.h"

namespace korvane::test {
namespace {

class RecordingSink : public ErrorSink {
public:
    void report(const ExceptionSender& sender, std::string_view message) noexcept override {
        entries.push_back(sender.className + "\t(" + sender.name + ") " + std::string(message));
    }
    std::vector<std::string> entries;
};

TEST(RepeatLimitedSink, PassesTheFirstHundredOfAPairOnAndCountsTheRest) {
    RecordingSink target;
    {
        RepeatLimitedSink sink(target);
        for (int i = 0; i < 250; ++i) sink.report(ExceptionSender::of("TDbf"), "bad value");
        for (int i = 0; i < 3; ++i) sink.report(ExceptionSender::of("TDbf"), "other value");
        // The same message from another sender is another pair.
        for (int i = 0; i < 101; ++i) sink.report(ExceptionSender::of("TTabrix", "p"), "bad value");
        EXPECT_EQ(target.entries.size(), 100u + 3u + 100u) << "nothing held back is written before the end";
    }
    ASSERT_EQ(target.entries.size(), 100u + 3u + 100u + 2u);
    EXPECT_EQ(target.entries[0], "TDbf\t() bad value");
    EXPECT_EQ(target.entries[100], "TDbf\t() other value");
    const std::vector<std::string> summary(target.entries.end() - 2, target.entries.end());
    EXPECT_EQ(summary, (std::vector<std::string>{"TDbf\t() bad value (repeated 150 more times)",
                                                 "TTabrix\t(p) bad value (repeated 1 more times)"}));
}

TEST(RepeatLimitedSink, FinishingTwiceWritesTheSummaryOnce) {
    RecordingSink target;
    RepeatLimitedSink sink(target);
    for (int i = 0; i < 102; ++i) sink.report(ExceptionSender::of("TDbf"), "bad");
    sink.finish();
    sink.finish();
    EXPECT_EQ(target.entries.size(), 101u);
    EXPECT_EQ(target.entries.back(), "TDbf\t() bad (repeated 2 more times)");
}

// A column that fails in every record of a table logs at most 101 lines for it.
TEST(RepeatLimitedSink, ALoadOfAColumnBadInEveryRecordLogsAHundredAndOneLines) {
    setHostCodePages(1252, 437);
    TempDir dir;
    DbfBuilder table;
    table.field("NAME", 'C', 6);
    for (int r = 0; r < 400; ++r) table.record({"a\xD2" "b"});  // 0xD2 is no Greek character
    table.write(dir.file("BAD.DBF"));

    MemoryTable memory;
    ReadOptions options;
    options.conversion = {CodecKind::Windows1253, CodecKind::Utf8, CodecErrorAction::Exception,
                          CodecErrorAction::Exception, '?', '?'};
    options.hostPages = hostCodePages();
    options.batchRecords = 0;
    RecordingSink errors;
    options.errors = &errors;
    const std::unique_ptr<TableReader> reader = openTable(dir.file("BAD.DBF"), options);
    reader->prepareBatch(memory);
    reader->next(memory);
    setHostCodePages(0, 0);

    EXPECT_EQ(memory.recordCount(), 400u);
    ASSERT_EQ(errors.entries.size(), 101u);
    EXPECT_EQ(errors.entries[0].rfind("TWindows1253Codec\t() ", 0), 0u) << errors.entries[0];
    EXPECT_EQ(errors.entries.back(), errors.entries[0] + " (repeated 300 more times)")
        << "the message, then the count";
}

}  // namespace
}  // namespace korvane::test
