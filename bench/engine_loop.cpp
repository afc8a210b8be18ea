// The player loop's cost per frame with many scripts and coroutines (and, as its anchor, the
// same number of plain virtual calls), and the memory a game object takes. Allocation counts come from a counting global operator new.
#include "engine/core/player_loop.h"
#include "engine/script/mono_behaviour.h"
#include "engine/testing/world.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace {
std::atomic<std::size_t> g_allocations{0};
std::atomic<std::size_t> g_bytes{0};
}  // namespace

// GCC takes free() on memory from this operator new for a mismatch; both sides are ours.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// The anchor's classes have external linkage, so the compiler cannot see every class that
// derives from Turning and turn its calls into direct ones.
struct Turning {
    virtual ~Turning();
    virtual void Update() = 0;
};
Turning::~Turning() = default;
// As large as a script, so both loops walk the same amount of memory.
struct Turner : Turning {
    float angle = 0.0f;
    char rest[64 - sizeof(void*) - sizeof(float)] = {};
    void Update() override;
};
void Turner::Update() { angle += 90.0f * 0.016f; }
// A second class, so the compiler cannot guess every call to be Turner's: the calls stay
// indirect.
struct OtherTurner : Turner {
    void Update() override;
};
void OtherTurner::Update() { angle += 90.0f * 0.016f; }

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    g_bytes.fetch_add(size, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace engine;

class Spinner : public MonoBehaviour {
    BW_OBJECT(Spinner, MonoBehaviour)
public:
    float angle = 0.0f;
    void Update() override { angle += 90.0f * 0.016f; }
};

class Waiter : public MonoBehaviour {
    BW_OBJECT(Waiter, MonoBehaviour)
public:
    int steps = 0;
    Coroutine EveryFrame() {
        for (;;) {
            ++steps;
            co_yield nullptr;
        }
    }
    Coroutine Timed() {
        for (;;) {
            ++steps;
            co_yield WaitForSeconds(0.1f);
        }
    }
};

void BM_FrameWith1000ScriptsAnd100Coroutines(benchmark::State& state) {
    engine::testing::World world;
    for (int i = 0; i < 1000; ++i) GameObject::Create("Spinner")->AddComponent<Spinner>();
    for (int i = 0; i < 100; ++i) {
        auto w = GameObject::Create("Waiter")->AddComponent<Waiter>();
        w->StartCoroutine(i % 2 == 0 ? w->EveryFrame() : w->Timed());
    }
    world.Steps(2);
    std::size_t allocationsBefore = g_allocations.load();
    std::size_t frames = 0;
    for (auto _ : state) {
        PlayerLoop::RunFrame(1.0f / 60.0f);
        ++frames;
    }
    state.counters["allocations/frame"] =
        static_cast<double>(g_allocations.load() - allocationsBefore) / static_cast<double>(frames);
}
BENCHMARK(BM_FrameWith1000ScriptsAnd100Coroutines)->Unit(benchmark::kMicrosecond);

// A frame whose scripts all update (and define nothing else), beside its anchor: the same
// number of virtual calls doing the same work on objects of the same size through a list of
// pointers, the least a loop that calls each script can cost.
void BM_FrameWith1000UpdatingScripts(benchmark::State& state) {
    engine::testing::World world;
    for (int i = 0; i < 1000; ++i) GameObject::Create("Spinner")->AddComponent<Spinner>();
    world.Steps(2);
    for (auto _ : state) PlayerLoop::RunFrame(1.0f / 60.0f);
}
BENCHMARK(BM_FrameWith1000UpdatingScripts)->Unit(benchmark::kMicrosecond);


void BM_1000IndirectCalls(benchmark::State& state) {
    static_assert(sizeof(Turner) == sizeof(Spinner));
    std::vector<std::unique_ptr<Turning>> objects;
    for (int i = 0; i < 1000; ++i) objects.push_back(std::make_unique<Turner>());
    objects.push_back(std::make_unique<OtherTurner>());  // not in the list
    std::vector<Turning*> list;
    for (int i = 0; i < 1000; ++i) list.push_back(objects[std::size_t(i)].get());
    for (auto _ : state) {
        for (Turning* t : list) t->Update();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_1000IndirectCalls)->Unit(benchmark::kMicrosecond);

void BM_EmptyFrame(benchmark::State& state) {
    engine::testing::World world;
    for (auto _ : state) PlayerLoop::RunFrame(1.0f / 60.0f);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

// Heap bytes per game object: created with a Transform, and with one script besides.
void MemoryPerGameObject(benchmark::State& state, bool withScript) {
    engine::testing::World world;
    constexpr int kCount = 10000;
    double bytesPerObject = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Ref<GameObject>> objects;
        objects.reserve(kCount);
        std::size_t before = g_bytes.load();
        state.ResumeTiming();
        for (int i = 0; i < kCount; ++i) {
            objects.push_back(GameObject::Create("Object"));
            if (withScript) objects.back()->AddComponent<Spinner>();
        }
        state.PauseTiming();
        bytesPerObject = static_cast<double>(g_bytes.load() - before - kCount * sizeof(Ref<GameObject>)) / kCount;
        for (auto& o : objects) Object::DestroyImmediate(o);
        world.Step();
        state.ResumeTiming();
    }
    state.counters["heap bytes/object"] = bytesPerObject;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kCount);
}
void BM_MemoryPerGameObject(benchmark::State& state) { MemoryPerGameObject(state, false); }
void BM_MemoryPerGameObjectWithScript(benchmark::State& state) { MemoryPerGameObject(state, true); }
BENCHMARK(BM_MemoryPerGameObject)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MemoryPerGameObjectWithScript)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
