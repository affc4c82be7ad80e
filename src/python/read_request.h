#pragma once

#include <cstddef>
#include <string>

#include "encoding/codec_kind.h"
#include "loading/read_options.h"
#include "loading/table_kind.h"

namespace korvane {

// What a Python caller asks of a table's text: a code page chosen for it (a name of the
// codec list or a number, as -s takes them; empty for the table's own), and whether a table
// whose header names none has its code page detected.
struct TextRequest {
    std::string codePage;
    bool detect = false;
};

// What a Python caller asks of a table's records: its text, and whether the records a dBase
// table marks deleted are read too (with a logical field "_deleted" after the table's).
struct TableRequest {
    TextRequest text;
    bool deleted = false;
};

// What is known of a table's code page once it is open: the one its header names, the one
// the caller chose, the one detection found, and the one its text is read in. 0: none.
struct CodePageFacts {
    int stated = 0;
    int chosen = 0;
    int detected = 0;
    bool detectionRan = false;
    int used = 0;
};

// The codec the request reads the table's text with (None: the table's own code page) and the
// facts of its code page. Throws RequestError for a code page that names no codec, and
// what opening the table raises while detecting.
CodecKind requestedSourceCodec(const std::string& path, const TextRequest& request,
                               CodePageFacts& facts);

// A read as the batch reads a table for the data formats: from the source codec (None: the
// table's own code page) into UTF-8, a byte the source cannot decode standing for the
// character of its number, a character UTF-8 lacks (none) as "?".
ReadOptions pythonReadOptions(CodecKind source, bool deleted, std::size_t batchRecords, ErrorSink* errors);

// The code page a read's text comes from once the table's header is known.
int usedCodePage(const CodePageFacts& facts, int statedCodePage);

}  // namespace korvane
