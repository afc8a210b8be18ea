#include "gameplay/wheel_stage.h"

#include "engine/core/scene.h"
#include "engine/graphics/sprite.h"
#include "engine/math/mathf.h"
#include "engine/scene/animation.h"
#include "engine/scene/camera.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/renderer.h"
#include "engine/scene/text_mesh.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/input_module.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "foundation/game_data_tables.h"
#include "gameplay/rhythm/beat_marker.h"
#include "screens/interface_parts.h"
#include "ui/art/interface_sprites.h"
#include "ui/art/sprite_registry.h"
#include "ui/locators/prefab_spawner.h"
#include "ui/shared_highlight.h"

#include <cmath>
#include <string>
#include <vector>

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vector2;
using engine::Vector3;

namespace {

// Hides its game object a fixed time after each activation: the pooled effects give
// themselves back this way.
class TimedHide : public engine::MonoBehaviour {
    BW_OBJECT(TimedHide, engine::MonoBehaviour)
public:
    float seconds = 1.0f;

    void OnEnable() override { StartCoroutine(HideLater()); }

private:
    engine::Coroutine HideLater() {
        co_yield engine::WaitForSeconds(seconds);
        gameObject()->SetActive(false);
    }
};

// A shipped sprite drawn `units` world units wide.
std::shared_ptr<engine::Sprite> Art(const char* name, float units = 1.0f) {
    return SpriteRegistry::Resized(MainInterface::SpriteNamed(name), units);
}

// A wheel item's picture: its icon from the data tables, taken as soon as they have loaded
// (the slot may show before; until then it is an empty slot). Done, it switches itself off.
class WheelItemArt : public engine::MonoBehaviour {
    BW_OBJECT(WheelItemArt, engine::MonoBehaviour)
public:
    int itemId = 0;

