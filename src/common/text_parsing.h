/*
 * Strips surrounding white space from a text and raises the conversion error that quotes a
 * rejected text.
 */
#pragma once

#include <cctype>
#include <string>
#include <string_view>

#include "common/exception.h"

// What the date and the number parsers share.
namespace korvane::text_parsing {

// The casts to unsigned char matter: std::isspace is undefined for negative values, which bytes
// above 127 can be.
inline std::string trimmed(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return std::string(text.substr(begin, end - begin));
}

[[noreturn]] inline void invalid(std::string_view text, const char* what) {
    throw ConvertError("'" + std::string(text) + "' is not a valid " + what);
}

}  // namespace korvane::text_parsing
