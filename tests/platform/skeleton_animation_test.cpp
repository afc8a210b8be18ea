// The skeletal-animation stand-in: the shipped character data, skins rebuilt by name, tracks
// set by name, not-found errors that leave the skeleton as it was, and the drawn figure.
#include "platform/kits/skeleton_animation.h"

#include "engine/core/game_object.h"
#include "engine/graphics/sprite.h"
#include "engine/testing/world.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::SkeletonAnimation;
using platform::SkeletonData;
using platform::SkeletonNotFoundError;

class SkeletonTest : public ::testing::Test {
protected:
    // A figure as the crowd builds one: the component on an object, its sprite on a child.
    engine::Ref<SkeletonAnimation> MakeFigure(const std::string& skin = "") {
        auto go = engine::GameObject::Create("Figure");
        // Kept inactive until the fields below are filled in. Added to an active object, the
        // component would wake with no sprite renderer and no skin name.
        go->SetActive(false);  // Awake when activated, with the fields set
        auto art = engine::GameObject::Create("Art");
        art->transform()->SetParent(go->transform(), false);
        auto skeleton = go->AddComponent<SkeletonAnimation>();
        skeleton->spriteRenderer = art->AddComponent<engine::SpriteRenderer>();
        // An empty name leaves the choice to the data, whose default is tier_00 in the shipped
        // character data.
        skeleton->initialSkinName = skin;
        go->SetActive(true);
        return skeleton;
    }

    engine::testing::World world;
};

TEST_F(SkeletonTest, ShippedCharacterDataHasASkinForEveryItemTierAndTheSpecialsAndTheCrowdAnimations) {
    auto data = SkeletonData::Load(SkeletonAnimation::DefaultDataName);
    ASSERT_TRUE(data);
    // Sixteen tiers with two-digit names, so tier 4 is "tier_04". The longest name made here,
    // "special_10", takes eleven characters with its end mark and fits the buffer.
    for (int tier = 0; tier <= 15; ++tier) {
        char name[16];
        std::snprintf(name, sizeof name, "tier_%02d", tier);
        EXPECT_TRUE(data->FindSkin(name)) << name;
        if (tier == 0 || tier > 10) continue;  // alternate skins: the songs' specials 1 to 10
        std::snprintf(name, sizeof name, "special_%02d", tier);
        EXPECT_TRUE(data->FindSkin(name)) << name;
    }
    for (const char* animation : {"Stand", "Walk", "Dance", "Cheer", "Fly"}) EXPECT_TRUE(data->FindAnimation(animation)) << animation;
}

TEST_F(SkeletonTest, ReinitialisingBuildsTheNewSkinAndAnUnknownSkinKeepsTheOldOne) {
    auto figure = MakeFigure();
    EXPECT_EQ(figure->skeleton().skinName(), "tier_00");  // the default skin at Awake
    // Held for comparison: a rebuild must give the renderer another sprite, not just change the
    // skin's name.
    auto defaultSprite = figure->spriteRenderer->sprite();
    ASSERT_TRUE(defaultSprite);

    figure->initialSkinName = "tier_04";
    // Setting the field alone does nothing. It is read when the skeleton is built, and only a call
    // with true builds one that exists again.
    figure->Initialize(false);  // already built: nothing
    EXPECT_EQ(figure->skeleton().skinName(), "tier_00");
    figure->Initialize(true);
    EXPECT_EQ(figure->skeleton().skinName(), "tier_04");
    EXPECT_NE(figure->spriteRenderer->sprite(), defaultSprite);

    figure->initialSkinName = "tier_99";
    EXPECT_THROW(figure->Initialize(true), SkeletonNotFoundError);
    // The throw comes before anything is replaced, so the figure keeps its last good skin while
    // the field still holds the unknown name.
    EXPECT_EQ(figure->skeleton().skinName(), "tier_04");
}

TEST_F(SkeletonTest, AnUnknownSkinAtAwakeIsLoggedAtTheEngineBoundary) {
    // The name is looked up in Awake, inside SetActive. The error ends as a log line there and
    // does not reach the caller, unlike that of a direct call to Initialize.
    MakeFigure("nobody");
    EXPECT_TRUE(world.Logged(engine::LogType::Error, "Skin not found: nobody"));
}

