#include "loading/table_text_sample.h"

#include <algorithm>
#include <string_view>

#include "dbase/dbf_table.h"
#include "encoding/text_plausibility.h"
#include "loading/table_kind.h"
#include "paradox/paradox_table.h"

namespace korvane {
namespace {

bool isSampledType(FieldType type) { return type == FieldType::String || type == FieldType::Memo; }

std::string_view withoutTrailingBlanks(std::string_view value) {
    const std::size_t end = value.find_last_not_of(" \t\r\n");
    return end == std::string_view::npos ? std::string_view{} : value.substr(0, end + 1);
}

// Collects values until a limit is reached.
class SampleCollector {
public:
    SampleCollector(const TextSampleLimits& limits, TableTextSample& sample) : limits_(limits), sample_(sample) {}

    bool full() const { return sample_.text.size() >= limits_.textBytes || scanned_ >= limits_.scannedBytes; }

    void scanned(std::size_t bytes) { scanned_ += bytes; }

    void add(std::string_view raw) {
        scanned_ += raw.size();
        ++sample_.valuesSeen;
        const std::string_view value = withoutTrailingBlanks(raw);
        if (highByteCount(value) == 0) return;
        const std::size_t room = limits_.textBytes - std::min(limits_.textBytes, sample_.text.size());
        if (room == 0) return;
        sample_.text.append(value.substr(0, room));
        sample_.text += '\n';
        keepExample(value);
    }

private:
    void keepExample(std::string_view value) {
        auto& examples = sample_.examples;
        if (examples.size() >= limits_.examples) return;
        if (std::find(examples.begin(), examples.end(), value) == examples.end()) examples.emplace_back(value);
    }

    const TextSampleLimits& limits_;
    TableTextSample& sample_;
    std::size_t scanned_ = 0;
};

void sampleDbase(const std::string& tablePath, SampleCollector& collector) {
    DbfTable dataset;
    dataset.setTableLevel(4);
    dataset.setTableName(tablePath);
    dataset.open();
    std::vector<int> fields;
    for (int f = 0; f < dataset.fieldCount(); ++f)
        if (isSampledType(dataset.fieldDefs()[static_cast<std::size_t>(f)].dataType)) fields.push_back(f);
    if (fields.empty()) return;
    const auto recordLength = static_cast<std::size_t>(std::max<std::int64_t>(1, dataset.recordLength()));
    try {
        for (; !dataset.eof() && !collector.full(); dataset.next()) {
            collector.scanned(recordLength);
            for (const int f : fields) {
                try {
                    collector.add(dataset.asString(f));
                } catch (...) {
                    // A value that cannot be read tells nothing about the code page.
                }
            }
        }
    } catch (...) {
        // A table that breaks off gives the sample read before the break.
    }
}

void sampleParadox(const std::string& tablePath, SampleCollector& collector) {
    ParadoxTable reader(tablePath);
    std::vector<std::int32_t> fields;
    for (std::int32_t f = 0; f < reader.fieldDefs().count(); ++f)
        if (isSampledType(reader.fieldDefs().items(f).dataType())) fields.push_back(f);
    if (fields.empty()) return;
    const auto recordSize = static_cast<std::size_t>(std::max<std::uint16_t>(1, reader.recordSize()));
    const std::int32_t pageCount = reader.pageCount();
    for (std::int32_t p = 0; p < pageCount && !collector.full(); ++p) {
        try {
            reader.setPageIndex(p);
        } catch (...) {
            return;  // a table that breaks off gives the sample read before the break
        }
        const std::int32_t slots = reader.recordCount();
        for (std::int32_t r = 0; r < slots && !collector.full(); ++r) {
            collector.scanned(recordSize);
            for (const std::int32_t f : fields) {
                try {
                    collector.add(reader.records(r).fields(f).asString());
                } catch (...) {
                    // A value that cannot be read tells nothing about the code page.
                }
            }
        }
    }
}

}  // namespace

TableTextSample sampleTableText(const std::string& tablePath, const TextSampleLimits& limits) {
    TableTextSample sample;
    SampleCollector collector(limits, sample);
    if (tableKindOfTable(tablePath) == TableKind::Dbase) {
        sampleDbase(tablePath, collector);
    } else {
        sampleParadox(tablePath, collector);
    }
    return sample;
}

}  // namespace korvane
