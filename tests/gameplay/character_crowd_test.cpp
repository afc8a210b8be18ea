// The character crowd on the real main scene with the skeleton stand-in: building under the
// cap, ring places, spawning, idle actions on the clock's ticks, walking, combo levels, the
// carry for the flying bonus with its return and drop-back, the squash and the lead's poses.
#include "gameplay_fixture.h"

#include "foundation/number_util.h"
#include "platform/kits/skeleton_animation.h"
#include "ui/effects/item_fly_effect.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using engine::Ref;

namespace {

// Builds the crowd from saved progress on the real scene, drives it, and reads the result from its
// lists. Characters are saved with Own before Start, because the crowd is built during the
// start-up. After that two kinds of time are used: ticks raised by hand bring idle actions and the
// return of carried characters, while world steps move walking, carries, drops and the squash. The
// lists of characters, skeletons, renderers and actions share one index, and index 0 is the lead.
class CharacterCrowdTest : public bwtest::GameplayTest {
protected:
    // Stepping the world by the hop's own step lets the tests count a carry exactly: 25 steps of
    // waiting, then 25 of flight.
    static constexpr float Step = CharacterCrowd::HopStepSeconds;

    void SetUp() override {
        GameplayTest::SetUp();
        StartQuietly();
    }
    // The main scene with the crowd built; the tests raise the clock's ticks.
    void Start() {
        StartThroughStartUp();
        // A failed ASSERT leaves only this helper; the calling test still runs on.
        ASSERT_EQ(crowd->get_State(), PresentationItem::StateDone);
    }
    static void Own(int tier, int count) {
        for (int i = 0; i < count; ++i) PlayerProgress::AddCharacter(tier);
    }
    int Count() const { return static_cast<int>(crowd->characters.size()); }
    // The angle sits on the character's own transform and is normalised, so a place 15 degrees to
    // the negative side reads as 345.
    float Angle(int i) const { return NumberUtil::NormalizeAngle(crowd->characters[i]->localEulerAngles().z); }
    // The height sits on the skeleton below the character, so turning the character swings the
    // figure round the ring without changing this value.
    float Height(int i) const { return crowd->skeletons[i]->transform()->localPosition().y; }
    std::string Animation(int i) const {
        const auto* entry = crowd->skeletons[i]->state().GetCurrent(0);
        // An empty track gives an empty name, so a comparison fails instead of reading through
        // null.
        return entry ? entry->name : "";
    }
    void Tick(int n = 1) {
        // Raising the event directly passes no world time, so nothing that moves by frames
        // advances here.
        for (int i = 0; i < n; ++i) clock->SecondTick.Raise();
    }
    void FiveSecondTick() { clock->FiveSecondTick.Raise(); }
    // Every free character's action set to a value no action has, to see when actions come.
    void MarkActions() {
        for (int& a : crowd->actions) a = 99;
    }
    bool ActionsCame() const {
        // One changed entry is enough, since a round of actions may leave some characters out.
        for (int a : crowd->actions)
            if (a != 99) return true;
        return false;
    }
};

// ---- building --------------------------------------------------------------------------------

TEST_F(CharacterCrowdTest, NothingSavedIsTheLeadAloneAtZeroOnTheOuterRing) {
    Start();
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(crowd->characters[0]->gameObject()->name(), "00");
    EXPECT_EQ(crowd->skeletons[0]->skeleton().skinName(), "tier_00");
    EXPECT_FLOAT_EQ(Angle(0), 0.0f);
    EXPECT_FLOAT_EQ(Height(0), 6.21f);
    EXPECT_EQ(crowd->renderers[0]->sortingLayerName(), CharacterCrowd::SortingLayerName);
    EXPECT_EQ(crowd->renderers[0]->sortingOrder(), 1);
    // The lead is never a carrier, so a crowd of one gives the "nobody" value -1.
    EXPECT_FLOAT_EQ(crowd->PickCarrier(), -1.0f);
}

TEST_F(CharacterCrowdTest, PairsStandAlternatelyOnTheInnerAndTheOuterRing) {
    Own(1, 2);
    Own(2, 2);
    Start();
    ASSERT_EQ(Count(), 5);
    struct Place {
        float angle, height;
        int order;
        const char* skin;
    };
    // Tier 1 takes plus and minus 15 degrees on the inner ring and is drawn in front of the lead
    // (order 2 against 1); tier 2 takes plus and minus 30 on the outer ring, behind the lead
    // (order 0).
    const Place places[] = {{0.0f, 6.21f, 1, "tier_00"},   {15.0f, 5.84f, 2, "tier_01"}, {345.0f, 5.84f, 2, "tier_01"},
                            {30.0f, 6.21f, 0, "tier_02"},  {330.0f, 6.21f, 0, "tier_02"}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(Angle(i), places[i].angle, 1e-3f) << i;
        EXPECT_FLOAT_EQ(Height(i), places[i].height) << i;
        EXPECT_EQ(crowd->renderers[i]->sortingOrder(), places[i].order) << i;
        EXPECT_EQ(crowd->skeletons[i]->skeleton().skinName(), places[i].skin) << i;
    }
}

TEST_F(CharacterCrowdTest, MoreCharactersThanTheCapShowOneOfEachTierAndWeightedExtras) {
    struct Row {
        int restarts;
        std::map<int, int> run, kept;  // tier -> count
        int crowd;                     // characters built, the lead included
    };
    // The cap counts owned characters without the lead. In the third row 4 + 4 + 3 = 11 exceeds
    // 10, so the crowd is 1 lead + 2 tiers + 6 extras = 9. In the fourth, 11 tiers of one each
    // also exceed 10, but one of each tier is still shown and none is left for extras, giving 12.
    // In the last, 26 exceeds 25 and gives 1 + 1 + 22 = 24.
    const Row rows[] = {
        {0, {{1, 5}, {2, 4}}, {}, 10},          // 9 characters, cap 10: all of them
        {0, {{1, 6}, {2, 4}}, {}, 11},          // exactly the cap: all of them
        {0, {{1, 4}, {2, 4}}, {{1, 3}}, 9},     // one over: the lead, tiers 1 and 2, 6 extras
        {0, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 1}, {11, 1}}, {}, 12},
        {5, {{1, 24}}, {}, 25},                 // restarts past 3 keep the last cap, 25
        {5, {{1, 26}}, {}, 24},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.restarts) + " restarts, " + std::to_string(r.crowd));
        // Each row builds a new crowd, so the saved counts of the row before must go first or they
        // would add to this one.
        engine::PlayerPrefs::DeleteAll();
        StartQuietly();
        PlayerProgress::set_RestartCount(r.restarts);
        int kept = 0, highestKept = 0;
        for (const auto& [tier, n] : r.run) Own(tier, n);
        for (const auto& [tier, n] : r.kept) {
            PlayerProgress::SetKeptTierCount(tier, n);
            kept += n;
            highestKept = std::max(highestKept, tier);
        }
        // The kept total and highest tier are saved apart from the counts per tier, so they are
        // set to match: the third row gives 3 and 1.
        PlayerProgress::set_KeptCharacters(kept);
        PlayerProgress::set_KeptHighestTier(highestKept);
        Start();
        EXPECT_EQ(Count(), r.crowd);
        std::map<int, int> shown;
        // The object's name is its tier in two digits, and stoi reads it as decimal, so "07"
        // counts under 7.
        for (const auto& character : crowd->characters) ++shown[std::stoi(character->gameObject()->name())];
        EXPECT_EQ(shown[0], 1);
        for (const auto& [tier, n] : shown)
            if (tier > 0) {
                EXPECT_GE(n, 1) << tier;
                EXPECT_LE(n, PlayerProgress::GetCharacterCount(tier)) << tier;
            }
        // Looking up a tier that was not built inserts a zero, so a missing tier fails the check.
        for (int tier = 1; tier <= 11; ++tier)
            if (PlayerProgress::GetCharacterCount(tier) > 0) EXPECT_GE(shown[tier], 1) << tier;
    }
}

