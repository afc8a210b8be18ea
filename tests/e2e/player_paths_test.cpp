// The two ways a player comes into the game, run as the program itself: a first run from a
// fresh data folder meets the tutorial; a returning player (a data folder prepared through
// the preference store, the tutorial done and the last visit hours ago) meets the main
// screen and the offline-earnings popup.
#include "e2e/app_process.h"
#include "engine/prefs/player_prefs.h"
#include "foundation/pref_keys.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <string>

namespace {

using namespace std::chrono_literals;

constexpr auto kRunLimit = 60s;

std::string Value(const std::map<std::string, std::string>& prefs, const char* key) {
    auto it = prefs.find(key);
    return it == prefs.end() ? "(absent)" : it->second;
}

// A replay of `frames` frames with these taps, run from `data`.
bwtest::AppProcess::Result Replay(const bwtest::ScratchDir& dir, const std::string& data, int frames,
                                  const std::vector<bwtest::Tap>& taps) {
    const std::string input = dir / "taps.input";
    std::ofstream(input) << bwtest::SyntheticRecording(frames, taps);
    bwtest::AppProcess app({"--replay", input, "--data", data, "--seed", "3"});
    return app.Wait(kRunLimit);
}

TEST(PlayerPaths, AFirstRunMeetsTheTutorialAndATapMovesItOnAndARestartBeginsItAgain) {
    bwtest::ScratchDir dir;
    const std::string data = dir / "data";
    // Four seconds for the start sequence and the mascot, then a tap on the step's continue
    // target, which covers the screen (below the mascot's own boxes).
    auto r = Replay(dir, data, 420, {{240, 320, 860}});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto log = bwtest::LogMessages(data);
    EXPECT_TRUE(bwtest::LogHas(log, "Tutorial: step 0")) << r.output;
    EXPECT_TRUE(bwtest::LogHas(log, "Tutorial: step 1")) << "the tap did not move the first step on\n" << r.output;
    EXPECT_FALSE(bwtest::LogHas(log, "Popup: OfflineEarnings")) << "a new player has been away from nothing";
    EXPECT_FALSE(bwtest::LogHas(log, "[Error]")) << r.output;
    auto prefs = bwtest::ReadPrefs(std::string(data) + "/prefs.sqlite3");
    EXPECT_NE(Value(prefs, PrefKeys::TutorialActive), "0") << "the tutorial is stored as done";

    // The tutorial was left unfinished: the next launch starts it again at its first step.
    std::filesystem::remove(std::filesystem::path(data) / "beatwheel.log");
    auto again = Replay(dir, data, 300, {});
    ASSERT_EQ(again.exitCode, 0) << again.output;
    log = bwtest::LogMessages(data);
    EXPECT_TRUE(bwtest::LogHas(log, "Tutorial: step 0")) << again.output;
}

TEST(PlayerPaths, AReturningPlayerMeetsTheMainScreenAndTheEarningsOfTheAbsence) {
    bwtest::ScratchDir dir;
    const std::string data = dir / "data";
    constexpr long long kAwaySeconds = 2 * 3600;
    const long long now = static_cast<long long>(std::time(nullptr));
    {
        // What a player who finished the tutorial and owns a few items has stored.
        ASSERT_TRUE(engine::PlayerPrefs::Open(data + "/prefs.sqlite3"));
        engine::PlayerPrefs::SetInt(PrefKeys::TutorialActive, 0);
        engine::PlayerPrefs::SetString(PrefKeys::LastSeenTime, std::to_string(now - kAwaySeconds));
        engine::PlayerPrefs::SetString(PrefKeys::Coins, "500");
        engine::PlayerPrefs::SetString(PrefKeys::PlayerName, "Ada");
        engine::PlayerPrefs::SetInt(PrefKeys::HighestItemId, 1);
        engine::PlayerPrefs::SetInt(std::string(PrefKeys::ItemLevelPrefix) + "1", 5);
        engine::PlayerPrefs::SetInt(PrefKeys::RankLevel, 2);
        engine::PlayerPrefs::Close();
    }
    auto r = Replay(dir, data, 300, {});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto log = bwtest::LogMessages(data);
    EXPECT_FALSE(bwtest::LogHas(log, "Tutorial: step")) << "the tutorial came back for a returning player";
    EXPECT_TRUE(bwtest::LogHas(log, "Popup: OfflineEarnings")) << "no offline-earnings popup\n" << r.output;
    EXPECT_FALSE(bwtest::LogHas(log, "[Error]")) << r.output;

    auto prefs = bwtest::ReadPrefs(data + "/prefs.sqlite3");
    // The popup was queued (the flag is spent) and holds the earnings until it is collected.
    EXPECT_EQ(Value(prefs, PrefKeys::HasOfflineEarnings), "0");
    EXPECT_GT(bwtest::PrefNumber(prefs, PrefKeys::OfflineEarnings), 0.0) << "nothing was earned in two hours away";
    // The absence is measured once: the visit is stored as now.
    EXPECT_GE(bwtest::PrefNumber(prefs, PrefKeys::LastSeenTime), static_cast<double>(now));
    EXPECT_EQ(Value(prefs, PrefKeys::PlayerName), "Ada");
    EXPECT_GE(bwtest::PrefNumber(prefs, PrefKeys::Coins), 500.0);
}

}  // namespace
