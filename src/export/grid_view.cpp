#include "export/grid_view.h"

#include "export/font_charset.h"
#include "loading/memory_table.h"

namespace korvane {

GridLook GridLook::standard(int textCodePage) {
    GridLook look;
    look.font = {"MS Sans Serif", charsetOfCodePage(textCodePage), 8, rgbColor(0, 0, 0),
                 false, false, false, false};
    return look;
}

GridView::GridView(const MemoryTable& memoryTable, std::string viewName, int viewCodePage)
    : table(memoryTable), name(std::move(viewName)), textCodePage(viewCodePage), look(GridLook::standard(viewCodePage)) {
    for (int f = 0; f < table.fieldCount(); ++f) {
        const MemoryField& field = table.fields(f);
        columns.push_back({f, field.fieldName(), field.visible(), 0});
    }
}

}  // namespace korvane
