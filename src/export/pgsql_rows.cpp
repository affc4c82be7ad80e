#include "export/pgsql_rows.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "encoding/code_page_text.h"
#include "export/byte_scan.h"
#include "loading/column_store.h"

namespace korvane {
namespace {

constexpr std::string_view kNoValue = "\\N";
constexpr char kDelimiter = '\t';
constexpr char kLineEnd = '\n';
constexpr std::string_view kByteaPrefix = "\\\\x";  // \x, its backslash escaped
constexpr int kFirstYear = 1;
constexpr int kLastYear = 9999;

// What a byte of text becomes in COPY's text format: 0 for itself.
constexpr std::array<char, 256> escapes() {
    std::array<char, 256> table{};
    table['\\'] = '\\';
    table['\t'] = 't';
    table['\n'] = 'n';
    table['\r'] = 'r';
    table['\0'] = '0';  // marks a NUL, which is left out
    return table;
}
constexpr std::array<char, 256> kEscapes = escapes();

int digitsBeforePoint(std::string_view text) {
    if (!text.empty() && text.front() == '-') text.remove_prefix(1);
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    return whole == "0" ? 0 : static_cast<int>(whole.size());
}

int digitsAfterPoint(std::string_view text) {
    const std::size_t point = text.find('.');
    return point == std::string_view::npos ? 0 : static_cast<int>(text.size() - point - 1);
}

void appendShortestDouble(std::string& line, double value) {
    if (std::isnan(value)) {
        line += "NaN";
    } else if (std::isinf(value)) {
        line += value < 0 ? "-Infinity" : "Infinity";
    } else {
        appendShortestReal(line, value);
    }
}

}  // namespace

namespace {

// Appends text escaped; returns whether it held a byte above ASCII.
bool appendEscaped(std::string& line, std::string_view text, PgsqlValueProblems& problems) {
    // Most texts have nothing to escape: looked for many bytes at a time, they go in whole.
    if (!ByteScan<'\\', '\t', '\n', '\r', '\0'>::holdsAny(text)) {
        line += text;
        return holdsNonAscii(text);
    }
    unsigned char bytesOred = 0;
    std::size_t plain = 0;  // start of the bytes not yet appended
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        bytesOred |= byte;
        const char escape = kEscapes[byte];
        if (escape == 0) continue;
        line.append(text.data() + plain, i - plain);
        plain = i + 1;
        if (byte == 0) {
            ++problems.nulCharacters;
            continue;
        }
        line += '\\';
        line += escape;
    }
    line.append(text.data() + plain, text.size() - plain);
    return (bytesOred & 0x80) != 0;
}

}  // namespace

void appendCopyText(std::string& line, std::string_view text, PgsqlValueProblems& problems, std::string& scratch) {
    // NULs that end a text are the padding of its block, not text.
    while (!text.empty() && text.back() == '\0') text.remove_suffix(1);
    const std::size_t start = line.size();
    const PgsqlValueProblems before = problems;
    // Text is checked for malformed UTF-8 only when it holds more than ASCII, after the one pass.
    if (!appendEscaped(line, text, problems) || isWellFormedUtf8(text)) return;
    line.resize(start);
    problems = before;
    ++problems.malformedText;
    scratch = utf16ToUtf8(utf8ToUtf16(text));
    appendEscaped(line, scratch, problems);
}

PgsqlRows::PgsqlRows(const RecordColumns& records, std::vector<PgsqlColumnType> types)
    : records_(records), types_(std::move(types)), digits_(types_.size()) {}

std::vector<PgsqlColumnType> PgsqlRows::types() const {
    std::vector<PgsqlColumnType> widened = types_;
    for (std::size_t i = 0; i < widened.size(); ++i) {
        PgsqlColumnType& type = widened[i];
        if (type.type != PgsqlType::Numeric) continue;
        const int integer = std::max(type.precision - type.scale, digits_[i].integer);
        type.scale = std::max(type.scale, digits_[i].scale);
        type.precision = integer + type.scale;
        // Past the most digits a precision may give, the column takes any number.
        if (type.precision > kPgsqlMaxNumericDigits) type = {PgsqlType::Numeric, 0, 0};
    }
    return widened;
}

