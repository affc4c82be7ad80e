#pragma once

#include "dbase/dbf_types.h"
#include "loading/read_options.h"
#include "loading/table_kind.h"

namespace korvane {

// The code page a read's text reaches the batches in, which decode it from there (see
// TextConversion). statedCodePage: the page a Paradox table's header names, 0 for none.
int incomingTextPage(TableKind kind, const ReadOptions& options, int statedCodePage);

// The code pages the dBase reader of a read works with: text handed over in the read's text
// page, a table that names none read in the host's 8-bit page.
DbfTextPages dbaseTextPages(const ReadOptions& options);

}  // namespace korvane
