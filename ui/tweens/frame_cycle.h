// The endless frame loop that the sprite-frame animators share.
#pragma once

#include "engine/graphics/sprite.h"
#include "engine/script/coroutine.h"
#include "engine/ui/image.h"

#include <memory>
#include <vector>

namespace tweens {

// Forever: waits frameTime seconds, adds 1 to counter and shows frames[counter % count] on
// the image. The arguments are fields of the component that runs the routine (read on every
// pass); count must be 1 or more.
engine::Coroutine CycleFrames(const engine::Ref<engine::Image>& image,
                              const std::vector<std::shared_ptr<engine::Sprite>>& frames, const float& frameTime,
                              int& counter, int count);

}  // namespace tweens
