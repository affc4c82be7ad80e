/*
 * Puts the outcome of a table that went wrong on the console as one error line. Refusals and
 * failed exports are also written into the TableReport, with the same reason the console shows,
 * while a problem count is only read from it. For an export file that could not be made, the file
 * system is asked afterwards what stood in the way.
 */
#include "batch/table_messages.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "batch/batch_messages.h"
#include "batch/console_writer.h"
#include "batch/table_report.h"
#include "common/exception.h"
#include "common/file_names.h"
#include "export/export_messages.h"

namespace korvane {
namespace {

std::string withReason(const std::string& line, const std::string& reason) {
    return reason.empty() ? line : line + " " + reason;
}

std::string obstacle(const std::string& path, int errorNumber) { return path + ": " + std::strerror(errorNumber); }

}  // namespace

void showRefusal(ConsoleWriter& console, const std::string& tablePath, TableReport& report, const std::string& reason) {
    report.refuse(reason);
    console.msg(withReason(tablePath + std::string(batch_messages::kUnsupportedDatabaseFile), reason), "error", true);
}

void showExportFailure(ConsoleWriter& console, const std::string& tablePath, const std::string& target,
                       TableReport& report, const std::string& reason) {
    std::string full = reason;
    // Just this general reason is extended; others pass unchanged. With a missing folder "out" it
    // gains ": out: No such file or directory".
    if (reason == export_messages::kCannotCreateOutputFile) {
        if (const std::string why = targetObstacle(target); !why.empty()) full += ": " + why;
    }
    report.exportFailed(full);
    std::string line = tablePath;
    line += batch_messages::kExportError;
    console.msg(withReason(line, full), "error", true);
}

void showProblems(ConsoleWriter& console, const std::string& tablePath, const TableReport& report) {
    console.msg(format(batch_messages::kTableProblems, tablePath.c_str(), report.problems(), report.firstProblem().c_str()),
                "error", true);
}

std::string targetObstacle(const std::string& target) {
    // A bare file name has no folder part and is checked against ".", a file directly under the
    // root against "/".
    std::string folder = extractFileDir(target);
    // One character assigned, not a literal: GCC 12 warns falsely of an overlap for the latter.
    if (folder.empty()) folder.assign(1, target.starts_with("/") ? '/' : '.');
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return obstacle(folder, errno);
    // stat succeeded here, so errno says nothing of use and the error number is supplied by hand.
    if (!S_ISDIR(info.st_mode)) return obstacle(folder, ENOTDIR);
    // A failed stat is taken as a target that does not exist yet, which leaves only the folder to
    // check.
    if (::stat(target.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return obstacle(target, EISDIR);
        if (::access(target.c_str(), W_OK) != 0) return obstacle(target, errno);
    }
    // A new file beside the target takes its place, so the folder itself must take one.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return obstacle(folder, errno);
    return {};
}

}  // namespace korvane
