#pragma once

#include <memory>
#include <optional>
#include <string>

#include "export/table_writer.h"

namespace korvane {

class OutputFile;
class RecordColumns;
class CsvRecords;

// Writes records as comma-separated values (RFC 4180) in UTF-8: a header row of the column
// captions, CR LF line ends, a field in double quotes (and its quotes doubled) when it holds a
// comma, a quote or a line break. Values keep their kind rather than the grid's display:
// integers in decimal, other numbers in the shortest text that reads back to the same double,
// ISO 8601 dates and times, true/false, memo text in full, pictures saved as files beside the
// target (as the HTML export saves them) with their relative path in the field; empty for
// null values and other binary contents.
class CsvTableWriter : public TableWriter {
public:
    explicit CsvTableWriter(WriterOptions options);
    ~CsvTableWriter() override;

    void begin(const WriteHead& head) override;
    void write(const RecordBatch& batch) override;
    void finish() override;

private:
    WriterOptions options_;
    std::unique_ptr<RecordColumns> columns_;
    std::unique_ptr<OutputFile> out_;
    std::unique_ptr<CsvRecords> rows_;
};

}  // namespace korvane
