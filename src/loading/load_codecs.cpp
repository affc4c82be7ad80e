/*
 * Converts text values through UTF-16: the source codec decodes into one reused buffer, the
 * destination encodes from it into another, and each codec's errors are logged under its own class
 * name.
 */
#include "loading/load_codecs.h"

#include "common/error_sink.h"

namespace korvane {
namespace {

ExceptionSender senderOf(const UnicodeCodec& codec) {
    return ExceptionSender::of(std::string(codec.className()));
}

bool converts(const TextConversion& conversion) {
    return conversion.sourceKind != CodecKind::None && conversion.destinationKind != CodecKind::None &&
           conversion.sourceKind != conversion.destinationKind;
}

}  // namespace

LoadCodecs::LoadCodecs(const TextConversion& conversion, ErrorSink& errors)
    : errors_(errors), conversionOn_(converts(conversion)) {
    // Each codec depends on its own kind alone, so one may exist while conversionOn_ is false.
    if (conversion.sourceKind != CodecKind::None) {
        source_ = createSourceCodec(conversion.sourceKind, conversion.decodingAction, conversion.decodingReplacement);
    }
    if (conversion.destinationKind != CodecKind::None) {
        destination_ = createDestinationCodec(conversion.destinationKind, conversion.encodingAction,
                                              conversion.encodingReplacement);
    }
}

// Neither pointer is checked, so this needs conversionOn() to be true.
std::string_view LoadCodecs::convert(std::string_view text) {
    try {
        source_->decode(text, unicode_);
    } catch (const CodecError& e) {
        errors_.report(senderOf(*source_), e);
    }
    // Runs after a failed decode too, on what unicode_ then holds.
    try {
        destination_->encode(unicode_, bytes_);
    } catch (const CodecError& e) {
        errors_.report(senderOf(*destination_), e);
    }
    return bytes_;
}

}  // namespace korvane
