#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "dbase/dbf_types.h"
#include "loading/load_problems.h"
#include "loading/load_request.h"

namespace korvane {

// The kind of table a path names, by its extension in any letter case: ".db" Paradox,
// ".dbf" dBase; nothing for any other.
std::optional<TableKind> tableKindOf(const std::string& tablePath);

// The one way into a load, for the window and the batch alike: opens the table, prepares the
// memory table's fields from it and opens the memory table, estimates the records (for
// Paradox page 0's records times the pages) and finds the blob file. Returns the request
// with kind, paths and total filled in; the caller adds the conversion and the error sink.
// Throws what the reader or the preparation raises; the memory table may then be half made.
LoadRequest prepareLoad(TableKind kind, const std::string& tablePath, MemoryTable& memTable);

// The code page the text of a load arrives at the memory table in: the destination codec's,
// or the host's when there is none. The memory table decodes it into UTF-8; a load into
// UTF-8 (65001) loses no character, one into an 8-bit page keeps what that page holds.
int loadTextPage(const LoadRequest& request);

// The code page the text of a load reaches the memory table in, which decodes it from there
// (see TextConversion). statedCodePage: the page a Paradox table's header names, 0 for none.
int incomingTextPage(const LoadRequest& request, int statedCodePage);

// The code pages the dBase reader of a load works with: text handed over in the load's text
// page, a table that names none read in the host's 8-bit page.
DbfTextPages dbaseTextPages(const LoadRequest& request);

// Copies every record of the request's table into its prepared memory table, on the calling
// thread. Text is kept in UTF-8 (see loadTextPage and MemoryTable::setIncomingTextPage). Per-field errors go to the request's error sink and the load goes on, but of one
// sender and message only the first RepeatLimitedSink::kEntriesPassedOn are passed on, and one
// line at the end counts the rest. Any other error ends the load and leaves after the record
// being appended has been stored. With request.chunks set the records are handed over in
// chunks (see LoadRequest); the last chunk only when the load ends without an error. Returns
// what the load met that its user must hear of (see LoadProblems).
LoadProblems loadTable(const LoadRequest& request, LoadObserver& observer);

// The records loadTable stores for the request when it loads the whole table, counted by
// walking the table's records without reading their fields (deleted dBase records left out,
// as the load leaves them). Throws what opening the table raises.
std::size_t countTableRecords(const LoadRequest& request);

}  // namespace korvane
