#include "export/cell_table.h"

namespace korvane {

int CellTable::totalWidth() const {
    int total = 0;
    for (int c = 0; c < columnCount(); ++c) total += columnWidth(c);
    return total;
}

void CellTable::formatRows(const FormatterMaker& make, const BytesSink& sink) const {
    const std::unique_ptr<RowFormatter> formatter = make();
    std::string bytes;
    forEachRow([&](std::int64_t, const CellRow& row) {
        formatter->format(row, bytes);
        if (bytes.size() >= kRowPieceSize) {
            sink(bytes);
            bytes.clear();
        }
    });
    if (!bytes.empty()) sink(bytes);
}

}  // namespace korvane
