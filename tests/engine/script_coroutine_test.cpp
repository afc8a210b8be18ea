// Coroutines: first segment inside the start call, waits, stopping, and frame order.
#include "engine/script/mono_behaviour.h"
#include "engine/testing/world.h"
#include "engine/time/time.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Starts coroutines on a script in a simulated world and checks in which frame, and where within
// it, they run, wait and end. A test starts a routine, advances frames with world.Step and then
// reads a captured local, a counter on the host or the shared trace. Host's frame callbacks write
// to the same trace as the routines, so its order shows where a resume falls between them. The
// trace outlives a test, which is why SetUp clears it. Routines written as capturing lambdas read
// their captures through the closure object, so each closure is a named local that must outlive
// the routine's last step.
std::vector<std::string> trace;

// Mirrors the lifetime of a coroutine's local into a bool outside it, which shows when the
// routine's locals are destroyed. The bool must outlive the object, because the destructor writes
// to it.
struct Alive {
    explicit Alive(bool& flag) : flag_(flag) { flag_ = true; }
    ~Alive() { flag_ = false; }
    bool& flag_;
};

// Ends only when the test sets done, so a wait on it can be held for as many frames as wanted.
class Op : public AsyncOperation {
public:
    bool done = false;
    bool isDone() const override { return done; }
};

class Host : public MonoBehaviour {
    BW_OBJECT(Host, MonoBehaviour)
public:
    // Gives the two routines the names that the string form of StartCoroutine and StopCoroutine
    // looks up.
    static void Methods(MethodTable<Host>& t) {
        t.Add("Ticker", &Host::Ticker);
        t.Add("Counted", &Host::Counted);
    }
    void Update() override { trace.push_back("Update"); }
    void LateUpdate() override { trace.push_back("LateUpdate"); }
    void OnGUI() override { trace.push_back("OnGUI"); }

    int ticks = 0;
    // Counts before it yields: ticks is 1 as soon as the start call returns and grows by one with
    // each resume. It has no end of its own and has to be stopped.
    Coroutine Ticker() {
        for (;;) {
            ++ticks;
            co_yield nullptr;
        }
    }
    int counted = 0;
    // Ends one resume after its last count. With n = 3 it counts once in the start call and once
    // in each of the next two frames, then ends in the third. With n = 0 it ends inside the start
    // call.
    Coroutine Counted(int n) {
        for (int i = 0; i < n; ++i) {
            ++counted;
            co_yield nullptr;
        }
    }
};

class CoroutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        trace.clear();
        go = GameObject::Create("Host");
        host = go->AddComponent<Host>();
    }
    // Declared before the references so that it is destroyed after them. It also exists before
    // SetUp runs, which creates the object in it.
    engine::testing::World world;
    Ref<GameObject> go;
    Ref<Host> host;
};

TEST_F(CoroutineTest, FirstSegmentRunsInsideStartCoroutine) {
    int step = 0;
    auto routine = [&]() -> Coroutine {
        step = 1;
        co_yield nullptr;
        step = 2;
    };
    auto h = host->StartCoroutine(routine());
    EXPECT_EQ(step, 1);
    EXPECT_TRUE(h.isRunning());
    // The only resume runs the rest of the body, so the routine is over within this frame and the
    // handle reports it.
    world.Step();
    EXPECT_EQ(step, 2);
    EXPECT_FALSE(h.isRunning());
}

TEST_F(CoroutineTest, NextFrameResumesAfterUpdateBeforeLateUpdate) {
    auto routine = []() -> Coroutine {
        co_yield nullptr;
        trace.push_back("resumed");
        co_yield WaitForEndOfFrame();
        trace.push_back("end of frame");
    };
    host->StartCoroutine(routine());
    world.Step();
    // The plain yield resumes between Update and LateUpdate. The end-of-frame wait begun there
    // finishes in the same frame, after OnGUI.
    EXPECT_EQ(trace, (std::vector<std::string>{"Update", "resumed", "LateUpdate", "OnGUI", "end of frame"}));
}

TEST_F(CoroutineTest, TimedWaitResumesOnFrameWhereFloatSumReachesIt) {
    struct Case {
        float wait;
        float step;
    };
    // With a wait of 0.04 and a step of 1/60 the sums are about 0.017, 0.033 and 0.05, so the
    // third frame is expected.
    for (Case c : {Case{0.1f, 1.0f / 60.0f}, Case{0.5f, 0.02f}, Case{1.0f, 0.1f}, Case{0.04f, 1.0f / 60.0f}}) {
        int expected = 0;
        float sum = 0.0f;
        // The expected frame comes from repeated float addition, not from a division, since
        // rounding in the sum can move the result by a frame.
        while (sum < c.wait) {
            sum += c.step;
            ++expected;
        }
        int resumedAt = -1;
        int start = Time::frameCount();
        auto routine = [&]() -> Coroutine {
            co_yield WaitForSeconds(c.wait);
            resumedAt = Time::frameCount();
        };
        host->StartCoroutine(routine());
        // The limit lets a routine that doesn't resume fail the comparison with resumedAt still at
        // -1, where an open loop would hang.
        for (int i = 0; i < expected + 5 && resumedAt < 0; ++i) world.Step(c.step);
        EXPECT_EQ(resumedAt - start, expected) << "wait " << c.wait << " step " << c.step;
    }
}

