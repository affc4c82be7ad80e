#include "export/csv_writer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/small_copy.h"
#include "export/byte_scan.h"
#include "export/image_files.h"
#include "export/output_file.h"
#include "export/record_columns.h"
#include "export/value_text.h"
#include "loading/column_store.h"

namespace korvane {
namespace {

// Rows are written in place in windows of the file's buffer of this size; a longer text is
// written through the file in pieces.
constexpr std::size_t kWindowSize = 64 * 1024;
constexpr std::size_t kLineEndLength = 2;      // CR LF
constexpr std::size_t kQuotesLength = 2;       // a quoted field's two quotes
constexpr std::string_view kTrue = "true";
constexpr std::string_view kFalse = "false";

// The bytes that make a field quoted.
bool needsQuotes(std::string_view text) { return ByteScan<',', '"', '\r', '\n'>::holdsAny(text); }

// Most fields are a few bytes: those are copied inline, as two overlapping pieces of a fixed size.
char* putBytes(char* at, std::string_view bytes) {
    copySmallBytes(at, bytes.data(), bytes.size());
    return at + bytes.size();
}

// A field's text, in quotes (and its quotes doubled) when it holds a quoted byte; at has room
// for twice its size and the quotes.
char* putField(char* at, std::string_view text) {
    if (!needsQuotes(text)) return putBytes(at, text);
    *at++ = '"';
    for (std::size_t quote = text.find('"'); quote != std::string_view::npos; quote = text.find('"')) {
        at = putBytes(at, text.substr(0, quote + 1));
        *at++ = '"';
        text.remove_prefix(quote + 1);
    }
    at = putBytes(at, text);
    *at++ = '"';
    return at;
}

std::size_t fieldRoom(std::size_t textSize) { return 2 * textSize + kQuotesLength; }

// How a column's cells become fields, chosen once from its kind and storage: a record is then
// a loop over the columns with no further question about their storage.
enum class CsvCell : std::uint8_t { Int32, Int64, Real, Boolean, Date, Time, DateTime, Text, Picture, Nothing, ByReader };

CsvCell cellOf(const RecordColumn& column) {
    const ColumnStore* cells = column.reader.cells();
    // Values the table computes rather than keeps are read through the table.
    if (cells == nullptr) return CsvCell::ByReader;
    switch (column.kind) {
        case ValueKind::Integer:
            if (cells->storage() == MemoryStorage::Int32) return CsvCell::Int32;
            if (cells->storage() == MemoryStorage::Int64) return CsvCell::Int64;
            return CsvCell::ByReader;
        case ValueKind::Real: return CsvCell::Real;
        case ValueKind::Boolean: return CsvCell::Boolean;
        case ValueKind::Date: return CsvCell::Date;
        case ValueKind::Time: return CsvCell::Time;
        case ValueKind::DateTime: return CsvCell::DateTime;
        case ValueKind::Text:
        case ValueKind::Memo: return CsvCell::Text;
        case ValueKind::Picture: return CsvCell::Picture;
        case ValueKind::Binary: return CsvCell::Nothing;
    }
    return CsvCell::ByReader;
}

// The most bytes a field of the kind takes, for those of a size known before the value.
std::size_t fixedRoom(ValueKind kind) {
    switch (kind) {
        case ValueKind::Integer: return kIntegerTextRoom;
        case ValueKind::Real: return kRealTextRoom;
        case ValueKind::Boolean: return kFalse.size();
        case ValueKind::Date: return kIsoDateLength;
        case ValueKind::Time: return kIsoTimeTextRoom;
        case ValueKind::DateTime: return kIsoDateTimeTextRoom;
        case ValueKind::Text:
        case ValueKind::Memo:
        case ValueKind::Picture:
        case ValueKind::Binary: break;
    }
    return 0;
}

}  // namespace

// The rows of the records, put together in place in the file's buffer.
class CsvRecords {
public:
    CsvRecords(const RecordColumns& records, OutputFile& out, const std::string& fileName)
        : records_(records), out_(out), images_(fileName) {
        // Each field takes its room and a comma; the last comma turns into the line end's CR,
        // and a record whose only value is empty takes two quotes.
        recordRoom_ = kLineEndLength + kQuotesLength;
        for (const RecordColumn& column : records.columns()) recordRoom_ += fixedRoom(column.kind) + 1;
    }

