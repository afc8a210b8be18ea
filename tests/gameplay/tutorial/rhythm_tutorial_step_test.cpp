// The rhythm step's lamps and beat practice, its phases and its instance; the lamps' timing.
#include "../gameplay_fixture.h"

#include "gameplay/rhythm/rhythm_judge.h"
#include "gameplay/tutorial/rhythm_tutorial_step.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

using engine::Color;
using engine::Ref;
using engine::Vector3;

namespace {

const Color kOff{0.1f, 0.1f, 0.1f, 1.0f};
const Color kOn{1.0f, 0.8f, 0.2f, 1.0f};
const Vector3 kOffScale{0.5f, 0.5f, 1.0f};
const Vector3 kOnScale{1.2f, 1.2f, 1.0f};

class RhythmTutorialStepTest : public bwtest::GameplayTest {
protected:
    void SetUp() override {
        GameplayTest::SetUp();
        StartQuietly();
        StartMain();
        GameConfig::set_TutorialActive(true);
        step = engine::GameObject::Create<RhythmTutorialStep>("RhythmStep")->GetComponent<RhythmTutorialStep>();
        for (int i = 0; i < RhythmTutorialStep::DefaultLampCount; ++i) {
            Ref<TargetPulse> lamp = engine::GameObject::Create<engine::Image, TargetPulse>("Lamp")->GetComponent<TargetPulse>();
            lamp->offColor = kOff;
            lamp->onColor = kOn;
            lamp->offScale = kOffScale;
            lamp->onScale = kOnScale;
            lamp->blinkColorFrom = kOn;
            lamp->blinkColorTo = kOff;
            step->lamps.push_back(lamp);
        }
    }
    static Color ColorOf(const Ref<TargetPulse>& lamp) { return lamp->GetComponent<engine::Image>()->color(); }
    int Blinking() const {
        int n = 0;
        for (const Ref<TargetPulse>& lamp : step->lamps) n += lamp->get_IsBlinking() ? 1 : 0;
        return n;
    }

    Ref<RhythmTutorialStep> step;
};

TEST_F(RhythmTutorialStepTest, EachHitLightsOneMoreLampInTenStepsEndingOnItsOnLook) {
    Ref<TargetPulse> first = step->lamps[0];
    RhythmJudge::Instance->SetCombo(1);
    EXPECT_EQ(ColorOf(first), kOff);
    EXPECT_EQ(first->transform()->localScale(), kOffScale);
    // Nine of the ten steps leave it lighting, part way; the tenth lands on the on values.
    world.Steps(9, TargetPulse::DefaultStep);
    EXPECT_TRUE(first->get_IsLighting());
    EXPECT_NE(ColorOf(first), kOn);
    world.Step(TargetPulse::DefaultStep);
    EXPECT_TRUE(first->get_IsLit());
    EXPECT_EQ(ColorOf(first), kOn);
    EXPECT_EQ(first->transform()->localScale(), kOnScale);

    for (int combo : {2, 3}) {
        RhythmJudge::Instance->SetCombo(static_cast<std::uint16_t>(combo));
        world.RunFor(0.3f);
        EXPECT_EQ(step->get_LitLamps(), combo);
        EXPECT_FALSE(step->lamps[static_cast<size_t>(combo)]->get_IsLit());
    }
    // Lighting a lit lamp changes nothing; a miss darkens every lamp at once.
    first->Light();
    EXPECT_FALSE(first->get_IsLighting());
    RhythmJudge::Instance->SetCombo(0);
    EXPECT_EQ(step->get_LitLamps(), 0);
    EXPECT_EQ(ColorOf(first), kOff);
    EXPECT_EQ(first->transform()->localScale(), kOffScale);
}

TEST_F(RhythmTutorialStepTest, FourInARowStopsTheMetronomeAndEveryLampBlinksThenNothingChanges) {
    RhythmJudge::Instance->StartMetronome();
    RhythmJudge::Instance->SetCombo(4);
    EXPECT_TRUE(step->get_PracticeFinished());
    EXPECT_FLOAT_EQ(RhythmJudge::Instance->get_BeatPeriod(), 0.0f);
    EXPECT_EQ(Blinking(), 4);
    EXPECT_EQ(step->get_LitLamps(), 0);

    // Later combos neither light lamps nor stop a metronome started again.
    RhythmJudge::Instance->StartMetronome();
    for (int combo : {5, 0, 3}) RhythmJudge::Instance->SetCombo(static_cast<std::uint16_t>(combo));
    EXPECT_GT(RhythmJudge::Instance->get_BeatPeriod(), 0.0f);
    EXPECT_EQ(Blinking(), 4);
    EXPECT_EQ(step->get_LitLamps(), 0);

    // Stopping the lights keeps each lamp's colour where the blink left it.
    world.RunFor(0.05f);
    const Color left = ColorOf(step->lamps[0]);
    step->StopLights();
    world.RunFor(0.1f);
    EXPECT_EQ(Blinking(), 0);
    EXPECT_EQ(ColorOf(step->lamps[0]), left);
    EXPECT_EQ(step->get_Phase(), RhythmTutorialStep::LastPhase);
}

TEST_F(RhythmTutorialStepTest, AComboAboveTheLampsLightsThemAllWithoutFinishing) {
    RhythmJudge::Instance->SetCombo(7);
    EXPECT_EQ(step->get_LitLamps(), 4);
    EXPECT_FALSE(step->get_PracticeFinished());
    EXPECT_EQ(Blinking(), 0);
}

TEST_F(RhythmTutorialStepTest, PhaseTextsStopAtTheLastPhase) {
    auto labelGo = engine::GameObject::Create<engine::Text, LocalizedLabel>("Second");
    step->secondPhaseLabel = labelGo->GetComponent<LocalizedLabel>();
    step->SetPhase(5);
    step->NextPhaseText();
    EXPECT_EQ(step->get_Phase(), 6);
    EXPECT_EQ(step->secondPhaseLabel->key, RhythmTutorialStep::PhaseTexts[6]);
    bwtest::LogCapture log;
    step->NextPhaseText();
    EXPECT_EQ(step->get_Phase(), 6);
    EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
}

TEST_F(RhythmTutorialStepTest, TheCheckpointIsStoredAndTheLastPhaseEndsTheStepASecondAfterTheMainScreen) {
    step->OnCheckpoint();
    EXPECT_TRUE(GameConfig::get_TutorialCheckpoint());
    EXPECT_EQ(step->get_Phase(), 0);
    int advanced = 0;
    TutorialManager::get_Instance()->add_StepAdvanced([&](const Ref<TutorialEntry>&) { ++advanced; });
    step->SetPhase(RhythmTutorialStep::LastPhase);
    step->AdvancePhase();
    EXPECT_TRUE(GameFlow::get_IsGameStarted());
    world.RunFor(0.9f);
    EXPECT_EQ(advanced, 0);
    world.RunFor(0.2f);
    EXPECT_EQ(advanced, 1);
}

TEST_F(RhythmTutorialStepTest, AReplacedStepNoLongerReceivesCombos) {
    EXPECT_EQ(RhythmTutorialStep::Instance, step);
    engine::Object::Destroy(step->gameObject());
    world.Step();
    EXPECT_FALSE(RhythmTutorialStep::Instance);
    RhythmJudge::Instance->SetCombo(2);  // reaches no step
}

}  // namespace
