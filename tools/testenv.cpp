// Linked into every test program: the offscreen display (unless the caller
// chose a display) and the Italian locale the suite requires.
#include <cstdlib>

namespace {
struct TestEnvironment {
    TestEnvironment()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        setenv("LANG", "it_IT.UTF-8", 1);
        setenv("LC_ALL", "it_IT.UTF-8", 1);
    }
} environment;
} // namespace
