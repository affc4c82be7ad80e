#pragma once

#include <string>

#include "export/cell_table.h"

namespace korvane {

// The pictures of one HTML or XML export: each is written to a file of its own in a
// directory named like the target with the extension ".images", as the target's title,
// "_", a running number from 1, "." and the picture's extension.
class ImageFiles {
public:
    explicit ImageFiles(const std::string& targetFileName);

    // Writes the picture (creating the directory when missing) and returns its path
    // relative to the target's directory, with "/" between the parts.
    std::string save(const CellImage& image);

private:
    std::string directory_;
    std::string directoryName_;
    std::string title_;
    int count_ = 0;
    bool directoryReady_ = false;
};

}  // namespace korvane
