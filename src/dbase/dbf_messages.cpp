/*
 * Defines the constant texts of the dBase reader, some of them finished sentences and others
 * printf-style patterns whose placeholders must be matched in number, order and type by the
 * arguments given to format().
 */
#include "dbase/dbf_messages.h"

namespace korvane::dbf_messages {

// The extern declarations in the included header give these constants external linkage; without
// them a const at namespace scope would be private to this source file.
const char* const kFileNotFound = "Open: file not found: \"%s\".";
const char* const kInvalidDbfFile = "Invalid DBF file.";
const char* const kInvalidFieldCount = "Invalid field count: %d (must be between 1 and 4095).";

const char* const kOperationAborted = "Operation aborted";
const char* const kInvalidCast = "Invalid class typecast";
// The file name fills the first placeholder and the system reason the second, so swapping them
// would still compile.
const char* const kCannotOpenFile = "Cannot open file \"%s\". %s";
const char* const kCannotReadFile = "Cannot read file \"%s\". %s";
const char* const kFieldAccessError = "Cannot access field '%s' as type %s";
const char* const kNotOpen = "Cannot perform this operation on a closed dataset";
const char* const kChangeWhileOpen = "Cannot perform this operation on an open dataset";
const char* const kFieldIndexOutOfRange = "Field index out of range: %d.";
const char* const kNoCurrentRecord = "No current record";

const char* const kBooleanTrue = "True";
const char* const kBooleanFalse = "False";

const char* const kTableVersionNames[7] = {
    "Unknown", "Clipper", "dBase III+", "dBase IV", "dBase V", "FoxPro", "dBase VII",
};
const char* const kIndexOptionNames[6] = {
    "Primary", "Unique", "Descending", "CaseInsensitive", "Expression", "NonMaintained",
};
const char* const kIndexOptionSeparator = ", ";

}  // namespace korvane::dbf_messages
