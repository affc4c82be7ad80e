#pragma once

#include <string>

#include "encoding/code_page_detector.h"
#include "loading/table_text_sample.h"

namespace korvane {

// The code page a table's header names (a dBase language driver byte or level-7 name, a
// Paradox header from level 4.0 on); 0 when it names none or one the reader does not know.
int statedCodePage(const std::string& tablePath);

// What is known of a table's code page: the one its header names, else a detection.
struct TableCodePage {
    int stated = 0;        // 0: the header names none
    bool detected = false;  // whether the detector ran (only for a table stating none)
    CodePageGuess guess;

    // The codec to read the table's text with instead of the host's: a likely detection of
    // a table whose header names no code page; None otherwise.
    CodecKind detectedKind() const {
        return stated == 0 && detected && guess.outcome == DetectionOutcome::Likely ? guess.kind : CodecKind::None;
    }
};

// Reads the header and, when it names no code page, samples the table's text and detects
// one. hostKind is the codec of the host's ANSI code page, kept when the detected codec reads
// the sample alike. Errors opening the table reach the caller.
TableCodePage findTableCodePage(const std::string& tablePath, CodecKind hostKind,
                                const TextSampleLimits& limits = {});

}  // namespace korvane
