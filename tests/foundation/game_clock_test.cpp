// The game clock on a stepped engine clock and a settable wall clock: ticks, idle mode and its
// end, what holds them back, the accounting of time away and the calendar helpers.
#include "foundation/game_clock.h"

#include "engine/core/application.h"
#include "engine/input/input.h"
#include "engine/scene/particle_emitter.h"
#include "engine/testing/world.h"
#include "engine/time/time.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "foundation/game_config.h"
#include "foundation/game_data_tables.h"
#include "foundation/player_progress.h"
#include "foundation/pref_keys.h"
#include "gameplay/game_flow.h"
#include "gameplay/item_wheel.h"
#include "gameplay/screen_controller.h"
#include "screens/song_info_dialog.h"
#include "services/economy_manager.h"
#include "support/prefs_store.h"
#include "ui/ambient/idle_particle_emitters.h"
#include "ui/effects/floating_text_spawner.h"
#include "ui/locators/hud_locator.h"
#include "ui/navigation/screen_navigator.h"
#include "ui/tweens/graphic_color_fade.h"
#include "ui/tweens/local_slide_tween.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

using engine::GameObject;
using engine::Ref;
using namespace std::chrono;

namespace {

// Frames of a quarter second: exact in binary, so 80 of them are exactly 20 seconds.
constexpr float Quarter = 0.25f;

// What the panels' fade object sees when the clock switches it.
struct Seen {
    bool emitting;
    bool idle;
    bool spinning;
};

class SwitchSpy : public engine::MonoBehaviour {
    BW_OBJECT(SwitchSpy, engine::MonoBehaviour)
public:
    // Static, so the record outlives the component and is shared between tests; SetUp has to clear
    // it.
    static inline std::vector<std::pair<std::string, Seen>> seen;
    static inline Ref<engine::ParticleEmitter> emitter;
    void OnEnable() override { Record("shown"); }
    void OnDisable() override { Record("hidden"); }

private:
    void Record(const char* what) {
        // SetUp adds the spy before the clock exists, so its first OnEnable has nothing to read
        // and must not be recorded. TearDown clears the emitter, which keeps the destruction of
        // the scene out of the record too.
        if (!GameClock::Instance || !emitter) return;
        seen.push_back({what, {emitter->emit(), GameClock::Instance->get_IsIdle(), GameClock::Instance->get_IsSpinning()}});
    }
};

// 2024-03-10 12:00:00 UTC.
const system_clock::time_point Noon = sys_days{year{2024} / March / 10} + hours{12};

class GameClockTest : public bwtest::PrefsStoreTest {
protected:
    void SetUp() override {
        PrefsStoreTest::SetUp();
        wallNow = Noon;
        // The function reads the member at every call, so a test moves the time by assigning
        // wallNow. It captures this, which is why TearDown replaces it before the fixture goes
        // away.
        GameClock::set_WallClock([this] { return wallNow; });
        GameConfig::set_TutorialActive(false);
        // These flags are static and carry over from test to test, so each setup puts them into a
        // known state.
        GameFlow::set_IsGameStarted(true);
        SongInfoDialog::IsOpen = false;
        SwitchSpy::seen.clear();

        auto stage = GameObject::Create("Stage");
        auto wheelGo = GameObject::Create("Wheel");
        auto backdropGo = GameObject::Create("Backdrop");
        wheel = stage->AddComponent<ItemWheel>();
        wheel->wheel = wheelGo->transform();
        wheel->backdrop = backdropGo->transform();

        auto emitterGo = GameObject::Create("IdleParticles");
        emitter = emitterGo->AddComponent<engine::ParticleEmitter>();
        emitter->set_emit(false);
        SwitchSpy::emitter = emitter;
        emitters = emitterGo->AddComponent<IdleParticleEmitters>();
        emitters->emitters = {emitter};

        // What the panels' switches reach: the navigator goes home, and the floating texts
        // take the HUD's counters when the HUD is back.
        GameObject::Create("Navigator")->AddComponent<ScreenNavigator>();
        auto hud = GameObject::Create("HudLocator")->AddComponent<HudLocator>();
        hud->coinCounter = GameObject::Create("Coins")->transform();
        hud->secondCounter = GameObject::Create("Premium")->transform();
        GameObject::Create("FloatingTexts")->AddComponent<FloatingTextSpawner>();

        auto controllerGo = GameObject::Create("Screens");
        controller = controllerGo->AddComponent<ScreenController>();
        controller->hudSlide = MakePanel("Hud");
        controller->boostSlide = MakePanel("Boosts");
        auto fade = GameObject::Create<engine::RectTransform>("Fade");
        fade->AddComponent<SwitchSpy>();
        auto image = fade->AddComponent<engine::Image>();
        controller->mainFade = fade->AddComponent<GraphicColorFade>();
        controller->mainFade->target = image;
        image->set_color(engine::Color(1.0f, 1.0f, 1.0f, 0.0f));
        // The colours run from transparent to opaque within 0.2 seconds, so an alpha of 1 later
        // proves that the fade has played to its end.
        controller->mainFade->SetColors({255, 255, 255, 0}, {255, 255, 255, 255}, 0.2f);

        tables = GameObject::Create("GameData")->AddComponent<GameDataTables>();
        tables->itemIncome = 1.0;  // one coin a second of absence
        // The cap lies far above every absence tested here. With one coin a second, the credit
        // therefore equals the seconds away.
        tables->offlineCap = 1e9;
        economy = GameObject::Create("Economy")->AddComponent<EconomyManager>();

        clock = GameObject::Create("Clock")->AddComponent<GameClock>();
        clock->add_SecondTick(Callback([this] { ++secondTicks; }));
        clock->add_FiveSecondTick(Callback([this] { ++fiveSecondTicks; }));
        world.Step(Quarter);  // Start
    }
    void TearDown() override {
        GameClock::set_WallClock({});
        GameFlow::set_IsGameStarted(false);
        SongInfoDialog::IsOpen = false;
        SwitchSpy::emitter = {};
        PrefsStoreTest::TearDown();
    }

