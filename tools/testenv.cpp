// Linked into every test program: the offscreen display (unless the caller
// chose a display), the Italian locale the suite requires, and a temporary
// folder of the test process's own (TMPDIR, inherited by the programs it
// starts), so that no shard of a test program ever meets another's files,
// locks or sockets. The folder is removed when the process ends.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {
struct TestEnvironment {
    TestEnvironment()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        setenv("LANG", "it_IT.UTF-8", 1);
        setenv("LC_ALL", "it_IT.UTF-8", 1);
        const char *base = std::getenv("TMPDIR");
        std::string modello = std::string(base && *base ? base : "/tmp") + "/kv770-prova-XXXXXX";
        if (mkdtemp(modello.data())) {
            cartella = modello;
            padre = getpid();
            setenv("TMPDIR", cartella.c_str(), 1);
        }
    }
    ~TestEnvironment()
    {
        // Not from a forked child of the test, whose parent still uses it.
        if (!cartella.empty() && getpid() == padre) {
            std::error_code e;
            std::filesystem::remove_all(cartella, e);
        }
    }
    std::string cartella;
    pid_t padre = 0;
} environment;
} // namespace
