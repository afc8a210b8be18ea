// SpriteFrameAnimator: shows a list of sprites on a UI image one after the other, endlessly,
// one frame every frame time.
#pragma once

#include "engine/graphics/sprite.h"
#include "engine/script/mono_behaviour.h"
#include "engine/ui/image.h"

#include <memory>
#include <vector>

class SpriteFrameAnimator : public engine::MonoBehaviour {
    BW_OBJECT(SpriteFrameAnimator, engine::MonoBehaviour)
public:
    std::vector<std::shared_ptr<engine::Sprite>> frames;
    engine::Ref<engine::Image> image;
    float frameTime = 0.15f;
    bool playOnEnable = false;
    // Counts the frames shown; Play does not reset it.
    int frameCounter = 0;
    int frameCount = 1;
    engine::CoroutineHandle routine;
    bool busy = false;

    SpriteFrameAnimator() = default;
    SpriteFrameAnimator(const SpriteFrameAnimator& other)
        : MonoBehaviour(other), frames(other.frames), image(other.image), frameTime(other.frameTime),
          playOnEnable(other.playOnEnable) {}

    void OnEnable() override;

    // Nothing while busy, or without frames (there is nothing to show). Otherwise shows frame
    // 0 and then, every frame time, the next frame of the list, round and round.
    void Play();
    void Stop();
    void StopAnimation() { Stop(); }
};