TEST_F(CharacterCrowdTest, ASpawnedCharacterStandsOnTheOuterRingAtItsAngleWithABurstAndIsCounted) {
    Start();
    // One tick before the next random actions; the spawn must put the countdown back to 3, or the
    // newcomer's first pose would be cut short.
    crowd->idleCountdown = 1;
    crowd->SpawnCharacter(7, true, 123.0f);
    ASSERT_EQ(Count(), 2);
    EXPECT_EQ(crowd->characters[1]->gameObject()->name(), "07");
    EXPECT_EQ(crowd->skeletons[1]->skeleton().skinName(), "special_07");
    EXPECT_NEAR(Angle(1), 123.0f, 1e-3f);
    EXPECT_FLOAT_EQ(Height(1), 6.21f);
    EXPECT_EQ(crowd->renderers[1]->sortingOrder(), 0);
    EXPECT_EQ(crowd->get_BurstCount(), 1);
    EXPECT_EQ(crowd->idleCountdown, 3);
    EXPECT_EQ(PlayerProgress::GetRunTierCount(7), 1);

    // A figure the skeleton data lacks still counts the character, and the lists stay paired.
    EXPECT_THROW(crowd->SpawnCharacter(12, true, 0.0f), platform::SkeletonNotFoundError);  // no such skin
    // The character is counted before the figure is built, so the count survives the exception
    // while the lists keep their two entries.
    EXPECT_EQ(PlayerProgress::GetRunTierCount(12), 1);
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(crowd->actions.size(), 2u);
    // A few frames after the failure run the crowd's updates over the lists it left behind.
    world.Steps(3);
}

