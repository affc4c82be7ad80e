#include "viewer/table_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace korvane::viewer {

void giveLargeBlocksPagesOfTheirOwn() {
#if defined(__GLIBC__)
    // A threshold that is set stays where it is set: the library no longer raises it when a
    // large block is freed.
    mallopt(M_MMAP_THRESHOLD, kOwnPagesBytes);
#endif
}

}  // namespace korvane::viewer
