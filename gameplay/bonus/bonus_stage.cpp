#include "gameplay/bonus/bonus_stage.h"

#include "engine/core/scene.h"
#include "engine/scene/animation.h"
#include "engine/scene/camera.h"
#include "engine/scene/particle_system.h"
#include "engine/ui/canvas.h"
#include "engine/log/log.h"
#include "foundation/game_config.h"
#include "foundation/game_data_tables.h"
#include "foundation/json_parser.h"
#include "foundation/localization_keys.h"
#include "gameplay/bonus/bonus_event_spawner.h"
#include "gameplay/stage_scenery.h"
#include "screens/dialogs/dialog_prefabs.h"
#include "screens/interface_parts.h"
#include "ui/art/interface_sprites.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <optional>
#include <map>
#include <string>
#include <string_view>

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vector3;

namespace BonusStage {
namespace {

namespace Art = InterfaceSprites;
using MainInterface::SpriteNamed;

Ref<GameObject> Child(const std::string& name, const Ref<engine::Transform>& parent) {
    auto go = GameObject::Create(name);
    go->transform()->SetParent(parent, false);
    return go;
}

Ref<engine::SpriteRenderer> Sprite(const Ref<GameObject>& go, const char* sprite, int order) {
    auto renderer = go->AddComponent<engine::SpriteRenderer>();
    renderer->set_sprite(SpriteNamed(sprite));
    renderer->set_sortingOrder(order);
    return renderer;
}

Ref<engine::ParticleSystem> Burst(const Ref<GameObject>& go, Color colour, const char* sprite) {
    auto particles = go->AddComponent<engine::ParticleSystem>();
    particles->set_playOnAwake(false);
    particles->set_loop(false);
    particles->set_duration(0.2f);
    particles->set_emissionRate(150.0f);
    particles->set_startLifetime(1.6f);
    particles->set_startSpeed(1.5f);
    particles->set_startSize(0.15f);
    particles->set_startColor(colour);
    particles->set_sprite(SpriteNamed(sprite));
    // Sorted with the bonus's sprites (the renderer has no sprite of its own to draw).
    go->AddComponent<engine::SpriteRenderer>()->set_sortingOrder(BonusSpriteOrder + 2);
    return particles;
}

// The celebration's stars: copies of an inactive star under the burst, starting one after
// another, each growing from nothing and fading from white to clear gold.
void CelebrationStars(RewardSpriteBurst& burst) {
    auto star = Child("Star", burst.transform());
    Sprite(star, Art::BurstStar, BonusSpriteOrder + 2);
    star->SetActive(false);
    burst.copyPrefab = star;
    burst.startDelays = {0.0f, 0.08f, 0.16f, 0.24f};
    burst.scale = 4.0f;
    burst.fromColor = {255, 255, 255, 255};
    burst.toColor = {255, 214, 64, 0};
    burst.scaleCurve = engine::AnimationCurve(
        {engine::Keyframe(0.0f, 0.0f, 0.0f, 2.0f), engine::Keyframe(1.0f, 1.0f, 0.0f, 0.0f)});
}

// The reward pick's cards: their x by slot and their height on the panel.
constexpr float PickCardY = 40.0f;
constexpr float PickCardX(int slot) { return -270.0f + 270.0f * float(slot); }
// The pick's clips: the intro as the dialog opens, a card turned over, the other keyed clips.
constexpr float PickIntroSeconds = 0.35f;
constexpr float CardTurnSeconds = 0.5f;
constexpr float PickKeyClipSeconds = 0.4f;

// A highlight graphic: takes no presses, clear until the card animation lights it.
void Highlight(std::vector<Ref<engine::Graphic>>& set, const Ref<engine::Image>& image) {
    image->set_raycastTarget(false);
    image->set_color(Color(1.0f, 1.0f, 1.0f, 0.0f));
    set.push_back(image);
}

// Turns a card about its upright axis over the clip's first half and back over its second,
// the face showing from the middle on.
void TurnCard(const Ref<engine::RectTransform>& card, const Ref<engine::Image>& face, float t, float length) {
    const float half = length * 0.5f;
    const float width = std::fabs(t - half) / half;
    card->set_localScale({std::max(width, 0.05f), 1.0f, 1.0f});
    if (face) face->gameObject()->SetActive(t >= half);
}

// The pick dialog's clips on its own object, calling its entry points as events: the intro
// (played as the dialog opens) lays the cards face down and starts the card animation; each
// card's clip, named as the card's object, turns that card over with the reveal shine behind
// it and ends by disabling the shine; the other three keyed clips shake the panel, turn every
// card over and dip the panel.
Ref<engine::Animation> PickAnimation(RewardPickDialog& dialog) {
    auto animation = dialog.gameObject()->AddComponent<engine::Animation>();
    const auto cards = dialog.cards;
    const auto faces = dialog.cardImages;
    const auto shine = dialog.reveal;
    const auto faceDown = [cards, faces] {
        for (std::size_t i = 0; i < cards.size(); ++i) {
            cards[i]->set_localScale({1.0f, 1.0f, 1.0f});
            if (i < faces.size()) faces[i]->gameObject()->SetActive(false);
        }
    };
    auto intro = std::make_shared<engine::AnimationClip>(RewardPickDialog::KeyClips[0], PickIntroSeconds);
    intro->set_sampler([faceDown](GameObject&, float) { faceDown(); });
    intro->AddEvent(0.0f, "StartCardAnimation");
    animation->AddClip(intro);
    animation->set_clip(intro);
    animation->set_playAutomatically(true);

    auto shake = std::make_shared<engine::AnimationClip>(RewardPickDialog::KeyClips[1], PickKeyClipSeconds);
    shake->set_sampler([rest = std::make_shared<std::optional<engine::Vector2>>()](GameObject& go, float t) {
        auto rect = go.GetComponent<engine::RectTransform>();
        if (!*rest) *rest = rect->anchoredPosition();
        const float fade = 1.0f - t / PickKeyClipSeconds;
        rect->set_anchoredPosition(**rest + engine::Vector2{24.0f * fade * std::sin(t * 60.0f), 0.0f});
    });
    animation->AddClip(shake);
    auto revealAll = std::make_shared<engine::AnimationClip>(RewardPickDialog::KeyClips[2], CardTurnSeconds);
    revealAll->set_sampler([cards, faces](GameObject&, float t) {
        for (std::size_t i = 0; i < cards.size(); ++i) TurnCard(cards[i], i < faces.size() ? faces[i] : Ref<engine::Image>(), t, CardTurnSeconds);
    });
    animation->AddClip(revealAll);
    auto outro = std::make_shared<engine::AnimationClip>(RewardPickDialog::KeyClips[3], PickKeyClipSeconds);
    // The panel dips and comes back to its size by the clip's end.
    outro->set_sampler([](GameObject& go, float t) {
        const float scale = 1.0f - 0.15f * std::sin(3.14159265f * t / PickKeyClipSeconds);
        go.transform()->set_localScale({scale, scale, 1.0f});
    });
    animation->AddClip(outro);

    for (std::size_t i = 0; i < cards.size(); ++i) {
        const Ref<engine::Image> face = i < faces.size() ? faces[i] : Ref<engine::Image>();
        auto turn = std::make_shared<engine::AnimationClip>(dialog.cardObjects[i]->name(), CardTurnSeconds);
        turn->set_sampler([card = cards[i], face, shine](GameObject&, float t) {
            TurnCard(card, face, t, CardTurnSeconds);
            if (auto rect = shine ? shine->GetComponent<engine::RectTransform>() : Ref<engine::RectTransform>())
                rect->set_anchoredPosition(card->anchoredPosition());
        });
        turn->AddEvent(CardTurnSeconds, "DisableReveal");
        animation->AddClip(turn);
    }
    return animation;
}

}  // namespace

RewardIcons ShippedRewardIcons() {
    RewardIcons icons;
    try {
        JsonNodePtr root = JsonParser::Parse(GameConfig::get_RewardTableText());
        for (std::string_view list : GameDataTables::Tables::RewardLists) {
            JsonNodePtr rows = root->get_ItemByKey(list);
            for (int i = 0; i < rows->get_Count(); ++i) {
                const RewardRecord row(rows->get_ItemByIndex(i));
                icons.byId[row.get_Id()] = row.get_IconName().value_or("");
                if (list == GameDataTables::Tables::RewardLists[0]) icons.offer.push_back(row.get_IconName().value_or(""));
            }
        }
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("Bonus events: the reward icons could not be read: ") + e.what());
    }
    return icons;
}

