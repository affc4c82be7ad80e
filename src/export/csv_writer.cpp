#include "export/csv_writer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "export/image_files.h"
#include "export/output_file.h"
#include "export/record_columns.h"
#include "export/value_text.h"
#include "loading/column_store.h"

namespace korvane {
namespace {

// Rows are put together in a buffer of this size and handed to the file a buffer at a time.
constexpr std::size_t kBufferSize = 64 * 1024;
constexpr std::size_t kLineEndLength = 2;      // CR LF
constexpr std::size_t kQuotesLength = 2;       // a quoted field's two quotes
constexpr std::string_view kTrue = "true";
constexpr std::string_view kFalse = "false";

// The bytes that make a field quoted.
constexpr std::array<bool, 256> quotedBytes() {
    std::array<bool, 256> quoted{};
    quoted[','] = quoted['"'] = quoted['\r'] = quoted['\n'] = true;
    return quoted;
}
constexpr std::array<bool, 256> kQuotedBytes = quotedBytes();

// Eight bytes at a time, a bit set in the top of each byte that is zero.
constexpr std::uint64_t kLowBits = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
constexpr std::uint64_t zeroBytes(std::uint64_t word) { return (word - kLowBits) & ~word & kHighBits; }
constexpr bool holdsQuotedByte(std::uint64_t word) {
    return (zeroBytes(word ^ (kLowBits * ',')) | zeroBytes(word ^ (kLowBits * '"')) |
            zeroBytes(word ^ (kLowBits * '\r')) | zeroBytes(word ^ (kLowBits * '\n'))) != 0;
}

template <typename Word>
Word load(const char* from) {
    Word word;
    std::memcpy(&word, from, sizeof word);
    return word;
}

// A word at a time (the last one overlapping the one before), as most texts are names of a
// few words that would take a branch per byte.
bool needsQuotes(std::string_view text) {
    const char* bytes = text.data();
    const std::size_t size = text.size();
    if (size >= sizeof(std::uint64_t)) {
        for (std::size_t at = 0; at + sizeof(std::uint64_t) <= size; at += sizeof(std::uint64_t))
            if (holdsQuotedByte(load<std::uint64_t>(bytes + at))) return true;
        return holdsQuotedByte(load<std::uint64_t>(bytes + size - sizeof(std::uint64_t)));
    }
    if (size >= sizeof(std::uint32_t)) {
        const std::uint64_t first = load<std::uint32_t>(bytes);
        const std::uint64_t last = load<std::uint32_t>(bytes + size - sizeof(std::uint32_t));
        return holdsQuotedByte(first | last << 32);
    }
    for (std::size_t at = 0; at < size; ++at)
        if (kQuotedBytes[static_cast<unsigned char>(bytes[at])]) return true;
    return false;
}

// A field's text, in quotes (and its quotes doubled) when it holds a quoted byte; at has room
// for twice its size and the quotes.
char* putField(char* at, std::string_view text) {
    if (!needsQuotes(text)) {
        if (!text.empty()) std::memcpy(at, text.data(), text.size());
        return at + text.size();
    }
    *at++ = '"';
    for (const char c : text) {
        if (c == '"') *at++ = '"';
        *at++ = c;
    }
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

// The rows of the records, put together in a buffer that is handed to the file when full.
class CsvRecords {
public:
    CsvRecords(const RecordColumns& records, OutputFile& out, const std::string& fileName)
        : records_(records), out_(out), images_(fileName) {
        // Each field takes its room and a comma; the last comma turns into the line end's CR,
        // and a record whose only value is empty takes two quotes.
        recordRoom_ = kLineEndLength + kQuotesLength;
        for (const RecordColumn& column : records.columns()) recordRoom_ += fixedRoom(column.kind) + 1;
        capacity_ = std::max(kBufferSize, 2 * recordRoom_);
        buffer_ = std::make_unique<char[]>(capacity_);
        at_ = recordStart_ = buffer_.get();
    }

    void writeHeader() {
        char* at = recordStart_ = at_;
        const auto& columns = records_.columns();
        for (std::size_t i = 0; i < columns.size(); ++i) {
            at = room(at, fieldRoom(columns[i].caption.size()) + 1);
            if (i > 0) *at++ = ',';
            at = putField(at, columns[i].caption);
        }
        at = room(at, kLineEndLength);
        *at++ = '\r';
        *at++ = '\n';
        at_ = at;
    }

    void write(const RecordBatch& batch) {
        records_.readFrom(batch.table);
        const auto& columns = records_.columns();
        columns_.clear();
        for (const RecordColumn& column : columns) columns_.push_back({cellOf(column), column.reader.cells(), &column});
        const std::size_t stored = batch.table.recordCount();
        const std::size_t count = batch.size();
        char* at = at_;
        for (std::size_t ordinal = 0; ordinal < count; ++ordinal) {
            const std::size_t record = batch.recordAt(ordinal);
            recordStart_ = at;
            at = room(at, 0);
            // A selection may name a record the table no longer has; it exports as empty.
            if (record < stored)
                for (const Column& column : columns_) at = writeCell(at, column, record);
            else
                for (std::size_t i = 0; i < columns_.size(); ++i) *at++ = ',';
            at = endRecord(at);
        }
        at_ = at;
    }

    // Hands what is buffered to the file.
    void flush() {
        out_.write(buffer_.get(), static_cast<std::size_t>(at_ - buffer_.get()));
        at_ = recordStart_ = buffer_.get();
    }

    void keepImages() { images_.keep(); }

private:
    struct Column {
        CsvCell cell;
        const ColumnStore* cells;
        const RecordColumn* source;
    };

    // The field and its comma; room for its fixed size was made with the record's.
    char* writeCell(char* at, const Column& column, std::size_t record) {
        const ColumnStore* cells = column.cells;
        if (column.cell == CsvCell::ByReader) {
            at = writeByReader(at, *column.source, record);
        } else if (!cells->isNull(record) && !cells->isBlank(record)) {
            switch (column.cell) {
                case CsvCell::Int32: at = putInteger(at, cells->int32At(record)); break;
                case CsvCell::Int64: at = putInteger(at, cells->int64At(record)); break;
                case CsvCell::Real: at = putShortestReal(at, cells->doubleAt(record)); break;
                case CsvCell::Boolean: at = putWord(at, cells->boolAt(record) ? kTrue : kFalse); break;
                case CsvCell::Date: at = putIsoDate(at, cells->doubleAt(record)); break;
                case CsvCell::Time: at = putIsoTime(at, cells->doubleAt(record)); break;
                case CsvCell::DateTime: at = putIsoDateTime(at, cells->doubleAt(record)); break;
                case CsvCell::Text: at = writeField(at, cells->bytesAt(record)); break;
                case CsvCell::Picture: at = writePicture(at, *column.source, record); break;
                case CsvCell::Nothing:
                case CsvCell::ByReader: break;
            }
        }
        *at++ = ',';
        return at;
    }

    // The values of a column the table computes, through its reader.
    char* writeByReader(char* at, const RecordColumn& column, std::size_t record) {
        if (records_.isNull(column, record)) return at;
        const ColumnReader& reader = column.reader;
        switch (column.kind) {
            case ValueKind::Integer: return putInteger(at, reader.largeInt(record));
            case ValueKind::Real: return putShortestReal(at, reader.number(record));
            case ValueKind::Boolean: return putWord(at, reader.boolean(record) ? kTrue : kFalse);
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

    char* writeField(char* at, std::string_view text) { return putField(room(at, fieldRoom(text.size())), text); }

    static char* putWord(char* at, std::string_view word) {
        std::memcpy(at, word.data(), word.size());
        return at + word.size();
    }

    // The last field's comma becomes the line end.
    char* endRecord(char* at) {
        if (columns_.empty()) {
            *at++ = '\r';
        } else if (columns_.size() == 1 && at == recordStart_ + 1) {
            // An empty line is no row to most readers: a record whose only value is empty says so.
            at[-1] = '"';
            *at++ = '"';
            *at++ = '\r';
        } else {
            at[-1] = '\r';
        }
        *at++ = '\n';
        return at;
    }

    // Room for bytes more and the fixed-size rest of the record.
    char* room(char* at, std::size_t bytes) {
        return static_cast<std::size_t>(buffer_.get() + capacity_ - at) >= bytes + recordRoom_ ? at
                                                                                                 : makeRoom(at, bytes);
    }

    // Hands the whole records to the file and keeps the one being written, in a larger buffer
    // when it would not fit this one.
    char* makeRoom(char* at, std::size_t bytes) {
        const auto started = static_cast<std::size_t>(at - recordStart_);
        out_.write(buffer_.get(), static_cast<std::size_t>(recordStart_ - buffer_.get()));
        const std::size_t needed = started + bytes + recordRoom_;
        if (needed > capacity_) {
            const std::size_t grown = std::max(needed, 2 * capacity_);
            auto larger = std::make_unique<char[]>(grown);
            std::memcpy(larger.get(), recordStart_, started);
            buffer_ = std::move(larger);
            capacity_ = grown;
        } else {
            std::memmove(buffer_.get(), recordStart_, started);
        }
        recordStart_ = buffer_.get();
        return recordStart_ + started;
    }

    const RecordColumns& records_;
    OutputFile& out_;
    ImageFiles images_;
    std::vector<Column> columns_;
    std::size_t recordRoom_ = 0;  // the most bytes a record's fixed-size fields and separators take
    std::size_t capacity_ = 0;
    std::unique_ptr<char[]> buffer_;
    char* at_ = nullptr;           // where the next record goes
    char* recordStart_ = nullptr;  // the record being written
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
    rows_->flush();
    out_->close();
    rows_->keepImages();
}

}  // namespace korvane
