#include "export/cell_format_writer.h"

#include "export/chunked_cell_table.h"
#include "export/export_messages.h"
#include "export/grid_cell_table.h"

namespace korvane {

CellFormatWriter::CellFormatWriter(CellsWriter writeCells, WriterOptions options)
    : writeCells_(writeCells), options_(std::move(options)) {}

CellFormatWriter::~CellFormatWriter() {
    if (!thread_.joinable()) return;
    batches_.abandon();
    thread_.join();
}

void CellFormatWriter::writeCells(const CellTable& cells) const {
    writeCells_({cells, options_.target, options_.settings, options_.warn});
}

void CellFormatWriter::begin(const WriteHead& head) {
    if (head_) throw ExportError(export_messages::kWriterOutOfOrder);
    head_.emplace(head);
    if (!head.survey) return;
    thread_ = std::thread([this] {
        try {
            const ChunkedCellTable cells(head_->view, *head_->survey, batches_);
            writeCells(cells);
        } catch (...) {
            failure_ = std::current_exception();
        }
        batches_.writerEnded();
    });
    if (!batches_.waitForWriter()) joinWriter();
}

void CellFormatWriter::write(const RecordBatch& batch) {
    if (!head_) throw ExportError(export_messages::kWriterOutOfOrder);
    if (!head_->survey) {
        // The view's own records, all of them or its selection: what finish writes.
        if (&batch.table != &head_->view.table ||
            (batch.records != nullptr && batch.records != &head_->view.selectedRecords))
            throw ExportError(export_messages::kWriterOutOfOrder);
        wholeSaveAll_ = batch.records == nullptr;
        return;
    }
    if (!batches_.hand(batch)) joinWriter();
}

void CellFormatWriter::finish() {
    if (!head_) throw ExportError(export_messages::kWriterOutOfOrder);
    if (!head_->survey) {
        writeCells(GridCellTable(head_->view, wholeSaveAll_));
        return;
    }
    batches_.close();
    joinWriter();
}

void CellFormatWriter::joinWriter() {
    if (thread_.joinable()) thread_.join();
    if (failure_) std::rethrow_exception(failure_);
}

void CellFormatWriter::HandedBatches::forEachBatch(const BatchVisitor& visit) const {
    std::unique_lock lock(mutex_);
    // A cell table reads its records once; a second pass would find them gone.
    if (read_) throw ExportError(export_messages::kWriterOutOfOrder);
    read_ = true;
    for (;;) {
        writerWaiting_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return pending_ != nullptr || closed_ || abandoned_; });
        writerWaiting_ = false;
        if (abandoned_) throw ExportError(export_messages::kExportAbandoned);
        if (!pending_) return;
        const RecordBatch& batch = *pending_;
        lock.unlock();
        try {
            visit(batch);
        } catch (...) {
            lock.lock();
            pending_ = nullptr;
            throw;
        }
        lock.lock();
        pending_ = nullptr;
        changed_.notify_all();
    }
}

bool CellFormatWriter::HandedBatches::waitForWriter() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return writerWaiting_ || writerEnded_; });
    return !writerEnded_;
}

bool CellFormatWriter::HandedBatches::hand(const RecordBatch& batch) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return writerWaiting_ || writerEnded_; });
    if (writerEnded_) return false;
    pending_ = &batch;
    changed_.notify_all();
    changed_.wait(lock, [&] { return pending_ == nullptr || writerEnded_; });
    return !writerEnded_;
}

void CellFormatWriter::HandedBatches::close() {
    const std::lock_guard lock(mutex_);
    closed_ = true;
    changed_.notify_all();
}

void CellFormatWriter::HandedBatches::abandon() {
    const std::lock_guard lock(mutex_);
    abandoned_ = true;
    changed_.notify_all();
}

void CellFormatWriter::HandedBatches::writerEnded() {
    const std::lock_guard lock(mutex_);
    writerEnded_ = true;
    writerWaiting_ = false;
    changed_.notify_all();
}

}  // namespace korvane