    Ref<LocalSlideTween> MakePanel(const char* name) {
        auto go = GameObject::Create(name);
        auto slide = go->AddComponent<LocalSlideTween>();
        slide->SetOffset(0.0f, 500.0f, 0.0f);
        return slide;
    }
    // The touch has to last through a step, because the clock sees it while its frame runs. A
    // press thus costs a quarter second, and the release is picked up by whichever step comes
    // next.
    void Press() {
        engine::InputFeed::TouchDown(0, {100.0f, 100.0f});
        world.Step(Quarter);
        engine::InputFeed::TouchUp(0);
    }
    // Frames of a quarter second until the clock has run `seconds` more.
    void Wait(float seconds) { world.Steps(static_cast<int>(seconds / Quarter), Quarter); }
    // Until the next one-second tick has run.
    void NextTick() {
        // Ten frames are 2.5 seconds, twice the 1.25 seconds that a tick takes at this frame
        // length. A clock that has stopped ticking fails the assertion and does not loop forever.
        // The assertion leaves only this helper; the calling test goes on.
        const int before = secondTicks;
        for (int i = 0; i < 10 && secondTicks == before; ++i) world.Step(Quarter);
        ASSERT_GT(secondTicks, before);
    }
    std::int64_t UnixNow() const { return duration_cast<seconds>(wallNow.time_since_epoch()).count(); }

    // Members are destroyed in reverse order, so the references below are released before the
    // world that holds their objects.
    engine::testing::World world;
    system_clock::time_point wallNow;
    Ref<ItemWheel> wheel;
    Ref<engine::ParticleEmitter> emitter;
    Ref<IdleParticleEmitters> emitters;
    Ref<ScreenController> controller;
    Ref<GameDataTables> tables;
    Ref<EconomyManager> economy;
    Ref<GameClock> clock;
    int secondTicks = 0;
    int fiveSecondTicks = 0;
};

TEST_F(GameClockTest, AwakeKeepsTheScreenOnAtSixtyFrames) {
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::SleepTimeout::NeverSleep);
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_EQ(GameClock::Instance, clock);
}

