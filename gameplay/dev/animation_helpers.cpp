/*
 * Plays animations on request while a scene runs: key presses restart Animator states, and a
 * button click spawns a pooled copy and plays one clip on it.
 */
#include "gameplay/dev/animation_helpers.h"

#include "engine/gui/gui.h"
#include "engine/log/log.h"
#include "engine/math/quaternion.h"
#include "ui/game_object_pool.h"

#include <string>

void AnimatorKeyControl::Update() {
    for (const KeyBinding& binding : Keys) {
        // S and G in one frame leave Pose2 at speed 0, as G comes later in Keys.
        if (!engine::Input::GetKeyDown(binding.key)) continue;
        animator->set_speed(binding.speed);
        animator->Play(binding.state, 0, 0.0f);
    }
}

void LegacyAnimationPlayer::OnGUI() {
    if (engine::GUI::Button(ButtonRect, ButtonLabel)) SpawnAndPlay();
}

void LegacyAnimationPlayer::SpawnAndPlay() {
    engine::Ref<engine::GameObject> copy = GameObjectPool::Spawn(prefab, engine::Vector3{}, engine::Quaternion::identity());
    engine::Debug::Log(std::to_string(copy->GetInstanceID()));
    copy->SetActive(true);
    copy->transform()->SetParent(transform(), true);
    animation_ = copy->GetComponent<engine::Animation>();
    // clipNumber 3 gives index 2, "Leave"; 0 would wrap to a huge size_t, and at() throws instead
    // of reading outside the array.
    engine::AnimationState* state = (*animation_)[ClipNames.at(static_cast<size_t>(clipNumber - 1))];
    animation_->set_clip(state ? state->clip() : nullptr);
    animation_->Play();
    if (animation_->clip()) engine::Debug::Log(animation_->clip()->name());
}
