#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// File attribute bits as directory listings report them. Every regular file carries the
// archive bit, directories only the directory bit; names starting with "." are hidden.
inline constexpr unsigned kAttrReadOnly = 0x01;
inline constexpr unsigned kAttrHidden = 0x02;
inline constexpr unsigned kAttrDirectory = 0x10;
inline constexpr unsigned kAttrArchive = 0x20;
inline constexpr unsigned kAttrAnyFile = 0x3F;

struct FoundFile {
    std::string path;          // the mask's directory part followed by the entry's name
    std::int64_t modified = 0;  // modification time, seconds since 1970-01-01 UTC
};

// Appends the directory entries matching mask (its last path component may hold "*" and
// "?", matched ASCII case-insensitively) whose attributes share a bit with attrMask, sorted
// by name. "." and ".." are skipped; a missing directory adds nothing.
void findFiles(std::vector<FoundFile>& list, const std::string& mask, unsigned attrMask);

// Wildcard match of one file name: "*" any run, "?" one character, ASCII case-insensitive.
bool matchesMask(std::string_view name, std::string_view pattern);

}  // namespace korvane
