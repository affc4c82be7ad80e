#include "dbase/dbf_messages.h"

namespace korvane::dbf_messages {

const char* const FileNotFound = "Open: file not found: \"%s\".";
const char* const InvalidDbfFile = "Invalid DBF file.";
const char* const InvalidFieldCount = "Invalid field count: %d (must be between 1 and 4095).";

const char* const OperationAborted = "Operation aborted";
const char* const InvalidCast = "Invalid class typecast";
const char* const CannotOpenFile = "Cannot open file \"%s\". %s";
const char* const CannotReadFile = "Cannot read file \"%s\". %s";
const char* const FieldAccessError = "Cannot access field '%s' as type %s";
const char* const NotOpen = "Cannot perform this operation on a closed dataset";
const char* const ChangeWhileOpen = "Cannot perform this operation on an open dataset";
const char* const FieldIndexOutOfRange = "Field index out of range: %d.";
const char* const NoCurrentRecord = "No current record";

const char* const BooleanTrue = "True";
const char* const BooleanFalse = "False";

const char* const TableVersionNames[7] = {
    "Unknown", "Clipper", "dBase III+", "dBase IV", "dBase V", "FoxPro", "dBase VII",
};
const char* const IndexOptionNames[6] = {
    "Primary", "Unique", "Descending", "CaseInsensitive", "Expression", "NonMaintained",
};
const char* const IndexOptionSeparator = ", ";

}  // namespace korvane::dbf_messages
