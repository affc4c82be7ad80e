/*
 * Reads and edits settings files by loading them whole into an IniDocument, which holds them as a
 * list of lines. Each public function builds a fresh document, locates its section and keys in it,
 * and then either answers from the lines or changes them and saves. Nothing is cached between
 * calls. Exceptions stop at these functions and turn into the default value, false or nullopt.
 */
#include "app/ini_file.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/ascii.h"

namespace korvane {
namespace fs = std::filesystem;
namespace {

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// A value on one line: line breaks inside it would split the entry and corrupt the file.
std::string singleLine(const std::string& value) {
    std::string line = value;
    for (char& c : line)
        if (c == '\r' || c == '\n') c = ' ';
    return line;
}

// The settings file as lines, edited in memory and written back whole; lines that an
// edit does not touch are kept byte for byte.
class IniDocument {
public:
    // Missing file: an empty document; unreadable file: false.
    bool load(const std::string& path) {
        std::error_code ec;
        // When exists fails with an error, the file may well be there. Reporting failure instead
        // of an empty document keeps a following save from replacing its contents.
        if (!fs::exists(path, ec)) return !ec;
        // Binary mode leaves CR characters in place, so split can see which line ends the file
        // uses.
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        std::ostringstream content;
        content << in.rdbuf();
        split(content.str());
        return true;
    }

    bool save(const std::string& path) const {
        std::error_code ec;
        const fs::path target(path);
        if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
        // Written beside the file and renamed over it, so a failed write never leaves half a file.
        const std::string temporary = path + ".tmp" + std::to_string(::getpid());
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            for (const std::string& line : lines_) out << line << lineEnd_;
            // Buffered text may fail to reach the disk only at the flush, so the stream is checked
            // after it.
            out.flush();
            if (!out) {
                fs::remove(temporary, ec);
                return false;
            }
        }
        // The stream has been closed by the end of the block above, so the complete file is what
        // takes the target's place. If the rename fails, the old settings remain and the temporary
        // is removed.
        fs::rename(temporary, target, ec);
        if (ec) fs::remove(temporary, ec);
        return !ec;
    }

    // Line range [first, last) of a section's body; first == npos when missing.
    struct Range {
        std::size_t first = std::string::npos;
        std::size_t last = std::string::npos;
    };

    Range section(std::string_view name) const {
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            std::string header;
            if (!sectionHeader(lines_[i], header) || !equalsIgnoringAsciiCase(header, name)) continue;
            std::size_t end = i + 1;
            while (end < lines_.size() && !sectionHeader(lines_[end], header)) ++end;
            return {i + 1, end};
        }
        return {};
    }

    // Returns the first matching line. A missing section's range has both ends at npos, so the
    // loop doesn't run and the result is npos.
    std::size_t findKey(const Range& range, std::string_view key) const {
        for (std::size_t i = range.first; i < range.last; ++i) {
            std::string_view lineKey, value;
            if (keyValue(lines_[i], lineKey, value) && equalsIgnoringAsciiCase(lineKey, key)) return i;
        }
        return std::string::npos;
    }

    const std::string& line(std::size_t i) const { return lines_[i]; }

    void setValue(const std::string& name, const std::string& key, const std::string& value) {
        const std::string entry = std::string(trimmed(key)) + "=" + singleLine(value);
        Range range = section(name);
        // A missing section is created at the end of the file, header first.
        if (range.first == std::string::npos) {
            lines_.push_back("[" + name + "]");
            lines_.push_back(entry);
            return;
        }
        if (const std::size_t at = findKey(range, key); at != std::string::npos) {
            // The whole line is replaced, so any spacing or quotes it had are gone.
            lines_[at] = entry;
            return;
        }
        // After the section's last non-blank line, so blank separators stay between sections.
        std::size_t insertAt = range.last;
        while (insertAt > range.first && trimmed(lines_[insertAt - 1]).empty()) --insertAt;
        // With a body of "a=1" and a blank line, "b=2" goes between the two. A body of blank lines
        // alone gets the entry right below its header.
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), entry);
    }

    void eraseSection(std::string_view name) {
        const Range range = section(name);
        if (range.first == std::string::npos) return;
        // The header sits one line before the body. section returns i + 1 as first, so the
        // subtraction can't go below 0.
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(range.first - 1),
                     lines_.begin() + static_cast<std::ptrdiff_t>(range.last));
    }

    // Splits a line at its first '=', so "path = a=b" gives "path" and "a=b". Comments, headers,
    // lines without '=' and empty keys return false. The resulting views point into line's
    // characters and hold only while those stay alive and unchanged.
    static bool keyValue(std::string_view line, std::string_view& key, std::string_view& value) {
        const std::string_view text = trimmed(line);
        if (text.empty() || text.front() == ';' || text.front() == '#' || text.front() == '[') return false;
        const std::size_t equals = text.find('=');
        if (equals == std::string_view::npos) return false;
        key = trimmed(text.substr(0, equals));
        value = trimmed(text.substr(equals + 1));
        // One matching pair of quotes is removed after trimming, so quoting preserves blanks at
        // the ends of a value. The size check keeps a lone quote from counting as both ends of a
        // pair.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return !key.empty();
    }

