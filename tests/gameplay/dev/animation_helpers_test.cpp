// The developer's animation helpers: keys drive an Animator, a button plays a legacy clip.
#include "gameplay/dev/animation_helpers.h"

#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/testing/world.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using engine::GameObject;
using engine::Ref;

namespace {

// Drives the two helpers in small worlds built by hand: key presses are fed in and take effect at
// the next world step, while the legacy player is called directly.
TEST(AnimationHelpersTest, KeysOfOneFrameApplyInOrderSoGFreezesAfterA) {
    engine::testing::World world;
    auto controller = std::make_shared<engine::AnimatorController>("Poses");
    controller->AddState("Rest", 1.0f, true);
    // Building the states from the control's own list means each name it may ask for exists in the
    // controller.
    for (std::string_view name : AnimatorKeyControl::StateNames) controller->AddState(std::string(name), 1.0f, true);
    auto go = GameObject::Create("Dancer");
    auto animator = go->AddComponent<engine::Animator>();
    animator->set_runtimeAnimatorController(controller);
    go->AddComponent<AnimatorKeyControl>()->animator = animator;
    world.Step();

    engine::InputFeed::KeyDown(engine::KeyCode::A);
    // Both keys go down before one step, so the result depends on the order in which the control
    // handles them: the pose from A is chosen and G still leaves the speed at 0.
    engine::InputFeed::KeyDown(engine::KeyCode::G);
    world.Step();
    EXPECT_FLOAT_EQ(animator->speed(), 0.0f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Pose2"));

    // Both keys are released and a frame passes, so H is then tested alone.
    engine::InputFeed::KeyUp(engine::KeyCode::A);
    engine::InputFeed::KeyUp(engine::KeyCode::G);
    world.Step();
    engine::InputFeed::KeyDown(engine::KeyCode::H);
    world.Step();
    // H also has to undo the freeze, or its pose would be selected but stand still.
    EXPECT_FLOAT_EQ(animator->speed(), 1.0f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Pose5"));
}

TEST(AnimationHelpersTest, TheButtonSpawnsThePrefabAndPlaysTheThirdClipAtFirst) {
    engine::testing::World world;
    auto prefab = GameObject::Create("Puppet");
    auto animation = prefab->AddComponent<engine::Animation>();
    // With automatic play off, a playing clip can come only from the player's own call.
    animation->set_playAutomatically(false);
    for (std::string_view name : LegacyAnimationPlayer::ClipNames)
        animation->AddClip(std::make_shared<engine::AnimationClip>(std::string(name), 1.0f));
    prefab->SetActive(false);
    auto player = GameObject::Create("Player")->AddComponent<LegacyAnimationPlayer>();
    player->prefab = prefab;

    player->SpawnAndPlay();
    // The checks below read through this reference, so the test stops here if nothing was spawned.
    ASSERT_TRUE(player->get_Animation());
    EXPECT_TRUE(player->get_Animation()->IsPlaying("Leave"));
    EXPECT_TRUE(player->get_Animation()->transform()->parent() == player->transform());
    EXPECT_TRUE(world.Logged(engine::LogType::Log, "Leave"));
}

}  // namespace
