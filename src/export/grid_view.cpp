#include "export/grid_view.h"

#include "common/host_codepage.h"
#include "export/code_page_text.h"
#include "loading/memory_table.h"

namespace korvane {

GridLook GridLook::standard() {
    GridLook look;
    look.font = {"MS Sans Serif", charsetOfCodePage(hostAnsiCodePage()), 8, rgbColor(0, 0, 0),
                 false, false, false, false};
    return look;
}

GridView::GridView(const TMemoryTable& memoryTable, std::string viewName)
    : table(memoryTable), name(std::move(viewName)) {
    for (int f = 0; f < table.FieldCount(); ++f) {
        const TMemField& field = table.Fields(f);
        columns.push_back({f, field.FieldName(), field.Visible(), 0});
    }
}

}  // namespace korvane
