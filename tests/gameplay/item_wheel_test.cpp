// The item wheel: slot positions and the wrap, steps, drag and fling, and the window of five
// slots as the wheel turns, on the wheel the music player builds in the real main scene.
#include "gameplay_fixture.h"

#include "engine/prefs/player_prefs.h"
#include "foundation/number_util.h"
#include "foundation/pref_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using engine::Ref;

namespace {

class ItemWheelTest : public bwtest::GameplayTest {
protected:
    void SetUp() override {
        GameplayTest::SetUp();
        GameConfig::set_TutorialActive(false);
    }
    Ref<ItemWheel> Wheel() const { return stage.wheel; }

    // The slots whose objects show, sorted.
    std::set<int> ActiveSlots() const {
        std::set<int> active;
        for (int i = 0; i < ItemWheel::SlotCount; ++i)
            if (Ref<engine::Transform> t = Wheel()->GetSlotObject(i); t && t->gameObject()->activeSelf()) active.insert(i);
        return active;
    }
    // The slots at the window's positions around `centre`.
    std::set<int> SlotsAround(int centre) const {
        std::set<int> slots;
        for (int offset : ItemWheel::WindowOffsets)
            slots.insert(Wheel()->SlotAtPosition(ItemWheel::WrapPosition(centre + offset)));
        return slots;
    }
    float PlacedAngle(int slot) const {
        return NumberUtil::NormalizeAngle(Wheel()->GetSlotObject(slot)->localEulerAngles().z);
    }
    // A wheel on its own, not built: angle and step only.
    Ref<ItemWheel> BareWheel() {
        auto go = engine::GameObject::Create("BareWheel");
        auto wheel = go->AddComponent<ItemWheel>();
        wheel->wheel = engine::GameObject::Create("W")->transform();
        wheel->backdrop = engine::GameObject::Create("B")->transform();
        return wheel;
    }
};

TEST_F(ItemWheelTest, SlotsAlternateAboveAndBelowTheStageAroundAFourHundredEightyDegreeCircle) {
    UnlockAllItems();
    StartMain();
    ASSERT_TRUE(Wheel()->get_IsBuilt());
    EXPECT_EQ(Wheel()->get_VisibleSlots().size(), 5u);
    EXPECT_FLOAT_EQ(PlacedAngle(0), 0.0f);
    EXPECT_NEAR(PlacedAngle(1), 30.0f, 1e-3f);
    EXPECT_NEAR(PlacedAngle(2), 330.0f, 1e-3f);  // -30
    Wheel()->RotateBy(6.0f * ItemWheel::SlotDegrees);  // slot 15 enters at the upper edge
    EXPECT_NEAR(PlacedAngle(15), 240.0f, 1e-3f);
    // Position 8 (slot 15) and position -7 (slot 14) are neighbours across the wrap.
    EXPECT_EQ(Wheel()->SlotAtPosition(ItemWheel::WrapPosition(9)), 14);
}

TEST_F(ItemWheelTest, PositionsWrapIntoMinusSevenToEight) {
    const std::pair<int, int> cases[] = {{8, 8}, {9, -7}, {-7, -7}, {-8, 8}, {16, 0}, {-16, 0}, {24, 8}, {0, 0}};
    for (auto [value, wrapped] : cases) EXPECT_EQ(ItemWheel::WrapPosition(value), wrapped) << value;
}

TEST_F(ItemWheelTest, TheStepIsTheNearestSlotWithHalvesAwayFromZero) {
    Ref<ItemWheel> wheel = BareWheel();
    const std::pair<float, int> cases[] = {{14.9f, 0}, {15.0f, 1}, {-14.9f, 0}, {-15.0f, -1}, {44.9f, 1}, {45.0f, 2}};
    for (auto [angle, step] : cases) {
        wheel->SetAngle(angle);
        EXPECT_EQ(wheel->get_CurrentStep(), step) << angle;
    }
}

TEST_F(ItemWheelTest, DragsTurnByAFifthOfADegreePerPixelCappedOnlyUpwards) {
    Ref<ItemWheel> wheel = BareWheel();
    wheel->Drag(40.0f);
    EXPECT_FLOAT_EQ(wheel->get_Angle(), 5.0f);
    wheel->Drag(-40.0f);
    EXPECT_FLOAT_EQ(wheel->get_Angle(), -3.0f);
    EXPECT_NEAR(wheel->wheel->localEulerAngles().z, 3.0f, 1e-3f);  // the transform turns the other way
}

TEST_F(ItemWheelTest, AFlingCoastsFromTenPixelsForHalfASecond) {
    Ref<ItemWheel> wheel = BareWheel();
    wheel->Fling(9.9f);
    EXPECT_FALSE(wheel->get_IsCoasting());
    wheel->Fling(10.0f);
    EXPECT_TRUE(wheel->get_IsCoasting());
    world.Steps(24, ItemWheel::InertiaStep);
    EXPECT_TRUE(wheel->get_IsCoasting());
    world.Step(ItemWheel::InertiaStep);  // the 25th step
    EXPECT_FALSE(wheel->get_IsCoasting());
    // 25 steps of 2 degrees along the falling curve: 2 x (25 - (0 + 1 + ... + 24) / 25) = 26.
    EXPECT_NEAR(wheel->get_Angle(), 26.0f, 1e-3f);
}

TEST_F(ItemWheelTest, ALockedItemEnteringTheWindowStaysHidden) {
    UnlockAllItems();
    engine::PlayerPrefs::SetInt(std::string(PrefKeys::ItemLevelPrefix) + "5", 0);  // slot 5, position 3
    StartMain();
    EXPECT_FALSE(Wheel()->IsUnlocked(5));
    Wheel()->RotateBy(ItemWheel::SlotDegrees);
    EXPECT_FALSE(Wheel()->GetSlotObject(5));
    const std::vector<int>& visible = Wheel()->get_VisibleSlots();
    EXPECT_EQ(std::count(visible.begin(), visible.end(), 5), 0);
    EXPECT_EQ(visible.size(), 4u);
}

TEST_F(ItemWheelTest, TheWindowIndexIsSavedAndTheNextRunStartsThere) {
    UnlockAllItems();
    StartMain();
    Wheel()->RotateBy(ItemWheel::SlotDegrees);
    EXPECT_EQ(ItemWheel::GetFirstIndex(), 1);

    world.LoadScene(GameFlow::MainSceneName);  // a new run of the scene
    world.Step();
    EXPECT_EQ(Wheel()->get_StartIndex(), 1);
    EXPECT_EQ(ActiveSlots(), SlotsAround(1));
    EXPECT_FLOAT_EQ(PlacedAngle(0), 330.0f);  // position 0 sits one slot below the centre
}

TEST_F(ItemWheelTest, ASavedIndexOutsideTheCircleIsWrapped) {
    UnlockAllItems();
    engine::PlayerPrefs::SetInt(PrefKeys::WheelFirstIndex, 20);
    StartMain();
    EXPECT_EQ(Wheel()->get_StartIndex(), 4);
    EXPECT_EQ(ActiveSlots(), SlotsAround(4));
}

// A fast drag to the negative side jumps three steps; each one moves a slot in and a slot out,
// so the window ends where it belongs and nothing else shows.
TEST_F(ItemWheelTest, AJumpOfSeveralStepsWalksTheWindowStepByStep) {
    UnlockAllItems();
    StartMain();
    world.RunFor(ItemWheel::StartFreezeSeconds + ItemWheel::DragUnlockSeconds);  // the start slots rest
    Wheel()->Drag(-400.0f);
    EXPECT_FLOAT_EQ(Wheel()->get_Angle(), -80.0f);
    EXPECT_EQ(Wheel()->get_CurrentStep(), -3);
    EXPECT_EQ(ActiveSlots(), SlotsAround(-3));
    const std::vector<int>& visible = Wheel()->get_VisibleSlots();
    EXPECT_EQ(std::set<int>(visible.begin(), visible.end()), SlotsAround(-3));
    EXPECT_EQ(ItemWheel::GetFirstIndex(), -3);
}

TEST_F(ItemWheelTest, ASlotThatLeavesWhileAnimatingHidesOnceItRests) {
    UnlockAllItems();
    StartMain();
    world.RunFor(ItemWheel::StartFreezeSeconds + 0.2f);  // the start slots play their Idle state
    Wheel()->RotateBy(ItemWheel::SlotDegrees);
    const int left = Wheel()->SlotAtPosition(-2);
    EXPECT_TRUE(Wheel()->GetSlotObject(left)->gameObject()->activeSelf());  // still animating
    world.RunFor(WheelStage::SlotStateSeconds);
    Wheel()->RotateBy(ItemWheel::SlotDegrees);
    EXPECT_EQ(ActiveSlots(), SlotsAround(2));
}

TEST_F(ItemWheelTest, TheStartWindowIsFrozenThenPlaysAndDragsWaitThreeAndAHalfSeconds) {
    UnlockAllItems();
    // No song at start: the first song's special character would spin the wheel, and the end
    // of a spin frees dragging.
    GameConfig::set_MusicOn(0);
    StartMain();
    EXPECT_FLOAT_EQ(Wheel()->GetSlotAnimator(1)->speed(), 0.0f);
    EXPECT_TRUE(Wheel()->GetSlotAnimator(1)->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    world.RunFor(ItemWheel::StartFreezeSeconds + 0.05f);
    EXPECT_FLOAT_EQ(Wheel()->GetSlotAnimator(1)->speed(), 1.0f);
    EXPECT_FALSE(Wheel()->get_CanDrag());
    world.RunFor(ItemWheel::DragUnlockSeconds);
    EXPECT_TRUE(Wheel()->get_CanDrag());
}

TEST_F(ItemWheelTest, AMissingPrefabOrAnimatorIsLoggedOnceAndTheWindowGoesOn) {
    UnlockAllItems();
    GameConfig::set_WheelStage(7);  // no stage prefab 8
    engine::Prefabs::Register(std::string(ItemWheel::ItemPrefabPath) + "1",
                              [] { return engine::GameObject::Create("Item1"); });  // no Animator
    StartMain();
    Wheel()->RotateBy(3.0f * ItemWheel::SlotDegrees);
    Wheel()->RotateBy(-3.0f * ItemWheel::SlotDegrees);  // slot 0 comes back into the window
    EXPECT_EQ(world.CountLogs(engine::LogType::Error), 1);
    EXPECT_TRUE(world.Logged(engine::LogType::Error, "Wheel slot 0"));
    EXPECT_TRUE(world.Logged(engine::LogType::Log, "Wheel slot 1 has no Animator"));
    EXPECT_FALSE(Wheel()->GetSlotObject(0));
    EXPECT_EQ(ActiveSlots(), (std::set<int>{1, 2, 3, 4}));
}

}  // namespace
