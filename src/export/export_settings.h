#pragma once

#include <string>

#include "common/host_codepage.h"
#include "export/text_writer.h"

namespace korvane {

// What a PostgreSQL script does besides making its tables and filling them.
struct PgsqlScriptSettings {
    // Each table (and an archive's catalog) is dropped first when it exists.
    bool dropTables = false;
    // The schema the tables go in, made when missing; empty: the search path's first.
    std::string schema;
};

// What an export is told besides its format and target.
struct GridExportSettings {
    // Every record, or only the view's selected ones.
    bool saveAll = true;
    // When not empty, replaces the target's extension ("." and the argument).
    std::string extension;
    // Text exports only: separator and the strings around each value.
    TextExportSettings text;
    // Tables read in chunks only: the code page the display formats write text in (see
    // GridView::textCodePage).
    int textCodePage = kUtf8CodePage;
    // SQLite and PostgreSQL exports only: the name of the table in the database (the source
    // table's title); the target's title when empty.
    std::string tableName;
    // PostgreSQL scripts only.
    PgsqlScriptSettings pgsql;
};

}  // namespace korvane
