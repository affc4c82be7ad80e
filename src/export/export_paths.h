#pragma once

#include <string>
#include <string_view>

namespace korvane {

// The exporters' extension argument: when not empty it replaces the extension of the
// target by "." and the argument.
std::string applyExtensionArgument(const std::string& fileName, std::string_view extension);

}  // namespace korvane
