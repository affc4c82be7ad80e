#pragma once

#include <string_view>

namespace korvane::messages {

// The text logged for an exception that carries no message of its own.
inline constexpr std::string_view kUnknownException = "Unknown exception";

}  // namespace korvane::messages
