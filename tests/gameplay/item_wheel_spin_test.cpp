// The wheel on the game's behalf: spins the shorter way in their number of steps, what a spin
// leaves behind (unlock, characters, bursts), spins cut short, stage looks and the tap pulse.
#include "gameplay_fixture.h"

#include "engine/core/scene.h"
#include "engine/prefs/player_prefs.h"

#include <algorithm>

#include <gtest/gtest.h>

using engine::Ref;

namespace {

// Drives the real wheel of the main scene frame by frame and checks what a spin has left behind. A
// test puts item levels in the store, calls StartMain to build the scene, starts spins with
// SpinToItem(item, burst wanted, character tier or -1), then advances time with Step. Levels meant
// to be there from the start must be set before StartMain.
class ItemWheelSpinTest : public bwtest::GameplayTest {
protected:
    void SetUp() override {
        GameplayTest::SetUp();
        // No song at start either: the first song's special character would spin the wheel
        // and add a character of tier 1.
        StartQuietly();
    }
    // Looked up on each call because each StartMain builds a new stage; a Ref held across two
    // starts would point at the old scene's wheel.
    Ref<ItemWheel> Wheel() const { return stage.wheel; }
    // One step of every 0.04-second routine per frame.
    void Step() { world.Step(ItemWheel::SpinStepSeconds); }
    // The longest spin, half the circle, takes 16 steps, so 40 leaves ample room and keeps a spin
    // that never ends from hanging the run. The ASSERT leaves only this helper, not the calling
    // test.
    void FinishSpin() {
        for (int i = 0; i < 40 && Wheel()->get_IsSpinning(); ++i) Step();
        ASSERT_FALSE(Wheel()->get_IsSpinning());
    }
    // Reads the wheel's current burst count, so bursts added beyond the first five are counted
    // too.
    int BurstsInUse() const {
        int n = 0;
        for (int i = 0; i < Wheel()->get_BurstCount(); ++i) n += Wheel()->IsBurstFree(i) ? 0 : 1;
        return n;
    }
    // In these tests a purchased item's character is counted under the tier equal to the item's
    // number.
    static int Characters(int tier) { return PlayerProgress::GetRunTierCount(tier); }
};

TEST_F(ItemWheelSpinTest, ASpinTurnsTheShorterWayInTwoStepsPerSlot) {
    struct Row {
        float angle;
        int item;
        float delta;
        int steps;
    };
    // Odd slots sit at positions +(i + 1) / 2 and even ones at -i / 2, 30 degrees apart: slot 15
    // at 8 x 30 = 240, slot 14 at -7 x 30 = -210. Two steps per slot make 240 degrees 16 steps.
    // From -1 the way to 240 would be 241, over half the circle, so 480 comes off: -239. A
    // distance below one slot, such as 20 degrees, still takes 2 steps.
    const Row rows[] = {
        {0.0f, 15, 240.0f, 16},   // position 8: exactly half the circle, not corrected
        {-1.0f, 15, -239.0f, 16},  // one degree more: the other way round
        {0.0f, 14, -210.0f, 14},  // position -7
        {500.0f, 0, -20.0f, 2},   // the angle counts modulo 480
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.item) + " from " + std::to_string(row.angle));
        ItemWheel::SetFirstIndex(0);  // the window a spin ends at is kept
        StartMain();
        Wheel()->RotateBy(row.angle);
        Wheel()->SpinToItem(row.item, false, -1);
        EXPECT_FLOAT_EQ(Wheel()->get_SpinTarget(), row.angle + row.delta);
        EXPECT_TRUE(Wheel()->get_IsSpinning());
        EXPECT_FALSE(Wheel()->get_CanDrag());
        // Stops one step short, so that the checks on both sides of the next Step pin the exact
        // frame in which the spin ends and dragging is freed.
        for (int i = 1; i < row.steps; ++i) Step();
        EXPECT_TRUE(Wheel()->get_IsSpinning());
        Step();
        EXPECT_FALSE(Wheel()->get_IsSpinning());
        EXPECT_TRUE(Wheel()->get_CanDrag());
        EXPECT_FLOAT_EQ(Wheel()->get_Angle(), row.angle + row.delta);
    }
}

// Item 0 is already at the centre at angle 0, so the end of the spin, burst included, comes before
// SpinToItem returns.
TEST_F(ItemWheelSpinTest, ASpinOfNoDistanceFinishesInsideTheCall) {
    StartMain();
    Wheel()->SpinToItem(0, true, -1);
    EXPECT_FALSE(Wheel()->get_IsSpinning());
    EXPECT_EQ(BurstsInUse(), 1);
    Wheel()->SpinToItem(16, true, -1);  // no such slot: nothing
    Wheel()->SpinToItem(-1, true, -1);
    EXPECT_EQ(BurstsInUse(), 1);
}

