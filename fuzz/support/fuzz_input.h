#pragma once

// One fuzz input stands for a table and its companion files: the parts are joined by a
// separator that no real table contains at a useful place. Shared by the fuzz targets, the
// seed packer's readers and the tests that replay kept inputs.

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace korvane::fuzz {

inline constexpr std::string_view kPartSeparator = "#KORVANE-PART#";

// The parts of input, at most maxParts: the last one takes everything after the separator
// before it. Parts that the input does not reach are absent (their files do not exist).
inline std::vector<std::optional<std::string_view>> splitParts(std::string_view input, std::size_t maxParts) {
    std::vector<std::optional<std::string_view>> parts(maxParts);
    std::size_t start = 0;
    for (std::size_t i = 0; i < maxParts; ++i) {
        const std::size_t end = i + 1 < maxParts ? input.find(kPartSeparator, start) : std::string_view::npos;
        parts[i] = input.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (end == std::string_view::npos) break;
        start = end + kPartSeparator.size();
    }
    return parts;
}

// A private directory under $TMPDIR (or /tmp), removed with its contents.
class ScratchDir {
public:
    ScratchDir() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/korvane-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

    // Writes the file when the part is present, removes it otherwise.
    void put(std::string_view name, const std::optional<std::string_view>& content) const {
        const std::string target = file(name);
        if (!content) {
            ::unlink(target.c_str());
            return;
        }
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(content->data(), static_cast<std::streamsize>(content->size()));
        if (!out) std::abort();
    }

private:
    std::string path_;
};

inline std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace korvane::fuzz
