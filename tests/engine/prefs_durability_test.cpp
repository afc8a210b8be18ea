// The store across processes: what one run writes, the next run reads, however the first ends.
#include "engine/core/frame_hooks.h"
#include "engine/prefs/player_prefs.h"
#include "support/child_process.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

using engine::FramePhase;
using engine::PlayerPrefs;
using engine::RunFrameHooks;

using bwtest::Ending;
using bwtest::RunChild;

// Gives each test its own scratch directory and database path. PlayerPrefs keeps its connection in
// static state, so it is closed on both sides of a test, in TearDown while the directory object
// still exists.
class PrefsDurability : public ::testing::Test {
protected:
    void SetUp() override { PlayerPrefs::Close(); }  // no connection is carried into a child
    void TearDown() override { PlayerPrefs::Close(); }

    // Declared before dbPath, whose initializer reads it.
    bwtest::ScratchDir dir;
    std::string dbPath = dir / "prefs.sqlite3";
};

TEST_F(PrefsDurability, ValuesSurviveARestartHoweverTheRunEnds) {
    struct Case {
        const char* name;
        std::function<void()> finish;  // what the run does after its sets
        Ending ending;
    };
    // A killed process runs no cleanup, so in those rows the finishing step itself must have
    // stored the data. The plain exit row does nothing after its sets and depends on what happens
    // during a normal exit.
    const Case cases[] = {
        {"end of frame, then killed", [] { RunFrameHooks(FramePhase::EndOfFrame); }, Ending::Killed},
        {"pause, then killed", [] { RunFrameHooks(FramePhase::ApplicationPause); }, Ending::Killed},
        {"quit, then gone without exit handlers", [] { RunFrameHooks(FramePhase::ApplicationQuit); },
         Ending::QuickExit},
        {"explicit save, then killed", [] { PlayerPrefs::Save(); }, Ending::Killed},
        {"plain exit", [] {}, Ending::Exit},
        {"close, then gone", [] { PlayerPrefs::Close(); }, Ending::QuickExit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(dbPath.c_str());
        // First run writes; a second run changes some of it; a third reads.
        int first = RunChild(
            [&] {
                PlayerPrefs::Open(dbPath);
                PlayerPrefs::SetInt("coins", 10);
                PlayerPrefs::SetInt("gone", 1);
                PlayerPrefs::SetString("name", "first");
                c.finish();
            },
            c.ending);
        int second = RunChild(
            [&] {
                PlayerPrefs::Open(dbPath);
                // Gives 15 only if the first run's 10 was stored; with nothing to read, the sum
                // would not include it.
                PlayerPrefs::SetInt("coins", PlayerPrefs::GetInt("coins") + 5);
                PlayerPrefs::DeleteKey("gone");
                PlayerPrefs::SetFloat("volume", 0.25f);
                c.finish();
            },
            c.ending);
        // Makes sure each child ended in the way the row asks for, since another ending would test
        // a different path to disk.
        if (c.ending == Ending::Killed) {
            EXPECT_TRUE(WIFSIGNALED(first) && WTERMSIG(first) == SIGKILL);
            EXPECT_TRUE(WIFSIGNALED(second) && WTERMSIG(second) == SIGKILL);
        } else {
            EXPECT_TRUE(WIFEXITED(first) && WEXITSTATUS(first) == 0);
            EXPECT_TRUE(WIFEXITED(second) && WEXITSTATUS(second) == 0);
        }
        ASSERT_TRUE(PlayerPrefs::Open(dbPath));
        EXPECT_EQ(PlayerPrefs::GetInt("coins"), 15);
        EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
        EXPECT_EQ(PlayerPrefs::GetString("name"), "first");
        EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.25f);
        PlayerPrefs::Close();
        // SQLite can leave these two files beside the database. They have to go with it, or the
        // next row could open a new database next to an old log.
        for (const char* suffix : {"", "-wal", "-shm"}) std::remove((dbPath + suffix).c_str());
    }
}

TEST_F(PrefsDurability, KillRightAfterAFrameEndKeepsEverySetOfThatFrame) {
    int status = RunChild(
        [&] {
            PlayerPrefs::Open(dbPath);
            // Frame 1.
            for (int i = 0; i < 500; ++i) PlayerPrefs::SetInt("item" + std::to_string(i), i);
            PlayerPrefs::SetString("song", "first");
            RunFrameHooks(FramePhase::EndOfFrame);
            // Frame 2: overwrites, deletes and a new type.
            for (int i = 0; i < 500; i += 2) PlayerPrefs::SetInt("item" + std::to_string(i), -i);
            PlayerPrefs::DeleteKey("item1");
            // The key held a string in frame 1. Storing a float replaces it, so reading it as a
            // string below gives the default.
            PlayerPrefs::SetFloat("song", 3.5f);
            PlayerPrefs::SetString("lastFrame", std::string(5000, 'q'));
            RunFrameHooks(FramePhase::EndOfFrame);
            // Frame 3 is cut short by the kill: its sets are not committed yet.
            PlayerPrefs::SetInt("item3", 999);
            PlayerPrefs::SetInt("unfinished", 1);
        },
        Ending::Killed);
    // Any other ending could have saved frame 3 as well, so the checks below hold only after a
    // kill.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    ASSERT_TRUE(PlayerPrefs::Open(dbPath));
    for (int i = 0; i < 500; ++i) {
        if (i == 1) continue;
        // The default 12345 is not a value any item was given, so a lost key cannot pass, not even
        // item0, which holds 0. Even items carry frame 2's negated value (item4 is -4) and odd
        // ones frame 1's.
        ASSERT_EQ(PlayerPrefs::GetInt("item" + std::to_string(i), 12345), i % 2 == 0 ? -i : i) << i;
    }
    EXPECT_FALSE(PlayerPrefs::HasKey("item1"));
    EXPECT_EQ(PlayerPrefs::GetFloat("song"), 3.5f);
    EXPECT_EQ(PlayerPrefs::GetString("song", "none"), "none");
    EXPECT_EQ(PlayerPrefs::GetString("lastFrame"), std::string(5000, 'q'));
    EXPECT_FALSE(PlayerPrefs::HasKey("unfinished"));
    // Back to frame 1's value: the 999 set in the unfinished frame is lost, and the older value is
    // intact.
    EXPECT_EQ(PlayerPrefs::GetInt("item3"), 3);
}

}  // namespace
