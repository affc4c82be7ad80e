/*
 * Walks a Paradox table page by page and appends one memory record per source record, copying
 * field by field. Each value takes one of three routes: converted text, raw blob bytes, or
 * assignment through a destination adapter. An error while copying a field is reported and the
 * loop goes on, while errors outside that step end the load.
 */
#include "loading/paradox_load.h"

#include <filesystem>

#include "common/error_sink.h"
#include "loading/field_copy.h"
#include "loading/load_codecs.h"
#include "loading/loading_messages.h"
#include "loading/memory_field_destination.h"
#include "loading/memory_table.h"
#include "paradox/paradox_table.h"

namespace korvane {
namespace {

const ExceptionSender& readerSender() {
    static const ExceptionSender sender = ExceptionSender::of(loading_messages::kParadoxReaderSender);
    return sender;
}

// Gives an empty path when the name is empty, missing or not a regular file; the error_code
// overload keeps a failed lookup from throwing.
std::string existingBlobPath(const std::string& blobPath) {
    std::error_code ignored;
    return !blobPath.empty() && std::filesystem::is_regular_file(blobPath, ignored) ? blobPath : std::string();
}

// One field of the record being appended; errors are the caller's.
void copyField(TTabrixField& source, TMemoryTable& table, int d, TLoadCodecs& codecs) {
    const TMemField& dest = table.Fields(d);
    // Tested before the blob branch, so a blob field whose type counts as converted text goes
    // through the codecs.
    if (codecs.conversionOn() && isConvertedTextType(dest.DataType())) {
        table.setText(d, codecs.convert(source.AsString()));
        return;
    }
    if (dest.IsBlob()) {
        TTabrixBlobStream stream(source);
        loadBlobContents(table, d, {stream.Memory(), static_cast<std::size_t>(stream.Size())});
        return;
    }
    TMemFieldDestination destination(table, d);
    const TFieldType type = dest.DataType();
    if (type == ftDate || type == ftDateTime || type == ftTimeStamp) {
        // Paradox keeps no dates at or before 1899-12-30; such a value stays empty.
        if (source.AsDateTime() > 0) source.AssignTo(destination);
        return;
    }
    source.AssignTo(destination);
}

}  // namespace

void LoadParadoxTable(const TLoadRequest& request, TLoadObserver& observer) {
    TMemoryTable& table = *request.memTable;
    // Declared before the reader and codecs, so it is destroyed after them, on a return or an
    // exception alike.
    const PostPendingRecordOnExit postOnExit(table, request.errorSink());

    TTabrix reader(request.tablePath, TTabrix::kOpenReadShareDenyWrite, existingBlobPath(request.blobPath));
    TLoadCodecs codecs(request);
    std::int32_t count = request.startCount;

    const std::int32_t pageCount = reader.PageCount();
    for (std::int32_t p = 0; p < pageCount; ++p) {
        reader.SetPageIndex(p);
        const std::int32_t slots = reader.RecordCount();
        for (std::int32_t r = 0; r < slots; ++r) {
            table.Append();
            ++count;
            observer.progress(count);
            for (std::int32_t f = 0; f < reader.FieldDefs().Count(); ++f) {
                // A stop at f == 0 leaves the new record unmarked; a later one leaves it with the
                // fields copied so far.
                if (observer.stopRequested()) return;
                // A table record started is a memory record, even if all its fields stay empty.
                if (f == 0) table.markModified();
                try {
                    // Memory field 0 is the hidden record number, so source field 0 goes to memory
                    // field 1.
                    copyField(reader.Records(r).Fields(f), table, f + 1, codecs);
                } catch (...) {
                    request.errorSink().reportCurrent(readerSender());
                }
            }
        }
    }
}

}  // namespace korvane
