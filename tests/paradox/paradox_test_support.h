#pragma once

#include <functional>
#include <memory>
#include <string>

#include "paradox/paradox_table.h"
#include "support/paradox_table_builder.h"
#include "support/temp_dir.h"

namespace korvane::test {

// A table written to a temporary directory, opened, with its first page loaded.
class OpenTable {
public:
    explicit OpenTable(const ParadoxTableBuilder& table, const ParadoxBlobFileBuilder* blobFile = nullptr,
                       std::uint16_t options = ParadoxTable::kDefaultOptions) {
        const std::string path = table.write(dir_.file("table.db"));
        if (blobFile != nullptr) blobFile->write(dir_.file("table.mb"));
        table_ = std::make_unique<ParadoxTable>(path);
        table_->setOptions(options);
        if (table_->pageCount() > 0) table_->setPageIndex(0);
    }
    ParadoxTable& table() { return *table_; }
    ParadoxField& field(std::int32_t record, std::int32_t index) { return table_->records(record).fields(index); }
    const TempDir& dir() const { return dir_; }

private:
    TempDir dir_;
    std::unique_ptr<ParadoxTable> table_;
};

// The message of the ParadoxError an action raises, or "(no error)".
inline std::string tabrixMessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ParadoxError& e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace korvane::test