void PgsqlRows::startBatch(const MemoryTable& table) {
    stored_ = table.recordCount();
    group_ = kNoGroup;
    values_.assign(records_.columns().size(), 0);
}

void PgsqlRows::takeValueBits(std::size_t record) {
    group_ = record >> 6;
    const auto& columns = records_.columns();
    // A column the table computes is asked of each record.
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ColumnStore* cells = columns[i].reader.cells();
        values_[i] = cells ? cells->valueBits(record) : ~std::uint64_t{0};
    }
}

void PgsqlRows::appendRecord(std::string& line, std::size_t record) {
    const auto& columns = records_.columns();
    // A selection may name a record the table no longer has; it has no values.
    const bool stored = record < stored_;
    if (stored && record >> 6 != group_) takeValueBits(record);
    const std::size_t bit = record & 63;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) line += kDelimiter;
        bool value = stored && ((values_[i] >> bit) & 1) != 0;
        if (value && columns[i].reader.cells() == nullptr) value = !records_.isNull(columns[i], record);
        if (value)
            appendValue(line, i, record);
        else
            line += kNoValue;
    }
    line += kLineEnd;
}

void PgsqlRows::appendValue(std::string& line, std::size_t column, std::size_t record) {
    const RecordColumn& source = records_.columns()[column];
    const ColumnReader& reader = source.reader;
    switch (source.kind) {
        case ValueKind::Integer: appendInteger(line, reader.largeInt(record)); return;
        case ValueKind::Real:
            if (types_[column].type == PgsqlType::Numeric)
                appendNumeric(line, column, reader.number(record));
            else
                appendShortestDouble(line, reader.number(record));
            return;
        case ValueKind::Boolean: line += reader.boolean(record) ? 't' : 'f'; return;
        case ValueKind::Date:
        case ValueKind::Time:
        case ValueKind::DateTime: appendDate(line, source.kind, reader.dateTime(record)); return;
        case ValueKind::Text:
        case ValueKind::Memo: appendCopyText(line, reader.text(record), problems_, mended_); return;
        case ValueKind::Picture: {
            const CellImage image = records_.picture(source, record);
            if (!image.bytes.empty()) {
                appendBytes(line, image.bytes);
                return;
            }
            break;
        }
        case ValueKind::Binary: break;
    }
    const auto bytes = records_.bytes(source, record);
    appendBytes(line, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void PgsqlRows::appendNumeric(std::string& line, std::size_t column, double value) {
    if (std::isnan(value)) {
        line += "NaN";
        return;
    }
    if (std::isinf(value)) {
        // A numeric column with a precision holds no infinity.
        ++problems_.infiniteNumbers;
        line += kNoValue;
        return;
    }
    const std::size_t start = line.size();
    appendShortestFixed(line, value);
    const std::string_view digits = std::string_view(line).substr(start);
    NumericDigits& met = digits_[column];
    met.integer = std::max(met.integer, digitsBeforePoint(digits));
    met.scale = std::max(met.scale, digitsAfterPoint(digits));
}

void PgsqlRows::appendDate(std::string& line, ValueKind kind, DateTime value) {
    // The memory table takes only dates of those years; one from elsewhere would stop the load.
    static const DateTime first = encodeDate(kFirstYear, 1, 1);
    static const DateTime afterLast = encodeDate(kLastYear, 12, 31) + 1;
    if (kind != ValueKind::Time && !(value > first - 1 && value < afterLast)) {
        ++problems_.datesOutOfRange;
        line += kNoValue;
        return;
    }
    appendIsoValue(line, kind, value);
}

void PgsqlRows::appendBytes(std::string& line, std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    line += kByteaPrefix;
    const std::size_t at = line.size();
    line.resize(at + 2 * bytes.size());
    char* out = line.data() + at;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = kHex[byte >> 4];
        *out++ = kHex[byte & 0x0F];
    }
}

}  // namespace korvane
