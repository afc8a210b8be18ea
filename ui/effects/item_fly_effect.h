// ItemFlyEffect: small sprites that pop up above the item places and fade out when the
// characters appear (the crowd launches it on every stage tap).
//
//   effect->AddSource(source);           // one ItemFlySource per item place
//   crowd->itemFlyEffect->Launch();
//
// Launch takes a free sprite from every source whose item the crowd does not own
// (CharacterCrowd::IsOwned; every source without a crowd), places it at the source's position
// with the rotation source's local angles, and flies them together: Duration seconds in steps
// of StepSeconds (25 steps with the defaults, as the elapsed time adds up in single
// precision). At fraction f of the time the progress is p = progressCurve(f); each sprite's
// part stands at riseDirection x riseCurve(p) + riseBase, the sprite is scaled
// (widthCurve(p), 1, 1) and tinted with alpha alphaCurve(f) — boostTint while the tap boost
// has seconds left, else normalTint. At the end every sprite takes the end pose and is free
// again. A launch while one flies takes new sprites for the sources whose sprites are busy.
//
// ItemFlySource: one item place: the sprite prefab, where sprites stand and turn, the parent
// they are made under, and their pool (grown when every sprite is busy). ItemFlySprite: the
// sprite's component, which shows one of its renderers (chosen at random per launch).
#pragma once

#include "engine/core/scene.h"
#include "engine/math/animation_curve.h"
#include "engine/math/color.h"
#include "engine/scene/renderer.h"
#include "engine/script/mono_behaviour.h"

#include <memory>
#include <vector>

class ItemFlySprite : public engine::MonoBehaviour {
    BW_OBJECT(ItemFlySprite, engine::MonoBehaviour)
public:
    std::vector<engine::Ref<engine::SpriteRenderer>> renderers;
    // Parallel to renderers.
    std::vector<engine::Ref<engine::Transform>> parts;
    bool isBusy = false;

    ItemFlySprite() = default;
    ItemFlySprite(const ItemFlySprite& other) : MonoBehaviour(other), renderers(other.renderers), parts(other.parts) {}

    // Takes the world position and local angles and picks the renderer to show.
    void Setup(engine::Vector3 position, engine::Vector3 angles);
    // The shown part's local position, the sprite's own scale, the shown renderer's colour.
    void Apply(engine::Vector3 localPosition, engine::Vector3 scale, engine::Color32 color);
    engine::Ref<engine::SpriteRenderer> get_ActiveRenderer() const { return activeRenderer_; }
    engine::Ref<engine::Transform> get_ActivePart() const { return activePart_; }

private:
    engine::Ref<engine::SpriteRenderer> activeRenderer_;
    engine::Ref<engine::Transform> activePart_;
};

class ItemFlySource {
public:
    std::shared_ptr<engine::Prefab> spritePrefab;
    engine::Ref<engine::Transform> rotationSource;
    engine::Ref<engine::Transform> positionSource;
    engine::Ref<engine::Transform> spriteParent;
    std::vector<engine::Ref<ItemFlySprite>> spritePool;
    int itemId = 0;

    void Init(engine::Ref<engine::Transform> rotation, engine::Ref<engine::Transform> position,
              engine::Ref<engine::Transform> parent, int id);
    // The first free sprite of the pool, or a new one from the prefab; marked busy.
    engine::Ref<ItemFlySprite> GetFreeSprite();
};

class ItemFlyEffect : public engine::MonoBehaviour {
    BW_OBJECT(ItemFlyEffect, engine::MonoBehaviour)
public:
    engine::AnimationCurve progressCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    engine::AnimationCurve alphaCurve = engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
    engine::AnimationCurve widthCurve = engine::AnimationCurve({engine::Keyframe(0.0f, 1.0f)});
    engine::AnimationCurve riseCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    engine::Color32 normalTint{124, 255, 224, 255};
    engine::Color32 boostTint{255, 249, 95, 255};
    engine::Vector3 riseDirection{0.0f, 1.0f, 0.0f};
    float duration = 0.5f;
    float stepSeconds = 0.02f;
    engine::Vector3 riseBase{0.0f, 1.2f, 0.0f};
    std::vector<std::shared_ptr<ItemFlySource>> sources;

    ItemFlyEffect() = default;
    ItemFlyEffect(const ItemFlyEffect& other)
        : MonoBehaviour(other), progressCurve(other.progressCurve), alphaCurve(other.alphaCurve),
          widthCurve(other.widthCurve), riseCurve(other.riseCurve), normalTint(other.normalTint),
          boostTint(other.boostTint), riseDirection(other.riseDirection), duration(other.duration),
          stepSeconds(other.stepSeconds), riseBase(other.riseBase), sources(other.sources) {}

    void SetItems(const std::vector<std::shared_ptr<ItemFlySource>>& items) { sources = items; }
    void AddSource(std::shared_ptr<ItemFlySource> source) { sources.push_back(std::move(source)); }
    void Launch();

    int get_SourceCount() const { return static_cast<int>(sources.size()); }
    int get_LaunchCount() const { return launches_; }
    // Steps of the last flight that ended.
    int get_LastSteps() const { return lastSteps_; }

private:
    engine::Coroutine FlyRoutine(std::vector<engine::Ref<ItemFlySprite>> sprites);
    int launches_ = 0;
    int lastSteps_ = 0;
};
