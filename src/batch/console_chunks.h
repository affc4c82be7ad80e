#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "batch/console_driver.h"
#include "export/table_writer.h"
#include "loading/load_problems.h"
#include "loading/memory_table.h"
#include "loading/table_reader.h"

namespace korvane {

// How a console conversion reads a table a chunk of records at a time.
struct ChunkedLoadSetup {
    std::string tablePath;
    TextConversion conversion;
    HostCodePages hostPages;
    std::size_t chunkRecords = 0;  // records held at a time (at least 1)
    bool quiet = false;
    std::size_t surveyParts = 1;   // parts a survey reads at once (at least 1)
    ErrorSink* errors = nullptr;   // where the load proper reports; null: ErrorSink::current()
    bool includeDeleted = false;   // deleted records too, with their field (see ReadOptions)
};

// Raised by a pass over the chunks whose load failed. shown: the pass was the load proper,
// which has shown its progress line and reported its errors; otherwise nothing was shown.
class ChunkedLoadFailure : public std::runtime_error {
public:
    ChunkedLoadFailure(bool shown, const std::string& message) : std::runtime_error(message), shown(shown) {}
    bool shown;
};

// A table read for a console conversion in chunks, each pass with a memory table of its own
// that never holds more than one chunk: the first records (read when this is made, silently),
// survey passes that show and report nothing, and the load proper with the console load's
// progress line and its errors reported to the process log. An error of the chunk visitor
// in the load proper does not stop the load: the rest of the table is read without being
// visited (so the progress line and the errors are those of the whole load), then the error
// is raised.
class ConsoleTableChunks : public TableSurvey {
public:
    // A chunk of records and how many records of the table came before it; the memory table
    // is valid during the call only.
    using ChunkVisitor = std::function<void(const MemoryTable& chunk, std::size_t firstOrdinal)>;

    // Throws what preparing or loading the first records raises.
    ConsoleTableChunks(ChunkedLoadSetup setup, ConsoleDriver& driver);

    // The table's fields and its first records (as many as columns are fitted to, when the
    // table has them), read silently when this is made.
    const MemoryTable& firstRecords() const { return *first_; }
    std::size_t recordCount() const override;
    // The parts of the table at once, each on a thread of its own holding one chunk.
    void surveyChunks(const SurveyVisitor& visit, const MeasuredFields& measured) const override;
    // The load proper, which shows its progress and reports its errors.
    void loadChunks(const ChunkVisitor& visit) const;

    // Whether the load proper has been started.
    bool loadStarted() const { return loadStarted_; }
    // What the load proper met, once it has ended.
    const LoadProblems& problems() const { return problems_; }
    // Called when the load proper has ended without an error, before a visitor's error is raised.
    std::function<void()> onLoaded;

private:
    // The options of every pass, read in chunks.
    ReadOptions readOptions() const;
    // Nothing is shown yet when it fails.
    std::unique_ptr<TableReader> open(const ReadOptions& options) const;

    ChunkedLoadSetup setup_;
    ConsoleDriver& driver_;
    std::unique_ptr<MemoryTable> first_;
    mutable bool loadStarted_ = false;
    mutable LoadProblems problems_;
};

}  // namespace korvane
