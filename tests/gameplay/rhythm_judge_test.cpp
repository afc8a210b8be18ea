// The rhythm judgement on the real main scene, with a built-in song playing: windows, learning
// the reference, the combo and its multiplier, effects, the music's stop and the metronome.
#include "gameplay_fixture.h"

#include "gameplay/rhythm/beat_marker.h"
#include "gameplay/tutorial/rhythm_tutorial_step.h"
#include "ui/game_object_pool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using engine::Ref;

namespace {

class RhythmJudgeTest : public bwtest::GameplayTest {
protected:
    void SetUp() override {
        GameplayTest::SetUp();
        GameConfig::set_TutorialActive(false);
        StartMain();
        for (int i = 0; i < 10 && !player->IsPlaying(); ++i) world.Step();
        ASSERT_TRUE(player->IsPlaying());
        judge = stage.judge;
    }

    // The pop-ups shown by the next press: the index of their sprite, or -1 for none.
    int PressAfter(float seconds) {
        for (Ref<engine::GameObject> popup : GameObjectPool::Pooled("Judgement")) popup->SetActive(false);
        // Frames of at most a quarter second (the engine caps a frame's time).
        const int frames = static_cast<int>(std::ceil(seconds / 0.25f));
        world.Steps(frames, seconds / static_cast<float>(frames));
        judge->OnPress();
        int shown = -1;
        for (Ref<engine::GameObject> popup : GameObjectPool::Pooled("Judgement")) {
            if (!popup->activeSelf()) continue;
            EXPECT_EQ(shown, -1) << "one pop-up a press";
            auto sprite = popup->GetComponent<engine::Image>()->sprite();
            for (int i = 0; i < 3; ++i)
                if (sprite == judge->judgementSprites[static_cast<size_t>(i)]) shown = i;
        }
        return shown;
    }
    // A first press and one interval: the judge has learned `reference`.
    void Learn(float reference) {
        judge->OnPress();
        PressAfter(reference);
        ASSERT_FLOAT_EQ(judge->get_ReferenceInterval(), reference);
    }

    Ref<RhythmJudge> judge;
};

TEST_F(RhythmJudgeTest, IntervalsAgainstAHalfSecondReference) {
    struct Row {
        float interval;
        int combo;
        int popup;  // window index of the pop-up, -1 none
        float reference;
        double multiplier;
    };
    const double m3 = std::pow(3.0f, 0.3f);
    const Row rows[] = {
        {0.50f, 1, 0, 0.5f, 1.0},  // window 0
        {0.54f, 2, 0, 0.5f, 1.0},  // window 0
        {0.35f, 0, 2, 0.0f, 1.0},  // ratio 0.7: a miss, with the pop-up after a combo of 2
        {0.50f, 0, -1, 0.5f, 1.0},  // the first interval after a break is only learned
        {0.40f, 1, 1, 0.5f, 1.0},  // window 1
        {0.35f, 0, -1, 0.0f, 1.0},  // a miss after a combo of 1: no pop-up
        {0.50f, 0, -1, 0.5f, 1.0},
        {0.50f, 1, 0, 0.5f, 1.0},
        {0.50f, 2, 0, 0.5f, 1.0},
        {0.50f, 3, 0, 0.5f, m3},
        {0.19f, 0, -1, 0.0f, 1.0},  // too soon: a miss without a pop-up, reference forgotten
        {0.50f, 0, -1, 0.5f, 1.0},
        {0.90f, 0, -1, 0.0f, 1.0},  // ratio 1.8: much too late, no pop-up
    };
    Learn(0.5f);
    int i = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE("row " + std::to_string(i++) + ", interval " + std::to_string(row.interval));
        EXPECT_EQ(PressAfter(row.interval), row.popup);
        EXPECT_EQ(judge->get_Combo(), row.combo);
        EXPECT_NEAR(judge->get_ReferenceInterval(), row.reference, 1e-4f);
        EXPECT_NEAR(tables->comboMultiplier, row.multiplier, 1e-6);
    }
}

