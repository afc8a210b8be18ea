#include "gameplay/stage_scenery.h"

#include "engine/core/scene.h"
#include "engine/graphics/sprite.h"
#include "engine/math/mathf.h"
#include "engine/resources/resources.h"
#include "engine/core/application.h"
#include "engine/scene/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/scene/particle_emitter.h"
#include "engine/ui/text.h"
#include "gameplay/character_crowd.h"
#include "platform/kits/skeleton_animation.h"
#include "screens/interface_parts.h"
#include "ui/art/interface_sprites.h"
#include "ui/art/sprite_registry.h"
#include "ui/behaviours/small_behaviours.h"
#include "ui/effects/item_fly_effect.h"
#include "ui/sorting_order_setter.h"

#include <cmath>
#include <string>

using engine::GameObject;
using engine::Ref;

namespace {

// The floor's glow, white for the palettes to tint, `diameter` world units wide.
std::shared_ptr<engine::Sprite> Glow(float diameter) {
    return SpriteRegistry::Resized(MainInterface::SpriteNamed(InterfaceSprites::StageGlow), diameter);
}

Ref<engine::SpriteRenderer> Tinted(const char* name, const Ref<engine::Transform>& parent,
                                   std::shared_ptr<engine::Sprite> sprite, int order) {
    auto go = GameObject::Create(name);
    go->transform()->SetParent(parent, false);
    auto renderer = go->AddComponent<engine::SpriteRenderer>();
    renderer->set_sprite(std::move(sprite));
    renderer->set_sortingOrder(order);
    return renderer;
}

Ref<GameObject> CharacterFigure() {
    auto go = GameObject::Create("Character");
    auto skeletonGo = GameObject::Create("Skeleton");
    skeletonGo->transform()->SetParent(go->transform(), false);
    skeletonGo->transform()->set_localPosition({0.0f, 6.21f, 0.0f});  // the resting height at start
    auto art = GameObject::Create("Figure");
    art->transform()->SetParent(skeletonGo->transform(), false);
    auto skeleton = skeletonGo->AddComponent<platform::SkeletonAnimation>();
    skeleton->spriteRenderer = art->AddComponent<engine::SpriteRenderer>();
    return go;
}

Ref<GameObject> CharacterBurst() {
    auto go = GameObject::Create("CharacterBurst");
    auto emitterGo = GameObject::Create("Sparks");
    emitterGo->transform()->SetParent(go->transform(), false);
    emitterGo->transform()->set_localPosition({0.0f, 6.21f, 0.0f});
    auto emitter = emitterGo->AddComponent<engine::ParticleEmitter>();
    emitter->set_emit(false);
    emitter->set_minEmission(12.0f);
    emitter->set_maxEmission(20.0f);
    emitter->set_minEnergy(0.4f);
    emitter->set_maxEnergy(0.8f);
    emitter->set_minSize(0.2f);
    emitter->set_maxSize(0.4f);
    emitter->set_rndVelocity({4.0f, 4.0f, 0.0f});
    return go;
}

// A sprite that pops up over a character: a sparkle or a star (one of them shown per flight),
// each on a part of its own that the flight raises. Both start clear: a flight colours only
// the one it shows.
Ref<GameObject> ItemFlySpriteFigure() {
    auto go = GameObject::Create("ItemFlySprite");
    auto sprite = go->AddComponent<ItemFlySprite>();
    for (const char* name : {InterfaceSprites::Sparkle, InterfaceSprites::BurstStar}) {
        auto part = GameObject::Create(name);
        part->transform()->SetParent(go->transform(), false);
        auto renderer = part->AddComponent<engine::SpriteRenderer>();
        renderer->set_sprite(MainInterface::SpriteNamed(name));
        renderer->set_color(engine::Color(1.0f, 1.0f, 1.0f, 0.0f));
        SortingOrderSetter::Apply(renderer, CharacterCrowd::SortingLayerName, StageScenery::ItemFlyOrder);
        sprite->renderers.push_back(renderer);
        sprite->parts.push_back(part->transform());
    }
    return go;
}

// Puts the scene's crowd on the stage and gives it its parts.
void PlaceCrowd(const Ref<engine::Transform>& stageRoot, const Ref<engine::Transform>& dressing) {
    auto crowd = engine::Object::FindObjectOfType<CharacterCrowd>();
    if (!crowd) return;
    crowd->transform()->SetParent(stageRoot, false);
    crowd->transform()->set_localPosition(engine::Vector3::zero());
    crowd->transform()->set_localScale(engine::Vector3::one() * StageScenery::CrowdScale);
    crowd->characterPrefab = engine::Prefabs::Find(StageScenery::CharacterPrefab);
    crowd->burstPrefab = engine::Prefabs::Find(StageScenery::CharacterBurstPrefab);
    // The hop and the carry shrink the character as it goes; a tap squashes the crowd.
    crowd->scaleCurve = engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.4f);
    crowd->scaleInCurve = engine::AnimationCurve(
        {engine::Keyframe(0.0f, 0.0f), engine::Keyframe(0.5f, -0.12f), engine::Keyframe(1.0f, 0.0f)});
    auto fly = GameObject::Create("ItemFlyEffect");
    fly->transform()->SetParent(dressing, false);
    crowd->itemFlyEffect = fly->AddComponent<ItemFlyEffect>();
    crowd->itemFlySpritePrefab = engine::Prefabs::Find(StageScenery::ItemFlySpritePrefab);
    // Out fast and slowing, widening as it rises; the fade follows the time.
    ItemFlyEffect& effect = *crowd->itemFlyEffect;
    effect.progressCurve = engine::AnimationCurve(
        {engine::Keyframe(0.0f, 0.0f, 0.0f, 2.0f), engine::Keyframe(1.0f, 1.0f, 0.0f, 0.0f)});
    effect.riseCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.5f);
    effect.widthCurve = engine::AnimationCurve::Linear(0.0f, 0.6f, 1.0f, 1.2f);
    effect.riseBase = {0.0f, 1.6f, 0.0f};
}

}  // namespace

