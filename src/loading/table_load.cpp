#include "loading/table_load.h"

#include <algorithm>
#include <filesystem>
#include <limits>

#include "common/ascii.h"
#include "common/file_names.h"
#include "dbase/dbf_table.h"
#include "encoding/code_page_numbers.h"
#include "encoding/code_page_text.h"
#include "loading/dbf_load.h"
#include "loading/field_copy.h"
#include "loading/paradox_load.h"
#include "loading/prepare_fields.h"
#include "loading/repeat_limited_sink.h"
#include "paradox/paradox_protection.h"
#include "paradox/paradox_table.h"
#include "loading/loading_messages.h"

namespace korvane {
namespace {

std::int32_t clampedCount(std::int64_t count) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(count, 0, std::numeric_limits<std::int32_t>::max()));
}

std::int32_t prepareParadox(const std::string& tablePath, const std::string& blobPath,
                            const ParadoxOpening& opening, MemoryTable& memTable) {
    ParadoxTable reader(tablePath, ParadoxTable::kOpenReadShareDenyWrite, blobPath);
    opening.applyTo(reader);
    const int level = reader.tableLevel();  // opens the table, which reads the protection words
    if (paradoxTableProtected(level, reader.protectionWord1(), reader.protectionWord2()) && !reader.pagesUnscrambled()) {
        throw ParadoxError(loading_messages::kProtectedParadoxTable);
    }
    std::int32_t recordTotal = 0;
    const std::int32_t pages = reader.pageCount();
    if (pages > 0) {
        reader.setPageIndex(0);
        recordTotal = clampedCount(std::int64_t{reader.recordCount()} * pages);
    }
    FieldDefList fieldDefs;
    reader.fieldDefs().assignTo(fieldDefs);
    prepareMemoryTable(memTable, fieldDefs);
    return recordTotal;
}

std::int32_t prepareDbase(const std::string& tablePath, const DbfTextPages& pages, MemoryTable& memTable) {
    DbfTable dbf;
    dbf.setTextPages(pages);
    const std::string directory = extractFileDir(tablePath);
    dbf.setFilePath(directory.empty() ? "./" : directory + "/");
    dbf.setTableName(extractFileName(tablePath));
    dbf.open();
    prepareMemoryTable(memTable, dbf.fieldDefs());
    return clampedCount(dbf.recordCount());
}

}  // namespace

int loadTextPage(const LoadRequest& request) {
    const int destination = codePageOfCodecKind(request.conversion.destinationKind);
    return destination != 0 ? destination : request.hostPages.ansi;
}

int incomingTextPage(const LoadRequest& request, int statedCodePage) {
    const TextConversion& conversion = request.conversion;
    const int destination = loadTextPage(request);
    if (conversion.sourceKind != CodecKind::None) {
        const bool converts = conversion.destinationKind != CodecKind::None &&
                              conversion.destinationKind != conversion.sourceKind;
        return converts ? destination : codePageOfCodecKind(conversion.sourceKind);
    }
    // The dBase reader converts the text into the destination's page itself.
    if (request.kind == TableKind::Dbase) return destination;
    if (destination != kUtf8CodePage) return request.hostPages.ansi;
    return statedCodePage != 0 ? statedCodePage : request.hostPages.localeAnsi;
}

DbfTextPages dbaseTextPages(const LoadRequest& request) {
    return {loadTextPage(request), request.hostPages.oem, request.hostPages.localeAnsi};
}

std::optional<TableKind> tableKindOf(const std::string& tablePath) {
    const std::string extension = asciiLowerCase(extractFileExt(tablePath));
    if (extension == ".db") return TableKind::Paradox;
    if (extension == ".dbf") return TableKind::Dbase;
    return std::nullopt;
}

LoadRequest prepareLoad(TableKind kind, const std::string& tablePath, MemoryTable& memTable) {
    LoadRequest request;
    request.hostPages = hostCodePages();
    request.kind = kind;
    request.tablePath = tablePath;
    request.memTable = &memTable;
    if (kind == TableKind::Paradox) {
        request.blobPath = findCompanionFile(paradoxBlobPath(tablePath)).value_or(std::string());
        request.paradoxOpening = decideParadoxOpening(tablePath);
        request.recordTotal = prepareParadox(tablePath, request.blobPath, request.paradoxOpening, memTable);
    } else {
        request.recordTotal = prepareDbase(tablePath, dbaseTextPages(request), memTable);
    }
    return request;
}

std::size_t countTableRecords(const LoadRequest& request) {
    std::size_t count = 0;
    if (request.kind == TableKind::Paradox) {
        std::error_code ignored;
        const bool blobFile = !request.blobPath.empty() && std::filesystem::is_regular_file(request.blobPath, ignored);
        ParadoxTable reader(request.tablePath, ParadoxTable::kOpenReadShareDenyWrite,
                            blobFile ? request.blobPath : std::string());
        request.paradoxOpening.applyTo(reader);
        // A record without fields is never stored.
        if (reader.fieldDefs().count() == 0) return 0;
        const std::int32_t pages = reader.pageCount();
        for (std::int32_t p = 0; p < pages; ++p) {
            reader.setPageIndex(p);
            count += static_cast<std::size_t>(std::max(reader.recordCount(), 0));
        }
        return count;
    }
    DbfTable dataset;
    dataset.setTextPages(dbaseTextPages(request));
    dataset.setTableLevel(4);
    dataset.setTableName(request.tablePath);
    dataset.open();
    if (dataset.fieldCount() == 0) return 0;
    for (; !dataset.eof(); dataset.next()) ++count;
    return count;
}

LoadProblems loadTable(const LoadRequest& request, LoadObserver& observer) {
    // Declared before the copy of the request that points at it, so it outlives the load
    // and writes its summary lines however the load ends.
    RepeatLimitedSink errors(request.errorSink());
    LoadRequest limited = request;
    limited.errors = &errors;
    const LoadProblems problems =
        limited.kind == TableKind::Paradox ? loadParadoxTable(limited, observer) : loadDbfTable(limited, observer);
    handOverLastChunk(limited, *limited.memTable);
    return problems;
}

}  // namespace korvane
