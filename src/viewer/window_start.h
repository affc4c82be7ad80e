#pragma once

namespace korvane::viewer {

// Window mode of the program: initialises the windowing application, shows the main window
// and runs the message loop until it closes. Returns the process exit code: 0 after the
// window closed, 2 when there is no display to show a window on.
int runWindow(int argc, char** argv);

}  // namespace korvane::viewer
