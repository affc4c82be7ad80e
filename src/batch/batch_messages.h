#pragma once

#include <string>
#include <string_view>

// Every text a console run prints: banner, usage, version lines, errors and the batch.
namespace korvane::batch_messages {

// Banner: "\t\t\t   Korvane " + version, then "\t\t\t" + the rights notice.
inline constexpr std::string_view kBannerTitlePrefix = "\t\t\t   Korvane ";
inline constexpr std::string_view kBannerRightsPrefix = "\t\t\t";
inline constexpr std::string_view kRightsNotice =
    "Copyright (c) 2026 The Korvane developers. Free software under the MIT License.";

// Version lines.
inline constexpr std::string_view kVersionApplicationPrefix = " Current Application Version: ";
inline constexpr std::string_view kVersionTabrix = " Tabrix: 1.04, 2004-11-24 ";
inline constexpr std::string_view kVersionTDbf = " TDbf: 6.9.1, 2007-03-04";

// Usage text: the command line, whose -f list (see usageCommandLine) names the export
// formats, then seven lines, each with its colour.
inline constexpr std::string_view kUsageCommandPrefix =
    "Usage: korvane [-VL] [-q] [-o file/directory] [-i file/directory] [-f ";
inline constexpr std::string_view kUsageFormatSeparator = ",";
inline constexpr std::string_view kUsageCommandEnd = "]";
inline constexpr int kUsageCommandColour = 7;
struct UsageLine {
    std::string_view text;
    int colourNumber;
};
inline constexpr UsageLine kUsage[] = {
    {"Commands:", 14},
    {"  -V    display version number             -L    display software license", 7},
    {"Options:", 14},
    {"  -q    be quiet                           -e    exit on finishing", 7},
    {"  -i    input directory/file               -o    output directory/file", 7},
    {"  -f    output format; html=default        -j    tables at once; 0=one per core", 7},
    {"  -s    source code page, name or number   -d    detect unstated code pages", 7},
    {"  -r    subfolders too, mirrored in output -k    check tables, export nothing", 7},
};

// Closing lines.
inline constexpr std::string_view kFooterSupport = "Please support us by linking ";
inline constexpr std::string_view kFooterOr = " or ";

// Console run errors.
inline constexpr std::string_view kNoOutput =
    "No OUTPUT has been specified, or the output directory cannot be created";
inline constexpr std::string_view kNoInput = "No INPUT has been specified";
inline constexpr std::string_view kBadJobs = "The number of jobs must be a whole number from 0 to 256";
// The value of -s / --source-codepage names no codec of the list.
inline constexpr const char* kUnknownCodePage = "Unknown source code page: %s";
inline constexpr std::string_view kLicenseMissing =
    "The licence text license.txt was not found next to the program or in its share directory";
inline constexpr std::string_view kLicenseFileName = "license.txt";


// The exception log's sender for an export that failed in a batch.
inline constexpr const char* kConsoleSender = "T_console";
inline constexpr const char* kExportTableSenderName = "ExportTable";
// ... and for the console output, the first time a write to it fails (strerror appended).
inline constexpr const char* kConsoleOutputSenderName = "Output";
inline constexpr std::string_view kConsoleOutputFailed = "Writing to the console failed: ";

// Progress line of a table being loaded.
inline constexpr const char* kProgressOfRecords = " of %d records, ";
inline constexpr const char* kProgressPercent = "%d%% ";
// ... in place of the percentage when the file ends before the records its table states.
inline constexpr const char* kProgressFileEnds = " of %lld records: the file ends there ";
// The memo or blob file a table's values live in could not be read (its path, the reason).
inline constexpr const char* kCompanionUnreadable = "%s cannot be read (%s): the values kept in it are left empty.";

inline constexpr std::string_view kExportFormatPrefix = "Export Format: ";
inline constexpr std::string_view kLoadingDone = "loading done";
inline constexpr std::string_view kExportDone = "export done";
// Appended to the table path.
inline constexpr std::string_view kUnsupportedDatabaseFile = " Unsupported database file.";
inline constexpr std::string_view kExportError = " Export Error.";

// Reasons given after those lines and after kNoInput.
inline constexpr const char* kNotARegularFile = "It is not a regular file.";
inline constexpr const char* kNotATable = "Its name ends neither in .db (Paradox) nor in .dbf (dBase).";
// An input that gave no table: the path as typed, then why.
inline constexpr const char* kInputGaveNothing = "%s: %s";
inline constexpr const char* kEmptyInput = "an empty input path";
inline constexpr const char* kFolderHasNoTable = "the folder holds no .db or .dbf table";
inline constexpr const char* kFolderHasOnlySubfolders =
    "the folder holds no .db or .dbf table of its own (-r converts its subfolders)";
inline constexpr const char* kNoInputReasonSeparator = ": ";
// A table exported while errors were reported: its path, how many, the first one.
inline constexpr const char* kTableProblems = "%s: exported with errors (%zu reported); the first: %s";

// Usage errors.
inline constexpr const char* kUnknownSwitch = "Unknown switch: %s";
inline constexpr const char* kUnknownFormat = "Unknown OUTPUT format: %s (one of %s)";
inline constexpr std::string_view kFormatMissing = "No OUTPUT format has been specified after -f";
inline constexpr std::string_view kJsonWithoutCheck = "--json gives the reports of --check; there is no check to report";
inline constexpr const char* kOneFileManyTables =
    "The output %s is one file, but the input holds %zu tables: name a folder for them";
inline constexpr const char* kStreamFormats = "Only %s can be written to %s; %s cannot";

// The temporary folder an export for a stream is written into first.
inline constexpr std::string_view kStreamFolderPrefix = "korvane-stream-";
inline constexpr const char* kStreamFolderFailed = "Can't create the temporary folder %s: %s";

// The report of --check: one line per fact, each with its label.
inline constexpr const char* kCheckKind = "kind:";
inline constexpr const char* kCheckCodePage = "code page:";
inline constexpr const char* kCheckRecords = "records:";
inline constexpr const char* kCheckCompanion = "memo/blob file:";
inline constexpr const char* kCheckProtection = "protection:";
inline constexpr const char* kCheckIndexTags = "index tags:";
inline constexpr const char* kCheckUnreadable = "unreadable:";
inline constexpr const char* kCheckFailure = "not read:";
inline constexpr const char* kCheckVerdict = "verdict:";
inline constexpr const char* kCheckNone = "none";
inline constexpr const char* kCheckNoTable = "no table";
inline constexpr const char* kCheckCodePageStated = "%d (stated)";
inline constexpr const char* kCheckCodePageDetected = "none stated; the text reads as %d";
inline constexpr const char* kCheckCodePageNone = "none stated, none detected";
inline constexpr const char* kCheckRecordsStated = "%lld stated, ";
inline constexpr const char* kCheckRecordsFound = "%llu found";
inline constexpr const char* kCheckRecordsDeleted = ", %lld deleted";
inline constexpr const char* kCheckParadoxLevel = "level %d";
inline constexpr const char* kCheckMemoFile = "(its memo file)";
inline constexpr const char* kCheckFieldValues = "field %s, %zu values, the first in record %lld";
inline constexpr const char* kCheckOutsideFields = "outside the fields";
inline constexpr const char* kVerdictWhole = "whole";
inline constexpr const char* kVerdictIncomplete = "incomplete";
inline constexpr const char* kVerdictUnreadable = "unreadable";
// Where the reader's count of held-back repeats begins in a message.
inline constexpr const char* kRepeatedMarker = " (repeated ";
// The closing line of a check: tables whole, incomplete, unreadable; seconds.
inline constexpr const char* kCheckSummary = "Tables: %zu whole, %zu incomplete, %zu unreadable; %.2f s";

// A batch that writes every table into one database.
// The console's name for a table's target: the database, then the table's name in it.
inline constexpr const char* kArchiveTableShown = "%s, table %s";
// After the summary: the database, the tables in it, the tables of the input, the catalog.
inline constexpr const char* kArchiveHolds = "%s holds %zu of the %zu tables, and the catalog %s";
// Among the errors, one line per table left out: the table, why.
inline constexpr const char* kArchiveLeftOut = "Left out: %s (%s)";
// The database could not be made or completed: which, why; no table is in it then.
inline constexpr const char* kArchiveFailed = "%s was not written: %s";
// What the catalog says of a table's end.
inline constexpr const char* kCatalogConverted = "converted";
inline constexpr const char* kCatalogWithProblems = "converted with problems";
inline constexpr const char* kCatalogRefused = "refused";
inline constexpr const char* kCatalogNotExported = "not exported";
// The kinds of table, and Paradox's table levels, as the catalog names them.
inline constexpr const char* kDbaseKind = "dBase";
inline constexpr const char* kParadoxKind = "Paradox";
inline std::string paradoxLevelName(int tableLevel) {
    constexpr const char* kNames[] = {"Paradox 3.0", "Paradox 3.5", "Paradox 4.0", "Paradox 5.0", "Paradox 7.0"};
    return tableLevel >= 1 && tableLevel <= 5 ? kNames[tableLevel - 1] : std::string();
}
// The switches of PostgreSQL scripts with another format, and --schema without a name.
inline constexpr const char* kPgsqlSwitchesFormat = "%s is for PostgreSQL scripts (-f pgsql), not for -f %s";
inline constexpr std::string_view kSchemaMissing = "No schema name has been specified after --schema";

// The closing summary of a batch: tables converted (of them with errors), refused, not
// exported; records; seconds.
inline constexpr const char* kSummary =
    "Tables: %zu converted (%zu with errors), %zu refused, %zu not exported; %llu records; %.2f s";
// The last line of a run that wrote to the exception log.
inline constexpr const char* kSeeExceptionLog = "Details are in the exception log %s";

}  // namespace korvane::batch_messages
