#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "encoding/code_page_text.h"
#include "export/output_file.h"
#include "export/text_writer.h"

namespace korvane {

// The lines of a text export (see writeTextFile), put together cell by cell straight in the
// file's buffer by a table that makes its cells' texts itself: each cell spans one column.
// What is called for every cell is kept inline in the table's loop, where the compiler would
// otherwise make calls of it that cost as much as the cell's own work.
class TextLines {
public:
    // widths: the column widths cells are padded to (when the settings have no separator);
    // utf8: texts are shown as their characters, not their bytes.
    TextLines(OutputFile& out, const TextExportSettings& settings, const std::vector<std::size_t>& widths, bool utf8,
              std::size_t columns)
        : out_(out),
          settings_(settings),
          widths_(widths.data()),
          widthCount_(widths.size()),
          columns_(columns),
          pad_(settings.separator.empty()),
          bare_(settings.before.empty() && settings.after.empty() && pad_),
          utf8_(utf8) {}
    TextLines(const TextLines&) = delete;
    TextLines& operator=(const TextLines&) = delete;

    // A text as the table holds it.
    [[gnu::always_inline]] void text(std::size_t column, std::string_view text) {
        open();
        out_.write(text);
        close(column, utf8_ ? utf8CharacterCount(text) : text.size());
    }
    // A text of one byte per character.
    [[gnu::always_inline]] void asciiText(std::size_t column, std::string_view text) {
        open();
        out_.write(text);
        close(column, text.size());
    }
    [[gnu::always_inline]] void empty(std::size_t column) {
        open();
        close(column, 0);
    }
    // Room for a text of at most size bytes formatted in place, then given back with its end
    // (ascii: one byte per character).
    [[gnu::always_inline]] char* room(std::size_t size) {
        open();
        start_ = out_.room(size);
        return start_;
    }
    [[gnu::always_inline]] void formatted(std::size_t column, char* end, bool ascii) {
        out_.commit(end);
        const auto bytes = static_cast<std::size_t>(end - start_);
        close(column, ascii || !utf8_ ? bytes : utf8CharacterCount(std::string_view(start_, bytes)));
    }
    void endLine() { out_.write(std::string_view("\r\n")); }

private:
    [[gnu::always_inline]] void open() {
        if (!bare_) out_.write(settings_.before);
    }
    [[gnu::always_inline]] void close(std::size_t column, std::size_t shown) {
        if (bare_) {  // most exports: nothing around the values, columns padded
            out_.put(2 + padding(column, shown), ' ');
            return;
        }
        out_.write(settings_.after);
        if (column + 1 < columns_) out_.write(settings_.separator);
        if (pad_) out_.put(2 + padding(column, shown), ' ');
    }
    std::size_t padding(std::size_t column, std::size_t shown) const {
        const std::size_t width = column < widthCount_ ? widths_[column] : 0;
        return width > shown ? width - shown : 0;
    }

    OutputFile& out_;
    const TextExportSettings& settings_;
    // The widths' own storage: the caller's vector outlives the lines and does not change.
    const std::size_t* widths_;
    std::size_t widthCount_;
    std::size_t columns_;
    bool pad_;
    bool bare_;
    bool utf8_;
    char* start_ = nullptr;
};

}  // namespace korvane
