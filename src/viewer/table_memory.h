#pragma once

namespace korvane::viewer {

// The window holds tables of hundreds of megabytes, read in parts on threads of their own and
// freed whole when another table opens. Left to itself, the C library serves blocks that
// large from the heaps of the threads asking, once a block that large has been freed, and a
// heap keeps what another thread frees into it: each table opened after the first would then
// hold on to memory the one before gave up. Blocks of kOwnPagesBytes and more get pages of
// their own instead, which go back to the system as soon as they are freed. Called once,
// before the window starts.
void giveLargeBlocksPagesOfTheirOwn();

inline constexpr int kOwnPagesBytes = 128 * 1024;

// Gives the system the free memory the C library still keeps, in the heaps of every thread:
// a load's parts leave theirs behind in the heaps of the threads that read them, which no
// other thread takes again. Called once a load has ended, before the grid lays out the table.
void returnFreedMemory();

}  // namespace korvane::viewer
