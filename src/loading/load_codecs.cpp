#include "loading/load_codecs.h"

#include "common/error_sink.h"

namespace korvane {
namespace {

ExceptionSender senderOf(const TCustomUnicodeCodec& codec) {
    return ExceptionSender::of(std::string(codec.ClassName()));
}

bool converts(const TextConversion& conversion) {
    return conversion.sourceKind != TCodecKind::None && conversion.destinationKind != TCodecKind::None &&
           conversion.sourceKind != conversion.destinationKind;
}

}  // namespace

TLoadCodecs::TLoadCodecs(const TLoadRequest& request)
    : errors_(request.errorSink()),
      conversionOn_(converts(request.conversion)) {
    const TextConversion& conversion = request.conversion;
    if (conversion.sourceKind != TCodecKind::None) {
        source_ = createSourceCodec(conversion.sourceKind, conversion.decodingAction, conversion.decodingReplacement);
    }
    if (conversion.destinationKind != TCodecKind::None) {
        destination_ = createDestinationCodec(conversion.destinationKind, conversion.encodingAction,
                                              conversion.encodingReplacement);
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
