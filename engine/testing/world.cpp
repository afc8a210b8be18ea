/*
 * Gives a test an engine with an empty scene, a simulated clock and a known random seed, then
 * drives it frame by frame through the player loop. A listener copies log entries into the world,
 * where the query methods search them. The engine state is global, so two worlds alive at once
 * would reset each other.
 */
#include "engine/testing/world.h"

#include "engine/core/player_loop.h"
#include "engine/core/scene.h"
#include "engine/gui/gui.h"
#include "engine/input/input.h"
#include "engine/log/debug_lines.h"
#include "engine/random/random.h"
#include "engine/time/time.h"

namespace engine::testing {

World::World(std::uint32_t seed) {
    PlayerLoop::ResetForTests();
    detail::InputControl::Reset();
    // Leaving the wall clock adds its elapsed time to the real-time counter, so this comes before
    // Reset, which zeroes it.
    detail::TimeControl::UseWallClock(false);
    detail::TimeControl::Reset();
    DebugLines::Clear();
    // The immediate-mode GUI's last published frame would otherwise be drawn by the next
    // world's renderers.
    GUIDrawList::Reset();
    Random::InitState(seed);
    // Registered last, so whatever the resets log is not captured. The lambda holds this, so the
    // destructor must remove it.
    listener_ = Debug::AddListener([this](const LogEntry& e) { log_.push_back(e); });
}

World::~World() {
    PlayerLoop::ResetForTests();
    detail::InputControl::Reset();
    DebugLines::Clear();
    GUIDrawList::Reset();
    Debug::RemoveListener(listener_);
}

void World::Step(float seconds) { PlayerLoop::RunFrame(seconds); }

void World::Steps(int frames, float seconds) {
    for (int i = 0; i < frames; ++i) PlayerLoop::RunFrame(seconds);
}

void World::RunFor(float seconds, float step) {
    // At time scale 1, 1 s in steps of 0.3 takes four frames and ends at 1.2. The guard ends the
    // loop when scaled time stands still.
    double end = detail::TimeControl::timeExact() + seconds;
    for (int guard = 0; guard < 10'000'000 && detail::TimeControl::timeExact() < end; ++guard) PlayerLoop::RunFrame(step);
}

void World::LoadScene(std::string_view name) { Scenes::LoadLevelNow(name); }

void World::Pause() { PlayerLoop::SetPaused(true); }
void World::Resume() { PlayerLoop::SetPaused(false); }

void World::Background(float realSeconds) {
    Pause();
    detail::TimeControl::AdvanceRealtime(realSeconds);
    Resume();
}

void World::Quit() { PlayerLoop::Quit(); }

bool World::Logged(LogType type, std::string_view text) const {
    for (auto& e : log_)
        if (e.type == type && e.message.find(text) != std::string::npos) return true;
    return false;
}

int World::CountLogs(LogType type) const {
    int n = 0;
    for (auto& e : log_)
        if (e.type == type) ++n;
    return n;
}

std::vector<std::string> World::Messages(LogType type) const {
    std::vector<std::string> out;
    for (auto& e : log_)
        if (e.type == type) out.push_back(e.message);
    return out;
}

}  // namespace engine::testing
