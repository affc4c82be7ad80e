#pragma once

// pxlib as an independent Paradox writer: the helper tests/paradox/reference/pxlib_write.c,
// built when pxlib is installed.

#include <string>

namespace korvane::test {

// Writes records of recordSize bytes into a one-field table, password-protected unless
// password is empty. False when pxlib is missing or fails.
bool writeWithPxlib(const std::string& tablePath, const std::string& password, int recordSize,
                    const std::string& records);

}  // namespace korvane::test
