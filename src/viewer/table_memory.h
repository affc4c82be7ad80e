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

}  // namespace korvane::viewer
