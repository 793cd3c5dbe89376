// Linked into every test program: the offscreen display and the Italian
// locale, unless the caller chose otherwise.
#include <cstdlib>

namespace {
struct TestEnvironment {
    TestEnvironment()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        setenv("LANG", "it_IT.UTF-8", 0);
        setenv("LC_ALL", "it_IT.UTF-8", 0);
    }
} environment;
} // namespace