// Levels 1 and 5 bring a character, level 4 does not. A first purchase shows the slot's Unlock
// state instead of a burst.
TEST_F(ItemWheelSpinTest, TheEndOfASpinUnlocksAFirstItemAndAddsCharactersAtTheirLevels) {
    struct Row {
        const char* what;
        int level;  // of item 1 when bought
        bool unlocked;
        int characters;
        int bursts;
    };
    const Row rows[] = {
        {"first purchase", 1, false, 1, 0},
        {"level 5", 5, true, 1, 1},
        {"level 4", 4, true, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        engine::PlayerPrefs::DeleteAll();
        // Has to follow the wipe, which would otherwise take these settings with it.
        StartQuietly();
        // One level short, so that the purchase below lands exactly on the row's level.
        if (row.unlocked) PlayerProgress::AddItemLevels(1, row.level - 1);
        StartMain();
        ASSERT_EQ(Wheel()->IsUnlocked(1), row.unlocked);
        PlayerProgress::RaiseItemLevel(1);  // the purchase
        ASSERT_EQ(PlayerProgress::GetItemLevel(1), row.level);
        Wheel()->SpinToItem(1, true, -1);
        // Item 1 is one slot from the centre, hence two steps.
        Step();
        Step();
        EXPECT_FALSE(Wheel()->get_IsSpinning());
        EXPECT_EQ(Characters(1), row.characters);
        EXPECT_EQ(BurstsInUse(), row.bursts);
        EXPECT_TRUE(Wheel()->IsUnlocked(1));
        const auto visible = Wheel()->get_VisibleSlots();
        EXPECT_EQ(std::count(visible.begin(), visible.end(), 1), 1);
        if (!row.unlocked) {
            EXPECT_EQ(Wheel()->get_LastSpunItem(), -1);
            EXPECT_TRUE(Wheel()->GetSlotObject(1)->gameObject()->activeSelf());
            EXPECT_TRUE(Wheel()->GetSlotAnimator(1)->GetCurrentAnimatorStateInfo(0).IsName("Unlock"));
        }
    }
}

TEST_F(ItemWheelSpinTest, FiveBurstsAreMadeWithTheWheelASixthWhenAllAreInUseAndEachComesBack) {
    StartMain();
    EXPECT_EQ(Wheel()->get_BurstCount(), ItemWheel::BurstCount);
    EXPECT_FALSE(Wheel()->GetBurst(0)->gameObject()->activeSelf());
    // Spins of no distance end at once, so six bursts are taken with no time passing and none can
    // come back in between.
    for (int i = 0; i < 6; ++i) Wheel()->SpinToItem(0, true, -1);
    EXPECT_EQ(Wheel()->get_BurstCount(), 6);
    EXPECT_EQ(BurstsInUse(), 6);
    EXPECT_EQ(Wheel()->GetBurst(5)->gameObject()->name(), "Burst5");
    EXPECT_TRUE(Wheel()->GetBurst(5)->gameObject()->activeSelf());

    world.RunFor(WheelStage::BurstSeconds + 0.1f);  // each rests and tells the wheel
    EXPECT_EQ(BurstsInUse(), 0);
    EXPECT_FALSE(Wheel()->GetBurst(5)->gameObject()->activeSelf());
    // A rested burst is reused from the front of the list, so the count stays at six.
    Wheel()->SpinToItem(0, true, -1);
    EXPECT_EQ(Wheel()->get_BurstCount(), 6);
    EXPECT_TRUE(Wheel()->GetBurst(0)->gameObject()->activeSelf());
}

// Cutting a spin delivers its end effects at once, and they must not come again when the second
// spin ends.
TEST_F(ItemWheelSpinTest, ASongsSpinCutShortByAPurchaseStillBringsItsCharacterOnce) {
    PlayerProgress::AddItemLevels(2, 2);
    StartMain();
    Wheel()->RotateBy(120.0f);
    Wheel()->SpinToItem(0, false, 3);  // a song's character, tier 3
    Step();
    ASSERT_TRUE(Wheel()->get_IsSpinning());
    Wheel()->SpinToItem(2, true, -1);  // a purchase of item 2 (level 2: no character)
    EXPECT_EQ(Characters(3), 1);
    EXPECT_EQ(BurstsInUse(), 0);  // the song's spin has no burst of its own
    FinishSpin();
    EXPECT_EQ(Characters(3), 1);
    EXPECT_EQ(Characters(2), 0);
    EXPECT_EQ(BurstsInUse(), 1);
}

// The level is taken when the spin starts. From 5, the cut spin brings the character and the
// second, at 6, none. From 4, only the second, at 5, does. Reading the level at the cut would give
// 0 and 2 instead.
TEST_F(ItemWheelSpinTest, ASpinCutShortKeepsTheLevelItWasStartedFor) {
    struct Row {
        int firstLevel;  // the first purchase reaches it, the second one more
        int characters;
    };
    for (const Row row : {Row{5, 1}, Row{4, 1}, Row{6, 0}}) {
        SCOPED_TRACE(row.firstLevel);
        engine::PlayerPrefs::DeleteAll();
        GameConfig::set_TutorialActive(false);
        PlayerProgress::AddItemLevels(3, row.firstLevel - 1);
        StartMain();
        Wheel()->RotateBy(200.0f);
        PlayerProgress::RaiseItemLevel(3);
        Wheel()->SpinToItem(3, true, -1);
        Step();
        PlayerProgress::RaiseItemLevel(3);
        Wheel()->SpinToItem(3, true, -1);
        EXPECT_EQ(BurstsInUse(), 1);  // the first spin's, played as it was cut
        FinishSpin();
        EXPECT_EQ(Characters(3), row.characters);
        EXPECT_EQ(BurstsInUse(), 2);
    }
}

TEST_F(ItemWheelSpinTest, ANewStageLookReplacesSlotZeroInPlaceAndOnlyForAnotherLook) {
    StartMain();
    const Ref<engine::Transform> first = Wheel()->GetSlotObject(0);
    // Look 0 is already showing, and 5 and -1 change nothing either.
    for (int look : {5, -1, 0}) Wheel()->ShowStage(look);
    EXPECT_EQ(Wheel()->GetSlotObject(0), first);
    EXPECT_FALSE(Wheel()->get_Highlight());

    // Copied now, because the old slot object is gone by the end of the test.
    const engine::Vector3 position = first->localPosition();
    Wheel()->ShowStage(2);
    const Ref<engine::Transform> swapped = Wheel()->GetSlotObject(0);
    ASSERT_TRUE(swapped);
    EXPECT_NE(swapped, first);
    // Looks count from 0 and prefab names from 1. The test is for a prefix only, so the name may
    // go on after it.
    EXPECT_EQ(swapped->gameObject()->name().rfind("Stage3", 0), 0u);
    EXPECT_EQ(swapped->localPosition(), position);
    EXPECT_EQ(GameConfig::get_WheelStage(), 2);
    EXPECT_TRUE(Wheel()->get_Highlight());
    EXPECT_TRUE(Wheel()->GetSlotAnimator(0)->GetCurrentAnimatorStateInfo(0).IsName("StageSwap"));
    // Destruction waits for the frame to pass; after that the Ref to the old object tests false.
    world.Step();
    EXPECT_FALSE(first);  // destroyed
}

TEST_F(ItemWheelSpinTest, TheTapPulseRunsFiveStepsAndATapDuringItRestartsFromTheMiddle) {
    StartMain();
    Ref<ItemWheel> wheel = Wheel();
    // Straight-line curves make each expected scale readable from t, which grows by 0.04 / 0.2 =
    // 0.2 a step: after four steps t is 0.8 and the body's scale 1.8.
    wheel->pulseScaleCurve = engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 2.0f);  // 1 + t
    wheel->pulseSquashCurve = engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 3.0f);  // 1 + 2t
    const Ref<engine::Transform> slot = wheel->GetSlotObject(0);
    const engine::Vector3 base = slot->localScale();
    auto lead = engine::GameObject::Create("Lead")->transform();
    crowd->characters = {lead};
    crowd->scaleInCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);

    wheel->PlayTapPulse();
    EXPECT_TRUE(crowd->get_IsAppearing());
    for (int i = 0; i < 4; ++i) Step();
    EXPECT_TRUE(wheel->get_IsPulsing());
    EXPECT_NEAR(wheel->wheelBody->localScale().x, 1.8f, 1e-5f);
    Step();
    EXPECT_FALSE(wheel->get_IsPulsing());
    EXPECT_NEAR(wheel->wheelBody->localScale().x, 2.0f, 1e-5f);
    // The squash divides x by the value that multiplies y, here 1 + 2 x 1 = 3.
    EXPECT_NEAR(slot->localScale().x, base.x / 3.0f, 1e-5f);
    EXPECT_NEAR(slot->localScale().y, base.y * 3.0f, 1e-5f);
    EXPECT_TRUE(crowd->get_IsAppearing());  // six steps: t grows by 0.04 / 0.2 in floats
    Step();
    EXPECT_FALSE(crowd->get_IsAppearing());

    wheel->PlayTapPulse();
    Step();
    Step();
    wheel->PlayTapPulse();  // cut: the middle of the curves at once, then a whole pulse
    EXPECT_NEAR(wheel->wheelBody->localScale().x, 1.5f, 1e-5f);
    // At t = 0.5 the squash is 2, applied to the slot's original scale and not to the tripled one
    // the first pulse left.
    EXPECT_NEAR(slot->localScale().y, base.y * 2.0f, 1e-5f);
    EXPECT_NEAR(lead->localScale().y, 1.5f, 1e-5f);
    // Five more steps from the cut, not the three that were left of the interrupted pulse.
    for (int i = 0; i < 4; ++i) Step();
    EXPECT_TRUE(wheel->get_IsPulsing());
    Step();
    EXPECT_FALSE(wheel->get_IsPulsing());
}

}  // namespace
