#include "viewer/first_rows.h"

#include "loading/memory_table.h"
#include "loading/table_reader.h"

namespace korvane::viewer {

namespace {

// The whole load reads these records again and reports each of their faults itself; said
// twice, they would count double in the exception log.
class LeftToTheLoad : public ErrorSink {
public:
    void report(const ExceptionSender&, std::string_view) noexcept override {}
};

}  // namespace

FirstRows::FirstRows() : table_(std::make_unique<MemoryTable>()) {}

FirstRows::~FirstRows() = default;

bool FirstRows::read(const std::string& path, const ReadOptions& options) {
    clear();
    LeftToTheLoad faults;
    ReadOptions first = options;
    first.batchRecords = kRecords;
    first.errors = &faults;
    first.observer = nullptr;
    try {
        const std::unique_ptr<TableReader> reader = openTable(path, first);
        reader->prepareBatch(*table_);
        reader->next(*table_);
    } catch (...) {
        // What the load cannot read it reports; the grid waits for it instead.
        clear();
        return false;
    }
    if (table_->recordCount() > 0) return true;
    clear();
    return false;
}

void FirstRows::clear() { table_->close(); }

}  // namespace korvane::viewer
