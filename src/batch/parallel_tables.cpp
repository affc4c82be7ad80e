#include "batch/parallel_tables.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <sstream>
#include <thread>
#include <unordered_map>

#include "batch/console_writer.h"

namespace korvane {
namespace {

// The console text of one table, filled by a worker and printed by the caller's thread.
struct CaughtOutput {
    std::string text;
    std::string errors;
    std::exception_ptr failure;
    bool done = false;
};

class TableScheduler {
public:
    TableScheduler(ConsoleWriter& console, std::size_t tableCount,
                   const std::vector<std::vector<std::size_t>>& groups, const TableJob& job)
        : console_(console), groups_(groups), job_(job), outputs_(tableCount) {}

    void run(int jobs) {
        const std::size_t workers = std::min<std::size_t>(static_cast<std::size_t>(std::max(jobs, 1)), groups_.size());
        std::exception_ptr failure;
        {
            std::vector<std::jthread> threads;
            for (std::size_t w = 0; w < workers; ++w) threads.emplace_back([this] { work(); });
            failure = printInOrder();
            if (failure) stopping_ = true;
        }  // joins the workers
        if (failure) std::rethrow_exception(failure);
    }

private:
    void work() {
        for (;;) {
            const std::size_t group = nextGroup_++;
            if (group >= groups_.size()) return;
            for (std::size_t index : groups_[group]) {
                if (stopping_) {
                    finish(index, {});
                    continue;
                }
                convert(index);
            }
        }
    }

    void convert(std::size_t index) {
        std::ostringstream text;
        std::ostringstream errors;
        // Not a terminal: a progress line is caught as its final state, as in a log file.
        ConsoleDriver driver(text, false, console_.driver().usesColour());
        ConsoleDriver errorDriver(errors, false, console_.errorDriver().usesColour());
        driver.open();
        driver.setTextColour(console_.driver().textColour());
        errorDriver.open();
        ConsoleWriter writer = console_.errorsApart() ? ConsoleWriter(console_.quiet, driver, errorDriver)
                                                      : ConsoleWriter(console_.quiet, driver);
        CaughtOutput output;
        try {
            job_(writer, index);
        } catch (...) {
            output.failure = std::current_exception();
            stopping_ = true;
        }
        output.text = std::move(text).str();
        output.errors = std::move(errors).str();
        finish(index, std::move(output));
    }

    void finish(std::size_t index, CaughtOutput output) {
        output.done = true;
        {
            const std::lock_guard lock(mutex_);
            outputs_[index] = std::move(output);
        }
        ready_.notify_all();
    }

    // Returns the first failure met, after printing everything before it.
    std::exception_ptr printInOrder() {
        for (CaughtOutput& output : outputs_) {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [&] { return output.done; });
            const std::string text = std::move(output.text);
            const std::string errors = std::move(output.errors);
            const std::exception_ptr failure = output.failure;
            lock.unlock();
            console_.driver().writeCaught(text);
            console_.errorDriver().writeCaught(errors);
            if (failure) return failure;
        }
        return nullptr;
    }

    ConsoleWriter& console_;
    const std::vector<std::vector<std::size_t>>& groups_;
    const TableJob& job_;
    std::vector<CaughtOutput> outputs_;
    std::atomic<std::size_t> nextGroup_{0};
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::condition_variable ready_;
};

}  // namespace

void runTablesInParallel(ConsoleWriter& console, std::size_t tableCount,
                         const std::vector<std::vector<std::size_t>>& groups, int jobs, const TableJob& job) {
    TableScheduler(console, tableCount, groups, job).run(jobs);
}

std::vector<std::vector<std::size_t>> groupByKey(const std::vector<std::string>& keys) {
    std::vector<std::vector<std::size_t>> groups;
    std::unordered_map<std::string, std::size_t> groupOfKey;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto [at, added] = groupOfKey.try_emplace(keys[i], groups.size());
        if (added) groups.emplace_back();
        groups[at->second].push_back(i);
    }
    return groups;
}

}  // namespace korvane
