/*
 * Runs one endless frame cycle at a time, guarded by busy.
 */
#include "ui/tweens/sprite_frame_animator.h"

#include "ui/tweens/frame_cycle.h"

void SpriteFrameAnimator::OnEnable() {
    if (playOnEnable) Play();
}

void SpriteFrameAnimator::Play() {
    if (busy || frames.empty()) return;
    busy = true;
    image->set_sprite(frames[0]);
    // Taken anew at each start, so a list changed between runs is counted correctly.
    frameCount = static_cast<int>(frames.size());
    routine = StartCoroutine(tweens::CycleFrames(image, frames, frameTime, frameCounter, frameCount));
    if (!routine) busy = false;
}

void SpriteFrameAnimator::Stop() {
    if (busy) StopCoroutine(routine);
    busy = false;
}
