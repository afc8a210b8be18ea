// Two developer helpers for trying animations in a scene; nothing in the game calls them.
//
// AnimatorKeyControl switches an Animator between five states with six keys, tested in this
// order every frame (several keys in one frame all apply, in order); each sets the Animator's
// speed and plays the state from its start:
//   A: state 1   S: state 2   D: state 3   F: state 4   G: state 2 frozen (speed 0)   H: state 5
//
// LegacyAnimationPlayer draws one button; a click spawns its prefab from the object pool (the
// copy's instance id goes to the log), makes it a child of this object and plays the clip
// named ClipNames[clipNumber - 1] on the copy's legacy Animation (the clip's name goes to the
// log). The clip number lies in 1..3 and starts at 3.
#pragma once

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/math/rect.h"
#include "engine/scene/animation.h"
#include "engine/scene/animator.h"
#include "engine/script/mono_behaviour.h"

#include <array>
#include <string_view>

class AnimatorKeyControl : public engine::MonoBehaviour {
    BW_OBJECT(AnimatorKeyControl, engine::MonoBehaviour)
public:
    struct KeyBinding {
        engine::KeyCode key;
        float speed;
        std::string_view state;
    };
    static constexpr std::array<std::string_view, 5> StateNames = {"Pose1", "Pose2", "Pose3", "Pose4", "Pose5"};
    static constexpr std::array<KeyBinding, 6> Keys = {{
        {engine::KeyCode::A, 1.0f, StateNames[0]},
        {engine::KeyCode::S, 1.0f, StateNames[1]},
        {engine::KeyCode::D, 1.0f, StateNames[2]},
        {engine::KeyCode::F, 1.0f, StateNames[3]},
        {engine::KeyCode::G, 0.0f, StateNames[1]},
        {engine::KeyCode::H, 1.0f, StateNames[4]},
    }};

    engine::Ref<engine::Animator> animator;

    AnimatorKeyControl() = default;
    AnimatorKeyControl(const AnimatorKeyControl& other) : MonoBehaviour(other), animator(other.animator) {}

    void Update() override;
};

class LegacyAnimationPlayer : public engine::MonoBehaviour {
    BW_OBJECT(LegacyAnimationPlayer, engine::MonoBehaviour)
public:
    static constexpr engine::Rect ButtonRect{10.0f, 500.0f, 100.0f, 50.0f};
    static constexpr const char* ButtonLabel = "Play";
    static constexpr std::array<std::string_view, 3> ClipNames = {"Appear", "Cheer", "Leave"};

    engine::Ref<engine::GameObject> prefab;
    int clipNumber = 3;

    LegacyAnimationPlayer() = default;
    LegacyAnimationPlayer(const LegacyAnimationPlayer& other)
        : MonoBehaviour(other), prefab(other.prefab), clipNumber(other.clipNumber) {}

    void OnGUI() override;
    // What a click does.
    void SpawnAndPlay();

    const engine::Ref<engine::Animation>& get_Animation() const { return animation_; }

private:
    engine::Ref<engine::Animation> animation_;
};
