#include "loading/load_codecs.h"

#include "common/error_sink.h"

namespace korvane {
namespace {

ExceptionSender senderOf(const TCustomUnicodeCodec& codec) {
    return ExceptionSender::of(std::string(codec.ClassName()));
}

}  // namespace

TLoadCodecs::TLoadCodecs(const TLoadRequest& request)
    : errors_(request.errorSink()),
      conversionOn_(request.sourceKind != TCodecKind::None && request.destinationKind != TCodecKind::None &&
                    request.sourceKind != request.destinationKind) {
    if (request.sourceKind != TCodecKind::None) {
        source_ = createSourceCodec(request.sourceKind, request.decodingAction, request.decodingReplacement);
    }
    if (request.destinationKind != TCodecKind::None) {
        destination_ =
            createDestinationCodec(request.destinationKind, request.encodingAction, request.encodingReplacement);
    }
}

std::string_view TLoadCodecs::convert(std::string_view text) {
    try {
        source_->Decode(text, unicode_);
    } catch (const EUnicodeCodecException& e) {
        errors_.report(senderOf(*source_), e);
    }
    try {
        destination_->Encode(unicode_, bytes_);
    } catch (const EUnicodeCodecException& e) {
        errors_.report(senderOf(*destination_), e);
    }
    return bytes_;
}

}  // namespace korvane
