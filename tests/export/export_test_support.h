#pragma once

#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "export/cell_table.h"
#include "export/list_cell_table.h"

namespace korvane::testing {

// A fresh directory under the system's temporary folder, removed with everything in it.
class ExportDir {
public:
    ExportDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvane-export-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~ExportDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ExportDir(const ExportDir&) = delete;
    ExportDir& operator=(const ExportDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

struct CommandResult {
    int exitCode = -1;
    std::string output;  // standard output
};

inline CommandResult runCommand(const std::string& command) {
    CommandResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, got);
    const int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The system's Python, which carries the distribution's xlrd.
inline std::string python() {
    return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

inline std::string quoted(const std::string& text) { return "'" + text + "'"; }

inline std::string helperScript(const std::string& name) {
    return std::string(KORVANE_SOURCE_DIR) + "/tests/export/" + name;
}

inline std::string goldenFile(const std::string& name) {
    return std::string(KORVANE_TEST_DATA) + "/export/" + name;
}

// The styles of a small grid: a bold grey header and left / right aligned content.
struct SampleStyles {
    int header, text, number;
};

inline CellStyle sampleStyle(TAlignment alignment, bool bold, TColor background) {
    CellStyle style;
    style.alignment = alignment;
    style.font = {"MS Sans Serif", 0, 8, rgbColor(0, 0, 0), bold, false, false, false};
    style.brushBkColor = background;
    return style;
}

// Header "Name | Amount | Count" and three records: markup characters, a two-line memo with
// a currency amount, and a record whose name is empty.
inline ListCellTable sampleTable() {
    ListCellTable table({80, 64, 48}, 1);
    const int header = table.addStyle(sampleStyle(TAlignment::Left, true, rgbColor(212, 208, 200)));
    const int text = table.addStyle(sampleStyle(TAlignment::Left, false, rgbColor(255, 255, 255)));
    const int number = table.addStyle(sampleStyle(TAlignment::Right, false, rgbColor(255, 255, 255)));
    auto textCell = [](int column, std::string_view value, int style) {
        Cell cell;
        cell.column = column;
        cell.style = style;
        cell.kind = CellKind::Text;
        cell.text = value;
        return cell;
    };
    auto floatCell = [&](int column, double value, int decimals) {
        Cell cell;
        cell.column = column;
        cell.style = number;
        cell.alignment = TAlignment::Right;
        cell.kind = CellKind::Float;
        cell.number = value;
        cell.decimals = decimals;
        return cell;
    };
    auto integerCell = [&](int column, std::int64_t value) {
        Cell cell;
        cell.column = column;
        cell.style = number;
        cell.alignment = TAlignment::Right;
        cell.kind = CellKind::Integer;
        cell.integer = value;
        return cell;
    };
    table.addRow(19);
    table.addCell(textCell(0, "Name", header));
    table.addCell(textCell(1, "Amount", header));
    table.addCell(textCell(2, "Count", header));
    table.addRow(17);
    table.addCell(textCell(0, "A<B & \"C\">", text));
    table.addCell(floatCell(1, 1.5, -1));
    table.addCell(integerCell(2, 42));
    table.addRow(30);
    table.addCell(textCell(0, "first\r\nsecond", text));
    table.addCell(floatCell(1, 1234.5, 2));
    table.addCell(integerCell(2, -7));
    table.addRow(17);
    Cell empty;
    empty.column = 0;
    empty.style = text;
    table.addCell(empty);
    table.addCell(floatCell(1, 0.25, -1));
    table.addCell(integerCell(2, 1LL << 40));
    return table;
}

}  // namespace korvane::testing
