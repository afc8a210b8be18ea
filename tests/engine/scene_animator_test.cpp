/*
 * Drives two ways of playing clips on a game object, a state-machine Animator and the Animation
 * component that plays clips by name, and checks the state, time and events they produce. A
 * fixture builds an object with an EventLog beside the component under test. A test then sets
 * parameters or calls Play, steps the World by small time slices and reads the result back. Events
 * reach EventLog through its method table and leave a string in calls, so order, argument and
 * number of calls can be compared. Most expected values are simply step count times step length,
 * so changing a clip length, an event time or a step size means working the numbers out again.
 */
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/scene/animation.h"
#include "engine/scene/animator.h"
#include "engine/script/mono_behaviour.h"
#include "engine/testing/world.h"
#include "engine/time/time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Receives animation events by name.
class EventLog : public MonoBehaviour {
    BW_OBJECT(EventLog, MonoBehaviour)
public:
    static void Methods(MethodTable<EventLog>& t) {
        // Events look their method up by these strings, so they have to match the names passed to
        // AddEvent.
        t.Add("CheckMissed", &EventLog::CheckMissed);
        t.Add("SetPhase", &EventLog::SetPhase);
        t.Add("Vanish", &EventLog::Vanish);
    }
    // The frame number shows when the event ran as well as that it ran: a call during the first
    // step reads "CheckMissed@1".
    void CheckMissed() { calls.push_back("CheckMissed@" + std::to_string(Time::frameCount())); }
    void SetPhase(int phase) { calls.push_back("SetPhase(" + std::to_string(phase) + ")"); }
    // Destroys the object from inside its own event, while the animator is still working through
    // the state's events.
    void Vanish() { Object::DestroyImmediate(gameObject()); }
    std::vector<std::string> calls;
};

// Builds the graph that the Animator tests walk: Idle goes to Opening on the trigger, Opening goes
// to Shown by itself when its time is up, and Rest can be entered from any state through Level.
// Shown has no transition of its own, so a test can stay in it past its length.
std::shared_ptr<AnimatorController> BoxController() {
    auto c = std::make_shared<AnimatorController>("GiftBox");
    c->AddParameter("Level", AnimatorControllerParameterType::Int);
    c->AddParameter("Open", AnimatorControllerParameterType::Trigger);
    // The first state added is the one the animator starts in and returns to after deactivation,
    // so its place in this list matters.
    c->AddState("Idle", 1.0f, true);
    c->AddState("Opening", 0.5f).AddExitTransition("Shown");
    c->AddState("Shown", 1.0f).AddEvent(0.25f, "SetPhase", 3);
    c->AddState("Rest", 2.0f, true);
    c->AddTransition("Idle", "Opening").When("Open", AnimatorConditionMode::If);
    // Greater is strict: Level 4 stays where it is, Level 5 moves to Rest.
    c->AddAnyStateTransition("Rest").When("Level", AnimatorConditionMode::Greater, 4);
    return c;
}

// Gives each test a fresh box running the controller above. The world is declared before the
// handles, so it is constructed first and destroyed last.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        go = GameObject::Create("Box");
        log = go->AddComponent<EventLog>();
        animator = go->AddComponent<Animator>();
        animator->set_runtimeAnimatorController(BoxController());
    }
    bool Is(const char* name) { return animator->GetCurrentAnimatorStateInfo(0).IsName(name); }
    // The value is not clamped to 1. Shown lasts 1 s, so there it equals the seconds played.
    float Time01() { return animator->GetCurrentAnimatorStateInfo(0).normalizedTime; }

    engine::testing::World world;
    Ref<GameObject> go;
    Ref<EventLog> log;
    Ref<Animator> animator;
};

TEST_F(AnimatorTest, PlaySwitchesStateAndTimeAtOnce) {
    EXPECT_TRUE(Is("Idle"));
    world.Steps(30, 0.02f);  // 0.6 s into the looping idle state
    EXPECT_NEAR(Time01(), 0.6f, 1e-4f);

    animator->Play("Shown");
    // No step lies between Play and this check: the switch happens inside the call.
    EXPECT_TRUE(Is("Shown"));
    EXPECT_TRUE(Is("Base Layer.Shown"));
    EXPECT_FALSE(Is("Idle"));
    EXPECT_EQ(Time01(), 0.0f);  // never the old state's time
    world.Steps(10, 0.02f);
    EXPECT_NEAR(Time01(), 0.2f, 1e-4f);

    animator->Play("Shown");  // the current state goes on
    EXPECT_NEAR(Time01(), 0.2f, 1e-4f);
    animator->Play("Shown", 0, 0.0f);  // restarted from an explicit time
    EXPECT_EQ(Time01(), 0.0f);
    // Layer -1 also finds the state, and the given time is a fraction of its length.
    animator->Play("Shown", -1, 0.5f);
    EXPECT_FLOAT_EQ(Time01(), 0.5f);

    animator->CrossFade("Rest", 0.25f);  // no blending: at once
    EXPECT_TRUE(Is("Rest"));
    animator->Play(Animator::StringToHash("Idle"));
    EXPECT_TRUE(Is("Idle"));
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).shortNameHash, Animator::StringToHash("Idle"));
    // The short hash covers the bare state name, the full one the name with its layer in front;
    // either form is accepted by IsName.
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).nameHash, Animator::StringToHash("Base Layer.Idle"));

    // An unknown state leaves the current one running and logs a warning that contains the name.
    animator->Play("Nope");
    EXPECT_TRUE(Is("Idle"));
    EXPECT_TRUE(world.Logged(LogType::Warning, "Nope"));
}

