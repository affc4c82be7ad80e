// The Paradox reader's own test builders, compiled into these tests to lay out fixtures.
#include "paradox/paradox_table_builder.cpp"