TEST_F(CoroutineTest, ZeroWaitStillLastsOneFrameAndTimeScaleZeroFreezes) {
    int phase = 0;
    auto routine = [&]() -> Coroutine {
        co_yield WaitForSeconds(0.0f);
        phase = 1;
        co_yield WaitForSeconds(0.05f);
        phase = 2;
    };
    host->StartCoroutine(routine());
    EXPECT_EQ(phase, 0);
    world.Step();
    EXPECT_EQ(phase, 1);
    Time::set_timeScale(0.0f);
    // Unscaled, these frames would add up to about a second, far beyond the 0.05 wait. At scale
    // zero none of it counts.
    world.Steps(10, 0.1f);
    EXPECT_EQ(phase, 1);
    Time::set_timeScale(1.0f);
    world.Step(0.1f);
    EXPECT_EQ(phase, 2);
}

TEST_F(CoroutineTest, OperationWaitEndsWhenDoneAndStoppingReleasesIt) {
    auto op = std::make_shared<Op>();
    std::weak_ptr<Op> watch = op;
    bool resumed = false;
    // The operation is taken by value, so the coroutine's own frame owns it while it waits. A
    // reference parameter would not keep it alive.
    auto routine = [&](std::shared_ptr<Op> o) -> Coroutine {
        co_yield o;
        resumed = true;
    };
    host->StartCoroutine(routine(op));
    world.Steps(3);
    EXPECT_FALSE(resumed);
    op->done = true;
    world.Step();
    EXPECT_TRUE(resumed);

    auto second = std::make_shared<Op>();
    watch = second;
    // The move leaves the routine as the owner of the second operation. The weak pointer can then
    // expire only when the stopped routine's frame lets go of it.
    auto h = host->StartCoroutine(routine(std::move(second)));
    EXPECT_FALSE(watch.expired());
    host->StopCoroutine(h);
    EXPECT_TRUE(watch.expired());
}

TEST_F(CoroutineTest, WaitingOnAnotherCoroutineResumesWhenItEnds) {
    auto inner = []() -> Coroutine {
        trace.push_back("inner 1");
        co_yield nullptr;
        trace.push_back("inner 2");
    };
    auto outer = [&]() -> Coroutine {
        trace.push_back("outer 1");
        co_yield inner();
        trace.push_back("outer 2");
    };
    host->StartCoroutine(outer());
    // The inner routine's first segment also runs inside the outer start call, before any frame.
    EXPECT_EQ(trace, (std::vector<std::string>{"outer 1", "inner 1"}));
    trace.clear();
    world.Step();
    // The inner end and the outer resume fall in the same frame, so nesting costs no extra one.
    EXPECT_EQ(trace, (std::vector<std::string>{"Update", "inner 2", "outer 2", "LateUpdate", "OnGUI"}));

    trace.clear();
    auto waiting = [&](CoroutineHandle other) -> Coroutine {
        co_yield other;
        trace.push_back("after other");
    };
    auto other = host->StartCoroutine(host->Counted(3));
    host->StartCoroutine(waiting(other));
    // After two frames Counted(3) has made its third count but is still suspended at the yield
    // behind it, so the waiter must not have moved yet.
    world.Steps(2);
    EXPECT_TRUE(trace.empty() || trace.back() != "after other");
    world.Step();
    // LateUpdate and OnGUI follow the resume in the frame, which puts the entry third from the
    // end.
    EXPECT_EQ(trace[trace.size() - 3], "after other");

    // A routine that has already ended lets the waiter go on at once.
    trace.clear();
    host->StartCoroutine(waiting(other));
    EXPECT_EQ(trace, (std::vector<std::string>{"after other"}));
}

TEST_F(CoroutineTest, StopByHandleReleasesLocalsAtOnceAndIsSafeToRepeat) {
    bool alive = false;
    auto routine = [&]() -> Coroutine {
        Alive a(alive);
        for (;;) co_yield nullptr;
    };
    auto h = host->StartCoroutine(routine());
    EXPECT_TRUE(alive);
    // Destroying the suspended frame runs the destructor of its local, so the flag drops inside
    // this call and not at the next frame.
    host->StopCoroutine(h);
    EXPECT_FALSE(alive);
    EXPECT_FALSE(h.isRunning());
    // From here on the stops have nothing left to end: a handle stopped before, an empty one, and
    // one whose routine finished in its start call.
    host->StopCoroutine(h);
    host->StopCoroutine(CoroutineHandle());
    auto finished = host->StartCoroutine(host->Counted(0));
    EXPECT_FALSE(finished.isRunning());
    host->StopCoroutine(finished);
}