// ---- idle actions, walking, combo ------------------------------------------------------------

TEST_F(CharacterCrowdTest, RandomActionsComeAtTheThirdSecondThenEveryFifthButNotDuringACombo) {
    Own(1, 4);
    Start();
    std::vector<int> seconds;
    for (int second = 1; second <= 13; ++second) {
        // Marking again before each tick keeps actions from an earlier second from being counted
        // twice.
        MarkActions();
        Tick();
        if (ActionsCame()) seconds.push_back(second);
    }
    EXPECT_EQ(seconds, (std::vector<int>{3, 8, 13}));

    crowd->SetComboLevel(1);
    EXPECT_TRUE(crowd->get_ComboBusy());
    for (int i = 0; i < Count(); ++i) EXPECT_EQ(Animation(i), "Dance");
    MarkActions();
    // Ten ticks span two of the usual five-second rounds, so a combo that merely delayed the
    // actions would show here.
    Tick(10);
    EXPECT_FALSE(ActionsCame());
    crowd->SetComboLevel(2);
    for (int i = 0; i < Count(); ++i) EXPECT_EQ(Animation(i), "Cheer");
    crowd->SetComboLevel(0);
    EXPECT_FALSE(crowd->get_ComboBusy());
    for (int i = 0; i < Count(); ++i) EXPECT_EQ(Animation(i), "Stand");
}

TEST_F(CharacterCrowdTest, WalkersCircleAtTenDegreesASecondAndTheSameComboLevelChangesNothing) {
    Own(1, 6);
    Start();
    Tick(3);  // the first actions
    int walker = -1;
    for (int i = 0; i < Count(); ++i)
        if (crowd->actions[i] == 1) walker = i;
    ASSERT_NE(walker, -1);
    EXPECT_EQ(Animation(walker), "Walk");
    // Direction 1 raises the angle and mirrors the figure, so it faces the way it walks.
    EXPECT_EQ(crowd->skeletons[walker]->skeleton().flipX(), crowd->directions[walker] == 1);
    crowd->SetComboLevel(0);  // already 0: walkers go on
    EXPECT_EQ(crowd->actions[walker], 1);
    const float before = crowd->characters[walker]->localEulerAngles().z;
    // Sixty frames of a sixtieth make one second, hence 10 degrees, or -10, which normalises to
    // 350.
    world.Steps(60, 1.0f / 60.0f);
    const float turned = NumberUtil::NormalizeAngle(crowd->characters[walker]->localEulerAngles().z - before);
    EXPECT_NEAR(turned, crowd->directions[walker] == 1 ? 10.0f : 350.0f, 0.05f);
}

// ---- the carry -------------------------------------------------------------------------------