TEST_F(GameClockTest, IdleBeginsOnTheFirstFrameAfterTwentySecondsWithoutInput) {
    // 80 frames of 0.25 make exactly 20, and the limit must be exceeded, not just reached. The
    // next frame, at 20.25 seconds, is the first one that qualifies.
    Wait(20.0f);  // exactly 20 s since Start
    EXPECT_FALSE(clock->get_IsIdle());
    EXPECT_TRUE(controller->mainFade->gameObject()->activeSelf());

    world.Step(Quarter);
    EXPECT_TRUE(clock->get_IsIdle());
    EXPECT_TRUE(emitter->emit());
    EXPECT_FALSE(controller->mainFade->gameObject()->activeSelf());
    world.Steps(20, 0.02f);  // the panels slide to their offsets
    // The panels rest at y = 0 and have an offset of 500, which is taken off when they hide: 0 -
    // 500 = -500.
    EXPECT_NEAR(controller->hudSlide->transform()->localPosition().y, -500.0f, 1e-3f);
    EXPECT_NEAR(controller->boostSlide->transform()->localPosition().y, -500.0f, 1e-3f);
}

// The spy sits on the fade object, which is deactivated when idle begins and activated again when
// it ends. Its callbacks therefore run in the middle of the switching and record how far the clock
// has got at that moment; reading the state afterwards could not show the order. One hide and one
// show give exactly two entries.
TEST_F(GameClockTest, IdleSwitchesRunInOrder) {
    Wait(20.25f);
    ASSERT_TRUE(clock->get_IsIdle());
    EXPECT_TRUE(clock->get_IsSpinning());
    Press();
    ASSERT_FALSE(clock->get_IsIdle());

    // Entering: particles on, idle on, then the panels hide, and only then the spin starts.
    // Leaving: particles off, the spin stopped, idle off, then the panels come back.
    ASSERT_EQ(SwitchSpy::seen.size(), 2u);
    EXPECT_EQ(SwitchSpy::seen[0].first, "hidden");
    EXPECT_TRUE(SwitchSpy::seen[0].second.emitting);
    EXPECT_TRUE(SwitchSpy::seen[0].second.idle);
    EXPECT_FALSE(SwitchSpy::seen[0].second.spinning);
    EXPECT_EQ(SwitchSpy::seen[1].first, "shown");
    EXPECT_FALSE(SwitchSpy::seen[1].second.emitting);
    EXPECT_FALSE(SwitchSpy::seen[1].second.idle);
    EXPECT_FALSE(SwitchSpy::seen[1].second.spinning);
}

