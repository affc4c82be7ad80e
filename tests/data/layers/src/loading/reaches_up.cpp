// A loading file that includes the application layer above it: the layer check must fail.
#include "loading/memory_table.h"
#include "app/process_context.h"
