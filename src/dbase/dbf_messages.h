#pragma once

// Every text the dBase reader shows or raises, in one place.
namespace korvane::dbf_messages {

// Errors of the table file.
extern const char* const FileNotFound;        // "%s": full file name
extern const char* const InvalidDbfFile;
extern const char* const InvalidFieldCount;   // "%d": descriptor count
// Platform errors the reader raises in the platform's words.
extern const char* const OperationAborted;
extern const char* const InvalidCast;
extern const char* const CannotOpenFile;      // "%s": file name, "%s": system reason
extern const char* const CannotReadFile;      // "%s": file name, "%s": system reason
extern const char* const FieldAccessError;    // "%s": field name, "%s": type name
extern const char* const NotOpen;
extern const char* const ChangeWhileOpen;
extern const char* const FieldIndexOutOfRange;  // "%d": field index
extern const char* const NoCurrentRecord;

// Texts that values are shown with.
extern const char* const BooleanTrue;
extern const char* const BooleanFalse;

// Information panel names of the table versions, by TableVersion value.
extern const char* const TableVersionNames[7];
// Index option names without their "ix" prefix, by TIndexOption value.
extern const char* const IndexOptionNames[6];
extern const char* const IndexOptionSeparator;

}  // namespace korvane::dbf_messages
