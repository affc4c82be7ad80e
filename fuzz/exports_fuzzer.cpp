// A dBase table with its memo file and production index from one input (the parts as for
// fuzz_dbase), loaded into the memory table as the batch loads it, then written by the data
// exports: CSV, xlsx and SQLite, into a scratch directory. A table the reader or the load
// refuses is an answer; an export of a table that loaded must succeed, so any error it
// raises is a finding, as are crashes, sanitizer reports, hangs and oversized allocations.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "common/error_sink.h"
#include "common/exception.h"
#include "common/host_codepage.h"
#include "encoding/codec_aliases.h"
#include "export/grid_export.h"
#include "export/grid_view.h"
#include "loading/memory_table.h"
#include "loading/table_reader.h"
#include "support/fuzz_input.h"

namespace {

const korvane::fuzz::ScratchDir& scratch() {
    static const korvane::fuzz::ScratchDir dir;
    return dir;
}

// Per-field load errors and cut texts are part of every answer; they are not printed.
class QuietSink : public korvane::ErrorSink {
public:
    void report(const korvane::ExceptionSender&, std::string_view) noexcept override {}
};

// Loads as the batch does: one codec on both sides, nothing stops at a character.
bool load(const std::string& tablePath, korvane::MemoryTable& table, korvane::ErrorSink& errors) {
    using namespace korvane;
    try {
        const CodecKind codec = systemDefaultCodecKind();
        ReadOptions options;
        options.conversion = {codec, codec, CodecErrorAction::Ignore, CodecErrorAction::Ignore, '?', '?'};
        options.hostPages = hostCodePages();
        options.batchRecords = 0;
        options.errors = &errors;
        const std::unique_ptr<TableReader> reader = openTable(tablePath, options);
        reader->prepareBatch(table);
        reader->next(table);
        return true;
    } catch (const Exception&) {
        // the table is refused with one of the reader's or the preparation's messages
        return table.active();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvane;
    const auto parts = fuzz::splitParts(std::string_view(reinterpret_cast<const char*>(data), size), 3);
    const fuzz::ScratchDir& dir = scratch();
    dir.put("t.dbf", parts[0]);
    dir.put("t.dbt", parts[1]);
    dir.put("t.fpt", parts[1]);
    dir.put("t.mdx", parts[2]);
    QuietSink errors;
    MemoryTable table;
    if (!load(dir.file("t.dbf"), table, errors)) return 0;
    const GridView view(table);
    for (const ExportFormatInfo& format : exportFormats()) {
        if (format.kind != FormatKind::Data) continue;
        GridExportSettings settings;
        settings.extension = format.extensionArgument;
        settings.tableName = "t";
        exportGridView(format.format, dir.file("out"), &view, settings, errors);
    }
    return 0;
}
