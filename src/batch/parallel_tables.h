#pragma once

#include <functional>
#include <string>
#include <vector>

namespace korvane {

class ConsoleWriter;

// The work of one table (by its index), printing through the console writer it is given.
using TableJob = std::function<void(ConsoleWriter& console, std::size_t table)>;

// Runs the job for every table (0 to tableCount - 1) with up to `jobs` tables at once. Tables of one group run one
// after another in their order, so that tables writing the same target end as they would
// one at a time. Each table's console lines are caught and printed together, in table
// order, as soon as the tables before it are printed (its errors after its other lines,
// when errors have a driver of their own). An exception escaping a job
// stops new tables from starting and is rethrown once the running ones have ended.
void runTablesInParallel(ConsoleWriter& console, std::size_t tableCount,
                         const std::vector<std::vector<std::size_t>>& groups, int jobs, const TableJob& job);

// Groups table indexes by key (first appearance orders the groups), for runTablesInParallel.
std::vector<std::vector<std::size_t>> groupByKey(const std::vector<std::string>& keys);

}  // namespace korvane