TEST_F(RhythmJudgeTest, WindowsHoldTheirBoundsAndTheRestIsTheMissWindow) {
    const std::pair<float, int> cases[] = {
        {0.9f, 0}, {0.8999f, 1}, {1.1f, 0}, {1.1001f, 1}, {0.75f, 1}, {0.7499f, 2},
        {1.25f, 1}, {1.2501f, 2}, {0.6f, 2}, {0.5999f, 2}, {1.4f, 2}, {1.7f, 2},
    };
    for (auto [ratio, index] : cases) EXPECT_EQ(RhythmJudge::GetWindowIndex(ratio), index) << ratio;
}

TEST_F(RhythmJudgeTest, TheMultiplierFollowsTheBandsAndNeverFallsBelowOne) {
    const std::pair<int, double> cases[] = {
        {0, 1.0},
        {1, 1.0},
        {2, 1.0},
        {3, std::pow(3.0f, 0.3f)},
        {10, std::pow(10.0f, 0.3f)},
        {11, std::pow(11.0f, 0.4f)},
        {20, std::pow(20.0f, 0.4f)},
        {21, std::pow(21.0f, 0.5f)},
    };
    for (auto [combo, multiplier] : cases)
        EXPECT_DOUBLE_EQ(RhythmJudge::MultiplierFor(static_cast<std::uint16_t>(combo)), multiplier) << combo;
}

TEST_F(RhythmJudgeTest, NoTimeIsKeptWithoutMusic) {
    player->Stop();
    judge->OnPress();
    PressAfter(0.5f);
    EXPECT_FLOAT_EQ(judge->get_LastPressTime(), 0.0f);
    EXPECT_FLOAT_EQ(judge->get_ReferenceInterval(), 0.0f);
}

TEST_F(RhythmJudgeTest, TheSecondHitWritesTheTextsWithThePreviousMultiplierAndAnEffect) {
    Learn(0.5f);
    PressAfter(0.5f);
    EXPECT_EQ(judge->comboText->text(), "");  // the first hit leaves the texts
    EXPECT_TRUE(GameObjectPool::Pooled("ComboEffect").empty());
    PressAfter(0.5f);
    PressAfter(0.5f);
    EXPECT_EQ(judge->comboText->text(), "3");
    EXPECT_EQ(judge->multiplierText->text(), "x1.00");  // combo 2's, written before combo 3's
    ASSERT_EQ(GameObjectPool::Pooled("ComboEffect").size(), 1u);  // the second's, reused
    EXPECT_EQ(GameObjectPool::Pooled("ComboEffect")[0]->GetComponent<engine::Animator>()->GetInteger("Level"), 0);
    PressAfter(0.19f);  // a break takes every combo effect away
    world.Step();
    EXPECT_TRUE(GameObjectPool::Pooled("ComboEffect").empty());
}

TEST_F(RhythmJudgeTest, ComboChangesReachTheCrowdAndTheHitEffects) {
    for (auto [combo, level] : {std::pair{2, 0}, {3, 1}, {10, 1}, {11, 2}, {0, 0}}) {
        judge->SetCombo(static_cast<std::uint16_t>(combo));
        EXPECT_EQ(crowd->get_ComboLevel(), level) << combo;
    }
    judge->SetCombo(20);
    EXPECT_EQ(stage.hitEffects->get_ShownCount(), 1);  // (0, 1) at once
    EXPECT_EQ(stage.hitEffects->get_CurrentSet(), 0);
    judge->SetCombo(50);
    world.RunFor(1.0f);
    EXPECT_EQ(stage.hitEffects->get_ShownCount(), 5);  // (0, 4) one after another
    EXPECT_EQ(stage.hitEffects->get_CurrentSet(), 0);
    judge->SetCombo(60);
    world.RunFor(1.0f);
    EXPECT_EQ(stage.hitEffects->get_ShownCount(), 10);  // (1, 5)
    EXPECT_EQ(stage.hitEffects->get_CurrentSet(), 1);
}

