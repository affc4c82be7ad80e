#pragma once

#include <cstdint>
#include <string>

#include "common/field_type.h"
#include "loading/table_code_page.h"

namespace korvane::viewer {

// Texts and rules of the information panel that depend only on values read from a table.

// "Type" column of the field list: "String", "SmallInt", "dBaseOle", ...
std::string fieldTypeCaption(FieldType type);

// "Table Level" of a Paradox table by the reader's level code 1..5; empty for other codes.
std::string paradoxLevelCaption(int tableLevel);

// "Table Protected": levels 1 and 2 keep the password flag in the first word; later levels
// mark a password with 0xFF00FF00 in the first word and a non-zero second word.
bool paradoxTableProtected(int tableLevel, std::uint32_t protectionWord1, std::uint32_t protectionWord2);

// "Load Time": the whole elapsed time in milliseconds, grouped, followed by " msec"
// (1250 ms gives "1,250 msec").
std::string loadTimeText(std::int64_t elapsedMilliseconds);

// "Length" of a dBase field in the field list: the bytes it takes in the record, with its
// decimals for a number that has some ("10.2" for N 10.2, "8" for a date, "1" for a logical).
std::string dbaseFieldLengthText(char typeLetter, int storedLength, int decimals);

// "Code Page" of a table: the number its header names, or "none" with what detection made
// of its text ("none (detected: CP-866, likely)"); hostAnsiCodePage is the page then used.
std::string codePageCaption(const TableCodePage& codePage, int hostAnsiCodePage);

// Width of the detail pages for a window width; unchanged (returns current) below 530,
// otherwise the width less 266, at most 450.
int detailPageWidth(int windowWidth, int currentDetailWidth);

}  // namespace korvane::viewer
