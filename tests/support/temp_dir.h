#pragma once

#include <string>

namespace korvane::test {

// A fresh directory under the system's temporary folder ($TMPDIR), removed with everything
// in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // The path of name inside the directory; name may hold further folders ("sub/a.dbf").
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace korvane::test
