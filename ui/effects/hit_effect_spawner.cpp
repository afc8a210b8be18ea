/*
 * Plays coloured particle effects, taking turns among copies of one prefab. PlayEffect turns a
 * level into a colour set, ShowEffects plays once or starts a timed repeat, and both ways end in
 * ShowOne, which applies the set and plays the next copy. The current set and the turn counter are
 * shared by all repeats, so overlapping ones advance the same rotation.
 */
#include "ui/effects/hit_effect_spawner.h"

#include "engine/math/quaternion.h"
#include "engine/runtime/errors.h"

#include <algorithm>

using engine::Color;
using engine::Color32;

engine::Ref<HitEffectSpawner> HitEffectSpawner::Instance;

// A set's place in the list is its index, and its length is the number of effects that take turns.
std::vector<std::vector<Color>> HitEffectSpawner::DefaultColorSets() {
    auto c = [](std::uint8_t r, std::uint8_t g, std::uint8_t b) { return Color(Color32(r, g, b, 255)); };
    return {
        {c(255, 255, 255)},
        {c(30, 255, 248)},
        {c(22, 227, 190), c(43, 230, 127), c(0, 205, 253)},
        {c(255, 107, 211), c(255, 55, 149), c(173, 42, 250)},
        {c(232, 104, 102), c(243, 112, 64), c(255, 211, 99)},
    };
}

void HitEffectSpawner::Awake() { Instance = this; }

void HitEffectSpawner::PlayEffect(int level, int count) {
    if (level < 0 || colorSets.empty())
        throw engine::IndexOutOfRangeError("hit effect level " + std::to_string(level) + " has no colour set");
    const int last = static_cast<int>(colorSets.size()) - 1;
    // Levels past the end share the last set: with five sets, level 7 uses set 4.
    ShowEffects(std::min(level, last), count);
}

void HitEffectSpawner::ShowEffects(int set, int count) {
    if (count == 1) {
        ShowOne(set);
        return;
    }
    if (count <= 0) return;
    StartCoroutine(RepeatRoutine(set, std::min(maxRepeat, count)));
}

// Dividing by the gaps between effects spreads them over the configured time: an interval of 1
// with 5 effects waits 0.25 each, unless the minimum is larger.
engine::Coroutine HitEffectSpawner::RepeatRoutine(int set, int count) {
    // From the configured interval every time; a single effect (a cap of 1) needs no wait.
    const float interval = count > 1 ? std::max(repeatInterval / static_cast<float>(count - 1), MinRepeatInterval)
                                     : MinRepeatInterval;
    for (int i = 0; i < count; ++i) {
        ShowOne(set);
        co_yield engine::WaitForSeconds(interval);
    }
}

void HitEffectSpawner::ShowOne(int set) {
    // Applied on each showing, because another repeat may have switched the set during the wait.
    ApplyColorSet(set);
    ++shown_;
    const auto colours = static_cast<int>(colorSets[static_cast<size_t>(set)].size());
    // Three colours play effects 0, 1, 2, 0 and so on; copies left from a larger set are not
    // reached.
    if (colours > 0 && nextEffect_ % colours < static_cast<int>(effects_.size()))
        if (engine::Ref<ParticleColorSetter> effect = effects_[static_cast<size_t>(nextEffect_ % colours)])
            effect->Play();
    ++nextEffect_;
}

void HitEffectSpawner::ApplyColorSet(int set) {
    // Returning early keeps the rotation going while the set stays the same; a change starts it
    // from the first colour.
    if (set == currentSet_) return;
    nextEffect_ = 0;
    const std::vector<Color>& colours = colorSets[static_cast<size_t>(set)];
    // The pool only grows, so going back to a smaller set creates nothing.
    while (effectPrefab && effects_.size() < colours.size()) {
        engine::Ref<engine::GameObject> copy = engine::Object::Instantiate(effectPrefab);
        copy->transform()->SetParent(transform(), false);
        copy->transform()->set_localPosition({0.0f, 0.0f, 0.0f});
        copy->transform()->set_localScale({1.0f, 1.0f, 1.0f});
        copy->transform()->set_localEulerAngles({270.0f, 0.0f, 0.0f});
        effects_.push_back(copy->GetComponent<ParticleColorSetter>());
    }
    for (size_t i = 0; i < colours.size() && i < effects_.size(); ++i)
        if (effects_[i]) effects_[i]->SetColor(colours[i]);
    currentSet_ = set;
}
