#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "encoding/codec_kind.h"
#include "export/export_settings.h"

namespace korvane {

// What a batch conversion is asked to do, as the console run hands it over.
struct BatchOptions {
    std::vector<std::string> inputPaths;  // table files and folders
    std::string outputPath;
    std::string outputFormat = "text";
    bool quiet = false;
    // Tables converted at once (at least 1; the console run resolves "one per core").
    int jobs = 1;
    // The folders of the input are converted with their subfolders, mirrored under the output.
    bool recursive = false;
    // Every table read and reported on (see checkTable) instead of exported; as JSON lines.
    bool check = false;
    bool json = false;
    // Deleted records are exported too, with a logical "_deleted" column after the table's.
    bool includeDeleted = false;
    // The codec every table is read in, whatever its header says; None: each table's own.
    CodecKind sourceCodec = CodecKind::None;
    // Read a table whose header names no code page in the one its text shows.
    bool detectCodePages = false;
    // What a PostgreSQL script drops first and which schema it writes in.
    PgsqlScriptSettings pgsql = {};
    // Records a console conversion holds at a time: a table is read and exported a chunk of
    // this many records at a time, in memory that does not grow with the table. 0: every
    // table is loaded whole first.
    std::size_t chunkRecords = kChunkRecords;
    // Parts of a table that a chunked pass which only measures (the text export's column
    // widths) reads at once, each on a thread of its own with a chunk of its own. 0: one per
    // core, at most kMaxSurveyParts.
    std::size_t surveyParts = 0;

    // Few enough for a chunk of a wide table (a few hundred KB) to stay in a core's own cache
    // while it is read in and written out: 65,536 made every conversion slower.
    static constexpr std::size_t kChunkRecords = 8192;
    static constexpr std::size_t kMaxSurveyParts = 4;
};

// How a batch ended, as the console run turns it into the exit code.
enum class BatchEnd {
    NoInput,       // no table was found; message says what each input was
    UsageError,    // the command asks for something it cannot do; message says what
    Clean,         // every table was converted and nothing was reported
    TablesFailed,  // a table was refused, not exported or exported with errors, or an input named nothing
};

struct BatchResult {
    BatchEnd end = BatchEnd::Clean;
    std::string message;  // NoInput: why each input gave nothing; UsageError: the error
};

}  // namespace korvane
