// Feeds arbitrary text to the input recording reader. A recording that reads must be made of
// statements that write back to text reading as the same events.
#include "engine/render/input_recording.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::render::InputReplay replay;
    std::string error;
    if (!replay.Parse(text, error)) {
        Check(error.rfind("line ", 0) == 0);
        Check(replay.frameCount() == 0);
        return 0;
    }
    for (const auto& frame : replay.frames()) {
        Check(frame.seconds >= 0);
        for (const engine::render::InputEvent& e : frame.events) {
            engine::render::InputEvent back;
            std::string why;
            Check(engine::render::ParseInputEvent(engine::render::FormatInputEvent(e), back, why));
            Check(back == e);
        }
    }
    return 0;
}
