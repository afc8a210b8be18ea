/*
 * Animates pooled sprites from one coroutine per launch. Launch asks each unowned source for a
 * sprite, poses it with Setup and hands the whole list to FlyRoutine, which moves and fades the
 * sprites together. The isBusy flag ties the two ends: GetFreeSprite sets it and the flight's last
 * pose clears it, so overlapping launches do not share a sprite.
 */
#include "ui/effects/item_fly_effect.h"

#include "engine/math/mathf.h"
#include "engine/random/random.h"
#include "gameplay/character_crowd.h"
#include "gameplay/rewards/reward_manager.h"

using engine::Ref;

void ItemFlySprite::Setup(engine::Vector3 position, engine::Vector3 angles) {
    transform()->set_position(position);
    transform()->set_localEulerAngles(angles);
    // One index serves both lists, so parts needs an entry for every renderer; at() throws on a
    // shorter list.
    const int index = engine::Random::Range(0, static_cast<int>(renderers.size()));
    activeRenderer_ = renderers.at(std::size_t(index));
    activePart_ = parts.at(std::size_t(index));
}

void ItemFlySprite::Apply(engine::Vector3 localPosition, engine::Vector3 scale, engine::Color32 color) {
    activePart_->set_localPosition(localPosition);
    transform()->set_localScale(scale);
    activeRenderer_->set_color(engine::Color(color));
}

void ItemFlySource::Init(Ref<engine::Transform> rotation, Ref<engine::Transform> position, Ref<engine::Transform> parent,
                         int id) {
    rotationSource = std::move(rotation);
    positionSource = std::move(position);
    spriteParent = std::move(parent);
    itemId = id;
}

Ref<ItemFlySprite> ItemFlySource::GetFreeSprite() {
    for (const Ref<ItemFlySprite>& sprite : spritePool)
        if (sprite && !sprite->isBusy) {
            // Marked at hand-out, so a launch that overlaps this flight skips the sprite.
            sprite->isBusy = true;
            return sprite;
        }
    Ref<engine::GameObject> go = engine::Object::Instantiate(spritePrefab);
    // Position and scale are reset after the reparenting; the rotation is left for Setup.
    go->transform()->SetParent(spriteParent, true);
    go->transform()->set_localPosition({0.0f, 0.0f, 0.0f});
    go->transform()->set_localScale({1.0f, 1.0f, 1.0f});
    Ref<ItemFlySprite> sprite = go->GetComponent<ItemFlySprite>();
    sprite->isBusy = true;
    spritePool.push_back(sprite);
    return sprite;
}

void ItemFlyEffect::Launch() {
    ++launches_;
    std::vector<Ref<ItemFlySprite>> flying;
    const Ref<CharacterCrowd>& crowd = CharacterCrowd::Instance;
    for (const std::shared_ptr<ItemFlySource>& source : sources) {
        if (crowd && crowd->IsOwned(source->itemId)) continue;
        Ref<ItemFlySprite> sprite = source->GetFreeSprite();
        sprite->Setup(source->positionSource->position(), source->rotationSource->localEulerAngles());
        flying.push_back(sprite);
    }
    // The routine takes the list by value, so it outlives this call and each flight keeps its own.
    StartCoroutine(FlyRoutine(std::move(flying)));
}

engine::Coroutine ItemFlyEffect::FlyRoutine(std::vector<Ref<ItemFlySprite>> sprites) {
    // Read once per flight: a boost that starts or ends midway does not recolour sprites already
    // flying.
    const engine::Color32 tint = RewardManager::GetTapBoostSeconds() >= 1 ? boostTint : normalTint;
    auto faded = [tint](float alpha) {
        engine::Color32 c = tint;
        // Clamped because a curve may leave 0 to 1, and a float outside the byte's range has no
        // defined conversion. The fraction is cut: 0.5 gives 127.
        c.a = static_cast<std::uint8_t>(engine::Mathf::Clamp01(alpha) * 255.0f);
        return c;
    };
    float elapsed = 0.0f;
    int steps = 0;
    // Time advances by nominal steps, so stepSeconds must be above 0. The last step may overshoot:
    // duration 0.05 with steps of 0.02 ends at 0.06, and the curves are read at 1.2.
    while (elapsed < duration) {
        co_yield engine::WaitForSeconds(stepSeconds);
        elapsed += stepSeconds;
        ++steps;
        const float f = elapsed / duration;
        const float p = progressCurve.Evaluate(f);
        const engine::Vector3 position = riseDirection * riseCurve.Evaluate(p) + riseBase;
        const engine::Vector3 scale{widthCurve.Evaluate(p), 1.0f, 1.0f};
        for (const Ref<ItemFlySprite>& sprite : sprites)
            if (sprite) sprite->Apply(position, scale, faded(alphaCurve.Evaluate(f)));
    }
    // Settles any overshoot. With the defaults the part ends at (0, 2.2, 0) with alpha 0.
    const engine::Vector3 end = riseDirection * riseCurve.Evaluate(1.0f) + riseBase;
    for (const Ref<ItemFlySprite>& sprite : sprites) {
        if (!sprite) continue;
        sprite->Apply(end, {1.0f, 1.0f, 1.0f}, faded(alphaCurve.Evaluate(1.0f)));
        sprite->isBusy = false;
    }
    lastSteps_ = steps;
}
