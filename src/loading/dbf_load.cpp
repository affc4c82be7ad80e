#include "loading/dbf_load.h"

#include <variant>

#include "common/error_sink.h"
#include "dbase/dbf_table.h"
#include "dbase/dbf_memo.h"
#include "loading/field_copy.h"
#include "loading/load_codecs.h"
#include "loading/loading_messages.h"
#include "loading/memory_table.h"

namespace korvane {
namespace {

const ExceptionSender& datasetSender() {
    static const ExceptionSender sender = ExceptionSender::of(loading_messages::kDbaseReaderSender);
    return sender;
}

void setFromVariant(TMemoryTable& table, int d, const TDbfVariant& value) {
    struct Visitor {
        TMemoryTable& table;
        int d;
        void operator()(std::monostate) const { table.clear(d); }
        void operator()(const std::string& v) const { table.setText(d, v); }
        void operator()(std::int32_t v) const { table.setInteger(d, v); }
        void operator()(std::int64_t v) const { table.setLargeInt(d, v); }
        void operator()(double v) const { table.setFloat(d, v); }
        void operator()(bool v) const { table.setBoolean(d, v); }
        void operator()(TDbfDateTime v) const { table.setDateTime(d, v.value); }
        void operator()(TDbfCurrency v) const {
            table.setFloat(d, static_cast<double>(v.tenThousandths) / 10000.0);
        }
    };
    std::visit(Visitor{table, d}, value);
}

// One field of the record being appended; errors are the caller's.
void copyField(TDbf& dataset, int f, TMemoryTable& table, int d, TLoadCodecs& codecs) {
    const TMemField& dest = table.Fields(d);
    if (codecs.conversionOn() && isConvertedTextType(dest.DataType())) {
        table.setText(d, codecs.convert(dataset.AsString(f)));
        return;
    }
    if (dest.IsBlob()) {
        const std::shared_ptr<TDbfBlobStream> stream = dataset.CreateBlobStream(f);
        const std::string& data = stream->Data();
        loadBlobContents(table, d, {reinterpret_cast<const std::uint8_t*>(data.data()), data.size()});
        return;
    }
    // A field without a value gives 0 for the integer and floating kinds.
    switch (dataset.FieldDefs()[static_cast<std::size_t>(f)].dataType) {
        case ftSmallint:
        case ftInteger:
        case ftWord: table.setInteger(d, dataset.AsInteger(f)); break;
        case ftLargeint: table.setLargeInt(d, dataset.AsLargeInt(f)); break;
        case ftFloat:
        case ftCurrency: table.setFloat(d, dataset.AsFloat(f)); break;
        default: setFromVariant(table, d, dataset.AsVariant(f)); break;
    }
}

}  // namespace

void LoadDbfTable(const TLoadRequest& request, TLoadObserver& observer) {
    TMemoryTable& table = *request.memTable;
    const PostPendingRecordOnExit postOnExit(table, request.errorSink());

    TDbf dataset;
    dataset.SetTableLevel(4);
    dataset.SetTableName(request.tablePath);
    TLoadCodecs codecs(request);
    dataset.Open();

    while (!dataset.Eof()) {
        table.Append();
        observer.progress(static_cast<std::int32_t>(table.RecordCount()));
        for (int f = 0; f < dataset.FieldCount(); ++f) {
            if (observer.stopRequested()) return;
            // A table record started is a memory record, even if all its fields stay empty.
            if (f == 0) table.markModified();
            try {
                copyField(dataset, f, table, f + 1, codecs);
            } catch (...) {
                request.errorSink().reportCurrent(datasetSender());
            }
        }
        dataset.Next();
    }
}

}  // namespace korvane
