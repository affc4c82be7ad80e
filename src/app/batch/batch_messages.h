#pragma once

#include <string_view>

// Every text the batch conversion prints.
namespace korvane::batch_messages {

inline constexpr std::string_view kExportFormatPrefix = "Export Format: ";
inline constexpr std::string_view kConversionUnavailable =
    " Not converted: this build lists input tables but has no table conversion yet.";

}  // namespace korvane::batch_messages
