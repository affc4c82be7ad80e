#pragma once

#include <string>

#include "export/grid_view.h"

namespace korvane {

class RecordColumns;

// Writes the view's records as comma-separated values (RFC 4180): UTF-8 decoded from the code
// page of the view's text, a header row of the column captions, CR LF line ends, a field in
// double quotes (and its quotes doubled) when it holds a comma, a quote or a line break.
// Values keep their kind rather than the grid's display: integers in decimal, other numbers
// in the shortest text that reads back to the same double, ISO 8601 dates and times,
// true/false, memo text in full, pictures saved as files beside the target (as the HTML
// export saves them) with their relative path in the field; empty for null values and other
// binary contents.
void writeCsvFile(const GridView& view, bool saveAll, const std::string& fileName);
void writeCsvFile(const RecordColumns& records, const std::string& fileName);

}  // namespace korvane