    void Awake() override { TryApply(); }
    void Update() override { TryApply(); }

private:
    void TryApply() {
        WheelItemRecord item;
        if (!GameDataTables::Instance || !GameDataTables::Instance->items().TryGetValue(itemId, item)) return;
        auto icon = item.get_IconName();
        auto renderer = GetComponent<engine::SpriteRenderer>();
        if (icon && renderer && MainInterface::SpriteNamed(*icon)) renderer->set_sprite(Art(icon->c_str()));
        set_enabled(false);
    }
};

Ref<engine::SpriteRenderer> AddArt(const Ref<GameObject>& go, const std::shared_ptr<engine::Sprite>& sprite,
                                   int order) {
    auto renderer = go->AddComponent<engine::SpriteRenderer>();
    renderer->set_sprite(sprite);
    renderer->set_sortingOrder(order);
    return renderer;
}

Ref<GameObject> Child(const char* name, const Ref<GameObject>& parent) {
    auto go = GameObject::Create(name);
    go->transform()->SetParent(parent->transform(), false);
    return go;
}

Ref<GameObject> SlotPrefab(const std::string& name, std::shared_ptr<engine::Sprite> art, float scale) {
    auto go = GameObject::Create(name);
    go->transform()->set_localScale({scale, scale, scale});
    AddArt(go, art, 3);
    go->AddComponent<engine::Animator>()->set_runtimeAnimatorController(WheelStage::SlotController());
    return go;
}

Ref<GameObject> StagePrefab(int number) {
    auto go = SlotPrefab("Stage" + std::to_string(number), Art(InterfaceSprites::StageLooks[std::size_t(number - 1)]), 1.4f);
    if (number < 2) return go;
    // The stage highlight: a glow and the section label, shown while a song's sections run.
    auto highlight = Child("Highlight", go)->AddComponent<SharedHighlight>();
    auto glow = Child("Glow", highlight->gameObject());
    AddArt(glow, Art(InterfaceSprites::SectionHighlight), 2);
    auto label = Child("Label", highlight->gameObject());
    label->transform()->set_localPosition({0.0f, -0.7f, 0.0f});
    highlight->label = label->AddComponent<engine::TextMesh>();
    highlight->label->set_characterSize(0.05f);
    highlight->label->set_anchor(engine::TextAnchor::MiddleCenter);
    highlight->targetA = glow;
    highlight->targetB = label;
    glow->SetActive(false);
    label->SetActive(false);
    return go;
}

std::shared_ptr<engine::AnimatorController> ComboDisplayController() {
    auto c = std::make_shared<engine::AnimatorController>("ComboDisplay");
    c->AddState("ComboHidden", 1.0f, true);
    c->AddState(std::string(RhythmJudge::ComboEnterState), 0.3f).AddExitTransition("ComboHold");
    c->AddState(std::string(RhythmJudge::ComboBumpState), 0.2f).AddExitTransition("ComboHold");
    c->AddState("ComboHold", 1.5f).AddExitTransition("ComboExit");
    c->AddState("ComboExit", 0.3f).AddExitTransition("ComboHidden");
    return c;
}

std::shared_ptr<engine::AnimatorController> ComboEffectController() {
    auto c = std::make_shared<engine::AnimatorController>("ComboEffect");
    c->AddParameter(std::string(RhythmJudge::ComboEffectLevel), engine::AnimatorControllerParameterType::Int);
    c->AddState("Flash", 0.5f);
    return c;
}

Ref<GameObject> ComboEffect() {
    auto go = GameObject::Create("ComboEffect");
    AddArt(go, Art(InterfaceSprites::ComboFlash), 1);
    go->AddComponent<engine::Animator>()->set_runtimeAnimatorController(ComboEffectController());
    go->AddComponent<TimedHide>()->seconds = 0.5f;
    return go;
}

// The pop-ups' sprites, by window index: the best hit, a hit, a miss.
std::vector<std::shared_ptr<engine::Sprite>> JudgementSprites() {
    std::vector<std::shared_ptr<engine::Sprite>> sprites;
    for (const char* name : InterfaceSprites::Judgements) sprites.push_back(MainInterface::SpriteNamed(name));
    return sprites;
}

Ref<GameObject> JudgementPopup() {
    auto go = GameObject::Create<engine::RectTransform>("Judgement");
    // The judge makes it in the world, then moves it under the combo canvas keeping its world
    // size: made at the canvas's scale, it lands there at its own size (made at 1, it stood a
    // hundred times too large and covered the stage in white).
    go->transform()->set_localScale({WheelStage::ComboCanvasScale, WheelStage::ComboCanvasScale, 1.0f});
    go->AddComponent<engine::Image>()->set_raycastTarget(false);
    go->GetComponent<engine::Image>()->set_sprite(MainInterface::SpriteNamed(InterfaceSprites::Judgements[1]));
    go->AddComponent<TimedHide>()->seconds = 0.6f;
    return go;
}

Ref<GameObject> BeatRing() {
    auto go = GameObject::Create("BeatRing");
    go->transform()->set_localScale(Vector3::one() * WheelStage::RingStartScale);
    AddArt(go, Art(InterfaceSprites::BeatRing), 4);
    auto clip = std::make_shared<engine::AnimationClip>("RingPulse", WheelStage::RingSeconds);
    clip->set_sampler([](GameObject& target, float t) {
        const float s = engine::Mathf::Lerp(WheelStage::RingStartScale, WheelStage::RingEndScale, t / WheelStage::RingSeconds);
        target.transform()->set_localScale({s, s, s});
    });
    clip->AddEvent(WheelStage::RingCheckSeconds, "CheckMissed");
    go->AddComponent<engine::Animation>()->set_clip(clip);
    go->AddComponent<BeatMarker>();
    go->AddComponent<TimedHide>()->seconds = WheelStage::RingSeconds;
    return go;
}

// A spark on a child, flashing from small to large for BurstSeconds, then resting.
Ref<GameObject> BurstEffect() {
    auto go = GameObject::Create(std::string(ItemWheel::BurstName));
    auto spark = Child("Spark", go);
    AddArt(spark, Art(InterfaceSprites::BurstSpark), 5);
    auto c = std::make_shared<engine::AnimatorController>("Burst");
    // Resting, it tells the wheel (through the relay) that it is free again.
    auto& rest = c->AddState(ItemWheel::BurstDoneState, 1.0f, true);
    rest.AddEvent(0.0f, "Relay");
    rest.clip->set_sampler([](GameObject& target, float) {
        if (target.transform()->childCount() > 0) target.transform()->GetChild(0)->set_localScale({0.0f, 0.0f, 1.0f});
    });
    auto& flash = c->AddState(ItemWheel::BurstState, WheelStage::BurstSeconds);
    flash.AddExitTransition(ItemWheel::BurstDoneState);
    flash.clip->set_sampler([](GameObject& target, float t) {
        const float s = engine::Mathf::Lerp(0.3f, 1.4f, t / WheelStage::BurstSeconds);
        if (target.transform()->childCount() > 0) target.transform()->GetChild(0)->set_localScale({s, s, 1.0f});
    });
    go->AddComponent<engine::Animator>()->set_runtimeAnimatorController(c);
    go->AddComponent<WheelAnimatorRelay>();
    return go;
}

// One particle system of a hit effect: a short puff of `sprite` particles in a cone along
// the object's forward axis (the spawner turns its instances to point it up the screen),
// drawn over the wheel.
Ref<engine::ParticleSystem> HitParticles(const Ref<GameObject>& go, const char* sprite, float speed, float size,
                                         int count) {
    auto particles = go->AddComponent<engine::ParticleSystem>();
    particles->set_playOnAwake(false);
    particles->set_loop(false);
    particles->set_duration(WheelStage::HitEffectSeconds);
    particles->set_emissionRate(static_cast<float>(count) / WheelStage::HitEffectSeconds);
    particles->set_startLifetime(0.5f);
    particles->set_startSpeed(speed);
    particles->set_startSize(size);
    particles->set_shapeType(engine::ParticleSystemShapeType::Cone);
    particles->set_shapeAngle(35.0f);
    particles->set_shapeRadius(0.3f);
    particles->set_sprite(MainInterface::SpriteNamed(sprite));
    // Its renderer only sorts the particles (it has no sprite of its own).
    go->AddComponent<engine::SpriteRenderer>()->set_sortingOrder(WheelStage::HitEffectOrder);
    return particles;
}

// A hit effect: dots with sparkles among them, both tinted by the colour setter.
Ref<GameObject> HitEffect() {
    auto go = GameObject::Create("HitEffect");
    auto setter = go->AddComponent<ParticleColorSetter>();
    setter->firstSystem = HitParticles(go, InterfaceSprites::ParticleDot, 6.0f, 0.18f, 24);
    setter->secondSystem = HitParticles(Child("Sparkles", go), InterfaceSprites::Sparkle, 3.5f, 0.45f, 6);
    return go;
}

// An icon with its amount beside it, as a canvas item.
Ref<GameObject> FloatingTextItem() {
    auto go = GameObject::Create<engine::RectTransform>("FloatingText");
    auto text = go->AddComponent<FloatingText>();
    auto icon = GameObject::Create<engine::RectTransform, engine::Image>("Icon");
    icon->transform()->SetParent(go->transform(), false);
    icon->GetComponent<engine::RectTransform>()->set_sizeDelta({40.0f, 40.0f});
    icon->GetComponent<engine::Image>()->set_raycastTarget(false);
    icon->GetComponent<engine::Image>()->set_sprite(MainInterface::SpriteNamed(InterfaceSprites::CoinIcon));
    auto label = GameObject::Create<engine::RectTransform, engine::Text>("Amount");
    label->transform()->SetParent(go->transform(), false);
    // Its left edge at the text offset, right of the icon.
    label->GetComponent<engine::RectTransform>()->set_sizeDelta({200.0f, 40.0f});
    label->GetComponent<engine::RectTransform>()->set_pivot({0.0f, 0.5f});
    label->GetComponent<engine::Text>()->set_fontSize(28);
    label->GetComponent<engine::Text>()->set_alignment(engine::TextAnchor::MiddleLeft);
    label->GetComponent<engine::Text>()->set_raycastTarget(false);
    text->iconObject = icon;
    text->textObject = label;
    text->iconSprites = {MainInterface::SpriteNamed(InterfaceSprites::CoinIcon)};
    text->plainIcon = MainInterface::SpriteNamed(InterfaceSprites::PremiumIcon);
    // Up and over on the way (the arc adds to x in canvas units), quick at the start, and
    // fading out over the last quarter.
    text->arcCurve = engine::AnimationCurve(
        {engine::Keyframe(0.0f, 0.0f), engine::Keyframe(0.5f, 40.0f), engine::Keyframe(1.0f, 0.0f)});
    text->progressCurve = engine::AnimationCurve(
        {engine::Keyframe(0.0f, 0.0f, 0.0f, 2.0f), engine::Keyframe(1.0f, 1.0f, 0.0f, 0.0f)});
    text->alphaCurve = engine::AnimationCurve(
        {engine::Keyframe(0.0f, 1.0f), engine::Keyframe(0.75f, 1.0f), engine::Keyframe(1.0f, 0.0f)});
    text->textOffset = {26.0f, 0.0f, 0.0f};
    // The amount and the coin both take this colour: a pale gold keeps the coin's own.
    text->textColor = {255, 236, 150, 255};
    icon->SetActive(false);
    label->SetActive(false);
    return go;
}

Ref<engine::RectTransform> UiChild(const char* name, const Ref<engine::RectTransform>& parent) {
    auto go = GameObject::Create<engine::RectTransform>(name);
    auto rect = go->GetComponent<engine::RectTransform>();
    rect->SetParent(parent, false);
    return rect;
}

Ref<engine::Text> Label(const char* name, const Ref<engine::RectTransform>& parent, Vector2 position, int size,
                        Color color) {
    auto rect = UiChild(name, parent);
    rect->set_anchoredPosition(position);
    rect->set_sizeDelta({300.0f, 80.0f});
    auto text = rect->gameObject()->AddComponent<engine::Text>();
    text->set_fontSize(size);
    text->set_alignment(engine::TextAnchor::MiddleCenter);
    text->set_color(color);
    text->set_raycastTarget(false);
    return text;
}

}  // namespace

