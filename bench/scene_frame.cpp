// Per-frame cost of the scene passes and the immediate-mode GUI: many animators with events,
// particle systems in flight, and a developer console's OnGUI of a scroll view of lines.
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/player_loop.h"
#include "engine/gui/gui_layout.h"
#include "engine/scene/animator.h"
#include "engine/scene/particle_system.h"
#include "engine/script/mono_behaviour.h"
#include "engine/testing/world.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace engine;

class Beat : public MonoBehaviour {
    BW_OBJECT(Beat, MonoBehaviour)
public:
    // The string must stay equal to the event name that BM_Animators gives its Idle state, since
    // the event names its handler by text and the compiler cannot check the match.
    static void Methods(MethodTable<Beat>& t) { t.Add("OnBeat", &Beat::OnBeat); }
    void OnBeat() { ++beats; }
    int beats = 0;
};

void BM_Animators(benchmark::State& state) {
    engine::testing::World world;
    auto controller = std::make_shared<AnimatorController>("Slot");
    controller->AddState("Idle", 0.5f, true).AddEvent(0.25f, "OnBeat");
    controller->AddState("Unlock", 0.3f).AddExitTransition("Idle");
    // All objects share one controller through the shared pointer, so the argument scales the
    // number of animators and not the number of state graphs.
    for (int i = 0; i < state.range(0); ++i) {
        auto go = GameObject::Create("slot");
        go->AddComponent<Beat>();
        go->AddComponent<Animator>()->set_runtimeAnimatorController(controller);
    }
    for (auto _ : state) world.Step();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Animators)->Arg(100)->Arg(1000);

void BM_Particles(benchmark::State& state) {
    engine::testing::World world;
    for (int i = 0; i < 20; ++i) {
        auto ps = GameObject::Create("burst")->AddComponent<ParticleSystem>();
        // The argument is the total rate, split over the 20 systems: 1000 gives each one 50 and
        // 10000 gives each one 500. With a lifetime of 1, the steady total is about the argument
        // itself.
        ps->set_emissionRate(static_cast<float>(state.range(0)) / 20.0f);
        ps->set_startLifetime(1.0f);
        ps->Play();
    }
    // This runs outside the timed loop; timing from the start would average in frames with few
    // particles.
    world.Steps(120);  // reach the steady count
    for (auto _ : state) world.Step();
}
BENCHMARK(BM_Particles)->Arg(1000)->Arg(10000);

class Console : public MonoBehaviour {
    BW_OBJECT(Console, MonoBehaviour)
public:
    std::vector<std::string> lines;
    Vector2 scroll;
    std::string command;
    void OnGUI() override {
        GUILayout::BeginArea(Rect(0, 0, 640, 1136));
        // The returned position goes back in on the next pass, so the scroll state lives in this
        // component.
        scroll = GUILayout::BeginScrollView(scroll, GUILayout::Height(900));
        // Each line gets its own label, on screen or not, so the cost follows the argument.
        for (auto& l : lines) GUILayout::Label(l);
        GUILayout::EndScrollView();
        GUILayout::BeginHorizontal();
        command = GUILayout::TextField(command, GUILayout::Width(500));
        GUILayout::Button("Run");
        GUILayout::EndHorizontal();
        GUILayout::EndArea();
    }
};

void BM_ConsoleGui(benchmark::State& state) {
    engine::testing::World world;
    Screen::SetResolution(640, 1136);
    auto console = GameObject::Create("console")->AddComponent<Console>();
    for (int i = 0; i < state.range(0); ++i) console->lines.push_back("line " + std::to_string(i) + ": all is well");
    world.Step();
    for (auto _ : state) world.Step();
    // An item is one console line, which makes the runs with 50 and 500 lines comparable.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ConsoleGui)->Arg(50)->Arg(500);

}  // namespace

BENCHMARK_MAIN();
