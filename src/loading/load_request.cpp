/*
 * Packs the flat argument list of the worker constructors into one request value. The two paths
 * are moved in, but the memory table is kept only as a pointer, so it must outlive the request and
 * the load that uses it. Members not assigned here stay as the request's construction leaves them.
 */
#include "loading/load_request.h"

namespace korvane {

TLoadRequest makeLoadRequest(TCodecKind sourceKind, TCodecKind destinationKind,
                             TCodecErrorAction decodingAction, TCodecErrorAction encodingAction,
                             char decodingReplacement, char encodingReplacement, std::int32_t startCount,
                             std::int32_t recordTotal, std::string tablePath, std::string blobPath,
                             TMemoryTable& memTable) {
    TLoadRequest request;
    request.sourceKind = sourceKind;
    request.destinationKind = destinationKind;
    request.decodingAction = decodingAction;
    request.encodingAction = encodingAction;
    request.decodingReplacement = decodingReplacement;
    request.encodingReplacement = encodingReplacement;
    request.startCount = startCount;
    request.recordTotal = recordTotal;
    request.tablePath = std::move(tablePath);
    request.blobPath = std::move(blobPath);
    request.memTable = &memTable;
    return request;
}

}  // namespace korvane
