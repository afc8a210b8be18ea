// Floating texts: the flight's steps and spin, items grown only while all fly, the icon flight
// to the second counter, and the coin counter's glow and bump.
#include "engine/core/scene.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/texture2d.h"
#include "engine/scene/renderer.h"
#include "engine/scene/text_mesh.h"
#include "engine/testing/world.h"
#include "engine/ui/image.h"
#include "ui/effects/floating_text_spawner.h"
#include "ui/locators/hud_locator.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::GameObject;
using engine::Ref;
using engine::Vector3;

namespace {

// Runs floating texts from Show to arrival by stepping the world, and checks the path, the spin,
// the reuse of items and the reaction of the coin counter. The fixture registers a prefab built in
// code, places the two counters through the HUD locator, and steps once so that the spawner is
// started before a test uses it. The spawner hands each text to an item that isn't flying; when an
// item aimed at the coins lands, the spawner raises the glow and starts a bump. The last test
// triggers that reaction directly, without a flight.
std::shared_ptr<engine::Sprite> Dot(const char* name) {
    auto texture = std::make_shared<engine::Texture2D>(4, 4);
    auto sprite = engine::Sprite::Create(texture, {0.0f, 0.0f, 4.0f, 4.0f}, {0.5f, 0.5f}, 100.0f);
    sprite->set_name(name);
    return sprite;
}

class FloatingTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        coinIcon = Dot("coin");
        whiteIcon = Dot("plain");
        // The builder reads both icons through the captured fixture, so they are made before it is
        // registered.
        engine::Prefabs::Register("Test/FloatingText", [this] {
            auto go = GameObject::Create("Item");
            auto text = go->AddComponent<FloatingText>();
            text->iconObject = GameObject::Create<engine::SpriteRenderer>("Icon");
            text->textObject = GameObject::Create<engine::TextMesh>("Amount");
            text->iconObject->transform()->SetParent(go->transform(), false);
            text->textObject->transform()->SetParent(go->transform(), false);
            text->iconSprites = {coinIcon};
            text->plainIcon = whiteIcon;
            // Both parts begin hidden; a flight shows the ones it needs, and a flight to the
            // second counter leaves the amount hidden.
            text->iconObject->SetActive(false);
            text->textObject->SetActive(false);
            return go;
        });
        auto hud = GameObject::Create("Hud")->AddComponent<HudLocator>();
        hud->coinCounter = GameObject::Create("Coins")->transform();
        hud->coinCounter->set_position({-3.0f, 8.0f, 0.0f});
        hud->secondCounter = GameObject::Create("Premium")->transform();
        hud->secondCounter->set_position({4.0f, 8.0f, 0.0f});
        hud->coinCounterPart = GameObject::Create("CoinsIcon")->transform();
        hud->glowGraphic = GameObject::Create<engine::RectTransform, engine::Image>("Glow")->GetComponent<engine::Image>();
        auto go = GameObject::Create("FloatingTexts");
        spawner = go->AddComponent<FloatingTextSpawner>();
        // Assigned before the step below, so the spawner already has its prefab when it starts.
        spawner->itemPrefab = engine::Prefabs::Find("Test/FloatingText");
        world.Step();
    }
    Ref<FloatingText> Item(int i) const { return spawner->get_Items()[std::size_t(i)]; }
    Ref<GameObject> Icon(int i) const { return Item(i)->iconObject; }

    engine::testing::World world;
    std::shared_ptr<engine::Sprite> coinIcon, whiteIcon;
    Ref<FloatingTextSpawner> spawner;
};

TEST_F(FloatingTextTest, ATextFliesTwentyStepsSpinningOnTheLastSix) {
    int arrived = 0;
    const Vector3 start{0.0f, -2.0f, 0.0f};
    spawner->Show("+12", Callback([&] { ++arrived; }), 0, start);
    ASSERT_EQ(Item(0)->get_StepCount(), 20);
    EXPECT_EQ(Icon(0)->GetComponent<engine::SpriteRenderer>()->sprite(), coinIcon);
    EXPECT_EQ(Item(0)->textObject->GetComponent<engine::TextMesh>()->text(), "+12");
    int steps = 0, spinning = 0;
    float lastAngle = 0.0f;
    // The bound of 100 ends the loop if an item never lands, and the count check then fails
    // instead of hanging.
    while (Item(0)->get_IsBusy() && steps < 100) {
        // One step of the world equals one step of the flight, so the loop count is the number of
        // flight steps.
        world.Step(FloatingText::StepSeconds);
        ++steps;
        const float angle = Icon(0)->transform()->localEulerAngles().z;
        // The one-degree threshold ignores rounding in the angle, so only real turns are counted.
        if (std::fabs(angle - lastAngle) > 1.0f) ++spinning;
        lastAngle = angle;
    }
    EXPECT_EQ(steps, 20);
    EXPECT_EQ(spinning, 6);
    EXPECT_EQ(arrived, 1);
    EXPECT_FALSE(Icon(0)->activeSelf());
    EXPECT_FALSE(Item(0)->textObject->activeSelf());
    // The icon is put back so that the item can be reused for another flight.
    EXPECT_EQ(Icon(0)->transform()->position(), start);  // back where it started
    EXPECT_GT(spawner->get_GlowAlpha(), 0.0f);          // the coin counter reacted
    EXPECT_TRUE(spawner->get_BumpRunning());
}

