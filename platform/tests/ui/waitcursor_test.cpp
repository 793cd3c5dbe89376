#include "platform/archive.h"
#include "platform/ui/waitcursor.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

using namespace kv::db;

namespace {

// What the windows' hook did for the waiting store, seen through a hook that
// calls it and looks at the pointer right after. The holder's commit may
// wait a moment too (for the store's read lock): that wait is not counted.
struct Seen {
    int begins = 0;
    int shown = 0;                        // begins that put something up
    int ends = 0;
    std::optional<Qt::CursorShape> during;   // the pointer once begin() returned
    bool clearAfter = false;              // no override left once end() returned
};
WaitHook g_windows;
Seen g_seen;
std::atomic<std::thread::id> g_storeThread;

bool inStore()
{
    return std::this_thread::get_id() == g_storeThread.load();
}

bool watchBegin()
{
    const bool shown = g_windows.begin();
    if (!inStore())
        return shown;
    ++g_seen.begins;
    g_seen.shown += shown ? 1 : 0;
    if (shown)
        g_seen.during = QGuiApplication::overrideCursor() ? std::optional(QGuiApplication::overrideCursor()->shape())
                                                          : std::nullopt;
    return shown;
}

void watchEnd()
{
    g_windows.end();
    if (!inStore())
        return;
    ++g_seen.ends;
    g_seen.clearAfter = QGuiApplication::overrideCursor() == nullptr;
}

class WaitCursorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "platform_ui_tests";
            static char *argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("SKVPORTA.MDB");
        sqlite3 *h = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &h), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(h, "CREATE TABLE WORK (RIGA VARCHAR(20))", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(h);
        previous = waitHook();
        kv::installArchiveWaitCursor();
        g_windows = waitHook();
        ASSERT_TRUE(g_windows.begin && g_windows.end);
        g_seen = {};
        setWaitHook({&watchBegin, &watchEnd});
    }
    void TearDown() override { setWaitHook(previous); }

    // Runs one store on a handle of its own, in another thread or in the
    // test's, while another handle holds the archive for a moment; returns
    // whether the store went through once the hold ended.
    bool storeWhileHeld(bool inAnotherThread)
    {
        auto holder = Database::open(path);
        holder->begin();
        holder->execute("INSERT INTO WORK (RIGA) VALUES ('di B')");
        bool stored = false;
        auto store = [&] {
            g_storeThread = std::this_thread::get_id();
            auto db = Database::open(path);
            db->execute("INSERT INTO WORK (RIGA) VALUES ('di A')");
            stored = true;
        };
        auto release = [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            holder->commit();
        };
        if (inAnotherThread) {
            std::thread waiter(store);
            release();
            waiter.join();
        } else {
            std::thread releaser(release);
            store();
            releaser.join();
        }
        return stored;
    }

    QTemporaryDir dir;
    QString path;
    WaitHook previous;
};

// A windowed program waiting on an archive held by another workstation
// shows the hourglass for the wait and takes it down when the store goes
// through.
TEST_F(WaitCursorTest, HourglassForTheWaitOfTheProgramsOwnThread)
{
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(storeWhileHeld(false));
    EXPECT_EQ(g_seen.begins, 1);
    EXPECT_EQ(g_seen.shown, 1);
    EXPECT_EQ(g_seen.during, Qt::WaitCursor);
    EXPECT_EQ(g_seen.ends, 1);
    EXPECT_TRUE(g_seen.clearAfter);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A run in a thread of its own waits just the same but leaves the pointer
// over the windows alone, and owes the hook no end.
TEST_F(WaitCursorTest, NoHourglassForAWaitInAnotherThread)
{
    EXPECT_TRUE(storeWhileHeld(true));
    EXPECT_EQ(g_seen.begins, 1);
    EXPECT_EQ(g_seen.shown, 0);
    EXPECT_EQ(g_seen.ends, 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
