#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <memory>

#include "export/table_writer.h"

namespace korvane {

class OutputFile;
class RecordColumns;
class XlsxWorkbook;

// What one worksheet of an Office Open XML workbook holds.
struct XlsxLimits {
    std::int64_t rowsPerSheet = 1048576;
    std::size_t cellTextLength = 32767;  // characters
};

// Receives the message of a cell text that had to be cut.
using XlsxWarning = std::function<void(const std::string& message)>;

// Writes records as an Office Open XML workbook in constant memory (rows go to the file as
// they are made): typed numbers, dates and times as Excel dates with number formats that show
// them as the grid does, logicals as TRUE/FALSE, text in UTF-8, the grid's column widths, a
// bold header row that stays in view, and pictures placed in their cells. Past the rows of one
// sheet the records go on in further sheets named as the Excel 97-2003 export names them, each
// with the header row. Longer texts are cut to the cell limit and reported through the
// options' warning. One batch and the pictures' scratch file are held, whatever the table's size.
class XlsxTableWriter : public TableWriter {
public:
    explicit XlsxTableWriter(WriterOptions options, const XlsxLimits& limits = {});
    ~XlsxTableWriter() override;

    void begin(const WriteHead& head) override;
    void write(const RecordBatch& batch) override;
    void finish() override;

private:
    WriterOptions options_;
    XlsxLimits limits_;
    std::unique_ptr<RecordColumns> columns_;
    std::unique_ptr<OutputFile> out_;
    std::unique_ptr<XlsxWorkbook> workbook_;
};

// An Excel number format code for a date or time picture of the system formats (letters d,
// m, yyyy, h, n, s, z, "AMPM"; other characters literal).
std::string excelNumberFormat(const std::string& picture);

}  // namespace korvane