private:
    static bool sectionHeader(std::string_view line, std::string& name) {
        const std::string_view text = trimmed(line);
        if (text.empty() || text.front() != '[') return false;
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos) return false;
        // Text after the bracket is ignored: "[ Main ] note" names the section "Main".
        name = std::string(trimmed(text.substr(1, close - 1)));
        return true;
    }

    // Cuts the content at '\n' and drops one CR before it. A final line break adds no empty line:
    // "a\n" gives one line, as does "a". Since save ends each line, a last line that had no break
    // gains one.
    void split(const std::string& content) {
        bool sawCrLf = false;
        std::size_t start = 0;
        while (start < content.size()) {
            std::size_t end = content.find('\n', start);
            if (end == std::string::npos) end = content.size();
            std::string line = content.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
                sawCrLf = true;
            }
            lines_.push_back(std::move(line));
            start = end + 1;
        }
        // One CR LF is enough to select CR LF for the whole file. An empty file keeps the default
        // "\n".
        if (!lines_.empty()) lineEnd_ = sawCrLf ? "\r\n" : "\n";
    }

    std::vector<std::string> lines_;
    std::string lineEnd_ = "\n";  // a file keeps the line ends it came with
};

}  // namespace

std::string iniReadString(const std::string& section, const std::string& iniFile, const std::string& key,
                          const std::string& defaultValue) {
    try {
        IniDocument document;
        if (!document.load(iniFile)) return defaultValue;
        const IniDocument::Range range = document.section(section);
        if (range.first == std::string::npos) return defaultValue;
        const std::size_t at = document.findKey(range, key);
        if (at == std::string::npos) return defaultValue;
        std::string_view lineKey, value;
        // findKey has already parsed this line successfully, so the result needs no check. The
        // value is copied on return because the view points into document, which is about to be
        // destroyed.
        IniDocument::keyValue(document.line(at), lineKey, value);
        return std::string(value);
    } catch (...) {
        return defaultValue;
    }
}

bool iniWriteString(const std::string& section, const std::string& iniFile, const std::string& key,
                    const std::string& value) {
    try {
        IniDocument document;
        if (!document.load(iniFile)) return false;
        document.setValue(section, key, value);
        return document.save(iniFile);
    } catch (...) {
        return false;
    }
}

std::optional<std::vector<std::string>> iniReadSection(const std::string& section, const std::string& iniFile) {
    try {
        IniDocument document;
        if (!document.load(iniFile)) return std::nullopt;
        const IniDocument::Range range = document.section(section);
        if (range.first == std::string::npos) return std::nullopt;
        std::vector<std::string> lines;
        for (std::size_t i = range.first; i < range.last; ++i) {
            std::string_view key, value;
            // Entries are rebuilt from their parsed parts, so the line `A = "x"` is returned as
            // "A=x"; comments and malformed lines are left out.
            if (IniDocument::keyValue(document.line(i), key, value))
                lines.push_back(std::string(key) + "=" + std::string(value));
        }
        if (lines.empty()) return std::nullopt;
        return lines;
    } catch (...) {
        return std::nullopt;
    }
}

bool iniWriteList(const std::string& section, const std::string& iniFile, const std::vector<std::string>& list,
                  bool eraseFirst) {
    try {
        IniDocument document;
        if (!document.load(iniFile)) return false;
        // Without erasing, surplus old entries survive: writing two values over three leaves key
        // "2" in place. After erasing, the first setValue creates the section anew at the end of
        // the file, while an empty list just removes it.
        if (eraseFirst) document.eraseSection(section);
        for (std::size_t i = 0; i < list.size(); ++i) document.setValue(section, std::to_string(i), list[i]);
        // All entries are changed in memory and saved once, so a failed save leaves the old list
        // intact.
        return document.save(iniFile);
    } catch (...) {
        return false;
    }
}

}  // namespace korvane