    void writeHeader() {
        char* at = open(recordRoom_);
        const auto& columns = records_.columns();
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i > 0) {
                at = room(at, 1);
                *at++ = ',';
            }
            at = writeField(at, columns[i].caption);
        }
        at = room(at, kLineEndLength);
        *at++ = '\r';
        *at++ = '\n';
        out_.commit(at);
    }

    void write(const RecordBatch& batch) {
        records_.readFrom(batch.table);
        columns_.clear();
        for (const RecordColumn& column : records_.columns()) {
            const ColumnStore* cells = column.reader.cells();
            columns_.push_back({cellOf(column), cells, &column, 0, nullptr, cells ? cells->cellWidth() : 0});
        }
        group_ = kNoGroup;
        const std::size_t stored = batch.table.recordCount();
        const std::size_t count = batch.size();
        const bool oneColumn = columns_.size() == 1;
        char* at = open(recordRoom_);
        for (std::size_t ordinal = 0; ordinal < count; ++ordinal) {
            const std::size_t record = batch.recordAt(ordinal);
            at = room(at, 0);
            const std::uint64_t start = oneColumn ? positionOf(at) : 0;
            // A selection may name a record the table no longer has; it exports as empty.
            if (record < stored) {
                const std::size_t group = record >> 6;
                if (group != group_) takeValueBits(record);
                const std::size_t bit = record & 63;
                for (const Column& column : columns_) {
                    const ColumnStore* cells = column.cells;
                    if ((column.values >> bit) & 1) {
                        // Room for the fixed-size values was made with the record's.
                        switch (column.cell) {
                            case CsvCell::Int32:
                            case CsvCell::Int64: at = putInteger(at, cells->int64OfCell(cellAt(column, record))); break;
                            case CsvCell::Real: at = putShortestReal(at, cells->doubleOfCell(cellAt(column, record))); break;
                            case CsvCell::Boolean:
                                at = putBytes(at, cells->boolOfCell(cellAt(column, record)) ? kTrue : kFalse);
                                break;
                            case CsvCell::Date: at = putIsoDate(at, cells->doubleOfCell(cellAt(column, record))); break;
                            case CsvCell::Time: at = putIsoTime(at, cells->doubleOfCell(cellAt(column, record))); break;
                            case CsvCell::DateTime:
                                at = putIsoDateTime(at, cells->doubleOfCell(cellAt(column, record)));
                                break;
                            case CsvCell::Text: at = writeField(at, cells->bytesOfCell(cellAt(column, record))); break;
                            case CsvCell::Picture: at = writePicture(at, *column.source, record); break;
                            case CsvCell::ByReader: at = writeByReader(at, *column.source, record); break;
                            case CsvCell::Nothing: break;
                        }
                    }
                    *at++ = ',';
                }
            } else {
                for (std::size_t i = 0; i < columns_.size(); ++i) *at++ = ',';
            }
            // The last field's comma becomes the line end. An empty line is no row to most
            // readers: a record whose only value is empty says so.
            if (oneColumn && positionOf(at) == start + 1) {
                at[-1] = '"';
                *at++ = '"';
                *at++ = '\r';
            } else if (columns_.empty()) {
                *at++ = '\r';
            } else {
                at[-1] = '\r';
            }
            *at++ = '\n';
        }
        out_.commit(at);
    }

    void keepImages() { images_.keep(); }

