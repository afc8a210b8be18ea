// HitEffectSpawner: the scene's spawner of the combo hit effects. The rhythm judgement asks
// for an effect level and a repeat count as the combo grows.
//
//   HitEffectSpawner::Instance->PlayEffect(0, 1);   // one effect of level 0, at once
//   HitEffectSpawner::Instance->PlayEffect(2, 9);   // nine of level 2, one after another
//
// Each level has a colour set (a level beyond the last uses the last; a negative level is an
// IndexOutOfRangeError). The effect instances are copies of the effect prefab (its
// ParticleColorSetter), made as the largest set applied so far needs them, under the spawner
// at local angles (270, 0, 0); instance i wears colour i of the current set, and the shown
// effects cycle through them, starting again at instance 0 when another set is applied. A
// count of 1 shows one effect at once; a larger count shows n = min(count, maxRepeat) effects,
// one every max(repeatInterval / (n - 1), 0.1) seconds, the interval computed from the
// configured repeatInterval each time (a routine never changes it). A count of 0 or less shows
// nothing. Without a prefab nothing is drawn, but the effects are still counted.
#pragma once

#include "engine/core/game_object.h"
#include "engine/math/color.h"
#include "ui/effects/particle_color_setter.h"
#include "engine/script/mono_behaviour.h"

#include <vector>

class HitEffectSpawner : public engine::MonoBehaviour {
    BW_OBJECT(HitEffectSpawner, engine::MonoBehaviour)
public:
    static constexpr int DefaultMaxRepeat = 10;
    static constexpr float DefaultRepeatInterval = 0.5f;
    static constexpr float MinRepeatInterval = 0.1f;

    static engine::Ref<HitEffectSpawner> Instance;

    // One colour set per effect level (five by default).
    std::vector<std::vector<engine::Color>> colorSets = DefaultColorSets();
    engine::Ref<engine::GameObject> effectPrefab;
    int maxRepeat = DefaultMaxRepeat;
    float repeatInterval = DefaultRepeatInterval;

    static std::vector<std::vector<engine::Color>> DefaultColorSets();

    HitEffectSpawner() = default;
    HitEffectSpawner(const HitEffectSpawner& other)
        : MonoBehaviour(other), colorSets(other.colorSets), effectPrefab(other.effectPrefab),
          maxRepeat(other.maxRepeat), repeatInterval(other.repeatInterval) {}

    void Awake() override;

    void PlayEffect(int level, int count);

    // Effects shown since the scene began, and the colour set applied last (-1 before any).
    int get_ShownCount() const { return shown_; }
    int get_CurrentSet() const { return currentSet_; }
    const std::vector<engine::Ref<ParticleColorSetter>>& get_Effects() const { return effects_; }

private:
    void ShowEffects(int set, int count);
    void ShowOne(int set);
    void ApplyColorSet(int set);
    engine::Coroutine RepeatRoutine(int set, int count);

    std::vector<engine::Ref<ParticleColorSetter>> effects_;
    int nextEffect_ = 0;
    int currentSet_ = -1;
    int shown_ = 0;
};