TEST_F(CharacterCrowdTest, ACarriedCharacterComesBackAfterFourTicksAtTheWheelsAngle) {
    Own(1, 1);
    Start();
    // PickCarrier both chooses the carrier and returns its angle; with the lead excluded, index 1
    // is the sole candidate.
    const float carrierAngle = crowd->PickCarrier();
    ASSERT_EQ(crowd->get_Carrier(), 1);
    EXPECT_NEAR(NumberUtil::NormalizeAngle(carrierAngle), 15.0f, 1e-3f);
    int carried = 0;
    crowd->StartCarryRoutine(Callback([&] { ++carried; }), 12.0f, 40.0f);
    // Had this call replaced or joined the first, the callback sum would be 10 or 11 and the
    // height 20.
    crowd->StartCarryRoutine(Callback([&] { carried += 10; }), 20.0f, 90.0f);  // ignored
    EXPECT_EQ(Animation(1), "Fly");
    world.Steps(25, Step);  // the wait: 1 s
    EXPECT_FLOAT_EQ(Height(1), 5.84f);
    // The callback must wait for the last flight step, so the count is still 0 after 24.
    for (int i = 0; i < 24; ++i) world.Step(Step);
    EXPECT_EQ(carried, 0);
    world.Step(Step);  // the 25th step
    EXPECT_EQ(carried, 1);
    EXPECT_FLOAT_EQ(Height(1), 12.0f);
    EXPECT_NEAR(Angle(1), 40.0f, 0.01f);
    // On arrival the figure is hidden but stays owned, which keeps it from being picked again
    // while away.
    EXPECT_FALSE(crowd->characters[1]->gameObject()->activeSelf());
    EXPECT_TRUE(crowd->IsOwned(1));
    EXPECT_FALSE(crowd->IsOwned(0));
    EXPECT_FLOAT_EQ(crowd->PickCarrier(), -1.0f);  // everyone else is away

    // The wheel turns while the character is away, so a return at 37 shows that the angle is read
    // at the return and not kept from the flight, which ended at 40.
    stage.wheel->RotateBy(37.0f);
    for (int tick = 1; tick <= 3; ++tick) FiveSecondTick();
    EXPECT_FALSE(crowd->characters[1]->gameObject()->activeSelf());
    FiveSecondTick();
    EXPECT_TRUE(crowd->characters[1]->gameObject()->activeSelf());
    EXPECT_NEAR(Angle(1), 37.0f, 1e-3f);
    EXPECT_FLOAT_EQ(Height(1), CharacterCrowd::DropHeight);
    world.Step(Step);
    EXPECT_LT(Height(1), CharacterCrowd::DropHeight);
    // The character stays owned while it falls and is free once it has landed.
    EXPECT_TRUE(crowd->IsOwned(1));
    world.RunFor(1.0f, Step);
    EXPECT_FLOAT_EQ(Height(1), 6.21f);  // the resting height is the prefab's, not the inner ring's
    EXPECT_FALSE(crowd->IsOwned(1));
    EXPECT_TRUE(crowd->get_AwaySeconds().empty());
}

TEST_F(CharacterCrowdTest, ACalledBackCarryReturnsToWhereItStoodAndOneNotYetMovingReturnsAtOnce) {
    Own(1, 2);
    Start();
    crowd->PickCarrier();
    const int carrier = crowd->get_Carrier();
    const float start = Height(carrier);
    int carried = 0;
    crowd->StartCarryRoutine(Callback([&] { ++carried; }), 12.0f, 40.0f);
    world.RunFor(CharacterCrowd::CarryWaitSeconds, Step);
    // Ten of the 25 flight steps leave the character partway up when it is called back.
    for (int i = 0; i < 10; ++i) world.Step(Step);
    EXPECT_GT(Height(carrier), start);
    crowd->EndCarry(false);
    EXPECT_FALSE(crowd->get_CarryRunning());
    // The carrier is cleared at once, although the figure still needs time to travel back.
    EXPECT_EQ(crowd->get_Carrier(), -1);
    EXPECT_EQ(Animation(carrier), "Stand");
    world.RunFor(0.5f, Step);
    EXPECT_FLOAT_EQ(Height(carrier), start);
    EXPECT_EQ(carried, 0);
    EXPECT_FALSE(crowd->IsOwned(carrier));

    crowd->PickCarrier();
    const int next = crowd->get_Carrier();
    const float before = Height(next);
    crowd->StartCarryRoutine(Callback([&] { ++carried; }), 12.0f, 40.0f);
    world.Step(Step);
    crowd->EndCarry(false);  // still waiting: nothing moved, nothing moves
    // This runs past the one-second wait, so a routine that had not been stopped would have begun
    // to move the figure.
    world.RunFor(1.5f, Step);
    EXPECT_FLOAT_EQ(Height(next), before);
    EXPECT_FLOAT_EQ(Height(carrier), start);
    EXPECT_EQ(carried, 0);
}

