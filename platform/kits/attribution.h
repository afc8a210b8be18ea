// The attribution service's local stand-in: set up with the advertiser's id and conversion
// key, then told of each session.
//
//   Attribution::Init(advertiserId, conversionKey);
//   Attribution::MeasureSession();
//
// Nothing is sent. The calls are recorded (KitLog, kit "attribution", attribution.jsonl), the
// id and key as "set" or "empty". A measured session is answered on the next frame by
// SessionMeasured, or by SessionFailed with the reason when the service was not set up with
// both values.
#pragma once

#include "engine/core/event.h"

#include <string>
#include <string_view>

namespace platform {

class Attribution {
public:
    static constexpr const char* Kit = "attribution";

    static void Init(std::string_view advertiserId, std::string_view conversionKey);
    static void MeasureSession();

    static engine::Event<void()>& SessionMeasured();
    static engine::Event<void(const std::string&)>& SessionFailed();

    // Back to not set up (tests).
    static void Reset();
};

}  // namespace platform
