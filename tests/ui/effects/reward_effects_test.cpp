// Reward, item, hit and burst effects: one burst at a time, flights of the item sprites, the
// hit effects' colour sets and repeats, the sprite burst's copies and the bonus badge.
#include "engine/runtime/errors.h"
#include "engine/testing/world.h"
#include "gameplay/rewards/reward_manager.h"
#include "ui/effects/bonus_event_badge.h"
#include "ui/effects/curve_oscillator.h"
#include "ui/effects/hit_effect_spawner.h"
#include "ui/effects/item_fly_effect.h"
#include "ui/effects/reward_particle_burst.h"
#include "ui/effects/sprite_burst_effect.h"

#include <gtest/gtest.h>

using engine::Color;
using engine::Color32;
using engine::GameObject;
using engine::Ref;

namespace {

// The tap boost's seconds are static state of RewardManager and outlive a test, so TearDown zeroes
// them even when an assertion has ended the test early. Without it the boost tint would leak into
// later tests. The world is a member, so each test gets a new one.
class EffectsTest : public ::testing::Test {
protected:
    void TearDown() override { RewardManager::SetTapBoostSeconds(0); }
    engine::testing::World world;
};

TEST_F(EffectsTest, ARewardBurstPlaysOnceUntilItsParticlesAreFlung) {
    auto go = GameObject::Create<engine::ParticleSystem>("Burst");
    auto burst = go->AddComponent<RewardParticleBurst>();
    burst->particles = go->GetComponent<engine::ParticleSystem>();
    // Play-on-awake is off, so the particles seen below come from PlayAt alone.
    burst->particles->set_playOnAwake(false);
    // Five seconds outlast the 1.05 s the test runs, so no particle dies before its speed is read
    // the second time.
    burst->particles->set_startLifetime(5.0f);
    burst->PlayAt({1.0f, 2.0f, 0.0f});
    burst->PlayAt({9.0f, 9.0f, 0.0f});  // ignored: the first waits for its fling
    EXPECT_EQ(go->transform()->position(), engine::Vector3(1.0f, 2.0f, 0.0f));
    // This stops just short of the fling, and the next run ends at 1.05 s, so the fling must fall
    // between the two readings.
    world.RunFor(0.9f);
    std::vector<engine::ParticleSystem::Particle> before;
    burst->particles->GetParticles(before);
    ASSERT_FALSE(before.empty());
    world.RunFor(0.15f);  // the fling
    EXPECT_FALSE(burst->get_IsPlaying());
    std::vector<engine::ParticleSystem::Particle> after;
    burst->particles->GetParticles(after);
    ASSERT_GE(after.size(), 1u);
    // The fling changes the speed of living particles instead of emitting new ones, so the same
    // index is compared before and after: it must move more than twenty times as fast.
    EXPECT_GT(after[0].velocity.magnitude(), 20.0f * before[0].velocity.magnitude());
}

// An item place whose sprite shows one of two renderers.
std::shared_ptr<ItemFlySource> Place(int id) {
    // The registration outlasts the test's world, so the flag lets only the first call in the
    // process register the prefab.
    static bool registered = false;
    if (!registered) {
        engine::Prefabs::Register("Test/ItemFlySprite", [] {
            auto go = GameObject::Create("FlySprite");
            auto sprite = go->AddComponent<ItemFlySprite>();
            // Each child goes into both lists in the same turn, so one index names the same part
            // in `renderers` and `parts`.
            for (const char* name : {"A", "B"}) {
                auto part = GameObject::Create<engine::SpriteRenderer>(name);
                part->transform()->SetParent(go->transform(), false);
                sprite->renderers.push_back(part->GetComponent<engine::SpriteRenderer>());
                sprite->parts.push_back(part->transform());
            }
            return go;
        });
        registered = true;
    }
    auto source = std::make_shared<ItemFlySource>();
    source->spritePrefab = engine::Prefabs::Find("Test/ItemFlySprite");
    auto at = GameObject::Create("Place" + std::to_string(id))->transform();
    // The id doubles as the x position, which keeps the places apart: place 2 stands at x 2.
    at->set_position({float(id), 0.0f, 0.0f});
    source->Init(at, at, GameObject::Create("Sprites")->transform(), id);
    return source;
}

TEST_F(EffectsTest, ItemSpritesFlyTwentyFiveStepsInTheBoostTintAndAreReused) {
    auto effect = GameObject::Create("ItemFly")->AddComponent<ItemFlyEffect>();
    effect->SetItems({Place(1), Place(2)});
    // The boost has to be set before Launch for this flight to carry its tint. The seconds are set
    // back to 0 further down to see the plain tint on the same sprite.
    RewardManager::SetTapBoostSeconds(3);
    effect->Launch();
    world.RunFor(0.2f);
    effect->Launch();  // the first sprites still fly: each place makes a second
    EXPECT_EQ(effect->sources[0]->spritePool.size(), 2u);
    Ref<ItemFlySprite> first = effect->sources[0]->spritePool[0];
    EXPECT_EQ(first->get_ActiveRenderer()->color().r, 1.0f);  // boost tint (255, 249, 95)
    EXPECT_NEAR(first->get_ActiveRenderer()->color().b, 95.0f / 255.0f, 1e-6f);
    // With the 0.2 s before it this makes 1.2 s, enough for the first flight to run out and free
    // its sprite.
    world.RunFor(1.0f);
    EXPECT_EQ(effect->get_LastSteps(), 25);
    EXPECT_FALSE(first->isBusy);
    EXPECT_EQ(first->get_ActivePart()->localPosition(), engine::Vector3(0.0f, 2.2f, 0.0f));  // rise 1 over the base
    EXPECT_EQ(first->get_ActiveRenderer()->color().a, 0.0f);
    RewardManager::SetTapBoostSeconds(0);
    effect->Launch();
    EXPECT_EQ(effect->sources[0]->spritePool.size(), 2u);  // a free sprite is reused
    // The two short steps let the relaunched flight begin before its tint is read. The sprite at
    // pool index 0 is the one taken again, now with the plain tint's red of 124 instead of the
    // boost's 255.
    world.Step(0.02f);
    world.Step(0.001f);
    EXPECT_NEAR(first->get_ActiveRenderer()->color().r, 124.0f / 255.0f, 1e-6f);
}

// A setter starts out white, so setting white first counts as no change. Of the two equal greys
// that follow only the first counts, which leaves the counter at 1.
TEST_F(EffectsTest, AColourSetterPushesOnlyNewColours) {
    auto setter = GameObject::Create("Hit")->AddComponent<ParticleColorSetter>();
    setter->SetColor(Color::white());
    EXPECT_EQ(setter->get_ColorChanges(), 0);
    setter->SetColor(Color(0.5f, 0.5f, 0.5f, 1.0f));
    setter->SetColor(Color(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(setter->get_ColorChanges(), 1);
}

// Adds a spawner and its effect prefab to the effects fixture. SetUp can create objects because
// the inherited world member is built before it runs, and the inherited TearDown still applies.
class HitEffectsTest : public EffectsTest {
protected:
    void SetUp() override {
        prefab = GameObject::Create<engine::ParticleSystem>("HitEffect");
        auto setter = prefab->AddComponent<ParticleColorSetter>();
        setter->firstSystem = prefab->GetComponent<engine::ParticleSystem>();
        // The prefab is an ordinary object in the test's world, so it is switched off to keep it
        // from playing beside its instances.
        prefab->SetActive(false);
        spawner = GameObject::Create("HitEffects")->AddComponent<HitEffectSpawner>();
        spawner->effectPrefab = prefab;
    }
    // Instances are made lazily, so `i` must be below the number made so far.
    int Plays(int i) const { return spawner->get_Effects()[std::size_t(i)]->get_PlayCount(); }
    Ref<GameObject> prefab;
    Ref<HitEffectSpawner> spawner;
};

TEST_F(HitEffectsTest, ThreeColourLevelsCycleTintedInstancesMadeLazily) {
    // A level above the last set is clamped: 7 selects set 4.
    spawner->PlayEffect(7, 1);
    EXPECT_EQ(spawner->get_CurrentSet(), 4);
    spawner->PlayEffect(0, 1);
    EXPECT_EQ(spawner->get_Effects().size(), 3u);  // the largest set so far needed three
    // Changing the level starts again at instance 0, and repeating it moves on by one. The four
    // calls so far therefore play instances 0, 0, 0 and 1, which gives the counts 3 and 1 below.
    spawner->PlayEffect(2, 1);
    spawner->PlayEffect(2, 1);
    const auto& fx = spawner->get_Effects();
    // Comparing as Color32 rounds to whole bytes, so float error in the tint doesn't matter. These
    // are level 2's first and second colours, the last ones given to the two instances.
    EXPECT_EQ(Color32(fx[0]->get_LastColor()), Color32(22, 227, 190, 255));
    EXPECT_EQ(Color32(fx[1]->get_LastColor()), Color32(43, 230, 127, 255));
    EXPECT_EQ(Plays(0), 3);  // level 4's, level 0's and level 2's first
    EXPECT_EQ(Plays(1), 1);
    EXPECT_EQ(fx[0]->transform()->localEulerAngles(), engine::Vector3(270.0f, 0.0f, 0.0f));
    // A negative level is not clamped like one that is too high: it throws.
    EXPECT_THROW(spawner->PlayEffect(-1, 1), engine::IndexOutOfRangeError);
}

// One request and its result: how many showings are asked for, how many appear, and the seconds
// between neighbours.
struct RepeatCase {
    int count;
    int shown;
    float interval;
};

TEST_F(HitEffectsTest, RepeatsAreCappedAndSpacedFromTheConfiguredInterval) {
    // Requests of 25 and 11 are both cut to 10 showings. The gap shrinks as the number grows, from
    // 0.5 s for two to 0.25 s for three and 0.1 s for ten. A request of 0 shows nothing, so its
    // interval is not compared.
    const RepeatCase cases[] = {{25, 10, 0.1f}, {11, 10, 0.1f}, {10, 10, 0.1f}, {3, 3, 0.25f}, {2, 2, 0.5f}, {0, 0, 0.0f}};
    for (const RepeatCase& c : cases) {
        // The spawner is shared by all cases and its count keeps growing, so each case measures
        // from where the last one ended.
        const int before = spawner->get_ShownCount();
        spawner->PlayEffect(0, c.count);
        // The moments each effect showed, on frames of 0.01 s.
        std::vector<float> times;
        // The first showing happens inside PlayEffect itself, before any frame, and so belongs to
        // time 0.
        if (spawner->get_ShownCount() > before) times.push_back(0.0f);
        // The 300 frames make 3 s, while the longest case, ten showings 0.1 s apart, needs 0.9 s.
        // Each case is thus over before the next begins.
        for (int frame = 1; frame <= 300; ++frame) {
            const int seen = spawner->get_ShownCount();
            world.Step(0.01f);
            if (spawner->get_ShownCount() > seen) times.push_back(0.01f * float(frame));
        }
        ASSERT_EQ(int(times.size()), c.shown) << c.count;
        // A showing can only fall on a frame of 0.01 s, so the tolerance allows a little more than
        // one frame.
        for (std::size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], c.interval, 0.015f) << c.count;
        // The shortened gap must not be written back to the setting, or the next case would start
        // from the smaller value.
        EXPECT_EQ(spawner->repeatInterval, 0.5f);
    }
}

TEST_F(EffectsTest, ABurstStartsItsCopiesInDelayOrderAndIgnoresRequestsWhileRunning) {
    auto copy = GameObject::Create<engine::SpriteRenderer>("Star");
    copy->SetActive(false);
    auto go = GameObject::Create<engine::ParticleSystem>("Celebration");
    auto burst = go->AddComponent<RewardSpriteBurst>();
    burst->copyPrefab = copy;
    // The delays are out of order on purpose: the burst sorts this list in place, as the
    // comparison with `sorted` shows.
    burst->startDelays = {0.3f, 0.0f, 0.1f};
    burst->extraParticles = go->GetComponent<engine::ParticleSystem>();
    burst->extraParticles->set_playOnAwake(false);
    EXPECT_EQ(RewardSpriteBurst::Instance.get(), burst.get());
    burst->PlayAt({2.0f, 0.0f, 0.0f});
    EXPECT_TRUE(burst->extraParticles->isPlaying());
    burst->PlayAt({5.0f, 0.0f, 0.0f});  // ignored
    EXPECT_EQ(go->transform()->position().x, 2.0f);
    // Delays of 0 and 0.1 s have passed by now but 0.3 s has not, so just copies 0 and 1 have
    // started.
    world.RunFor(0.25f, 0.02f);
    const std::vector<float> sorted = {0.0f, 0.1f, 0.3f};
    EXPECT_EQ(burst->startDelays, sorted);
    EXPECT_EQ(burst->get_StartOrder(), (std::vector<int>{0, 1}));
    // The clock is at 0.75 s, and the burst stays busy until 0.3 + 0.5 = 0.8 s. The next run ends
    // at 0.95 s, past that point.
    world.RunFor(0.5f, 0.02f);
    EXPECT_TRUE(burst->get_IsBusy());  // the last copy started at 0.3 s; the burst lasts 0.5 s more
    EXPECT_FALSE(burst->get_Copies()[0]->gameObject()->activeSelf());  // 25 steps grown and gone
    world.RunFor(0.2f, 0.02f);
    EXPECT_FALSE(burst->get_IsBusy());
    // Play without a place puts the burst back at x 0 instead of leaving it at the last PlayAt's
    // 2.
    burst->Play();
    EXPECT_EQ(go->transform()->position().x, 0.0f);
    EXPECT_EQ(burst->get_Copies().size(), 3u);  // made once, reused
}

TEST_F(EffectsTest, AnOscillatorSwitchedOnLateGoesOnAtThePhaseReached) {
    auto osc = GameObject::Create("Float")->AddComponent<CurveOscillator>();
    // On a straight curve from 0 to 1 the offset equals the fraction of the period, so 0.375
    // appears as y 3.375 over the home height of 3.
    osc->curve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    osc->period = 2.0f;
    osc->transform()->set_localPosition({0.0f, 3.0f, 0.0f});
    // The clock runs on while the oscillator is inactive. At 2.75 s, one period of 2 s has gone
    // and 0.75 s remains, and 0.75 / 2 = 0.375. A clock started by the switch would give 0.125
    // instead.
    world.Steps(10, 0.25f);  // 2.5 s inactive
    osc->isActive = true;
    world.Step(0.25f);  // 2.75 s: a fraction of 0.375
    EXPECT_NEAR(osc->transform()->localPosition().y, 3.375f, 1e-5f);
    osc->axis = 5;  // no axis: back home
    world.Step(0.25f);
    EXPECT_EQ(osc->transform()->localPosition().y, 3.0f);
}

TEST_F(EffectsTest, TheBadgePulsesItsRipplesWhileShownAndRefusesAMissingVariant) {
    auto go = GameObject::Create<engine::SpriteRenderer>("Badge");
    auto badge = go->AddComponent<BonusEventBadge>();
    badge->mainRenderer = go->GetComponent<engine::SpriteRenderer>();
    badge->root = GameObject::Create("BadgeRoot");
    badge->root->SetActive(false);
    for (int i = 0; i < 3; ++i) badge->rippleRenderers.push_back(GameObject::Create<engine::SpriteRenderer>("Ripple")->GetComponent<engine::SpriteRenderer>());
    // The length of the lists sets the valid variants, here 0 and 1, and null sprites are enough
    // for that. It is why SetVariant(2) throws below while SetVariant(1) does not.
    badge->mainSprites = {nullptr, nullptr};
    badge->rippleSprites = {nullptr, nullptr};
    world.Step();
    EXPECT_EQ(badge->get_RippleAlphas(), (std::vector<float>{1.0f, 1.5f, 2.0f}));
    badge->Show();
    // A second Show must not start a second pulse, or the alphas below would have dropped twice as
    // far.
    badge->Show();
    EXPECT_TRUE(badge->root->activeSelf());
    // Each pulse takes 0.2 from every ripple, so four of them lower 1.0, 1.5 and 2.0 by 0.8.
    world.Steps(4, BonusEventBadge::PulseSeconds);
    EXPECT_NEAR(badge->get_RippleAlphas()[0], 0.2f, 1e-5f);
    EXPECT_NEAR(badge->get_RippleAlphas()[1], 0.7f, 1e-5f);
    EXPECT_NEAR(badge->get_RippleAlphas()[2], 1.2f, 1e-5f);
    // The alpha reaches the renderer unclamped, here as about 1.2. The values above 1 are what
    // keep the ripples out of step.
    EXPECT_EQ(badge->rippleRenderers[2]->color().a, badge->get_RippleAlphas()[2]);
    // The fifth pulse brings ripple 0 to about 0 and the sixth takes it below, where it is set to
    // 1 and not computed, so the comparison can be exact.
    world.Steps(2, BonusEventBadge::PulseSeconds);
    EXPECT_EQ(badge->get_RippleAlphas()[0], 1.0f);  // fell below 0 and wrapped
    badge->Hide();
    const std::vector<float> held = badge->get_RippleAlphas();
    // Time goes on after Hide, but the pulse has stopped and the alphas keep their last values.
    world.RunFor(0.5f);
    EXPECT_EQ(badge->get_RippleAlphas(), held);
    EXPECT_FALSE(badge->root->activeSelf());
    EXPECT_THROW(badge->SetVariant(2), engine::IndexOutOfRangeError);
    EXPECT_NO_THROW(badge->SetVariant(1));
}

}  // namespace
