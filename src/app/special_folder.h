#pragma once

#include <string>

namespace korvane {

// Special folders by their shell ids; only the documents folder is known.
inline constexpr int kPersonalFolder = 5;
// $HOME/Documents when it exists, else $HOME; empty for other ids or without a home.
std::string getSpecialFolder(int folderId);

}  // namespace korvane
