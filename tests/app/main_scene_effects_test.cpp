// The effects in the app's own main scene (built as the app builds it): a tap on the stage
// sends its coin text to the coin counter, which glows and bumps when it lands and is paid;
// the characters' item sprites pop up with it; combo hits, reward bursts and the badge draw
// with their prefabs' sprites.
#include "app/main_scene_fixture.h"

#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "foundation/game_config.h"
#include "foundation/game_data_tables.h"
#include "gameplay/character_crowd.h"
#include "gameplay/item_wheel.h"
#include "gameplay/rhythm/rhythm_judge.h"
#include "gameplay/scene_loader.h"
#include "gameplay/screen_controller.h"
#include "services/economy_manager.h"
#include "ui/effects/bonus_event_badge.h"
#include "ui/effects/floating_text_spawner.h"
#include "ui/effects/hit_effect_spawner.h"
#include "ui/effects/item_fly_effect.h"
#include "ui/effects/reward_particle_burst.h"
#include "ui/effects/sprite_burst_effect.h"
#include "ui/locators/hud_locator.h"

#include <gtest/gtest.h>

#include <algorithm>

using engine::Ref;

namespace {

class MainSceneEffectsTest : public bwtest::MainSceneTest {
protected:
    // A quick touch through the event system, low on the stage.
    void Tap(engine::Vector2 at = {320.0f, 400.0f}) {
        engine::InputFeed::TouchDown(0, at);
        world.Step();
        engine::InputFeed::TouchUp(0, at);
        world.Step();
    }

