#pragma once

// Every text the dBase reader shows or raises, in one place.
namespace korvane::dbf_messages {

// Errors of the table file.
extern const char* const kFileNotFound;        // "%s": full file name
extern const char* const kInvalidDbfFile;
extern const char* const kInvalidFieldCount;   // "%d": descriptor count
// Platform errors the reader raises in the platform's words.
extern const char* const kOperationAborted;
extern const char* const kInvalidCast;
extern const char* const kCannotOpenFile;      // "%s": file name, "%s": system reason
extern const char* const kCannotReadFile;      // "%s": file name, "%s": system reason
extern const char* const kFieldAccessError;    // "%s": field name, "%s": type name
extern const char* const kNotOpen;
extern const char* const kChangeWhileOpen;
extern const char* const kFieldIndexOutOfRange;  // "%d": field index
extern const char* const kNoCurrentRecord;

// Texts that values are shown with.
extern const char* const kBooleanTrue;
extern const char* const kBooleanFalse;

// Information panel names of the table versions, by TableVersion value.
extern const char* const kTableVersionNames[7];
// Index option names without their "ix" prefix, by IndexOption value.
extern const char* const kIndexOptionNames[6];
extern const char* const kIndexOptionSeparator;

}  // namespace korvane::dbf_messages
