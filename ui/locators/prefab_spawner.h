// PrefabSpawner: spawns its prefab under itself and plays the clone's tween; the level reload
// uses it for the characters' celebration when the reload follows a bonus.
//
//   PrefabSpawner::instance->Spawn();
//
// A prefab that is not set is logged as an error naming the spawner and nothing is spawned.
#pragma once

#include "engine/core/game_object.h"
#include "engine/script/mono_behaviour.h"

class PrefabSpawner : public engine::MonoBehaviour {
    BW_OBJECT(PrefabSpawner, engine::MonoBehaviour)
public:
    static inline engine::Ref<PrefabSpawner> instance;

    engine::Ref<engine::GameObject> prefab;

    PrefabSpawner() = default;
    PrefabSpawner(const PrefabSpawner& other) : MonoBehaviour(other), prefab(other.prefab) {}

    void Awake() override { instance = this; }

    // The clone under this transform at local (0, 0, 0), scale 1, no rotation, its ScaleTween
    // played. Returns the clone (null when there is no prefab).
    engine::Ref<engine::GameObject> Spawn();
    void Hide() { gameObject()->SetActive(false); }
};

// WheelAnimatorRelay: an animation event of the stage calls Relay by name; the wheel then
// releases its finished effects.
class WheelAnimatorRelay : public engine::MonoBehaviour {
    BW_OBJECT(WheelAnimatorRelay, engine::MonoBehaviour)
public:
    static void Methods(engine::MethodTable<WheelAnimatorRelay>& t) { t.Add("Relay", &WheelAnimatorRelay::Relay); }
    void Relay();
};

// Two behaviours of the scene with nothing to do.
class EmptyBehaviourA : public engine::MonoBehaviour {
    BW_OBJECT(EmptyBehaviourA, engine::MonoBehaviour)
public:
    void Start() override {}
    void Update() override {}
};

class EmptyBehaviourB : public engine::MonoBehaviour {
    BW_OBJECT(EmptyBehaviourB, engine::MonoBehaviour)
public:
    void Start() override {}
    void Update() override {}
};