    static int FlyingTexts() {
        const auto& items = FloatingTextSpawner::Instance->get_Items();
        return static_cast<int>(std::count_if(items.begin(), items.end(), [](const Ref<FloatingText>& t) { return t->get_IsBusy(); }));
    }
};

TEST_F(MainSceneEffectsTest, ATapsCoinFliesToTheCounterWhichGlowsAndBumpsWhenItIsPaid) {
    const Ref<HudLocator>& hud = HudLocator::Instance;
    ASSERT_TRUE(hud && hud->glowGraphic);
    const double before = GameDataTables::Instance->coins;
    Tap();
    ASSERT_EQ(FlyingTexts(), 1);
    const Ref<FloatingText> text = FloatingTextSpawner::Instance->get_Items()[0];
    // It shows the coin icon and its amount while it flies, and nothing is paid yet.
    EXPECT_TRUE(text->iconObject->activeInHierarchy());
    EXPECT_TRUE(text->textObject->activeInHierarchy());
    EXPECT_EQ(GameDataTables::Instance->coins, before);
    // Each step waits for the frame that reaches its time: at 60 frames a second the flight
    // takes about 0.67 s.
    world.RunFor(0.3f);
    const engine::Vector3 halfway = text->iconObject->transform()->position();
    const engine::Vector3 target = hud->coinCounter->position();
    EXPECT_LT(halfway.y, target.y);

    // Landed: paid, the counter glows and grows, then settles back to its size.
    EXPECT_GT(halfway.y, FloatingTextSpawner::Instance->sources[1]->position().y);  // from the middle third
    world.RunFor(0.4f);
    EXPECT_EQ(FlyingTexts(), 0);
    EXPECT_GT(GameDataTables::Instance->coins, before);
    EXPECT_TRUE(FloatingTextSpawner::Instance->get_BumpRunning());
    world.RunFor(0.1f);
    EXPECT_GT(hud->coinCounter->localScale().x, 1.0f);
    EXPECT_GT(hud->glowGraphic->color().a, 0.0f);
    world.RunFor(1.5f);
    EXPECT_FLOAT_EQ(hud->coinCounter->localScale().x, 1.0f);
    EXPECT_EQ(hud->glowGraphic->color().a, 0.0f);
}

TEST_F(MainSceneEffectsTest, TheCharactersItemSpritesPopUpOnATapAndAreFreeAfterTheirFlight) {
    const Ref<CharacterCrowd>& crowd = CharacterCrowd::Instance;
    ASSERT_TRUE(crowd && crowd->itemFlyEffect);
    const int characters = static_cast<int>(crowd->characters.size());
    ASSERT_GE(characters, 1);  // the lead at least
    ASSERT_EQ(crowd->itemFlyEffect->get_SourceCount(), characters);
    Tap();
    world.RunFor(0.1f);
    const std::shared_ptr<ItemFlySource>& lead = crowd->itemFlyEffect->sources[0];
    ASSERT_EQ(lead->spritePool.size(), 1u);
    const Ref<ItemFlySprite> sprite = lead->spritePool[0];
    EXPECT_TRUE(sprite->isBusy);
    // Under the lead, standing where its figure stands, the shown renderer coloured in.
    EXPECT_EQ(sprite->transform()->parent(), crowd->characters[0]);
    ASSERT_TRUE(sprite->get_ActiveRenderer() && sprite->get_ActiveRenderer()->sprite());
    EXPECT_GT(sprite->get_ActiveRenderer()->color().a, 0.0f);
    world.RunFor(1.0f);
    EXPECT_FALSE(sprite->isBusy);
    // The next tap takes the same sprite again.
    Tap();
    EXPECT_EQ(lead->spritePool.size(), 1u);
}

TEST_F(MainSceneEffectsTest, ComboHitsRewardBurstsAndTheBadgePlayWithTheirSprites) {
    // Hit effects: instances of the prefab under the spawner, their particles drawn as sprites.
    HitEffectSpawner::Instance->PlayEffect(2, 1);
    const auto& effects = HitEffectSpawner::Instance->get_Effects();
    ASSERT_EQ(effects.size(), 3u);
    world.Step();
    for (const Ref<ParticleColorSetter>& effect : effects) {
        ASSERT_TRUE(effect && effect->firstSystem && effect->secondSystem);
        EXPECT_EQ(effect->transform()->parent(), HitEffectSpawner::Instance->transform());
        EXPECT_TRUE(effect->firstSystem->sprite() && effect->secondSystem->sprite());
    }
    EXPECT_GT(effects[0]->firstSystem->particleCount(), 0);

    // The particle burst at a reward, and the celebration's stars growing one after another.
    RewardParticleBurst::Instance->PlayAt({1.0f, 2.0f, 0.0f});
    RewardSpriteBurst::Celebrate();
    world.RunFor(0.2f);
    EXPECT_GT(RewardParticleBurst::Instance->particles->particleCount(), 0);
    EXPECT_TRUE(RewardParticleBurst::Instance->particles->sprite());
    const auto& stars = RewardSpriteBurst::Instance->get_Copies();
    ASSERT_EQ(stars.size(), RewardSpriteBurst::Instance->startDelays.size());
    EXPECT_GT(stars.front()->localScale().x, stars.back()->localScale().x);
    EXPECT_TRUE(stars.front()->gameObject()->GetComponent<engine::SpriteRenderer>()->sprite());

    // The badge shows its variant's sprites.
    BonusEventBadge::Instance->SetVariant(1);
    BonusEventBadge::Instance->Show();
    world.Step();
    EXPECT_EQ(BonusEventBadge::Instance->mainRenderer->sprite(), BonusEventBadge::Instance->mainSprites[1]);
    EXPECT_TRUE(BonusEventBadge::Instance->mainRenderer->sprite());
}

TEST_F(MainSceneEffectsTest, JudgementsAndTheComboDisplayShowAtTheirSizeOverTheStageInLightColours) {
    Ref<RhythmJudge> judge = RhythmJudge::Instance;
    ASSERT_TRUE(judge && judge->popupParent && judge->comboText && judge->multiplierText);
    // A judgement is made in the world and moved under the combo canvas: it keeps its sprite's
    // size there (it used to stand a hundred times larger, a white sheet over the stage).
    Ref<engine::RectTransform> canvas = judge->popupParent->parent()->GetComponent<engine::RectTransform>();
    const auto canvasCorners = canvas->GetWorldCorners();
    for (int round = 0; round < 2; ++round) {  // made, then reused from the pool
        judge->JudgeInterval(1.0f);  // on the beat: a hit, the second one a combo with its flash
        world.Step();
        ASSERT_GT(judge->popupParent->childCount(), 0);
        Ref<engine::RectTransform> popup = judge->popupParent->GetChild(0)->GetComponent<engine::RectTransform>();
        const auto corners = popup->GetWorldCorners();
        EXPECT_GT(corners[2].x - corners[0].x, 0.0f);
        EXPECT_LT(corners[2].x - corners[0].x, 0.5f * (canvasCorners[2].x - canvasCorners[0].x)) << "round " << round;
        if (round == 0) world.RunFor(1.0f);
    }
    // The combo's texts are light, on a canvas over everything the stage draws (the combo
    // flash included); the text's own default is a dark grey, unreadable on the stage.
    const int order = canvas->GetComponent<engine::Canvas>()->sortingOrder();
    Ref<engine::GameObject> stage = engine::GameObject::Find("Stage");
    ASSERT_TRUE(stage);
    int checked = 0;
    for (const Ref<engine::SpriteRenderer>& r : engine::Object::FindObjectsOfType<engine::SpriteRenderer>()) {
        bool onStage = r->gameObject()->name().starts_with("ComboEffect");
        for (Ref<engine::Transform> t = r->transform(); t && !onStage; t = t->parent()) onStage = t->gameObject() == stage;
        if (!onStage) continue;
        ++checked;
        EXPECT_LT(r->sortingOrder(), order) << r->gameObject()->name();
    }
    EXPECT_GT(checked, 0);
    for (const Ref<engine::Text>& text : {judge->comboText, judge->multiplierText}) {
        const engine::Color c = text->color();
        EXPECT_GT(0.3f * c.r + 0.59f * c.g + 0.11f * c.b, 0.6f) << text->gameObject()->name();
    }
}

}  // namespace