TEST_F(FloatingTextTest, AThirdItemIsMadeOnlyWhileTwoFly) {
    spawner->Show("+1", {}, 0, {});
    spawner->Show("+1", {}, 0, {});
    ASSERT_EQ(spawner->get_Items().size(), 2u);
    // Long enough for both items to land, so the next two texts reuse them and the list stays at
    // two.
    world.RunFor(1.0f);
    spawner->Show("+1", {}, 0, {});
    spawner->Show("+1", {}, 0, {});
    EXPECT_EQ(spawner->get_Items().size(), 2u);
    // No time has passed since the last two calls, so both items are still flying and a third has
    // to be made. Its name carries its index, 2.
    spawner->Show("+1", {}, 0, {});
    EXPECT_EQ(spawner->get_Items().size(), 3u);
    EXPECT_EQ(Item(2)->gameObject()->name(), "FloatingText2");
}

TEST_F(FloatingTextTest, TargetOneFliesTheWhiteIconToTheSecondCounterWithoutReacting) {
    int arrived = 0;
    const Vector3 start{0.0f, -2.0f, 0.0f};
    spawner->Show("ignored", Callback([&] { ++arrived; }), 1, start);
    EXPECT_EQ(Icon(0)->GetComponent<engine::SpriteRenderer>()->sprite(), whiteIcon);
    EXPECT_FALSE(Item(0)->textObject->activeSelf());
    // Short enough to catch the icon in mid-flight.
    world.RunFor(0.2f);
    // On the straight line from the start towards the second counter (the arc is flat).
    const Vector3 goal = spawner->get_SecondTarget();
    const Vector3 at = Icon(0)->transform()->position() - start;
    // The fraction of the way covered, taken from x. On a straight line the same fraction of the
    // height must have been covered, which the check on y confirms.
    const float c = at.x / (goal.x - start.x);
    EXPECT_GT(c, 0.0f);
    EXPECT_LT(c, 1.0f);
    EXPECT_NEAR(at.y, c * (goal.y - start.y), 1e-4f);
    EXPECT_EQ(Icon(0)->GetComponent<engine::SpriteRenderer>()->color().r, 1.0f);
    EXPECT_EQ(Icon(0)->GetComponent<engine::SpriteRenderer>()->color().b, 1.0f);
    world.RunFor(0.5f);
    EXPECT_EQ(arrived, 1);
    // The glow and the bump belong to the coin counter, so an arrival at the second one leaves
    // both alone while the callback still runs.
    EXPECT_EQ(spawner->get_GlowAlpha(), 0.0f);
    EXPECT_FALSE(spawner->get_BumpRunning());
}

TEST_F(FloatingTextTest, QuickArrivalsCapTheGlowAndEveryBumpStartsFromOne) {
    // Normally a flight needs the targets first; here they are cached by hand because no text is
    // shown.
    spawner->CacheTargets(false);
    // No time passes between the eight arrivals, so the glow has no chance to fade and is held at
    // its cap.
    for (int i = 0; i < 8; ++i) spawner->ReactToArrival();
    EXPECT_FLOAT_EQ(spawner->get_GlowAlpha(), FloatingTextSpawner::GlowCap);
    const Ref<engine::Transform> counter = HudLocator::Instance->coinCounter;
    float peak = 1.0f;
    int steps = 0;
    while (spawner->get_BumpRunning() && steps < 50) {
        world.Step(FloatingTextSpawner::BumpStepSeconds);
        ++steps;
        peak = std::max(peak, counter->localScale().x);
    }
    // Eight arrivals in a row still leave one bump of six steps, because a new arrival restarts
    // the bump and doesn't queue another.
    EXPECT_EQ(steps, 6);
    EXPECT_GT(peak, 1.1f);
    EXPECT_EQ(counter->localScale().x, 1.0f);
    // The next bump grows again from 1 rather than jumping to the earlier peak.
    spawner->ReactToArrival();
    world.Step(FloatingTextSpawner::BumpStepSeconds);
    EXPECT_GT(counter->localScale().x, 1.0f);
    // One step into a new bump the scale lies between 1 and the earlier peak, which shows that it
    // started from 1.
    EXPECT_LT(counter->localScale().x, peak);
    // The glow fades to nothing and ends transparent.
    world.RunFor(2.0f);
    EXPECT_EQ(HudLocator::Instance->glowGraphic->color().a, 0.0f);
}

}  // namespace