// Each character is a source of the item sprites by its index: a carried one gets none, and
// one spawned later gets its own.
TEST_F(CharacterCrowdTest, TheItemSpritesPopUpOverEveryCharacterButOneThatIsAway) {
    Own(1, 1);
    Start();
    // Held by reference, so the source added by the later spawn is seen through the same name.
    const auto& sources = crowd->itemFlyEffect->sources;
    ASSERT_EQ(sources.size(), 2u);
    auto busy = [&] {
        std::vector<int> which;
        for (const auto& source : sources)
            for (const auto& sprite : source->spritePool)
                if (sprite->isBusy) which.push_back(source->itemId);
        return which;
    };
    crowd->PickCarrier();
    crowd->StartCarryRoutine(Callback([] {}), 12.0f, 40.0f);
    // The wait and the flight take 2 s together, so the character has gone when the sprites start.
    world.RunFor(2.1f, Step);
    ASSERT_TRUE(crowd->IsOwned(1));
    crowd->PlayAppear();
    EXPECT_EQ(busy(), std::vector<int>{0});
    EXPECT_EQ(sources[0]->spritePool[0]->transform()->parent(), crowd->characters[0]);
    // The first sprites have to finish, or they would mix with those of the next launch.
    world.RunFor(1.0f, Step);
    EXPECT_TRUE(busy().empty());

    crowd->SpawnCharacter(1, false, 90.0f);
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_EQ(sources[2]->itemId, 2);
    crowd->PlayAppear();
    EXPECT_EQ(busy(), (std::vector<int>{0, 2}));
}

// ---- squash and poses ------------------------------------------------------------------------

TEST_F(CharacterCrowdTest, EveryTapLaunchesTheFlyEffectAndASecondTapRestartsTheSquashFromItsMiddle) {
    Own(1, 1);
    Start();
    crowd->PlayAppear();
    EXPECT_EQ(crowd->itemFlyEffect->get_LaunchCount(), 1);
    world.Step(Step);
    world.Step(Step);
    // A restarted squash goes on from this point of the curve at once, before another step;
    // starting from zero would make the figures jump.
    const float mid = 1.0f + crowd->scaleInCurve.Evaluate(CharacterCrowd::AppearResetTime);
    crowd->PlayAppear();
    EXPECT_EQ(crowd->itemFlyEffect->get_LaunchCount(), 2);
    for (const auto& c : crowd->characters) EXPECT_FLOAT_EQ(c->localScale().y, mid);
    world.RunFor(0.3f, Step);
    EXPECT_FALSE(crowd->get_IsAppearing());
    for (const auto& c : crowd->characters) EXPECT_FLOAT_EQ(c->localScale().y, 1.0f);
}

TEST_F(CharacterCrowdTest, TheWheelPoseTurnsTheLeadToTheWheelAndKeepsItFromRandomActions) {
    Own(1, 2);
    Start();
    stage.wheel->RotateBy(50.0f);
    // Cheering first makes the later "Stand" prove that the wheel pose replaced an animation.
    crowd->PlayCheer();
    EXPECT_EQ(Animation(0), "Cheer");
    crowd->PlayWheelPose();
    EXPECT_TRUE(crowd->get_LeadPosed());
    EXPECT_EQ(Animation(0), "Stand");
    EXPECT_NEAR(Angle(0), 50.0f, 1e-3f);
    EXPECT_EQ(crowd->get_BurstCount(), 1);
    MarkActions();
    Tick(3);
    // The third tick brings the first random actions: the lead keeps its marker, while its
    // neighbour gets a real action.
    EXPECT_EQ(crowd->actions[0], 99);
    EXPECT_NE(crowd->actions[1], 99);
}

}  // namespace
