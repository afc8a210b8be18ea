#include "ui/tweens/frame_cycle.h"

namespace tweens {

engine::Coroutine CycleFrames(const engine::Ref<engine::Image>& image,
                              const std::vector<std::shared_ptr<engine::Sprite>>& frames, const float& frameTime,
                              int& counter, int count) {
    for (;;) {
        co_yield engine::WaitForSeconds(frameTime);
        ++counter;
        std::size_t index = static_cast<std::size_t>(counter % count);
        // The list may have been shortened since the loop began.
        if (index < frames.size()) image->set_sprite(frames[index]);
    }
}

}  // namespace tweens
