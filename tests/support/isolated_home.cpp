#include <cstdlib>

// Linked into every test executable: a test process that does not choose its own settings
// folder uses one inside the build tree, so nothing a test logs or saves reaches the
// settings of the user who runs the tests.
namespace {

struct IsolatedHome {
    IsolatedHome() {
        const char* chosen = std::getenv("KORVANE_HOME");
        if (chosen == nullptr || *chosen == '\0') setenv("KORVANE_HOME", KORVANE_TEST_HOME, 1);
    }
};

const IsolatedHome isolatedHome;

}  // namespace
