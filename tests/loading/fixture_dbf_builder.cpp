// The dBase reader's own test builders, compiled into these tests to lay out fixtures.
#include "dbase/dbf_builder.cpp"
