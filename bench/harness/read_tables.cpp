// read_tables TABLE... — walks every record of each table through Korvane's readers alone,
// the way a loader asks for values (Paradox: assignTo a destination; dBase: asVariant and
// the blob stream for memos), and prints records per second. Separates the readers' share
// of a conversion from the loaders', the memory table's and the writers'.
// Built by bench/profile-readers against the static libraries of build/bench.

#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <variant>

#include "dbase/dbf_table.h"
#include "dbase/dbf_memo.h"
#include "paradox/paradox_table.h"

namespace {

// Takes every value and keeps a running checksum so nothing is optimised away.
class Sink : public korvane::ParadoxFieldDestination {
public:
    bool isBlob() const override { return blob; }
    void clear() override { ++nulls; }
    void setText(std::string_view text) override { sum += text.size(); }
    void setInteger(std::int32_t value) override { sum += static_cast<std::uint64_t>(value); }
    void setFloat(double value) override { sum += static_cast<std::uint64_t>(value); }
    void setBoolean(bool value) override { sum += value; }
    void setDateTime(korvane::DateTime value) override { sum += static_cast<std::uint64_t>(value); }
    void loadBlob(std::span<const std::uint8_t> contents) override { sum += contents.size(); }

    bool blob = false;
    std::uint64_t sum = 0, nulls = 0;
};

bool isBlobType(korvane::FieldType t) {
    using korvane::FieldType;
    return t == FieldType::Memo || t == FieldType::Blob || t == FieldType::Graphic ||
           t == FieldType::FmtMemo || t == FieldType::ParadoxOle ||
           t == FieldType::VarBytes || t == FieldType::Bytes;
}

std::int64_t readParadox(const std::string& path, std::uint64_t& checksum) {
    korvane::ParadoxTable table(path);
    const auto& defs = table.fieldDefs();
    const int fields = static_cast<int>(defs.count());
    std::vector<bool> blob(fields);
    for (int i = 0; i < fields; ++i) blob[i] = isBlobType(defs.items(i).dataType());
    Sink sink;
    std::int64_t records = 0;
    const std::int32_t pages = table.pageCount();
    for (std::int32_t p = 0; p < pages; ++p) {
        table.setPageIndex(p);
        for (std::int32_t r = 0; r < table.recordCount(); ++r, ++records) {
            auto& rec = table.records(r);
            for (int i = 0; i < fields; ++i) {
                sink.blob = blob[i];
                rec.fields(i).assignTo(sink);
            }
        }
    }
    table.setPageIndex(-1);
    checksum = sink.sum + sink.nulls;
    return records;
}

std::int64_t readDbase(const std::string& path, std::uint64_t& checksum) {
    korvane::DbfTable table;
    const auto slash = path.find_last_of('/');
    table.setFilePath(slash == std::string::npos ? "./" : path.substr(0, slash + 1));
    table.setTableName(slash == std::string::npos ? path : path.substr(slash + 1));
    table.open();
    const int fields = table.fieldCount();
    std::vector<bool> blob(fields);
    for (int i = 0; i < fields; ++i) blob[i] = isBlobType(table.fieldDefs()[i].dataType);
    std::int64_t records = 0;
    std::uint64_t sum = 0;
    for (table.first(); !table.eof(); table.next(), ++records) {
        for (int i = 0; i < fields; ++i) {
            if (blob[i]) {
                sum += table.createBlobStream(i)->data().size();
            } else {
                const korvane::DbfVariant v = table.asVariant(i);
                sum += v.index();
                if (const auto* s = std::get_if<std::string>(&v)) sum += s->size();
            }
        }
    }
    checksum = sum;
    return records;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string path = argv[i];
        try {
            const auto start = std::chrono::steady_clock::now();
            std::uint64_t checksum = 0;
            const bool paradox = path.size() > 3 && path.compare(path.size() - 3, 3, ".db") == 0;
            const std::int64_t records = paradox ? readParadox(path, checksum) : readDbase(path, checksum);
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::printf("%-40s %9lld records %8.3f s %12.0f records/s (checksum %llu)\n", path.c_str(),
                        static_cast<long long>(records), s, records / s,
                        static_cast<unsigned long long>(checksum));
        } catch (const std::exception& e) {
            std::printf("%-40s failed: %s\n", path.c_str(), e.what());
        }
    }
    return 0;
}
