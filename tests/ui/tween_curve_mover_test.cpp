// The flying view of the level reload: in along its path, the characters' hop, back along the
// path's second half; and the hop's steps under float accumulation.
#include "ui/tweens/curve_mover.h"

#include "engine/graphics/texture2d.h"
#include "engine/testing/world.h"
#include "foundation/number_util.h"
#include "foundation/game_clock.h"
#include "gameplay/character_crowd.h"
#include "gameplay/stage_scenery.h"
#include "platform/kits/skeleton_animation.h"
#include "ui/reload/level_reload_screen.h"

#include <gtest/gtest.h>

using engine::AnimationCurve;
using engine::GameObject;
using engine::Keyframe;
using engine::Ref;
using engine::Vector3;

namespace {

class CurveMoverTest : public ::testing::Test {
protected:
    // The crowd as the stage builds it, with nothing saved: the lead alone.
    void SetUp() override {
        StageScenery::RegisterPrefabs();
        GameObject::Create<GameClock>("GameClock");
        crowd = GameObject::Create("Crowd")->AddComponent<CharacterCrowd>();
        crowd->characterPrefab = engine::Prefabs::Find(StageScenery::CharacterPrefab);
        crowd->Build();
        lead = crowd->characters.at(0);
        lead->set_position(Vector3{0, -4, 0});
    }

