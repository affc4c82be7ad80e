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
                       std::uint16_t options = TTabrix::kDefaultOptions) {
        const std::string path = table.write(dir_.file("table.db"));
        if (blobFile != nullptr) blobFile->write(dir_.file("table.mb"));
        table_ = std::make_unique<TTabrix>(path);
        table_->SetOptions(options);
        if (table_->PageCount() > 0) table_->SetPageIndex(0);
    }
    TTabrix& table() { return *table_; }
    TTabrixField& field(std::int32_t record, std::int32_t index) { return table_->Records(record).Fields(index); }
    const TempDir& dir() const { return dir_; }

private:
    TempDir dir_;
    std::unique_ptr<TTabrix> table_;
};

// The message of the ETabrixError an action raises, or "(no error)".
inline std::string tabrixMessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ETabrixError& e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace korvane::test
