#pragma once

#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include "export/chunk_feed.h"
#include "export/export_formats.h"
#include "export/table_writer.h"

namespace korvane {

// The one adapter from batches to the cells of a display format (HTML, XML, text, .xls),
// whose writers read a whole cell table: they need the table whole before their first row
// (a text file's column widths, an XML file's row count) and format rows on threads of their
// own.
//
// A head without a survey (the view's table holds every record) is written from the view's
// cells at finish. A table read in batches is written by the format's writer on a thread of
// this writer's own, reading a ChunkedCellTable whose batches are the ones handed to write:
//   begin   starts the thread and returns once the format's writer asks for its first batch
//           (after its survey or count, whose errors it raises) or has ended;
//   write   hands the batch over and returns once the format's writer is done with it (the
//           batch is the caller's again), raising the writer's error if it has failed;
//   finish  tells the writer no batch follows, waits for it and raises its error;
//   the destructor, without finish, makes the format's writer meet an error at its next
//           batch, so that it removes what it made, and waits for the thread.
// The view and the survey of the head must outlive finish or the destructor.
class CellFormatWriter : public TableWriter {
public:
    CellFormatWriter(CellsWriter writeCells, WriterOptions options);
    ~CellFormatWriter() override;

    void begin(const WriteHead& head) override;
    void write(const RecordBatch& batch) override;
    void finish() override;

private:
    // The meeting point of the caller's batches and the format's writer on its thread.
    class HandedBatches : public ChunkFeed {
    public:
        void forEachBatch(const BatchVisitor& visit) const override;
        // On the caller's thread. False when the format's writer has ended.
        bool waitForWriter();
        bool hand(const RecordBatch& batch);
        void close();
        void abandon();
        // On the writer's thread, once it has ended.
        void writerEnded();

    private:
        mutable std::mutex mutex_;
        mutable std::condition_variable changed_;
        mutable const RecordBatch* pending_ = nullptr;
        mutable bool writerWaiting_ = false;
        mutable bool read_ = false;
        bool writerEnded_ = false;
        bool closed_ = false;
        bool abandoned_ = false;
    };

    void writeCells(const CellTable& cells) const;
    // Waits for the format's writer and raises its error.
    void joinWriter();

    CellsWriter writeCells_;
    WriterOptions options_;
    std::optional<WriteHead> head_;
    bool wholeSaveAll_ = true;
    HandedBatches batches_;
    std::exception_ptr failure_;
    std::thread thread_;
};

}  // namespace korvane
