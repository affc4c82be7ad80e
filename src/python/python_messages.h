#pragma once

// Every text the Python module raises or reports of its own; the readers' and the batch's
// messages reach Python as they are.
namespace korvane::python_messages {

// Senders the problems of a read name when the module itself finds a value it cannot give.
inline constexpr const char* kValueSender = "korvane";

inline constexpr const char* kClosedTable = "The table is closed";
inline constexpr const char* kBadBatchRows = "rows must be at least 1, not %lld";
inline constexpr const char* kBadJobs = "jobs must be from 0 (one per core) to 256, not %d";
// A date or time the table holds that Python's datetime cannot hold (years 1 to 9999).
inline constexpr const char* kValueOutOfRange = "Field %s, record %zu: %s is outside what Python's datetime holds; given as None";

}  // namespace korvane::python_messages
