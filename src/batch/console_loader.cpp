#include "batch/console_loader.h"

#include "loading/dbf_load.h"
#include "loading/paradox_load.h"

namespace korvane {

TConsoleLoader::TConsoleLoader(TLoadRequest request, bool quiet, ConsoleDriver& driver)
    : request_(std::move(request)), quiet_(quiet), progress_(request_.recordTotal, quiet, driver) {}

void TConsoleLoader::Run() {
    try {
        load();
    } catch (...) {
        progress_.abandon();
        throw;
    }
    progress_.close();
}

TDBCRT::TDBCRT(TCodecKind sourceKind, TCodecKind destinationKind, TCodecErrorAction decodingAction,
               TCodecErrorAction encodingAction, char decodingReplacement, char encodingReplacement,
               std::int32_t startCount, std::int32_t recordTotal, std::string tablePath, std::string blobPath,
               TMemoryTable& memTable, bool quiet, ConsoleDriver& driver)
    : TConsoleLoader(makeLoadRequest(sourceKind, destinationKind, decodingAction, encodingAction,
                                     decodingReplacement, encodingReplacement, startCount, recordTotal,
                                     std::move(tablePath), std::move(blobPath), memTable),
                     quiet, driver) {}

void TDBCRT::load() { LoadParadoxTable(request_, *this); }

TDBFCRT::TDBFCRT(TCodecKind sourceKind, TCodecKind destinationKind, TCodecErrorAction decodingAction,
                 TCodecErrorAction encodingAction, char decodingReplacement, char encodingReplacement,
                 std::int32_t startCount, std::int32_t recordTotal, std::string tablePath, std::string blobPath,
                 TMemoryTable& memTable, bool quiet, ConsoleDriver& driver)
    : TConsoleLoader(makeLoadRequest(sourceKind, destinationKind, decodingAction, encodingAction,
                                     decodingReplacement, encodingReplacement, startCount, recordTotal,
                                     std::move(tablePath), std::move(blobPath), memTable),
                     quiet, driver) {}

void TDBFCRT::load() { LoadDbfTable(request_, *this); }

}  // namespace korvane
