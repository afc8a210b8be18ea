// The rhythm step's lamps and beat practice, its phases and its instance; the lamps' timing.
#include "../gameplay_fixture.h"

#include "gameplay/rhythm/rhythm_judge.h"
#include "gameplay/tutorial/rhythm_tutorial_step.h"
#include "gameplay/tutorial/spotlight_dimmer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "ui/rect_transform_util.h"
#include "ui/tweens/graphic_color_fade.h"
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

// The step's pointer parts as the prefab gives them: a frame that takes the press, a hand, and
// the target rect with its dimmer and the fade that brings it in.
class RhythmStepPointerTest : public RhythmTutorialStepTest {
protected:
    void SetUp() override {
        RhythmTutorialStepTest::SetUp();
        auto canvas = engine::GameObject::Create<engine::RectTransform, engine::Canvas>("Canvas");
        const auto part = [&](const char* name) {
            auto rect = engine::GameObject::Create<engine::RectTransform, engine::Image>(name)->GetComponent<engine::RectTransform>();
            rect->SetParent(canvas->transform(), false);
            return rect;
        };
        step->highlight = part("Highlight");
        step->highlightButton = step->highlight->gameObject()->AddComponent<engine::Button>();
        step->hand = part("Hand");
        step->highlight->gameObject()->SetActive(false);
        step->hand->gameObject()->SetActive(false);
        auto target = engine::GameObject::Create<engine::RectTransform, SpotlightDimmer, GraphicColorFade>(
            RhythmTutorialStep::TargetRectName);
        target->transform()->SetParent(canvas->transform(), false);
        target->GetComponent<engine::RectTransform>()->set_sizeDelta({300.0f, 300.0f});
        step->targetRect = target->GetComponent<engine::RectTransform>();
        step->overlayFade = target->GetComponent<GraphicColorFade>();
        step->overlayFade->target = target->GetComponent<SpotlightDimmer>();
        step->overlayFade->SetColors({0, 0, 0, 0}, {0, 0, 0, 140}, 0.4f);
        canvasRect = canvas->GetComponent<engine::RectTransform>();
    }
    Ref<engine::RectTransform> canvasRect;
};

// The player goes on at once (the fade still running) or after the pointer came: either way
// the target rect goes, with its dimmer and the pointer, and the running fade points nowhere.
TEST_F(RhythmStepPointerTest, GoingOnFromTheFirstPhaseLetsGoOfTheTargetRect) {
    for (float before : {0.1f, 1.0f}) {
        SCOPED_TRACE(before);
        step->targetRect->gameObject()->SetActive(true);
        step->OnCheckpoint();
        world.RunFor(before);
        EXPECT_EQ(step->highlight->gameObject()->activeSelf(), before == 1.0f);  // the fade's steps end in 0.7 s
        step->AdvancePhase();
        EXPECT_EQ(step->get_Phase(), 1);
        world.RunFor(1.0f);  // past the fade's end, short of the first look for the music control
        EXPECT_FALSE(step->targetRect->gameObject()->activeSelf());
        EXPECT_FALSE(step->highlight->gameObject()->activeSelf());
        EXPECT_FALSE(step->hand->gameObject()->activeSelf());
        EXPECT_EQ(step->overlayFade->target->color().a, 0.0f);
    }
}

// The frame takes the size of the target as it is drawn, and the hand stands half the drawn
// height above it, also when the target's canvas scales otherwise than the frame's.
TEST_F(RhythmStepPointerTest, TheFrameAndTheHandFollowTheTargetsDrawnSize) {
    for (float scale : {1.0f, 0.5f, 2.0f}) {
        SCOPED_TRACE(scale);
        auto other = engine::GameObject::Create<engine::RectTransform>("OtherCanvas");
        other->transform()->SetParent(canvasRect, false);
        other->transform()->set_localScale({scale, scale, 1.0f});
        auto button = engine::GameObject::Create<engine::RectTransform, engine::Image, engine::Button>("Row");
        button->transform()->SetParent(other->transform(), false);
        button->GetComponent<engine::RectTransform>()->set_sizeDelta({200.0f, 80.0f});
        button->GetComponent<engine::RectTransform>()->set_anchoredPosition({40.0f, 100.0f});
        step->PointAtButton(button->GetComponent<engine::Button>());
        EXPECT_EQ(RectTransformExtensions::GetSize(step->highlight),
                  (engine::Vector2{200.0f * scale, 80.0f * scale} + step->highlightMargin));
        EXPECT_EQ(step->highlight->position(), button->transform()->position());
        EXPECT_NEAR(step->hand->position().y, button->transform()->position().y + 40.0f * scale, 1e-3f);
        engine::Object::DestroyImmediate(other);
    }
}

}  // namespace
