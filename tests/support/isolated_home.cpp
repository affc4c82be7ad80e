#include <cstdlib>

// Linked into every test executable: a test process that does not choose its own settings
// folder uses one inside the build tree, so nothing a test logs or saves reaches the
// settings of the user who runs the tests; and in the C locale.
namespace {

struct IsolatedHome {
    IsolatedHome() {
        const char* chosen = std::getenv("KORVANE_HOME");
        if (chosen == nullptr || *chosen == '\0') setenv("KORVANE_HOME", KORVANE_TEST_HOME, 1);
        // The host's code page follows the locale: tests start on an 8-bit host whatever the
        // locale of whoever runs them, and those about a UTF-8 host say so themselves.
        setenv("LC_ALL", "C", 1);
    }
};

const IsolatedHome isolatedHome;

}  // namespace
