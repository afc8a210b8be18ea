// engine::testing::World: a fresh engine for a test. It empties the scene and resets the clock
// and the random generator on construction and again on destruction, steps frames by exact
// times, injects pauses and quits, and captures the log.
//
// Write it as engine::testing::World: after `using namespace engine`, a bare `testing` is
// ambiguous with GoogleTest's namespace.
//
//   engine::testing::World world;
//   auto go = engine::GameObject::Create("Player");
//   auto p = go->AddComponent<Player>();
//   world.Step();                        // one frame of 1/60 s
//   world.Steps(10, 0.1f);               // ten frames of 0.1 s
//   world.Background(120.0f);            // paused for two minutes of real time, then back
//   EXPECT_TRUE(world.Logged(engine::LogType::Error, "NullReferenceError"));
#pragma once

#include "engine/log/log.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::testing {

class World {
public:
    static constexpr float kStep = 1.0f / 60.0f;

    explicit World(std::uint32_t seed = 1);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    void Step(float seconds = kStep);
    void Steps(int frames, float seconds = kStep);
    // Frames of `step` until at least `seconds` of scaled time have passed.
    void RunFor(float seconds, float step = kStep);

    // Builds a registered scene now, as a level load would.
    void LoadScene(std::string_view name);

    void Pause();
    void Resume();
    // Pause, `realSeconds` of real time without frames, resume.
    void Background(float realSeconds);
    void Quit();

    const std::vector<LogEntry>& log() const { return log_; }
    // Some entry of this type contains `text`.
    bool Logged(LogType type, std::string_view text = {}) const;
    int CountLogs(LogType type) const;
    std::vector<std::string> Messages(LogType type) const;
    void ClearLog() { log_.clear(); }

private:
    std::vector<LogEntry> log_;
    std::uint64_t listener_ = 0;
};

}  // namespace engine::testing