TEST_F(AnimatorTest, NormalizedTimeOfAStateThatDoesNotLoopPassesOne) {
    animator->Play("Shown");
    world.Steps(60, 0.02f);  // 1.2 s of a 1 s state
    EXPECT_TRUE(Is("Shown"));
    EXPECT_NEAR(Time01(), 1.2f, 1e-3f);
    EXPECT_FALSE(animator->GetCurrentAnimatorStateInfo(0).loop);
}

TEST_F(AnimatorTest, AnimationEventCallsItsMethodByNameOnce) {
    animator->Play("Shown");
    world.Steps(12, 0.02f);  // 0.24 s: not yet
    EXPECT_TRUE(log->calls.empty());
    // The event sits at 0.25 s. Twelve steps end at 0.24 s, and this one reaches 0.26 s and passes
    // it.
    world.Step(0.02f);
    ASSERT_EQ(log->calls, std::vector<std::string>{"SetPhase(3)"});
    world.Steps(100, 0.02f);
    EXPECT_EQ(log->calls.size(), 1u);  // a state that does not loop fires it once
}

TEST_F(AnimatorTest, EventsOfALoopingStateFireEveryLoopAndAtTheStart) {
    auto c = std::make_shared<AnimatorController>("Ring");
    auto clip = std::make_shared<AnimationClip>("Pulse", 0.5f, WrapMode::Loop);
    clip->AddEvent(0.0f, "CheckMissed");
    c->AddState("Pulse", clip);
    animator->set_runtimeAnimatorController(c);
    world.Step(0.1f);  // fires at 0
    // Time goes from 0.1 s to 1.1 s and crosses two loop starts of the 0.5 s clip, which makes
    // three calls with the one at 0.
    world.Steps(10, 0.1f);  // 0.5 and 1.0
    ASSERT_EQ(log->calls.size(), 3u);
    EXPECT_EQ(log->calls[0], "CheckMissed@1");
}

TEST_F(AnimatorTest, TransitionsByExitTimeTriggerAndParameters) {
    // Setting the trigger does not switch the state yet; the transition is taken during the next
    // step.
    animator->SetTrigger("Open");
    world.Step(0.02f);
    EXPECT_TRUE(Is("Opening"));
    // The step that entered Opening adds nothing to its time, so these 24 steps make 0.48 s and
    // the next one reaches the full 0.5 s.
    world.Steps(24, 0.02f);  // 0.48 s
    EXPECT_TRUE(Is("Opening"));
    world.Step(0.02f);  // reaches its exit time
    EXPECT_TRUE(Is("Shown"));

    animator->Play("Idle");
    world.Step(0.02f);
    EXPECT_TRUE(Is("Idle"));  // the trigger was used up

    animator->SetInteger("Level", 4);
    world.Step(0.02f);
    EXPECT_TRUE(Is("Idle"));
    animator->SetInteger("Level", 5);
    world.Step(0.02f);
    EXPECT_TRUE(Is("Rest"));
    EXPECT_EQ(animator->GetInteger("Level"), 5);

    // A parameter the controller lacks is reported as a warning with its name.
    animator->SetBool("Missing", true);
    EXPECT_TRUE(world.Logged(LogType::Warning, "Missing"));
}

TEST_F(AnimatorTest, SpeedScalesTimeAndZeroFreezes) {
    animator->Play("Shown");
    animator->set_speed(2.0f);
    // 10 steps x 0.02 s x speed 2 = 0.4 s.
    world.Steps(10, 0.02f);
    EXPECT_NEAR(Time01(), 0.4f, 1e-4f);
    animator->set_speed(0.0f);
    world.Steps(10, 0.02f);
    EXPECT_NEAR(Time01(), 0.4f, 1e-4f);
    animator->set_speed(1.0f);
    // The time scale multiplies as well: 10 x 0.02 s x 0.5 adds 0.1 s, from 0.4 to 0.5.
    Time::set_timeScale(0.5f);
    world.Steps(10, 0.02f);
    EXPECT_NEAR(Time01(), 0.5f, 1e-4f);
    // The scale is global, so it goes back to 1 before the disabled animator is checked for
    // standing still.
    Time::set_timeScale(1.0f);
    animator->set_enabled(false);
    world.Steps(10, 0.02f);
    EXPECT_NEAR(Time01(), 0.5f, 1e-4f);
}