namespace {

Ref<FlyingBonus> BuildFlyingBonus(const WheelStage::Objects& stage, RewardIcons& icons) {
    auto pivot = Child("FlyingBonus", stage.wheel->transform());
    pivot->transform()->set_localScale(Vector3::one() * StageScenery::CrowdScale);
    auto bonus = pivot->AddComponent<FlyingBonus>();
    auto visual = Child("Visual", pivot->transform());
    bonus->visual = visual->transform();
    auto icon = Child("Icon", visual->transform());
    icon->set_layer(BonusTouchRaycaster::TouchLayer);
    bonus->iconRenderer = Sprite(icon, Art::BonusIcons[0], BonusSpriteOrder);
    auto collider = icon->AddComponent<engine::SphereCollider>();
    collider->set_radius(0.64f);
    collider->set_enabled(false);
    bonus->touchCollider = collider;
    icon->SetActive(false);
    auto flash = Child("TapFlash", visual->transform());
    Sprite(flash, Art::BonusTapFlash, BonusSpriteOrder + 1);
    flash->SetActive(false);
    bonus->tapEffect = flash;
    auto mark = Child("CarryMark", visual->transform());
    mark->transform()->set_localPosition({0.0f, -0.7f, 0.0f});
    Sprite(mark, Art::BonusCarryMark, BonusSpriteOrder + 1);
    mark->SetActive(false);
    bonus->carryMarker = mark;
    auto holder = Child("FriendPicture", visual->transform());
    holder->transform()->set_localPosition({0.0f, 0.8f, 0.0f});
    bonus->friendPicture = holder->AddComponent<engine::SpriteRenderer>();
    bonus->friendPicture->set_sortingOrder(BonusSpriteOrder + 1);
    holder->SetActive(false);
    bonus->friendPictureHolder = holder;
    // Up and back down once a second; the leave eases out of the stage.
    bonus->hoverCurve = engine::AnimationCurve(
        {engine::Keyframe(0.0f, 0.0f), engine::Keyframe(0.5f, 1.0f), engine::Keyframe(1.0f, 0.0f)});
    bonus->leaveCurve = engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    for (const char* name : Art::BonusIcons) bonus->iconSprites.push_back(SpriteNamed(name));
    for (int i = 0; i < FlyingBonus::VideoRewardCount; ++i)
        bonus->rewardSprites.push_back(SpriteNamed(icons.byId[FlyingBonus::FirstVideoRewardId + i]));
    return bonus;
}

Ref<BonusEventBadge> BuildBadge() {
    // It places itself near the top of the screen when it starts.
    auto go = GameObject::Create("BonusBadge");
    auto badge = go->AddComponent<BonusEventBadge>();
    auto root = Child("Badge", go->transform());
    badge->root = root;
    for (int i = 0; i < 2; ++i) badge->rippleRenderers.push_back(Sprite(Child("Ripple" + std::to_string(i), root->transform()), Art::BonusRipples[0], BonusSpriteOrder));
    badge->mainRenderer = Sprite(Child("Main", root->transform()), Art::BonusBadges[0], BonusSpriteOrder + 1);
    for (const char* name : Art::BonusRipples) badge->rippleSprites.push_back(SpriteNamed(name));
    for (const char* name : Art::BonusBadges) badge->mainSprites.push_back(SpriteNamed(name));
    root->SetActive(false);
    return badge;
}

}  // namespace

