#pragma once

#include <string>

namespace korvane {

// Special folders by their shell ids; only the documents folder is known.
inline constexpr int CSIDL_PERSONAL = 5;
// $HOME/Documents when it exists, else $HOME; empty for other ids or without a home.
std::string GetSpecialFolder(int folderId);

}  // namespace korvane
