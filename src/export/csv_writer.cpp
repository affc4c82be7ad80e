#include "export/csv_writer.h"

#include <charconv>

#include "export/image_files.h"
#include "export/output_file.h"
#include "export/record_columns.h"

namespace korvane {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kEmptyQuoted = "\"\"";

// One pass over the text: the library's find_first_of looks for each character of its set with
// a search of its own, which made this check a sixth of a record's cost.
bool needsQuotes(std::string_view text) {
    for (const char c : text) {
        // Every character that needs quotes lies at or below '/', a cheap first test.
        if (static_cast<unsigned char>(c) <= '/' && (c == ',' || c == '"' || c == '\r' || c == '\n')) return true;
    }
    return false;
}

void appendField(std::string& line, std::string_view text) {
    if (!needsQuotes(text)) {
        line += text;
        return;
    }
    line += '"';
    for (const char c : text) {
        if (c == '"') line += '"';
        line += c;
    }
    line += '"';
}

}  // namespace

class CsvRecords {
public:
    CsvRecords(const RecordColumns& records, const std::string& fileName) : records_(records), images_(fileName) {}

    void writeHeader(OutputFile& out) {
        line_.clear();
        const auto& columns = records_.columns();
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i > 0) line_ += ',';
            appendField(line_, columns[i].caption);
        }
        line_ += kLineEnd;
        out.write(line_);
    }

    void writeRecord(OutputFile& out, std::size_t record) {
        line_.clear();
        const auto& columns = records_.columns();
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i > 0) line_ += ',';
            if (!records_.isNull(columns[i], record)) appendValue(columns[i], record);
        }
        // An empty line is no row to most readers: a record whose only value is empty says so.
        if (line_.empty() && !columns.empty()) line_ += kEmptyQuoted;
        line_ += kLineEnd;
        out.write(line_);
    }

    void keepImages() { images_.keep(); }

private:
    void appendValue(const RecordColumn& column, std::size_t record) {
        const ColumnReader& reader = column.reader;
        switch (column.kind) {
            case ValueKind::Integer: appendInteger(line_, reader.largeInt(record)); return;
            case ValueKind::Real: appendShortestReal(line_, reader.number(record)); return;
            case ValueKind::Boolean: line_ += reader.boolean(record) ? "true" : "false"; return;
            case ValueKind::Date:
            case ValueKind::Time:
            case ValueKind::DateTime: appendIsoValue(line_, column.kind, reader.dateTime(record)); return;
            case ValueKind::Text:
            case ValueKind::Memo:
                appendField(line_, reader.text(record));
                return;
            case ValueKind::Picture: {
                const CellImage image = records_.picture(column, record);
                if (!image.bytes.empty()) appendField(line_, images_.save(image));
                return;
            }
            case ValueKind::Binary: return;
        }
    }

    const RecordColumns& records_;
    ImageFiles images_;
    std::string line_;
};

CsvTableWriter::CsvTableWriter(WriterOptions options) : options_(std::move(options)) {}

CsvTableWriter::~CsvTableWriter() = default;

void CsvTableWriter::begin(const WriteHead& head) {
    columns_ = std::make_unique<RecordColumns>(head.view);
    out_ = std::make_unique<OutputFile>(options_.target);
    rows_ = std::make_unique<CsvRecords>(*columns_, options_.target);
    rows_->writeHeader(*out_);
}

void CsvTableWriter::write(const RecordBatch& batch) {
    columns_->forEachRecord(batch, [&](std::size_t record) { rows_->writeRecord(*out_, record); });
}

void CsvTableWriter::finish() {
    out_->close();
    rows_->keepImages();
}

}  // namespace korvane