TEST_F(CoroutineTest, RoutineStoppingItselfEndsAtItsNextYield) {
    CoroutineHandle self;
    int after = 0;
    auto routine = [&]() -> Coroutine {
        // Lets StartCoroutine return first, so that self holds the handle by the time the next
        // line reads it.
        co_yield nullptr;
        host->StopCoroutine(self);
        ++after;  // the current step goes on
        co_yield nullptr;
        ++after;
    };
    self = host->StartCoroutine(routine());
    world.Steps(3);
    // The first frame makes the stop and one increment. The yield after it ends the routine, so
    // the other two frames never reach the second increment.
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(self.isRunning());
}

TEST_F(CoroutineTest, StopByNameStopsEveryRoutineOfThatName) {
    host->StartCoroutine("Ticker");
    host->StartCoroutine("Ticker");
    host->StartCoroutine("Counted", 100);
    // Each of the two Tickers ticked once in its start call. The next frame adds two more, giving
    // 4.
    EXPECT_EQ(host->ticks, 2);
    world.Step();
    EXPECT_EQ(host->ticks, 4);
    host->StopCoroutine("Ticker");
    world.Step();
    EXPECT_EQ(host->ticks, 4);
    // One count at the start and one in each of two frames: the stop by name left this routine
    // alone.
    EXPECT_EQ(host->counted, 3);
    host->StopAllCoroutines();
    world.Step();
    EXPECT_EQ(host->counted, 3);
}

TEST_F(CoroutineTest, UnknownCoroutineNameIsLogged) {
    auto h = host->StartCoroutine("Nope");
    EXPECT_FALSE(h);
    EXPECT_TRUE(world.Logged(LogType::Error, "Nope"));
}

TEST_F(CoroutineTest, DeactivationStopsButDisablingDoesNot) {
    host->StartCoroutine(host->Ticker());
    host->set_enabled(false);
    world.Step();
    // One tick from the start call and one from the frame with the script disabled.
    EXPECT_EQ(host->ticks, 2);
    go->SetActive(false);
    // Activating the object again doesn't bring back a routine that deactivation ended, so the
    // count stays at 2.
    go->SetActive(true);
    world.Step();
    EXPECT_EQ(host->ticks, 2);
}

TEST_F(CoroutineTest, CannotStartOnInactiveObject) {
    go->SetActive(false);
    auto h = host->StartCoroutine(host->Ticker());
    EXPECT_FALSE(h);
    // Calling Ticker only makes the coroutine object. Its body would have counted at once had the
    // start been accepted.
    EXPECT_EQ(host->ticks, 0);
    EXPECT_TRUE(world.Logged(LogType::Error, "inactive"));
}

TEST_F(CoroutineTest, DestroyingTheHostStopsItsRoutines) {
    bool alive = false;
    auto routine = [&]() -> Coroutine {
        Alive a(alive);
        for (;;) co_yield WaitForSeconds(1.0f);
    };
    host->StartCoroutine(routine());
    Object::Destroy(go);
    // Destroy takes effect at the end of the frame, so the routine's locals are still there until
    // the next step.
    EXPECT_TRUE(alive);
    world.Step();
    EXPECT_FALSE(alive);
}

TEST_F(CoroutineTest, ErrorInAStepEndsThatRoutineOnly) {
    auto failing = []() -> Coroutine {
        co_yield nullptr;
        throw KeyNotFoundError("no such reward");
    };
    auto h = host->StartCoroutine(failing());
    host->StartCoroutine(host->Ticker());
    world.Step();
    EXPECT_FALSE(h.isRunning());
    EXPECT_TRUE(world.Logged(LogType::Error, "KeyNotFoundError: no such reward"));
    EXPECT_TRUE(world.Logged(LogType::Error, "Host"));
    world.Step();
    // The start call and both frames each gave a tick, including the frame in which the other
    // routine threw.
    EXPECT_EQ(host->ticks, 3);
}

TEST_F(CoroutineTest, StartedOnAnotherComponent) {
    auto otherGo = GameObject::Create("Hub");
    auto hub = otherGo->AddComponent<Host>();
    // The body counts on host while hub runs it, so the two objects show whose state governs the
    // routine.
    auto h = hub->StartCoroutine(host->Counted(5));
    world.Step();
    EXPECT_EQ(host->counted, 2);
    otherGo->SetActive(false);  // the routine belongs to the hub
    world.Step();
    EXPECT_EQ(host->counted, 2);
    EXPECT_FALSE(h.isRunning());
}

}  // namespace