Objects Build(const WheelStage::Objects& stage) {
    Objects made;
    RewardIcons icons = ShippedRewardIcons();
    // The badge first: the flying bonus takes its instance when it wakes.
    made.badge = BuildBadge();
    made.flying = BuildFlyingBonus(stage, icons);
    if (auto camera = engine::Camera::main()) {
        made.raycaster = camera->gameObject()->AddComponent<BonusTouchRaycaster>();
        made.raycaster->set_eventMask(1 << BonusTouchRaycaster::TouchLayer);
    }

    auto particles = GameObject::Create("RewardParticleBurst");
    made.particleBurst = particles->AddComponent<RewardParticleBurst>();
    made.particleBurst->particles = Burst(particles, Color(1.0f, 0.8f, 0.25f), Art::ParticleDot);
    auto celebration = GameObject::Create("RewardSpriteBurst");
    made.spriteBurst = celebration->AddComponent<RewardSpriteBurst>();
    made.spriteBurst->extraParticles = Burst(celebration, Color(0.93f, 0.15f, 0.46f), Art::Sparkle);
    CelebrationStars(*made.spriteBurst);

    // The offer: its badge button and its pick dialog over the interface.
    auto canvas = MainInterface::Canvas("BonusOffer", OfferCanvasOrder);
    made.offer = canvas->gameObject()->AddComponent<BonusOfferEvent>();
    auto badgeImage = MainInterface::Picture("OfferBadge", canvas, Art::OfferBadge);
    MainInterface::Place(badgeImage->rectTransform(), {1.0f, 1.0f}, {-110.0f, -330.0f},
                         badgeImage->rectTransform()->sizeDelta(), {0.5f, 0.5f});
    made.offerBadge = badgeImage->gameObject()->AddComponent<engine::Button>();
    made.offerBadge->onClick.AddPersistentListener(made.offer, "Claim");
    badgeImage->gameObject()->SetActive(false);
    made.offer->badgeObject = badgeImage->gameObject();

    auto panel = DialogPrefabs::PopupPanel(canvas, "RewardPick");
    MainInterface::Place(panel->rectTransform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {900.0f, 760.0f});
    made.pickDialog = panel->gameObject()->AddComponent<RewardPickDialog>();
    made.pickDialog->offer = made.offer;
    auto title = MainInterface::KeyedLabel("Title", panel->rectTransform(), 44, Color::white(), L10nKeys::VideoTitle);
    MainInterface::Place(title->rectTransform(), {0.5f, 1.0f}, {0.0f, -60.0f}, {820.0f, 70.0f});
    // Behind the cards: the shine the pick enables (the reveal component), and each card's
    // glow, the first of the highlights the card animation lights in turn.
    auto shine = MainInterface::Picture("RevealShine", panel->rectTransform(), Art::Sparkle);
    MainInterface::Place(shine->rectTransform(), {0.5f, 0.5f}, {0.0f, PickCardY}, {380.0f, 380.0f});
    shine->set_raycastTarget(false);
    shine->set_enabled(false);
    made.pickDialog->reveal = shine;
    for (int slot = 0; slot < RewardPickDialog::CardCount; ++slot) {
        auto glow = MainInterface::Picture("Glow" + std::to_string(slot), panel->rectTransform(), Art::FrameSelected);
        MainInterface::Place(glow->rectTransform(), {0.5f, 0.5f}, {PickCardX(slot), PickCardY}, {250.0f, 330.0f});
        Highlight(made.pickDialog->highlights[0], glow);
    }
    for (int slot = 0; slot < RewardPickDialog::CardCount; ++slot) {
        // The card object's name is its reveal clip's.
        auto card = MainInterface::Picture("PickCard" + std::to_string(slot), panel->rectTransform(), Art::FrameSelected);
        MainInterface::Place(card->rectTransform(), {0.5f, 0.5f}, {PickCardX(slot), PickCardY}, {220.0f, 300.0f});
        auto face = MainInterface::Picture("Face", card->rectTransform(), Art::LockedIcon);
        MainInterface::Place(face->rectTransform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {150.0f, 150.0f});
        face->set_raycastTarget(false);
        face->gameObject()->SetActive(false);  // face down until the card is turned over
        made.pickDialog->cardImages.push_back(face);
        // The card's other highlights: a spark at its corner and a ring under it.
        auto spark = MainInterface::Picture("Spark", card->rectTransform(), Art::Sparkle);
        MainInterface::Place(spark->rectTransform(), {1.0f, 1.0f}, {-20.0f, -20.0f}, {70.0f, 70.0f});
        Highlight(made.pickDialog->highlights[1], spark);
        auto ring = MainInterface::Picture("Ring", card->rectTransform(), Art::Ripple);
        MainInterface::Place(ring->rectTransform(), {0.5f, 0.0f}, {0.0f, -10.0f}, {120.0f, 40.0f});
        Highlight(made.pickDialog->highlights[2], ring);
        made.pickDialog->cards.push_back(card->rectTransform());
        made.pickDialog->cardObjects.push_back(card->gameObject());
        auto button = card->gameObject()->AddComponent<RewardPickCardButton>();
        button->slot = slot;
        button->stateId = RewardPickDialog::FirstDragState + slot;
        made.cardButtons.push_back(button);
    }
    for (const std::string& name : icons.offer) made.pickDialog->cardSprites.push_back(SpriteNamed(name));
    made.pickDialog->rewardText = MainInterface::Label("Reward", panel->rectTransform(), 32, Color::white());
    MainInterface::Place(made.pickDialog->rewardText->rectTransform(), {0.5f, 0.0f}, {0.0f, 190.0f}, {820.0f, 80.0f});
    // The three choices after a pick: take, pay, watch.
    const auto choice = [&](const char* name, float x, const char* key, const char* method, std::size_t holder) {
        auto image = MainInterface::Picture(name, panel->rectTransform(), Art::Button);
        MainInterface::Place(image->rectTransform(), {0.5f, 0.0f}, {x, 80.0f}, {270.0f, 100.0f});
        // The caption fills its button, on one line, smaller where the language's words are long.
        auto caption = MainInterface::KeyedLabel("Caption", image->rectTransform(), 30, Color::white(), key);
        MainInterface::Stretch(caption->rectTransform());
        MainInterface::ShrinkToFit(caption, DialogPrefabs::CaptionMinFontSize);
        auto button = image->gameObject()->AddComponent<engine::Button>();
        button->onClick.AddPersistentListener(made.pickDialog, method);
        made.pickDialog->captionHolders[holder] = image->gameObject();
        return button;
    };
    made.takeButton = choice("Take", -290.0f, L10nKeys::PickTake, "Decline", 0);
    made.payButton = choice("Pay", 0.0f, L10nKeys::PickPay, "PayForPick", 1);
    made.watchButton = choice("Watch", 290.0f, L10nKeys::PickWatch, "WatchVideo", 2);
    made.pickDialog->videoButton = made.watchButton->gameObject();
    made.pickDialog->legacyAnimation = PickAnimation(*made.pickDialog);
    panel->gameObject()->SetActive(false);
    made.offer->dialogObject = panel->gameObject();

    if (auto spawner = engine::Object::FindObjectOfType<BonusEventSpawner>()) {
        spawner->flyingBonus = made.flying;
        spawner->offer = made.offer;
    }
    return made;
}

}  // namespace BonusStage
