#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "encoding/unicode_codec.h"
#include "loading/read_options.h"

namespace korvane {

// The codec instances of one load and the buffers the text conversion reuses, so that
// converting a value allocates nothing once the buffers have grown.
class LoadCodecs {
public:
    // One instance per given kind (none for a missing kind): the source with the decoding
    // action and replacement, the destination with the encoding action and replacement.
    // Codec errors go to errors.
    LoadCodecs(const TextConversion& conversion, ErrorSink& errors);

    // Both kinds given and different.
    bool conversionOn() const { return conversionOn_; }

    // Decodes with the source and encodes with the destination. A codec error is handed to
    // the exception log with that codec as sender, and the text converted up to the error
    // goes on. The view stays valid until the next call.
    std::string_view convert(std::string_view text);

private:
    std::unique_ptr<UnicodeCodec> source_;
    std::unique_ptr<UnicodeCodec> destination_;
    ErrorSink& errors_;
    bool conversionOn_ = false;
    std::u16string unicode_;
    std::string bytes_;
};

}  // namespace korvane