TEST_F(SkeletonTest, TracksLoopOrHoldAndAnUnknownAnimationLeavesTheTrackPlaying) {
    auto figure = MakeFigure();
    figure->state().SetAnimation(0, "Walk", true);  // 0.5 s
    world.Steps(36, 1.0f / 60.0f);                  // 0.6 s
    const auto* walk = figure->state().GetCurrent(0);
    ASSERT_TRUE(walk);
    // After 0.6 seconds a loop of 0.5 is 0.1 into its second round. The time kept is the one
    // within the round, and a looping track does not count as complete.
    EXPECT_NEAR(walk->time, 0.1f, 1e-4f);
    EXPECT_FALSE(walk->complete);

    // The name is looked up before the track is touched, so a caller that catches the error still
    // has its old animation running.
    EXPECT_THROW(figure->state().SetAnimation(0, "Moonwalk", true), SkeletonNotFoundError);
    EXPECT_EQ(figure->state().GetCurrent(0)->name, "Walk");
    EXPECT_TRUE(figure->state().GetCurrent(0)->loop);

    figure->state().SetAnimation(0, "Cheer", false);  // 0.6 s
    world.Steps(60, 1.0f / 60.0f);
    EXPECT_TRUE(figure->state().GetCurrent(0)->complete);
    // Sixty frames are one second, well past the end at 0.6. Without looping the time stops at the
    // length and does not run on or wrap.
    EXPECT_FLOAT_EQ(figure->state().GetCurrent(0)->time, 0.6f);
    // A track that was never set has no entry, so callers must check the result before using it.
    EXPECT_FALSE(figure->state().GetCurrent(1));
}

TEST_F(SkeletonTest, TheFigureMirrorsAndBobsOnItsChildWhileItsOwnTransformStays) {
    auto figure = MakeFigure();
    figure->transform()->set_localPosition({0.0f, 6.21f, 0.0f});
    figure->skeleton().set_flipX(true);
    figure->state().SetAnimation(0, "Cheer", true);
    // Eighteen frames are 0.3 seconds, half of the 0.6 that Cheer lasts.
    world.Steps(18, 1.0f / 60.0f);  // half the cycle: the top of the bob
    EXPECT_TRUE(figure->spriteRenderer->flipX());
    EXPECT_GT(figure->spriteRenderer->transform()->localPosition().y, 0.3f);
    // The bob is added on the child alone, so whoever places the figure can set its position
    // without the animation writing over it.
    EXPECT_FLOAT_EQ(figure->transform()->localPosition().y, 6.21f);
}

TEST_F(SkeletonTest, DataThatIsNotSkeletonDataIsRefusedWithItsReason) {
    struct Case {
        const char* json;
        const char* reason;
    };
    // The rows with a bad colour also have an empty list of animations, yet the colour is the
    // reason given. In the fifth row 0 and 255 are within the range and only 256 is one too far.
    const Case cases[] = {
        {"[1, 2]", "not a JSON object"},
        {R"({"skins": [], "animations": []})", "no skins"},
        {R"({"skins": [{"name": "a", "colour": [1, 2, 3]}]})", "no animations"},
        {R"({"skins": [{"name": "a", "colour": [1, 2]}], "animations": []})", "colour of three numbers"},
        {R"({"skins": [{"name": "a", "colour": [0, 255, 256]}], "animations": []})", "outside 0 to 255"},
        {R"({"skins": [{"name": "a", "colour": [0, 0, 0]}], "animations": [{"name": "x", "length": 0}]})",
         "length above 0"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(SkeletonData::Parse("test", c.json, error)) << c.json;
        // The reason is searched for within the message, so its other words may change without
        // breaking the test.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.json << ": " << error;
    }
    std::string error;
    // The limits from the other side: 0 and 255 are valid colour parts, and a length needs only to
    // be above zero, as 0.01 is.
    EXPECT_TRUE(SkeletonData::Parse(
        "test", R"({"skins": [{"name": "a", "colour": [0, 255, 0]}], "animations": [{"name": "x", "length": 0.01}]})", error));
}

TEST_F(SkeletonTest, MissingDataIsLoggedOnceAndEveryNameThenRaisesNotFound) {
    // Built from the shipped data first, so that there is a working skeleton to keep when the new
    // data cannot be found.
    auto figure = MakeFigure();
    figure->skeletonDataName = "no_such_skeleton";
    EXPECT_THROW(figure->Initialize(true), SkeletonNotFoundError);
    // Asked a second time to tell the two reports apart: each call throws, but the absent data is
    // logged once.
    EXPECT_THROW(figure->Initialize(true), SkeletonNotFoundError);
    EXPECT_EQ(world.CountLogs(engine::LogType::Error), 1);
    EXPECT_EQ(figure->skeleton().skinName(), "tier_00");
}

}  // namespace
