#pragma once

#include <cstdint>
#include <string>

#include "common/error_sink.h"
#include "encoding/codec_kind.h"

namespace korvane {

class TMemoryTable;

enum class TableKind { Paradox, Dbase };

// How the text fields of a load are converted: decoded from the source code page, encoded
// into the destination one. Without both kinds, or with the same kind twice, text is taken
// as it is.
struct TextConversion {
    TCodecKind sourceKind = TCodecKind::None;
    TCodecKind destinationKind = TCodecKind::None;
    TCodecErrorAction decodingAction = eaException;
    TCodecErrorAction encodingAction = eaException;
    char decodingReplacement = '?';
    char encodingReplacement = '?';
};

// Everything a load is run with, in the background or inline.
struct TLoadRequest {
    TableKind kind = TableKind::Paradox;
    std::string tablePath;
    std::string blobPath;              // Paradox: the blob file found beside the table; empty when none
    TextConversion conversion;
    std::int32_t startCount = 0;       // where a Paradox load's running count starts
    std::int32_t recordTotal = 0;      // the console line's base; the window's bar maximum
    TMemoryTable* memTable = nullptr;  // prepared and open; not owned
    ErrorSink* errors = nullptr;       // where per-field errors go; null: ErrorSink::current()

    ErrorSink& errorSink() const { return errors ? *errors : ErrorSink::current(); }
};

// How a load routine talks to the form running it.
class TLoadObserver {
public:
    virtual ~TLoadObserver() = default;
    // Polled before every field; the console form never stops.
    virtual bool stopRequested() const = 0;
    // Once per record: for Paradox the running count (start count + records appended so
    // far), for dBase the records stored before the one being loaded.
    virtual void progress(std::int32_t value) = 0;
};

}  // namespace korvane
