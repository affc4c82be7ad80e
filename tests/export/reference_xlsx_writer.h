#pragma once

#include <string>

#include "export/grid_view.h"
#include "export/xlsx_writer.h"

namespace korvane::test {

// Writes every record of the view as libxlsxwriter does (available when the tests were built
// with it: KORVANE_REFERENCE_XLSX).
void writeReferenceXlsx(const GridView& view, const std::string& fileName, const XlsxLimits& limits);

}  // namespace korvane::test
