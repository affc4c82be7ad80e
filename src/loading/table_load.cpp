#include "loading/table_load.h"

#include <algorithm>
#include <limits>

#include "common/ascii.h"
#include "common/file_names.h"
#include "dbase/dbf_table.h"
#include "loading/dbf_load.h"
#include "loading/paradox_load.h"
#include "loading/prepare_fields.h"
#include "paradox/paradox_table.h"

namespace korvane {
namespace {

std::int32_t clampedCount(std::int64_t count) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(count, 0, std::numeric_limits<std::int32_t>::max()));
}

std::int32_t prepareParadox(const std::string& tablePath, const std::string& blobPath, TMemoryTable& memTable) {
    TTabrix reader(tablePath, TTabrix::kOpenReadShareDenyWrite, blobPath);
    std::int32_t recordTotal = 0;
    const std::int32_t pages = reader.PageCount();
    if (pages > 0) {
        reader.SetPageIndex(0);
        recordTotal = clampedCount(std::int64_t{reader.RecordCount()} * pages);
    }
    TFieldDefList fieldDefs;
    reader.FieldDefs().AssignTo(fieldDefs);
    PrepareMemoryTable(memTable, fieldDefs);
    return recordTotal;
}

std::int32_t prepareDbase(const std::string& tablePath, TMemoryTable& memTable) {
    TDbf dbf;
    const std::string directory = extractFileDir(tablePath);
    dbf.SetFilePath(directory.empty() ? "./" : directory + "/");
    dbf.SetTableName(extractFileName(tablePath));
    dbf.Open();
    PrepareMemoryTable(memTable, dbf.FieldDefs());
    return clampedCount(dbf.RecordCount());
}

}  // namespace

std::optional<TableKind> tableKindOf(const std::string& tablePath) {
    const std::string extension = asciiLowerCase(extractFileExt(tablePath));
    if (extension == ".db") return TableKind::Paradox;
    if (extension == ".dbf") return TableKind::Dbase;
    return std::nullopt;
}

TLoadRequest prepareLoad(TableKind kind, const std::string& tablePath, TMemoryTable& memTable) {
    TLoadRequest request;
    request.kind = kind;
    request.tablePath = tablePath;
    request.memTable = &memTable;
    if (kind == TableKind::Paradox) {
        request.blobPath = findCompanionFile(paradoxBlobPath(tablePath)).value_or(std::string());
        request.recordTotal = prepareParadox(tablePath, request.blobPath, memTable);
    } else {
        request.recordTotal = prepareDbase(tablePath, memTable);
    }
    return request;
}

void loadTable(const TLoadRequest& request, TLoadObserver& observer) {
    if (request.kind == TableKind::Paradox) {
        LoadParadoxTable(request, observer);
    } else {
        LoadDbfTable(request, observer);
    }
}

}  // namespace korvane
