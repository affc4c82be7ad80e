#pragma once

#include <cstdint>
#include <string>

#include "common/error_sink.h"
#include "encoding/codec_kind.h"

namespace korvane {

class TMemoryTable;

// What every loader is created with, in the order the loaders take it.
struct TLoadRequest {
    TCodecKind sourceKind = TCodecKind::None;
    TCodecKind destinationKind = TCodecKind::None;
    TCodecErrorAction decodingAction = eaException;
    TCodecErrorAction encodingAction = eaException;
    char decodingReplacement = '?';
    char encodingReplacement = '?';
    std::int32_t startCount = 0;
    std::int32_t recordTotal = 0;  // the console line's base; the window's bar maximum
    std::string tablePath;
    std::string blobPath;          // the Paradox ".mb" path; stored but unused for dBase
    TMemoryTable* memTable = nullptr;  // prepared and open; not owned
    ErrorSink* errors = nullptr;       // where per-field errors go; null: ErrorSink::current()

    ErrorSink& errorSink() const { return errors ? *errors : ErrorSink::current(); }
};

// The request as the loaders' constructors take it, for both forms.
TLoadRequest makeLoadRequest(TCodecKind sourceKind, TCodecKind destinationKind,
                             TCodecErrorAction decodingAction, TCodecErrorAction encodingAction,
                             char decodingReplacement, char encodingReplacement, std::int32_t startCount,
                             std::int32_t recordTotal, std::string tablePath, std::string blobPath,
                             TMemoryTable& memTable);

// How a load routine talks to the form running it.
class TLoadObserver {
public:
    virtual ~TLoadObserver() = default;
    // Polled before every field; the console form never stops.
    virtual bool stopRequested() const = 0;
    // Once per record, with the number the form shows for it.
    virtual void progress(std::int32_t value) = 0;
};

}  // namespace korvane
