// The recorded play-through (tests/fixtures/playthrough/, made by scripts/record_playthrough.sh)
// replayed headless by the program itself from a fresh data folder: the tutorial to its end,
// a song picked from the song list, presses in rhythm past the combo multiplier, an upgrade
// bought, each page of the bar opened; then a second replay killed with SIGKILL in the middle
// loses nothing the store had committed, and the game goes on from it.
//
// The replay is checked against the log the game writes as it passes each point (tutorial
// steps, popups, songs, ended combos, pages); when the recording no longer fits the game (a
// moved button, a new step), the failure names the first point the replay did not reach and
// the last one it did. Re-record with scripts/record_playthrough.sh.
#include "e2e/app_process.h"
#include "foundation/pref_keys.h"
#include "gameplay/rhythm/rhythm_judge.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

const std::filesystem::path kRecording = std::filesystem::path(BW_FIXTURES_DIR) / "playthrough" / "playthrough.input";
const std::filesystem::path kTutorial =
    std::filesystem::path(BW_FIXTURES_DIR) / ".." / ".." / "resources" / "tutorial" / "first_run.json";
// The seed the recording was made with (scripts/record_playthrough.sh).
constexpr const char* kSeed = "1";
// The song the recording picks from the song list (whichever row showed first).
constexpr const char* kSong = "Music: song ";
// A combo past this one has the last band's exponent.
constexpr int kComboPastMultiplierBands = 20;
constexpr auto kReplayLimit = 240s;  // a loaded machine; ctest stops a test at 300 s
// The step of the tutorial at which the kill check stops the replay: step 10 comes after the name
// is given, the song picked and the stage's first 50 coins earned. The sanitizers' debug build
// replays some 30 times slower, so there it stops at step 5, the first after the song is picked.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kKillStep = 5;
#else
constexpr int kKillStep = 10;
#endif

// The recording was made with an empty music folder: no library songs in the song list.
std::vector<std::string> ReplayArgs(const std::string& data) {
    std::filesystem::create_directories(data + "-music");
    return {"--replay", kRecording.string(), "--data", data, "--seed", kSeed, "--music", data + "-music"};
}

// A point of the play the log must show, in order.
struct Point {
    std::string what;  // what the player does there, and on which screen
    std::string text;  // the log line's text
};

// The tutorial's steps by their message key, from the tutorial itself.
std::vector<Point> TutorialPoints() {
    std::vector<Point> points;
    const std::string json = bwtest::ReadWholeFile(kTutorial);
    const std::regex message("\"message\"\\s*:\\s*\"([^\"]+)\"");
    int step = 0;
    for (auto it = std::sregex_iterator(json.begin(), json.end(), message); it != std::sregex_iterator(); ++it, ++step)
        points.push_back({"tutorial step " + std::to_string(step) + " (" + (*it)[1].str() + ")",
                          "Tutorial: step " + std::to_string(step)});
    points.push_back({"the end of the tutorial", "Tutorial: finished"});
    return points;
}

std::vector<Point> PlayPoints() {
    std::vector<Point> points = TutorialPoints();
    points.push_back({"the song list opened from the main screen", "Popup: SongList"});
    points.push_back({"a song picked in the song list", kSong});
    points.push_back({"presses in rhythm: the combo ends", "Rhythm: a combo of"});
    points.push_back({"the upgrades page opened from the bar", "Screen: Upgrades"});
    for (const char* page : {"Items", "Gifts", "Store", "Achievements"})
        points.push_back({std::string("the page ") + page + " opened from the bar", std::string("Screen: ") + page});
    return points;
}

// Walks the log in order through the points; "" when every point was passed, else what failed.
std::string FirstMissedPoint(const std::vector<std::string>& log, const std::vector<Point>& points,
                             std::size_t& comboLine) {
    std::size_t line = 0;
    std::string lastPassed = "(the start)";
    for (const Point& p : points) {
        while (line < log.size() && log[line].find(p.text) == std::string::npos) ++line;
        if (line == log.size())
            return "the replay no longer fits the game at " + p.what + ": no log line \"" + p.text +
                   "\" after " + lastPassed;
        if (p.text == "Rhythm: a combo of") comboLine = line;
        lastPassed = p.what + " (\"" + log[line] + "\")";
        ++line;
    }
    return {};
}

class Playthrough : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kRecording))
            GTEST_SKIP() << "no recorded play-through at " << kRecording
                         << " yet: make it with scripts/record_playthrough.sh";
    }
    bwtest::ScratchDir dir;
};

TEST_F(Playthrough, ReplayFinishesTheTutorialPlaysInRhythmBuysAnUpgradeAndVisitsEveryPage) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' debug build replays some 30 times slower than the optimised one, past any
    // sensible limit; the optimised suite replays the whole play, and the kill check below, which
    // stops in the tutorial, runs here too.
    GTEST_SKIP() << "the whole play-through replays in the optimised build only";