TEST_F(AnimatorTest, DeactivationGoesBackToTheDefaultState) {
    // Level 2 is too low to trigger the move to Rest; it is there to show that deactivation resets
    // parameters to 0 too.
    animator->SetInteger("Level", 2);
    animator->Play("Shown");
    world.Step();
    go->SetActive(false);
    world.Step();
    go->SetActive(true);
    EXPECT_TRUE(Is("Idle"));
    EXPECT_EQ(animator->GetInteger("Level"), 0);
    // Played while hidden, the state holds once shown.
    go->SetActive(false);
    world.Step();
    animator->Play("Rest");
    go->SetActive(true);
    world.Step();
    EXPECT_TRUE(Is("Rest"));
}

TEST_F(AnimatorTest, AnEventThatDestroysTheObjectStopsTheAnimator) {
    auto c = std::make_shared<AnimatorController>("Burst");
    // The second event lies after the one that destroys the object, and 20 steps (0.4 s) run past
    // both times.
    c->AddState("Burst", 0.2f).AddEvent(0.1f, "Vanish").AddEvent(0.15f, "CheckMissed");
    animator->set_runtimeAnimatorController(c);
    world.Steps(20, 0.02f);
    // A Ref to a destroyed object tests false.
    EXPECT_FALSE(go);
    EXPECT_FALSE(world.Logged(LogType::Error));
}

// Legacy animation -------------------------------------------------------------------------------

class LegacyAnimationTest : public ::testing::Test {
protected:
    // Pulse is the default clip, and its event sits exactly at its end, so finishing the clip must
    // still fire it. Spin is just added by name and loops.
    void SetUp() override {
        go = GameObject::Create("Ring");
        log = go->AddComponent<EventLog>();
        anim = go->AddComponent<Animation>();
        pulse = std::make_shared<AnimationClip>("Pulse", 0.5f);
        pulse->AddEvent(0.5f, "CheckMissed");
        // The pose depends on time in seconds: scale is 1.2 at 0.2 s and 1.5 at the end, which
        // lets a test read the clip's time from the transform.
        pulse->set_sampler([](GameObject& g, float t) { g.transform()->set_localScale(Vector3::one() * (1.0f + t)); });
        anim->set_clip(pulse);
        auto spin = std::make_shared<AnimationClip>("Spin", 1.0f, WrapMode::Loop);
        anim->AddClip(spin);
    }
    engine::testing::World world;
    Ref<GameObject> go;
    Ref<EventLog> log;
    Ref<Animation> anim;
    std::shared_ptr<AnimationClip> pulse;
};

TEST_F(LegacyAnimationTest, DefaultClipPlaysOnActivationRunsItsEventAndEnds) {
    // This step starts the clip without advancing it, so the ten steps below give exactly 0.2 s,
    // or 0.4 of the 0.5 s length.
    world.Step(0.02f);  // playAutomatically
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_TRUE(anim->IsPlaying("Pulse"));
    world.Steps(10, 0.02f);  // 0.2 s
    EXPECT_NEAR(go->transform()->localScale().x, 1.2f, 1e-4f);
    EXPECT_NEAR((*anim)["Pulse"]->normalizedTime(), 0.4f, 1e-4f);
    world.Steps(16, 0.02f);  // passes 0.5 s: event, last pose, stop
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(log->calls.size(), 1u);
    EXPECT_NEAR(go->transform()->localScale().x, 1.5f, 1e-4f);
    world.Steps(10, 0.02f);
    EXPECT_EQ(log->calls.size(), 1u);

    ASSERT_TRUE(anim->Play());  // once ended, plays again from the start
    EXPECT_NEAR((*anim)["Pulse"]->time(), 0.0f, 1e-6f);
}

TEST_F(LegacyAnimationTest, PlayByNameStopsTheOthersLoopsAndStops) {
    // Has to come before the first step, which would otherwise start Pulse.
    anim->set_playAutomatically(false);
    world.Step();
    EXPECT_FALSE(anim->isPlaying());
    ASSERT_TRUE(anim->Play("Spin"));
    world.Steps(30, 0.05f);  // 1.5 s of a 1 s loop
    EXPECT_TRUE(anim->IsPlaying("Spin"));
    ASSERT_TRUE(anim->Play("Pulse"));
    EXPECT_FALSE(anim->IsPlaying("Spin"));
    world.Steps(2, 0.05f);
    ASSERT_TRUE(anim->Play("Pulse"));  // already playing: no rewind
    EXPECT_NEAR((*anim)["Pulse"]->time(), 0.1f, 1e-4f);
    anim->Stop();
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FALSE(anim->Play("Missing"));
    EXPECT_TRUE(world.Logged(LogType::Warning, "Missing"));
    // The clip given to set_clip counts along with the one from AddClip.
    EXPECT_EQ(anim->GetClipCount(), 2);
    EXPECT_EQ(anim->GetClip("Spin")->length(), 1.0f);
    EXPECT_EQ((*anim)["Missing"], nullptr);
}

TEST_F(LegacyAnimationTest, DeactivationStopsAndReactivationPlaysAgain) {
    world.Steps(5, 0.02f);
    go->SetActive(false);
    world.Step();
    EXPECT_FALSE(anim->isPlaying());
    // Automatic play applies to every activation, not just the first, and shows after the next
    // step.
    go->SetActive(true);
    world.Step();
    EXPECT_TRUE(anim->IsPlaying("Pulse"));
}

}  // namespace
