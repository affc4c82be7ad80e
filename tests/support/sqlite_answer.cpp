#include "support/sqlite_answer.h"

#include <sqlite3.h>

namespace korvane::test {

std::string sqliteAnswer(const std::string& path, const std::string& query) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::string answer;
    sqlite3_exec(
        db, query.c_str(),
        [](void* out, int count, char** values, char**) {
            auto& text = *static_cast<std::string*>(out);
            for (int i = 0; i < count; ++i) text += std::string(values[i] ? values[i] : "NULL") + (i + 1 < count ? "|" : "\n");
            return 0;
        },
        &answer, nullptr);
    sqlite3_close(db);
    return answer;
}

}  // namespace korvane::test