namespace StageScenery {

void RegisterPrefabs() {
    engine::Prefabs::Register(std::string(QuarterPiecePrefab), [] {
        auto go = GameObject::Create("QuarterPiece");
        auto renderer = go->AddComponent<engine::SpriteRenderer>();
        renderer->set_sprite(engine::Resources::Load<engine::Sprite>(
            std::string(StageController::SkinPathPrefix) + StageSlotName(StageSlot::QuarterPieces) +
            StageController::SkinPathSeparator + StageController::QuarterPieceSkins[0]));
        renderer->set_sortingOrder(PieceOrder);
        return go;
    });
    engine::Prefabs::Register(std::string(CharacterPrefab), CharacterFigure);
    engine::Prefabs::Register(std::string(CharacterBurstPrefab), CharacterBurst);
    engine::Prefabs::Register(std::string(ItemFlySpritePrefab), ItemFlySpriteFigure);
}

Objects Build(const Ref<engine::Transform>& stageRoot) {
    Objects made;
    auto dressing = GameObject::Create("StageDressing");
    dressing->transform()->SetParent(stageRoot, false);
    auto pieces = GameObject::Create("QuarterPieces");
    pieces->transform()->SetParent(dressing->transform(), false);

    made.stage = dressing->AddComponent<StageController>();
    made.stage->tintedSpriteOne = Tinted("Floor", dressing->transform(), Glow(9.6f), BackSpriteOrder);
    made.stage->tintedSpriteTwo = Tinted("Glow", dressing->transform(), Glow(7.4f), GlowSpriteOrder);
    made.stage->quarterPiecePrefab = engine::Prefabs::Find(QuarterPiecePrefab);
    made.stage->pieceParent = pieces->transform();

    // The banner: one line bent round the wheel's rim, over the stage. It turns about the
    // wheel's centre, so the line travels along the rim and never leaves the screen.
    auto canvasGo = GameObject::Create<engine::RectTransform, engine::Canvas>("ToastCanvas");
    canvasGo->GetComponent<engine::Canvas>()->set_sortingOrder(5);
    // The canvas counts in pixels: the wheel's centre and rim from the stage camera's view.
    const Ref<engine::Camera> camera = engine::Camera::main();
    const float pixelsPerUnit =
        camera ? float(engine::Screen::height()) / (2.0f * camera->orthographicSize()) : 0.0f;
    const float centreY = stageRoot ? stageRoot->position().y * pixelsPerUnit : 0.0f;
    // The banner turns as a whole; the line inside it is what shows and hides.
    auto bannerGo = GameObject::Create<engine::RectTransform>("ToastBanner");
    auto banner = bannerGo->GetComponent<engine::RectTransform>();
    banner->SetParent(canvasGo->GetComponent<engine::RectTransform>(), false);
    banner->set_anchorMin({0.5f, 0.5f});
    banner->set_anchorMax({0.5f, 0.5f});
    banner->set_sizeDelta({0.0f, 0.0f});
    banner->set_anchoredPosition({0.0f, centreY});
    auto lineGo = GameObject::Create<engine::RectTransform>("ToastLine");
    auto line = lineGo->GetComponent<engine::RectTransform>();
    line->SetParent(banner, false);
    const float radius = ToastRimRadius * pixelsPerUnit;
    line->set_anchoredPosition({0.0f, radius});
    line->set_sizeDelta({2.0f * radius, 40.0f});
    auto text = lineGo->AddComponent<ArcText>();
    text->radiusScale = 1.0f;
    text->radius = radius;  // the arc's centre lies the radius below the line: the wheel's
    text->set_fontSize(28);
    text->set_horizontalOverflow(engine::HorizontalWrapMode::Overflow);  // one line, however long
    text->set_verticalOverflow(engine::VerticalWrapMode::Overflow);
    text->set_alignment(engine::TextAnchor::MiddleCenter);
    text->set_supportRichText(false);
    text->set_raycastTarget(false);
    text->set_color(engine::Color32(159, 137, 198, 255));
    lineGo->SetActive(false);
    made.toast = bannerGo->AddComponent<ToastBanner>();
    bannerGo->AddComponent<TipTicker>();
    made.toast->text = text;

    PlaceCrowd(stageRoot, dressing->transform());
    return made;
}

}  // namespace StageScenery
