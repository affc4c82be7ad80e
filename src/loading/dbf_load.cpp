/*
 * Copies the records of a dBase table, or one part of them, into a memory table. loadDbfTable
 * walks the dataset and appends one table record for each of its records, and copyField chooses by
 * field kind how a value passes over, falling back on a variant for kinds without a typed branch.
 * A field that fails is reported and the load goes on, while an exception from opening, moving or
 * appending ends it. Dataset fields count from 0, table fields from 1.
 */
#include "loading/dbf_load.h"

#include <variant>

#include "common/error_sink.h"
#include "dbase/dbf_memo.h"
#include "dbase/dbf_table.h"
#include "loading/field_copy.h"
#include "loading/load_codecs.h"
#include "loading/loading_messages.h"
#include "loading/memory_table.h"
#include "loading/table_part.h"

namespace korvane {
namespace {

const ExceptionSender& datasetSender() {
    static const ExceptionSender sender = ExceptionSender::of(loading_messages::kDbaseReaderSender);
    return sender;
}

void setFromVariant(MemoryTable& table, int d, const DbfVariant& value) {
    struct Visitor {
        MemoryTable& table;
        int d;
        void operator()(std::monostate) const { table.clear(d); }
        void operator()(const std::string& v) const { table.setText(d, v); }
        void operator()(std::int32_t v) const { table.setInteger(d, v); }
        void operator()(std::int64_t v) const { table.setLargeInt(d, v); }
        void operator()(double v) const { table.setFloat(d, v); }
        void operator()(bool v) const { table.setBoolean(d, v); }
        void operator()(DbfDateTime v) const { table.setDateTime(d, v.value); }
        void operator()(DbfCurrency v) const {
            // The amount is a whole number of ten-thousandths: 12345 becomes 1.2345.
            table.setFloat(d, static_cast<double>(v.tenThousandths) / 10000.0);
        }
    };
    std::visit(Visitor{table, d}, value);
}

// One field of the record being appended; errors are the caller's.
void copyField(DbfTable& dataset, int f, MemoryTable& table, int d, LoadCodecs& codecs) {
    const MemoryField& dest = table.fields(d);
    // Tested before the blob branches, so a blob field of a converted text type goes through the
    // codecs instead of being copied as raw bytes.
    if (codecs.conversionOn() && isConvertedTextType(dest.dataType())) {
        table.setText(d, codecs.convert(dataset.asString(f)));
        return;
    }
    if (dest.isBlob() && dataset.fieldDefs()[static_cast<std::size_t>(f)].dataType == FieldType::Bytes) {
        // A bytes field (FoxPro's null flags among them) lives in the record, not in the memo file.
        loadBlobContents(table, d, dataset.asBytes(f));
        return;
    }
    if (dest.isBlob()) {
        const std::shared_ptr<DbfBlobStream> stream = dataset.createBlobStream(f);
        const std::string& data = stream->data();
        loadBlobContents(table, d, {reinterpret_cast<const std::uint8_t*>(data.data()), data.size()});
        return;
    }
    // A field without a value gives 0 for the integer and floating kinds.
    switch (dataset.fieldDefs()[static_cast<std::size_t>(f)].dataType) {
        case FieldType::Smallint:
        case FieldType::Integer:
        case FieldType::Word: table.setInteger(d, dataset.asInteger(f)); break;
        case FieldType::Largeint: table.setLargeInt(d, dataset.asLargeInt(f)); break;
        case FieldType::Float:
        case FieldType::Currency: table.setFloat(d, dataset.asFloat(f)); break;
        // The remaining kinds go through the variant, whose empty alternative clears the field, so
        // a missing value does not turn into 0 here.
        default: setFromVariant(table, d, dataset.asVariant(f)); break;
    }
}

// The reader's hook that takes over its text conversion: the text stays as stored.
int keepStoredText(DbfTable&, std::string_view source, std::string& dest, bool) {
    dest.assign(source);
    return -1;
}

}  // namespace

void loadDbfTable(const LoadRequest& request, LoadObserver& observer) {
    MemoryTable& table = *request.memTable;
    // Declared before dataset, so its destructor runs after the dataset's, whether the load ends
    // normally, by a stop or by an exception.
    const PostPendingRecordOnExit postOnExit(table, request.errorSink());

    DbfTable dataset;
    dataset.setTableLevel(4);
    dataset.setTableName(request.tablePath);
    if (request.keepStoredText) dataset.onTranslate = keepStoredText;
    LoadCodecs codecs(request);
    dataset.open();
    const TablePart part = tablePart(dataset.recordCount(), request.part, request.partCount);
    // part.first counts the records before the part, while record numbers start at 1: first 100
    // and end 200 read records 101 to 200.
    if (part.first > 0) dataset.firstFrom(part.first + 1);

    while (!dataset.eof() && dataset.recNo() <= part.end) {
        handOverFullChunk(request, table);
        table.append();
        // Dropped records count too, so the figure keeps rising when the table lets earlier ones
        // go: 5000 dropped and 20 held report 5020.
        observer.progress(static_cast<std::int32_t>(table.droppedRecordCount() + table.recordCount()));
        for (int f = 0; f < dataset.fieldCount(); ++f) {
            // Asked before each field, so a stop need not wait for the end of a wide record; the
            // current record may then be only partly filled.
            if (observer.stopRequested()) return;
            // A table record started is a memory record, even if all its fields stay empty.
            if (f == 0) table.markModified();
            if (request.fieldSettled(f + 1)) continue;
            // Caught field by field, so one unreadable value does not cost the record its other
            // fields.
            try {
                copyField(dataset, f, table, f + 1, codecs);
            } catch (...) {
                request.errorSink().reportCurrent(datasetSender());
            }
        }
        dataset.next();
    }
}

}  // namespace korvane
