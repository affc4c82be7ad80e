#pragma once

#include <cstdint>
#include <string>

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
};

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