namespace WheelStage {

std::shared_ptr<engine::AnimatorController> SlotController() {
    static std::shared_ptr<engine::AnimatorController> controller = [] {
        auto c = std::make_shared<engine::AnimatorController>("WheelSlot");
        c->AddState(WheelSlotAnimName(WheelSlotAnim::Rest), SlotStateSeconds, true);
        for (WheelSlotAnim state :
             {WheelSlotAnim::Unlock, WheelSlotAnim::Idle, WheelSlotAnim::StageSwap, WheelSlotAnim::Tutorial})
            c->AddState(WheelSlotAnimName(state), SlotStateSeconds)
                .AddExitTransition(WheelSlotAnimName(WheelSlotAnim::Rest));
        return c;
    }();
    return controller;
}

void RegisterPrefabs() {
    for (int i = 1; i < ItemWheel::SlotCount; ++i)
        engine::Prefabs::Register(std::string(ItemWheel::ItemPrefabPath) + std::to_string(i), [i] {
            auto go = SlotPrefab("Item" + std::to_string(i), Art(InterfaceSprites::WheelSlot), 1.0f);
            go->AddComponent<WheelItemArt>()->itemId = i;
            return go;
        });
    for (int n = 1; n <= ItemWheel::StageLookCount; ++n)
        engine::Prefabs::Register(std::string(ItemWheel::StagePrefabPath) + std::to_string(n), [n] { return StagePrefab(n); });
    engine::Prefabs::Register(std::string(ComboEffectPrefab), ComboEffect);
    engine::Prefabs::Register(std::string(JudgementPopupPrefab), JudgementPopup);
    engine::Prefabs::Register(std::string(BeatRingPrefab), BeatRing);
    engine::Prefabs::Register(std::string(BurstPrefab), BurstEffect);
    engine::Prefabs::Register(std::string(FloatingTextPrefab), FloatingTextItem);
    engine::Prefabs::Register(std::string(HitEffectPrefab), HitEffect);
    StageScenery::RegisterPrefabs();
}

Ref<FloatingTextSpawner> BuildFloatingTexts(const Ref<engine::RectTransform>& canvas) {
    auto go = GameObject::Create<engine::RectTransform>("FloatingTexts");
    auto rect = go->GetComponent<engine::RectTransform>();
    if (canvas) {
        rect->SetParent(canvas, false);
        rect->set_anchorMin({0.0f, 0.0f});
        rect->set_anchorMax({1.0f, 1.0f});
        rect->set_sizeDelta({0.0f, 0.0f});
    }
    auto spawner = go->AddComponent<FloatingTextSpawner>();
    spawner->itemPrefab = engine::Prefabs::Find(FloatingTextPrefab);
    for (int third = 0; third < 3; ++third) {
        auto source = GameObject::Create<engine::RectTransform>("TapSource" + std::to_string(third));
        auto sourceRect = source->GetComponent<engine::RectTransform>();
        sourceRect->SetParent(rect, false);
        const float x = (static_cast<float>(third) + 0.5f) / 3.0f;
        sourceRect->set_anchorMin({x, TapSourceHeight});
        sourceRect->set_anchorMax({x, TapSourceHeight});
        spawner->sources.push_back(sourceRect);
    }
    return spawner;
}

Objects Build() {
    Objects made;

    auto cameraGo = GameObject::Create("Main Camera");
    cameraGo->set_tag("MainCamera");
    cameraGo->transform()->set_position({0.0f, 0.0f, -10.0f});
    auto camera = cameraGo->AddComponent<engine::Camera>();
    camera->set_orthographic(true);
    camera->set_orthographicSize(5.0f);
    camera->set_clearFlags(engine::CameraClearFlags::SolidColor);
    camera->set_backgroundColor(Color(0.08f, 0.05f, 0.14f));

    // The wheel: the backdrop behind it turns at a fifth of its angle; the slots sit on a
    // parent under the wheel, so they turn with it.
    auto stage = GameObject::Create("Stage");
    stage->transform()->set_position({0.0f, -1.5f, 0.0f});
    auto backdrop = Child("Backdrop", stage);
    backdrop->transform()->set_localScale({9.0f, 9.0f, 1.0f});
    AddArt(backdrop, Art(InterfaceSprites::WheelBackdrop), 0);
    auto wheelGo = Child("Wheel", stage);
    // The body keeps scale 1 (the tap pulse scales it): its art is five units wide.
    auto body = Child("WheelBody", wheelGo);
    auto bodyArt = AddArt(body, Art(InterfaceSprites::WheelBody, 5.0f), 1);
    auto slots = Child("Slots", wheelGo);
    made.wheel = stage->AddComponent<ItemWheel>();
    made.wheel->wheel = wheelGo->transform();
    made.wheel->backdrop = backdrop->transform();
    made.wheel->wheelBody = body->transform();
    made.wheel->slotParent = slots->transform();
    made.wheel->radiusInset = 0.45f;
    made.wheel->skinRenderer = bodyArt;
    made.wheel->spinCurve = engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    made.wheel->burstPrefab = engine::Prefabs::Find(BurstPrefab);
    made.wheel->pulseScaleCurve = engine::AnimationCurve(
        {engine::Keyframe(0.0f, 1.0f), engine::Keyframe(0.4f, 1.05f), engine::Keyframe(1.0f, 1.0f)});
    made.wheel->pulseSquashCurve = engine::AnimationCurve(
        {engine::Keyframe(0.0f, 1.0f), engine::Keyframe(0.4f, 1.12f), engine::Keyframe(1.0f, 1.0f)});

    // The interface: an event system and an overlay canvas, the wheel's input over all of it.
    auto events = GameObject::Create("EventSystem");
    events->AddComponent<engine::EventSystem>();
    events->AddComponent<engine::StandaloneInputModule>();
    auto canvasGo = GameObject::Create<engine::RectTransform, engine::Canvas, engine::GraphicRaycaster>("StageCanvas");
    auto canvas = canvasGo->GetComponent<engine::RectTransform>();
    auto inputRect = UiChild("WheelInput", canvas);
    inputRect->set_anchorMin({0.0f, 0.0f});
    inputRect->set_anchorMax({1.0f, 1.0f});
    inputRect->set_sizeDelta({0.0f, 0.0f});
    inputRect->gameObject()->AddComponent<engine::Image>()->set_color(Color(1.0f, 1.0f, 1.0f, 0.0f));
    made.input = inputRect->gameObject()->AddComponent<WheelDragInput>();

    // The combo display (two animated texts) and the pop-ups' parent, on a canvas in the world.
    auto comboCanvasGo = GameObject::Create<engine::RectTransform, engine::Canvas>("ComboCanvas");
    comboCanvasGo->GetComponent<engine::Canvas>()->set_renderMode(engine::RenderMode::WorldSpace);
    comboCanvasGo->GetComponent<engine::Canvas>()->set_worldCamera(camera);
    comboCanvasGo->GetComponent<engine::Canvas>()->set_sortingOrder(ComboDisplayOrder);
    auto comboCanvas = comboCanvasGo->GetComponent<engine::RectTransform>();
    comboCanvas->set_sizeDelta({640.0f, 1000.0f});
    comboCanvas->set_localScale({ComboCanvasScale, ComboCanvasScale, 1.0f});
    // Over the wheel's top, under the mission banner.
    auto comboText = Label("Combo", comboCanvas, {0.0f, 295.0f}, 64, Color::white());
    auto multiplierText = Label("Multiplier", comboCanvas, {0.0f, 225.0f}, 36, Color(1.0f, 0.8f, 0.25f, 1.0f));
    auto popups = UiChild("Judgements", comboCanvas);

    // The hit effects rise from the wheel's centre; their instances copy the prefab's tree.
    auto hitEffects = Child("HitEffects", stage);
    made.hitEffects = hitEffects->AddComponent<HitEffectSpawner>();
    if (auto prefab = engine::Prefabs::Find(HitEffectPrefab)) made.hitEffects->effectPrefab = prefab->gameObject();

    auto judgeGo = GameObject::Create("RhythmJudge");
    made.judge = judgeGo->AddComponent<RhythmJudge>();
    RhythmJudge& judge = *made.judge;
    auto marker = Child("BeatRing", judgeGo);  // named like the ring prefab: the rings' pool name
    marker->SetActive(false);
    judge.metronomeMarker = marker;
    judge.comboText = comboText;
    judge.multiplierText = multiplierText;
    judge.comboAnimatorA = comboText->gameObject()->AddComponent<engine::Animator>();
    judge.comboAnimatorB = multiplierText->gameObject()->AddComponent<engine::Animator>();
    judge.comboAnimatorA->set_runtimeAnimatorController(ComboDisplayController());
    judge.comboAnimatorB->set_runtimeAnimatorController(ComboDisplayController());
    judge.comboEffectPrefab = engine::Prefabs::Find(ComboEffectPrefab);
    judge.judgementSprites = JudgementSprites();
    judge.judgementPopupPrefab = engine::Prefabs::Find(JudgementPopupPrefab);
    judge.popupParent = popups;
    judge.beatMarkerPrefab = engine::Prefabs::Find(BeatRingPrefab);

    made.scenery = StageScenery::Build(stage->transform());
    return made;
}

}  // namespace WheelStage
