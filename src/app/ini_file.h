#pragma once

#include <optional>
#include <string>
#include <vector>

namespace korvane {

// Settings file access with profile-file semantics: sections and keys compare ASCII
// case-insensitively, blanks around keys and values are ignored, lines the call does not
// touch are kept as they are, reading never creates the file. Each call opens and releases
// the file.
std::string iniReadString(const std::string& section, const std::string& iniFile,
                          const std::string& key, const std::string& defaultValue);
bool iniWriteString(const std::string& section, const std::string& iniFile,
                    const std::string& key, const std::string& value);
// The section's "key=value" lines in file order; nullopt when the section is empty or missing.
std::optional<std::vector<std::string>> iniReadSection(const std::string& section,
                                                       const std::string& iniFile);
// Writes list[i] under key i ("0", "1", ...), after erasing the section when eraseFirst.
bool iniWriteList(const std::string& section, const std::string& iniFile,
                  const std::vector<std::string>& list, bool eraseFirst);

}  // namespace korvane
