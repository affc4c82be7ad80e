// A dBase table with its memo file and production index from one input: the parts are the
// .dbf, the memo (written as both .dbt and .fpt, so every table version finds it) and the
// .mdx. The walk opens the table through DbfTable, lists its indexes and reads every value and
// memo. Errors the reader raises are answers; a crash, a sanitizer report, a hang, an
// allocation beyond the limit or any other exception is a defect.

#include <cstddef>
#include <cstdint>

#include "support/fuzz_input.h"
#include "support/walk_dbase.h"

namespace {

const korvane::fuzz::ScratchDir& scratch() {
    static const korvane::fuzz::ScratchDir dir;
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korvane::fuzz;
    const auto parts = splitParts(std::string_view(reinterpret_cast<const char*>(data), size), 3);
    const ScratchDir& dir = scratch();
    dir.put("t.dbf", parts[0]);
    dir.put("t.dbt", parts[1]);
    dir.put("t.fpt", parts[1]);
    dir.put("t.mdx", parts[2]);
    try {
        walkDbaseTable(dir.file("t.dbf"));
    } catch (const korvane::Exception&) {
        // the table is refused with one of the reader's messages
    }
    return 0;
}
