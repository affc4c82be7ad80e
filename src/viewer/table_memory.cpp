#include "viewer/table_memory.h"

#include <cstdlib>  // defines __GLIBC__ on the C library that has the calls below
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

void returnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace korvane::viewer
