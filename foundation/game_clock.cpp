/*
 * Paces the game frame by frame: looks for a press, enters or leaves idle mode, then raises the
 * ticks, the one-second tick also settling elapsed time against the stored last-seen time. Two
 * time sources stay apart: the engine's real time since start-up drives ticks and idleness, while
 * the replaceable wall clock feeds Unix times and calendar dates. The countdown, last-seen time
 * and saved day live in the preference store and outlast the component. The tick count lives in
 * the component and is reached through Instance, so Awake must run before its accessors are used.
 */
#include "foundation/game_clock.h"

#include "engine/core/application.h"
#include "engine/input/input.h"
#include "engine/prefs/player_prefs.h"
#include "engine/time/time.h"
#include "foundation/game_config.h"
#include "foundation/pref_keys.h"
#include "gameplay/game_flow.h"
#include "gameplay/item_wheel.h"
#include "gameplay/screen_controller.h"
#include "screens/song_info_dialog.h"
#include "services/economy_manager.h"
#include "ui/ambient/idle_particle_emitters.h"

#include <algorithm>
#include <climits>
#include <ctime>
#include <utility>

using engine::PlayerPrefs;
using std::chrono::system_clock;

engine::Ref<GameClock> GameClock::Instance;

namespace {

GameClock::WallClock& WallClockSource() {
    // Built on first use, so a clock can be set whatever the start-up order of other statics.
    // While it is empty, WallNow reads the system clock.
    static GameClock::WallClock source;
    return source;
}

system_clock::time_point WallNow() {
    const GameClock::WallClock& source = WallClockSource();
    return source ? source() : system_clock::now();
}

int ClampToInt(std::int64_t value) {
    // Saturates instead of wrapping: 3,000,000,000 becomes 2,147,483,647.
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

// The local calendar date of a moment, in the device's time zone.
std::tm LocalDate(system_clock::time_point moment) {
    // floor, not duration_cast: half a second before 1970 must give -1, the second it lies in, and
    // not 0.
    const std::time_t seconds =
        static_cast<std::time_t>(std::chrono::floor<std::chrono::seconds>(moment.time_since_epoch()).count());
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

}  // namespace

void GameClock::set_WallClock(WallClock clock) { WallClockSource() = std::move(clock); }

// ---- The component ---------------------------------------------------------------------------

void GameClock::Awake() {
    Instance = this;
    engine::Screen::set_sleepTimeout(engine::SleepTimeout::NeverSleep);
    engine::Application::set_targetFrameRate(TargetFrameRate);
}

void GameClock::Start() {
    // Left at 0, these times would count the whole start-up as idle time and as an overdue tick.
    const float now = engine::Time::realtimeSinceStartup();
    lastInputTime_ = now;
    lastSecondTickTime_ = now;
    lastFiveSecondTickTime_ = now;
}

bool GameClock::PressedThisFrame() {
    if (engine::Input::anyKeyDown()) return true;
    for (const engine::Touch& touch : engine::Input::touches())
        if (touch.phase == engine::TouchPhase::Began) return true;
    return false;
}

void GameClock::Update() {
    const float now = engine::Time::realtimeSinceStartup();
    // Presses are noted even before the game starts, so the idle wait does not include that time.
    // Leaving idle mode here also resets the wait, so the test below cannot enter it again in the
    // same frame.
    if (PressedThisFrame()) {
        lastInputTime_ = now;
        if (isIdle_) ExitIdleMode();
    }
    // Before the main screen has been shown there are no ticks, no idle mode and no accounting.
    if (!GameFlow::get_IsGameStarted()) return;

    // The input time is not moved on while the tutorial or dialog holds idle mode back, so idle
    // mode can begin on the first frame after they end.
    if (now - lastInputTime_ > IdleAfterSeconds && !isIdle_ && !GameConfig::get_TutorialActive() &&
        !SongInfoDialog::IsOpen) {
        EnterIdleMode();
    }
    if (now > lastSecondTickTime_ + 1.0f) {
        // Measured from this frame, so lateness adds up: a tick at 11.02 allows the next one only
        // after 12.02.
        lastSecondTickTime_ = now;
        // Listeners run before this tick is settled and counted, so they still read the countdown
        // and tick count without it.
        SecondTick.Raise();
        AccountElapsedTime();
        ++tickCount_;
    }
    if (now > lastFiveSecondTickTime_ + 5.0f) {
        lastFiveSecondTickTime_ = now;
        FiveSecondTick.Raise();
    }
}

void GameClock::EnterIdleMode() {
    IdleParticleEmitters::Instance->StartEmitting();
    isIdle_ = true;
    ScreenController::Instance->HideMainPanels();
    idleRoutine_ = StartCoroutine(IdleSpinRoutine());
}

void GameClock::ExitIdleMode() {
    IdleParticleEmitters::Instance->StopEmitting();
    // The spin loop has no end of its own; the handle kept by EnterIdleMode is what stops it.
    StopCoroutine(idleRoutine_);
    idleRoutine_ = {};
    isIdle_ = false;
    ScreenController::Instance->ShowMainPanels();
}

engine::Coroutine GameClock::IdleSpinRoutine() {
    for (;;) {
        // The wait comes first, so the wheel starts to turn one step after idle mode begins. The
        // nominal speed is 2 degrees a second; a wait that ends late is not made up.
        co_yield engine::WaitForSeconds(IdleSpinStepSeconds);
        ItemWheel::Instance->RotateBy(IdleSpinDegrees);
    }
}

// ---- Countdown, ticks and the accounting of time away ------------------------------------

int GameClock::get_CountdownSeconds() { return PlayerPrefs::GetInt(PrefKeys::GiftCountdown, 0); }

void GameClock::set_CountdownSeconds(int value) { PlayerPrefs::SetInt(PrefKeys::GiftCountdown, std::max(0, value)); }

int GameClock::get_TickCount() { return Instance->tickCount_; }

void GameClock::set_TickCount(int value) { Instance->tickCount_ = value; }

void GameClock::AccountElapsedTime() {
    const std::int64_t lastSeen = GetLastSeenTime();
    if (lastSeen < 0) {
        // No earlier time to measure from: start measuring now.
        SetLastSeenTime(GetUnixTimeNow());
        return;
    }
    // With a countdown of 30, an absence of 90 seconds gives -60, which the setter stores as 0,
    // and 90 seconds go to the economy.
    const std::int64_t elapsed = GetUnixTimeNow() - lastSeen;
    const int countdown = get_CountdownSeconds();
    // A device clock set back makes elapsed negative, and the countdown grows by as much.
    if (countdown >= 1) set_CountdownSeconds(ClampToInt(static_cast<std::int64_t>(countdown) - elapsed));
    // Time away during the tutorial is not credited later either, because the last-seen time still
    // moves on below.
    if (elapsed >= OfflineCreditMinimumSeconds && !GameConfig::get_TutorialActive())
        EconomyManager::Instance->AccumulateOfflineEarnings(ClampToInt(elapsed));
    SetLastSeenTime(GetUnixTimeNow());
}

// ---- Unix time and the calendar ------------------------------------------------------------

std::int64_t GameClock::GetUnixTimeNow() {
    // duration_cast truncates toward zero.
    return std::chrono::duration_cast<std::chrono::seconds>(WallNow().time_since_epoch()).count();
}

std::int64_t GameClock::GetLastSeenTime() { return GameConfig::GetStoredInt64(PrefKeys::LastSeenTime, -1); }

void GameClock::SetLastSeenTime(std::int64_t unixSeconds) {
    GameConfig::SetStoredInt64(PrefKeys::LastSeenTime, unixSeconds);
}

int GameClock::get_SavedDay() { return PlayerPrefs::GetInt(PrefKeys::SavedDay, -1); }

void GameClock::set_SavedDay(int value) {
    PlayerPrefs::SetInt(PrefKeys::SavedDay, value);
    // The stored year belongs to the day SaveToday wrote; kept beside another day, it would
    // mislead IsNewDay.
    PlayerPrefs::DeleteKey(PrefKeys::SavedYear);
}

bool GameClock::IsNewDay() {
    const std::tm today = LocalDate(WallNow());
    // tm_yday starts at 0, so 1 February is 31 + 1 = 32. The default of -1 matches no day, which
    // makes a first launch a new day.
    if (get_SavedDay() != today.tm_yday + 1) return true;
    // A day saved without its year (by set_SavedDay alone) compares by the day only.
    const int savedYear = PlayerPrefs::GetInt(PrefKeys::SavedYear, -1);
    return savedYear >= 0 && savedYear != today.tm_year + 1900;
}

void GameClock::SaveToday() {
    const std::tm today = LocalDate(WallNow());
    PlayerPrefs::SetInt(PrefKeys::SavedDay, today.tm_yday + 1);
    PlayerPrefs::SetInt(PrefKeys::SavedYear, today.tm_year + 1900);
}

int GameClock::SecondsUntilMidnight() {
    const system_clock::time_point now = WallNow();
    std::tm midnight = LocalDate(now);
    // May run past the end of the month; mktime carries it over, so 31 December plus one becomes 1
    // January.
    midnight.tm_mday += 1;
    midnight.tm_hour = 0;
    midnight.tm_min = 0;
    midnight.tm_sec = 0;
    midnight.tm_isdst = -1;  // whatever daylight saving says for that moment
    const system_clock::time_point tomorrow = system_clock::from_time_t(std::mktime(&midnight));
    return ClampToInt(std::chrono::duration_cast<std::chrono::seconds>(tomorrow - now).count());
}
