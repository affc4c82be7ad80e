#pragma once

#include <cstddef>
#include <string>
#include <vector>


namespace korvane {

// How much of a table the sample takes: it ends at whichever limit comes first. 16 KiB of
// text is plenty to tell code pages apart and keeps the detection to a few milliseconds
// (bench/detect-code-pages); the detector's time grows with the text it is given.
struct TextSampleLimits {
    std::size_t textBytes = 16 * 1024;       // text kept for the detector
    std::size_t scannedBytes = 256 * 1024;   // records and memos read to find it
    std::size_t examples = 8;                 // values kept whole for showing
};

// Text of a table's character and memo fields as a load receives it from the reader (a dBase
// table's text already in the host's ANSI code page when its header names another).
struct TableTextSample {
    // The values that hold a byte above 0x7F, trailing blanks cut, one per line: text that
    // holds nothing above 0x7F tells code pages no apart.
    std::string text;
    std::vector<std::string> examples;  // the first distinct such values
    std::size_t valuesSeen = 0;         // text values read, with or without such bytes
};

// Reads records from the first on until a limit is reached. A value that cannot be read is
// passed over, a record or page that cannot be read ends the sample; an error opening the
// table reaches the caller.
TableTextSample sampleTableText(const std::string& tablePath, const TextSampleLimits& limits = {});

}  // namespace korvane
