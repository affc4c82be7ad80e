#pragma once

#include <cstdint>
#include <string>

#include "batch/console_driver.h"
#include "batch/console_progress.h"
#include "loading/load_request.h"

namespace korvane {

// The console form shared by TDBCRT and TDBFCRT: runs its load inline on the calling thread,
// never stops early, and writes the progress line. An error that ends the load reaches the
// caller after the record being appended has been stored and the reader released.
class TConsoleLoader : protected TLoadObserver {
public:
    TConsoleLoader(const TConsoleLoader&) = delete;
    TConsoleLoader& operator=(const TConsoleLoader&) = delete;
    virtual ~TConsoleLoader() = default;

    // The load, then the closing progress line.
    void Run();

    const TLoadRequest& Request() const { return request_; }
    bool Quiet() const { return quiet_; }
    std::int32_t ShownNumber() const { return progress_.shownNumber(); }

protected:
    // Takes the console cursor's column now: the progress line is rewritten from there.
    TConsoleLoader(TLoadRequest request, bool quiet, ConsoleDriver& driver);

    virtual void load() = 0;
    bool stopRequested() const override { return false; }

    TLoadRequest request_;
    bool quiet_;
    TConsoleProgress progress_;
};

// The Paradox console loader; the batch passes the system codec on both sides, eaIgnore
// twice, "?" twice, start count 0, the record estimate, the table path, the ".mb" path, the
// memory table and the quiet switch.
class TDBCRT : public TConsoleLoader {
public:
    TDBCRT(TCodecKind sourceKind, TCodecKind destinationKind, TCodecErrorAction decodingAction,
           TCodecErrorAction encodingAction, char decodingReplacement, char encodingReplacement,
           std::int32_t startCount, std::int32_t recordTotal, std::string tablePath, std::string blobPath,
           TMemoryTable& memTable, bool quiet, ConsoleDriver& driver = ConsoleDriver::standard());

private:
    void load() override;
    void progress(std::int32_t count) override { progress_.show(count); }
};

// The dBase console loader; same arguments as TDBCRT (the blob path is not used). The line
// shows the number of the record being loaded; the total counts deleted records too.
class TDBFCRT : public TConsoleLoader {
public:
    TDBFCRT(TCodecKind sourceKind, TCodecKind destinationKind, TCodecErrorAction decodingAction,
            TCodecErrorAction encodingAction, char decodingReplacement, char encodingReplacement,
            std::int32_t startCount, std::int32_t recordTotal, std::string tablePath, std::string blobPath,
            TMemoryTable& memTable, bool quiet, ConsoleDriver& driver = ConsoleDriver::standard());

private:
    void load() override;
    void progress(std::int32_t storedBefore) override { progress_.show(storedBefore + 1); }
};

}  // namespace korvane