#endif
    const std::string data = dir / "data";
    bwtest::AppProcess app(ReplayArgs(data));
    auto r = app.Wait(kReplayLimit);
    ASSERT_FALSE(r.timedOut) << "the replay ran past " << kReplayLimit.count() << " s";
    ASSERT_EQ(r.exitCode, 0) << r.output;

    const auto log = bwtest::LogMessages(data);
    std::size_t comboLine = 0;
    const std::string missed = FirstMissedPoint(log, PlayPoints(), comboLine);
    ASSERT_EQ(missed, "") << "re-record with scripts/record_playthrough.sh";
    EXPECT_FALSE(bwtest::LogHas(log, "[Error]"));
    EXPECT_FALSE(bwtest::LogHas(log, "[Exception]"));

    // The combo of the song: past the multiplier's last band, with the multiplier it earned.
    std::smatch combo;
    ASSERT_TRUE(std::regex_search(log[comboLine], combo, std::regex("a combo of (\\d+) ends \\(multiplier x([0-9.]+)\\)")))
        << log[comboLine];
    const int length = std::stoi(combo[1]);
    EXPECT_GT(length, kComboPastMultiplierBands) << "the presses were not in rhythm for long enough";
    EXPECT_NEAR(std::stod(combo[2]), RhythmJudge::MultiplierFor(static_cast<std::uint16_t>(length)), 0.01);

    // What is stored: the name given in the tutorial, the tutorial done, the upgrade, coins.
    const auto prefs = bwtest::ReadPrefs(data + "/prefs.sqlite3");
    EXPECT_EQ(prefs.count(PrefKeys::PlayerName) ? prefs.at(PrefKeys::PlayerName) : "", "Ada");
    EXPECT_EQ(bwtest::PrefNumber(prefs, PrefKeys::TutorialActive), 0.0) << "the finished tutorial is not stored as done";
    // Both levels start at 1 (stored or not); the upgrades page raises one of them.
    EXPECT_GT(std::max(bwtest::PrefNumber(prefs, PrefKeys::StageLevel), bwtest::PrefNumber(prefs, PrefKeys::RankLevel)), 1.0)
        << "no upgrade is stored (stage and rank levels)";
    EXPECT_GT(bwtest::PrefNumber(prefs, PrefKeys::Coins), 0.0) << "no coins are stored";
}

TEST_F(Playthrough, AReplayKilledInTheMiddleKeepsEverythingCommittedAndTheGameGoesOnFromIt) {
    const std::string data = dir / "data";
    const std::filesystem::path db = std::filesystem::path(data) / "prefs.sqlite3";
    std::map<std::string, std::string> committed;
    {
        bwtest::AppProcess app(ReplayArgs(data));
        // The middle of the tutorial: a name given and a song playing.
        const std::string middle = "Tutorial: step " + std::to_string(kKillStep);
        ASSERT_TRUE(app.WaitFor([&] { return bwtest::LogHas(bwtest::LogMessages(data), middle); }, kReplayLimit))
            << "the replay did not reach the middle of the tutorial\n" << app.Output();
        // Stopped, it commits nothing more: a copy of the store now is all it has committed.
        app.Signal(SIGSTOP);
        const std::filesystem::path copy = dir.path() / "copy";
        std::filesystem::create_directories(copy);
        for (const char* suffix : {"", "-wal"}) {
            std::filesystem::path from = db.string() + suffix;
            if (std::filesystem::exists(from)) std::filesystem::copy_file(from, copy / ("prefs.sqlite3" + std::string(suffix)));
        }
        committed = bwtest::ReadPrefs(copy / "prefs.sqlite3");
        app.Signal(SIGKILL);
        auto r = app.Wait(10s);
        ASSERT_EQ(r.signal, SIGKILL);
    }
    ASSERT_FALSE(committed.empty());
    ASSERT_EQ(committed.count(PrefKeys::PlayerName), 1u) << "the name was not committed by the middle of the tutorial";

    // After the kill: every value as it was committed.
    EXPECT_EQ(bwtest::ReadPrefs(db), committed);

    // The next launch reads it all back, without salvage or errors, and keeps it.
    bwtest::AppProcess again({"--headless", "--frames", "120", "--data", data, "--seed", kSeed});
    auto r = again.Wait(60s);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto log = bwtest::LogMessages(data);
    EXPECT_FALSE(bwtest::LogHas(log, "PlayerPrefs:")) << r.output;
    EXPECT_FALSE(bwtest::LogHas(log, "[Error]")) << r.output;
    const auto after = bwtest::ReadPrefs(db);
    for (const auto& [key, value] : committed) {
        ASSERT_EQ(after.count(key), 1u) << key << " was lost";
    }
    EXPECT_EQ(after.at(PrefKeys::PlayerName), committed.at(PrefKeys::PlayerName));
    EXPECT_GE(bwtest::PrefNumber(after, PrefKeys::Coins), bwtest::PrefNumber(committed, PrefKeys::Coins));
}

}  // namespace