    engine::testing::World world;
    Ref<CharacterCrowd> crowd;
    Ref<engine::Transform> lead;
};

// 25 steps of 0.04 in float end a hair above 1: the hop has 25 steps, not 26. In reload mode
// it stops for 1.5 s the first time t reaches 0.4 (in double), before the 11th step's move.
TEST_F(CurveMoverTest, TheHopTakesTwentyFiveStepsAndInReloadModeStopsBeforeTheEleventh) {
    for (bool reload : {false, true}) {
        SCOPED_TRACE(reload ? "reload mode" : "plain");
        LevelReloadScreen::mode = reload;
        lead->gameObject()->SetActive(true);
        lead->set_position(Vector3{0, -4, 0});
        int done = 0;
        crowd->PlayHop(Callback([&] { ++done; }), 2, 6, 0);
        EXPECT_EQ(crowd->skeletons[0]->state().GetCurrent(0)->name, reload ? "Cheer" : "Fly");
        std::vector<int> frameOfStep;  // frames of 0.04 s until each step moved the lead
        Vector3 last = lead->position();
        for (int frame = 1; done == 0 && frame < 100; ++frame) {
            world.Step(0.04f);
            if (lead->position() != last) frameOfStep.push_back(frame);
            last = lead->position();
        }
        ASSERT_EQ(frameOfStep.size(), 25u);
        EXPECT_EQ(frameOfStep[9], 10);
        EXPECT_EQ(frameOfStep[10], reload ? 11 + 38 : 11);  // 1.5 s is 37.5 frames: 38
        EXPECT_EQ(done, 1);
        EXPECT_EQ(lead->position(), (Vector3{2, 6, 0}));
        EXPECT_EQ(lead->localScale(), Vector3::one());
        EXPECT_FALSE(lead->gameObject()->activeSelf());  // the lead has gone into the view
        EXPECT_EQ(crowd->renderers[0]->sortingLayerName(),
                  reload ? CharacterCrowd::HopSortingLayerName : CharacterCrowd::SortingLayerName);
    }
    LevelReloadScreen::mode = false;
}

TEST_F(CurveMoverTest, FliesInHoversWhileTheCharactersHopThenFliesBackAndHides) {
    auto view = GameObject::Create("ReloadView");
    auto mover = view->AddComponent<CurveMover>();
    mover->mover = view->transform();
    mover->mover->set_position(Vector3{5, 2, 0});
    mover->revealObject = GameObject::Create("Reveal");
    mover->revealObject->SetActive(false);
    mover->hopPoint = GameObject::Create("HopPoint")->transform();
    mover->hopPoint->set_position(Vector3{1, 1, 0});
    // In over [0, 1]; the way back reads [0, 2], which reaches 1 halfway and holds it.
    mover->pathCurve = AnimationCurve({Keyframe(0, 0, 1, 1), Keyframe(1, 1, 1, 0), Keyframe(2, 1, 0, 0)});
    int arrived = 0, returned = 0;
    mover->SetCallback(Callback([&] { ++arrived; }), Callback([&] { ++returned; }));
    mover->Begin();  // no frames: nothing to cycle
    mover->PrepareStart();

    world.RunFor(1.0f);
    EXPECT_NEAR(mover->mover->position().x, 2.5f, 0.1f);
    world.RunFor(0.99f);
    EXPECT_EQ(arrived, 0);
    world.RunFor(0.05f);
    EXPECT_EQ(arrived, 1);
    EXPECT_EQ(mover->phase, CurveMover::Hovering);
    EXPECT_NEAR(mover->mover->position().x, 0.0f, 1e-4f);
    EXPECT_TRUE(mover->revealObject->activeSelf());
    EXPECT_EQ(mover->revealObject->transform()->localScale(), (Vector3{1, NumberUtil::LerpByAspect(0.7f, 1.0f), 0}));
    EXPECT_TRUE(crowd->get_IsHopping());

    world.RunFor(1.3f);  // the hop: 25 steps of 0.04 s (three frames each)
    EXPECT_EQ(lead->position(), (Vector3{1, -0.5f, 0}));
    EXPECT_EQ(mover->phase, CurveMover::MovingBack);
    EXPECT_FALSE(mover->revealObject->activeSelf());

    world.RunFor(2.05f);
    EXPECT_EQ(returned, 1);
    EXPECT_EQ(mover->mover->position(), (Vector3{5, 2, 0}));
    EXPECT_FALSE(view->activeSelf());
}

TEST_F(CurveMoverTest, FramesCycleWhileItFliesAndStopHaltsEverything) {
    auto view = GameObject::Create("ReloadView");
    auto mover = view->AddComponent<CurveMover>();
    mover->mover = view->transform();
    mover->frameImage = GameObject::Create<engine::RectTransform>("Frame")->AddComponent<engine::Image>();
    auto texture = std::make_shared<engine::Texture2D>(8, 4);
    for (int i = 0; i < 2; ++i)
        mover->frames.push_back(engine::Sprite::Create(texture, engine::Rect(4.0f * i, 0, 4, 4), engine::Vector2{}));
    mover->hoverCurve = AnimationCurve({Keyframe(0, 0.5f)});
    mover->Begin();
    world.Step(0.08f);
    EXPECT_EQ(mover->frameImage->sprite(), mover->frames[1]);
    EXPECT_NEAR(mover->mover->localPosition().y, 0.5f, 1e-6f);  // hovering from the start
    world.Step(0.08f);
    EXPECT_EQ(mover->frameImage->sprite(), mover->frames[0]);

    mover->Stop();
    world.Steps(3, 0.08f);
    EXPECT_EQ(mover->frameImage->sprite(), mover->frames[0]);
    EXPECT_NEAR(mover->mover->localPosition().y, 1.0f, 1e-6f);
}

TEST_F(CurveMoverTest, ArrivingWithoutTheSceneCrowdIsANullReferenceFailure) {
    engine::Object::DestroyImmediate(crowd->gameObject());
    auto view = GameObject::Create("ReloadView");
    auto mover = view->AddComponent<CurveMover>();
    mover->mover = view->transform();
    mover->revealObject = GameObject::Create("Reveal");
    mover->hopPoint = view->transform();
    mover->Begin();
    mover->PrepareStart();
    world.RunFor(2.1f);
    EXPECT_TRUE(world.Logged(engine::LogType::Error, "NullReferenceError"));
}

}  // namespace