private:
    struct Column {
        CsvCell cell;
        const ColumnStore* cells;
        const RecordColumn* source;
        std::uint64_t values;  // which records of the group being written have a value
        const std::uint8_t* block;  // the group's cells, side by side
        std::size_t width;
    };

    // The record's cell of a column the table keeps, in the block of its group.
    static const std::uint8_t* cellAt(const Column& column, std::size_t record) {
        return column.block + (record & (ColumnStore::kBlockRecords - 1)) * column.width;
    }
    static constexpr std::size_t kNoGroup = static_cast<std::size_t>(-1);

    // The columns' values and cells of the 64 records from record & ~63 on.
    void takeValueBits(std::size_t record) {
        group_ = record >> 6;
        // A column the table computes is asked of each record by its reader.
        for (Column& column : columns_) {
            column.values = column.cells ? column.cells->valueBits(record) : ~std::uint64_t{0};
            column.block = column.cells ? column.cells->blockCells(record & ~(ColumnStore::kBlockRecords - 1)) : nullptr;
        }
    }

    // The values of a column the table computes, through its reader.
    char* writeByReader(char* at, const RecordColumn& column, std::size_t record) {
        if (records_.isNull(column, record)) return at;
        const ColumnReader& reader = column.reader;
        switch (column.kind) {
            case ValueKind::Integer: return putInteger(at, reader.largeInt(record));
            case ValueKind::Real: return putShortestReal(at, reader.number(record));
            case ValueKind::Boolean: return putBytes(at, reader.boolean(record) ? kTrue : kFalse);
            case ValueKind::Date: return putIsoDate(at, reader.dateTime(record));
            case ValueKind::Time: return putIsoTime(at, reader.dateTime(record));
            case ValueKind::DateTime: return putIsoDateTime(at, reader.dateTime(record));
            case ValueKind::Text:
            case ValueKind::Memo: return writeField(at, reader.text(record));
            case ValueKind::Picture: return writePicture(at, column, record);
            case ValueKind::Binary: break;
        }
        return at;
    }

    char* writePicture(char* at, const RecordColumn& column, std::size_t record) {
        const CellImage image = records_.picture(column, record);
        if (image.bytes.empty()) return at;
        return writeField(at, images_.save(image));
    }

    char* writeField(char* at, std::string_view text) {
        const std::size_t bytes = fieldRoom(text.size());
        if (bytes + recordRoom_ > kWindowSize) return writeLongField(at, text);
        return putField(room(at, bytes), text);
    }

    // A text longer than a window, written through the file in pieces.
    char* writeLongField(char* at, std::string_view text) {
        out_.commit(at);
        if (!needsQuotes(text)) {
            out_.write(text);
        } else {
            out_.put('"');
            for (std::size_t quote = text.find('"'); quote != std::string_view::npos; quote = text.find('"')) {
                out_.write(text.substr(0, quote + 1));
                out_.put('"');
                text.remove_prefix(quote + 1);
            }
            out_.write(text);
            out_.put('"');
        }
        return open(recordRoom_);
    }

    // Room for bytes more and the fixed-size rest of the record.
    char* room(char* at, std::size_t bytes) {
        if (static_cast<std::size_t>(end_ - at) >= bytes + recordRoom_) return at;
        out_.commit(at);
        return open(bytes + recordRoom_);
    }

    // A window of the file's buffer to write in place, of at least bytes.
    char* open(std::size_t bytes) {
        const std::size_t size = std::max(bytes, kWindowSize);
        windowStart_ = out_.room(size);
        end_ = windowStart_ + size;
        return windowStart_;
    }

    // Where at lies in the file.
    std::uint64_t positionOf(const char* at) const {
        return out_.position() + static_cast<std::uint64_t>(at - windowStart_);
    }

    const RecordColumns& records_;
    OutputFile& out_;
    ImageFiles images_;
    std::vector<Column> columns_;
    std::size_t group_ = kNoGroup;  // the records whose values the columns hold, by record >> 6
    std::size_t recordRoom_ = 0;  // the most bytes a record's fixed-size fields and separators take
    char* windowStart_ = nullptr;  // the window of the file's buffer being written, up to end_
    char* end_ = nullptr;
};

CsvTableWriter::CsvTableWriter(WriterOptions options) : options_(std::move(options)) {}

CsvTableWriter::~CsvTableWriter() = default;

void CsvTableWriter::begin(const WriteHead& head) {
    columns_ = std::make_unique<RecordColumns>(head.view);
    out_ = std::make_unique<OutputFile>(options_.target);
    rows_ = std::make_unique<CsvRecords>(*columns_, *out_, options_.target);
    rows_->writeHeader();
}

void CsvTableWriter::write(const RecordBatch& batch) { rows_->write(batch); }

void CsvTableWriter::finish() {
    out_->close();
    rows_->keepImages();
}

}  // namespace korvane