TEST_F(GameClockTest, TheWheelTurnsWhileIdleAndStopsInTheFrameOfAPress) {
    Wait(20.25f);
    ASSERT_TRUE(clock->get_IsIdle());
    EXPECT_FLOAT_EQ(wheel->get_Angle(), 0.0f);  // the first turn comes after the first wait
    world.Steps(50, 0.02f);                      // one second of spinning: 2 degrees
    EXPECT_NEAR(wheel->get_Angle(), 2.0f, 1e-4f);
    // The angle counts up while the transforms turn the negative way, and Euler angles read back
    // between 0 and 360, so -2 reads as 358. The backdrop turns a fifth as far, 0.4 degrees, and
    // reads 359.6.
    EXPECT_NEAR(wheel->wheel->localEulerAngles().z, 360.0f - 2.0f, 1e-2f);
    EXPECT_NEAR(wheel->backdrop->localEulerAngles().z, 360.0f - 0.4f, 1e-2f);

    const float angle = wheel->get_Angle();
    // A key counts as input just as a touch does. The wheel must not turn even in the frame that
    // sees the press, hence the exact comparison of the angle below.
    engine::InputFeed::KeyDown(engine::KeyCode::Space);
    world.Step(0.02f);
    EXPECT_FALSE(clock->get_IsIdle());
    EXPECT_FALSE(clock->get_IsSpinning());
    EXPECT_FLOAT_EQ(wheel->get_Angle(), angle);
    EXPECT_TRUE(controller->mainFade->gameObject()->activeSelf());
    EXPECT_FALSE(emitter->emit());
    // Another second of frames shows that no turn is still pending. It also gives the panels time
    // to slide back and the fade time to finish.
    world.Steps(50, 0.02f);
    EXPECT_FLOAT_EQ(wheel->get_Angle(), angle);
    // The panels are home again and the main fade has played to its end colour.
    EXPECT_NEAR(controller->hudSlide->transform()->localPosition().y, 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(controller->mainFade->target->color().a, 1.0f);
}

TEST_F(GameClockTest, IdleWaitsForTutorialAndSongInformation) {
    struct Case {
        const char* name;
        bool tutorial;
        bool songInfoOpen;
    };
    for (const Case c : {Case{"tutorial", true, false}, Case{"song information", false, true}}) {
        SCOPED_TRACE(c.name);
        // The press ends the idle mode that the previous pass left behind and starts the twenty
        // seconds anew.
        Press();
        GameConfig::set_TutorialActive(c.tutorial);
        SongInfoDialog::IsOpen = c.songInfoOpen;
        // Three times the idle limit, so only the flag can be holding idle mode back.
        Wait(60.0f);
        EXPECT_FALSE(clock->get_IsIdle());
        EXPECT_GT(secondTicks, 0);  // ticks go on

        GameConfig::set_TutorialActive(false);
        SongInfoDialog::IsOpen = false;
        // A single frame is enough, because the time without input went on counting during the
        // hold. The flags block the entry into idle mode; they do not restart the wait.
        world.Step(Quarter);
        EXPECT_TRUE(clock->get_IsIdle());
    }
}

TEST_F(GameClockTest, NothingRunsBeforeTheGameHasStartedButPressesStillCount) {
    GameFlow::set_IsGameStarted(false);
    Wait(15.0f);
    Press();  // at 15 s
    // The clock has now gone some 30 seconds since Start but only 15 since the press. Had the
    // press been missed, idle mode would begin as soon as the game starts.
    Wait(15.0f);
    EXPECT_EQ(secondTicks, 0);
    EXPECT_EQ(fiveSecondTicks, 0);
    EXPECT_FALSE(clock->get_IsIdle());
    // -1 is what the clock reports while no time has been stored.
    EXPECT_EQ(GameClock::GetLastSeenTime(), -1);  // no accounting either

    GameFlow::set_IsGameStarted(true);
    Wait(4.0f);  // 19 s since the press
    EXPECT_FALSE(clock->get_IsIdle());
    EXPECT_GT(secondTicks, 0);
    // 19 + 1.5 = 20.5 seconds since the press, which is past the limit.
    Wait(1.5f);
    EXPECT_TRUE(clock->get_IsIdle());
}

TEST_F(GameClockTest, TicksComeFromTheFrameThatFiredAndOnlyOnceAfterTheBackground) {
    Wait(10.0f);
    // Quarter-second frames: a tick on the first frame past 1 s (5 s) since the last one.
    EXPECT_EQ(secondTicks, 8);
    EXPECT_EQ(GameClock::get_TickCount(), 8);
    // Five seconds are first exceeded after 21 frames, at 5.25 s, so the 40 frames of ten seconds
    // hold one such tick. One second is first exceeded after 5 frames, at 1.25 s, which gives 40 /
    // 5 = 8 ticks.
    EXPECT_EQ(fiveSecondTicks, 1);

    // The two minutes are not made up with 120 ticks. The first frame back fires each tick once,
    // and measuring starts again from that frame, so the following one fires nothing.
    world.Background(120.0f);
    world.Step(Quarter);
    EXPECT_EQ(secondTicks, 9);
    EXPECT_EQ(fiveSecondTicks, 2);
    world.Step(Quarter);
    EXPECT_EQ(secondTicks, 9);

    GameClock::set_TickCount(100);
    NextTick();
    EXPECT_EQ(GameClock::get_TickCount(), 101);
}

TEST_F(GameClockTest, TimeAwayIsCreditedFromAMinuteOnAndCountsTheGiftDown) {
    struct Case {
        std::int64_t away;
        int countdown;
        bool tutorial;
        const char* credited;  // the waiting offline earnings afterwards
        int countdownAfter;
    };
    // Below 60 seconds nothing is credited; from there on the credit is the whole absence. The
    // countdown loses the same seconds and stops at 0: 30 - 100 gives 0, 300 - 100 gives 200, and
    // 30 - (-10) gives 40.
    const Case cases[] = {
        {59, 0, false, "0", 0},
        {60, 0, false, "60", 0},
        {100, 30, false, "100", 0},
        {100, 300, true, "0", 200},  // the tutorial gets no offline earnings
        {-10, 30, false, "0", 40},   // a device clock set back: the countdown grows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.away);
        // Clears what the previous pass credited, so it cannot be taken for the result of this
        // one.
        PlayerProgress::set_OfflineEarningsText(PlayerProgress::DefaultNumberText);
        PlayerProgress::set_HasOfflineEarnings(false);
        GameConfig::set_TutorialActive(c.tutorial);
        GameClock::set_CountdownSeconds(c.countdown);
        // The absence is the wall time minus the stored time, so winding the stored time back has
        // the effect of having been away. The accounting itself happens in the next one-second
        // tick.
        GameClock::SetLastSeenTime(UnixNow() - c.away);
        NextTick();
        EXPECT_EQ(PlayerProgress::get_OfflineEarningsText(), c.credited);
        EXPECT_EQ(PlayerProgress::get_HasOfflineEarnings(), std::string(c.credited) != "0");
        EXPECT_EQ(GameClock::get_CountdownSeconds(), c.countdownAfter);
        // The tick moves the stored time up to now, so the same absence cannot be credited twice.
        // wallNow stands still while the world is stepped, which makes the exact comparison
        // possible.
        EXPECT_EQ(GameClock::GetLastSeenTime(), UnixNow());
    }
}

TEST_F(GameClockTest, AMissingOrNegativeLastSeenTimeStartsMeasuringWithoutCredit) {
    // An empty optional stands for a deleted entry. Taken at face value, -5 would mean an absence
    // reaching back to 1970, and would pay out decades of income.
    for (std::optional<std::int64_t> stored : {std::optional<std::int64_t>{}, std::optional<std::int64_t>{-5}}) {
        SCOPED_TRACE(stored ? "negative" : "missing");
        if (stored) {
            GameClock::SetLastSeenTime(*stored);
        } else {
            engine::PlayerPrefs::DeleteKey(PrefKeys::LastSeenTime);
        }
        GameClock::set_CountdownSeconds(30);
        NextTick();
        EXPECT_FALSE(PlayerProgress::get_HasOfflineEarnings());
        // The countdown is left alone too, since there is no absence to take off.
        EXPECT_EQ(GameClock::get_CountdownSeconds(), 30);
        EXPECT_EQ(GameClock::GetLastSeenTime(), UnixNow());
    }
}

TEST_F(GameClockTest, UnixTimesPastTwentyThirtyEightKeepWorking) {
    wallNow = sys_days{year{2040} / January / 1} + milliseconds{1900};
    // This is beyond 2147483647, the largest signed 32-bit value, so the time has to stay 64 bits
    // wide on its way through the clock and the preferences.
    EXPECT_EQ(GameClock::GetUnixTimeNow(), 2208988801);  // the fraction dropped
    GameClock::SetLastSeenTime(GameClock::GetUnixTimeNow() - 90);
    NextTick();
    EXPECT_EQ(PlayerProgress::get_OfflineEarningsText(), "90");
    EXPECT_EQ(GameClock::GetLastSeenTime(), 2208988801);
}

TEST_F(GameClockTest, TheCountdownIsNeverNegative) {
    // A negative value is stored as 0, the same floor that the accounting of time away keeps to.
    GameClock::set_CountdownSeconds(-5);
    EXPECT_EQ(GameClock::get_CountdownSeconds(), 0);
}

// The calendar in a time zone three hours east of UTC (a POSIX zone: no zone database needed).
class GameClockCalendarTest : public bwtest::PrefsStoreTest {
protected:
    void SetUp() override {
        PrefsStoreTest::SetUp();
        // The optional keeps an unset variable apart from an empty one, so TearDown can restore
        // either state. The value is copied because setenv may invalidate the pointer from getenv.
        if (const char* tz = std::getenv("TZ")) savedTz = tz;
        // POSIX counts the offset westward, so -3 means three hours ahead of UTC. tzset makes the
        // C library take up the new value.
        setenv("TZ", "EAST-3", 1);
        tzset();
        GameClock::set_WallClock([this] { return wallNow; });
    }
    void TearDown() override {
        GameClock::set_WallClock({});
        if (savedTz) {
            setenv("TZ", savedTz->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
        PrefsStoreTest::TearDown();
    }
    // Local wall time in the test's zone.
    void SetLocal(sys_days day, system_clock::duration timeOfDay) { wallNow = day + timeOfDay - hours{3}; }

    system_clock::time_point wallNow;
    std::optional<std::string> savedTz;
};

TEST_F(GameClockCalendarTest, SecondsUntilLocalMidnight) {
    const sys_days day = year{2024} / March / 10;
    struct Case {
        system_clock::duration timeOfDay;
        int expected;
    };
    // Fractions of a second are dropped: half a second before midnight gives 0, and 43199.75
    // seconds give 43199. Midnight itself counts as the start of a full day, 86400, and one
    // o'clock leaves 23 * 3600 = 82800.
    for (const Case c : {Case{hours{23} + minutes{59} + milliseconds{59500}, 0}, Case{hours{0}, 86400},
                         Case{hours{12} + milliseconds{250}, 43199}, Case{hours{1}, 82800}}) {
        // SetLocal takes the zone's three hours off to get UTC, so local midnight on 10 March
        // becomes 21:00 UTC on 9 March.
        SetLocal(day, c.timeOfDay);
        EXPECT_EQ(GameClock::SecondsUntilMidnight(), c.expected)
            << duration_cast<milliseconds>(c.timeOfDay).count() << " ms";
    }
}

TEST_F(GameClockCalendarTest, ANewDayByLocalDateAndYear) {
    const sys_days day = year{2024} / March / 10;
    SetLocal(day, hours{1});  // still 9 March in UTC
    // With no day saved the value is -1, which matches no day of the year, so the first check
    // reports a new day.
    EXPECT_EQ(GameClock::get_SavedDay(), -1);
    EXPECT_TRUE(GameClock::IsNewDay());
    GameClock::SaveToday();
    // 31 + 29 + 10 = 70. The UTC date at this moment would give 69, so the value also shows that
    // the local date is used.
    EXPECT_EQ(GameClock::get_SavedDay(), 70);  // 10 March of a leap year
    EXPECT_FALSE(GameClock::IsNewDay());

    SetLocal(day, hours{23} + minutes{59});
    EXPECT_FALSE(GameClock::IsNewDay());
    SetLocal(day + days{1}, hours{0});
    EXPECT_TRUE(GameClock::IsNewDay());
    // The same day of the year, a year later, is another day.
    SetLocal(sys_days{year{2025} / March / 11}, hours{10});  // day 70 of 2025
    // 31 + 28 + 11 = 70 as well, so the day numbers are equal and only the year stored by
    // SaveToday tells the two dates apart.
    EXPECT_TRUE(GameClock::IsNewDay());

    // A day stored on its own compares by the day alone.
    GameClock::set_SavedDay(70);
    // The clock still stands on day 70 of 2025, which counted as new a moment ago. Setting the day
    // by itself drops the comparison with the year.
    EXPECT_FALSE(GameClock::IsNewDay());
}

}  // namespace
