#include "support/pxlib_writer.h"

#include "support/files.h"
#include "support/program_run.h"

namespace korvane::test {

bool writeWithPxlib(const std::string& tablePath, const std::string& password, int recordSize,
                    const std::string& records) {
    if (std::string(KORVANE_PXLIB_WRITE).empty()) return false;
    const auto quoted = [](const std::string& text) { return "'" + text + "'"; };
    const std::string recordsPath = tablePath + ".records";
    writeFile(recordsPath, records);
    // The library's own memory is its business: a sanitized build must not fail on it.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 " + quoted(KORVANE_PXLIB_WRITE) + " " +
                                quoted(tablePath) + " " + quoted(password.empty() ? "-" : password) + " " +
                                std::to_string(recordSize) + " < " + quoted(recordsPath);
    return runCommand(command + " 2>/dev/null").exitCode == 0;
}

}  // namespace korvane::test
