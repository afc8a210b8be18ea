// ParticleColorSetter: plays the first of its two particle systems and tints both. The hit
// effects keep one per effect instance, each wearing one colour of the level's set.
//
//   setter->SetColor(engine::Color(engine::Color32(22, 227, 190, 255)));
//   setter->Play();                       // the first system and its children
//
// SetColor changes the systems' start colour only when the colour differs from the last one
// set (by the engine's colour equality); the last colour starts as opaque white.
#pragma once

#include "engine/math/color.h"
#include "engine/scene/particle_system.h"
#include "engine/script/mono_behaviour.h"

class ParticleColorSetter : public engine::MonoBehaviour {
    BW_OBJECT(ParticleColorSetter, engine::MonoBehaviour)
public:
    engine::Ref<engine::ParticleSystem> firstSystem;
    engine::Ref<engine::ParticleSystem> secondSystem;

    ParticleColorSetter() = default;
    ParticleColorSetter(const ParticleColorSetter& other)
        : MonoBehaviour(other), firstSystem(other.firstSystem), secondSystem(other.secondSystem), lastColor_(other.lastColor_) {}

    void Play();
    void SetColor(engine::Color color);
    engine::Color get_LastColor() const { return lastColor_; }
    int get_ColorChanges() const { return changes_; }
    int get_PlayCount() const { return plays_; }

private:
    engine::Color lastColor_ = engine::Color::white();
    int changes_ = 0;
    int plays_ = 0;
};