TEST_F(RhythmJudgeTest, TheComboWrapsWithoutABreak) {
    judge->SetCombo(65535);
    judge->AddCombo();
    EXPECT_EQ(judge->get_Combo(), 0);
    EXPECT_EQ(judge->get_LastCombo(), 0);  // no break happened
}

TEST_F(RhythmJudgeTest, AStopBreaksTheComboOrInTheTutorialPlaysTheFirstSongAgain) {
    Learn(0.5f);
    PressAfter(0.5f);
    player->Stop();
    EXPECT_EQ(judge->get_Combo(), 0);
    EXPECT_FLOAT_EQ(judge->get_ReferenceInterval(), 0.0f);

    GameConfig::set_TutorialActive(true);
    judge->SetCombo(4);
    player->PlaySong(3);
    player->Stop();
    EXPECT_EQ(player->get_CurrentIndex(), 0);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_EQ(judge->get_Combo(), 4);
}

TEST_F(RhythmJudgeTest, AJudgeThatGoesAwayStopsListeningToTheMusic) {
    const int before = MusicPlayer::CountStoppedHandlers();
    engine::Object::Destroy(judge->gameObject());
    world.Step();
    EXPECT_EQ(MusicPlayer::CountStoppedHandlers(), before - 1);
}

TEST_F(RhythmJudgeTest, TheMetronomeFixesTheBeatAndAGrownRingEndsOnlyTheCombo) {
    GameConfig::set_TutorialActive(true);
    auto step = engine::GameObject::Create("RhythmStep")->AddComponent<RhythmTutorialStep>();
    for (int i = 0; i < RhythmTutorialStep::DefaultLampCount; ++i)
        step->lamps.push_back(engine::GameObject::Create<engine::Image, TargetPulse>("Lamp")->GetComponent<TargetPulse>());
    judge->StartMetronome();
    EXPECT_FLOAT_EQ(judge->get_ReferenceInterval(), RhythmJudge::BeatPeriod);
    world.Step();
    ASSERT_FALSE(GameObjectPool::Pooled("BeatRing").empty());

    judge->SetCombo(3);
    EXPECT_EQ(step->get_LitLamps(), 3);
    tables->comboMultiplier = 2.0;
    // Rings checked on time keep the run; one grown to the missed scale ends the combo.
    world.RunFor(WheelStage::RingSeconds);
    EXPECT_EQ(judge->get_Combo(), 3);
    std::vector<Ref<engine::GameObject>> rings = GameObjectPool::Pooled("BeatRing");
    ASSERT_FALSE(rings.empty());
    Ref<BeatMarker> ring = rings.front()->GetComponent<BeatMarker>();
    ring->transform()->set_localScale(engine::Vector3::one() * BeatMarker::MissedScale);
    ring->CheckMissed();
    EXPECT_EQ(judge->get_Combo(), 0);
    EXPECT_EQ(step->get_LitLamps(), 0);
    EXPECT_FLOAT_EQ(judge->get_ReferenceInterval(), RhythmJudge::BeatPeriod);
    EXPECT_DOUBLE_EQ(tables->comboMultiplier, 2.0);

    // A miss in the tutorial keeps the beat.
    judge->BreakCombo();
    EXPECT_FLOAT_EQ(judge->get_ReferenceInterval(), RhythmJudge::BeatPeriod);

    judge->StopMetronome();
    world.Step();
    EXPECT_TRUE(GameObjectPool::Pooled("BeatRing").empty());
    EXPECT_FLOAT_EQ(judge->get_BeatPeriod(), 0.0f);
    world.RunFor(1.0f);
    EXPECT_TRUE(GameObjectPool::Pooled("BeatRing").empty());  // no more beats
}

}  // namespace
