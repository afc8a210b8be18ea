// The analytics service's local stand-in: a session started with the service's key, and named
// events, bare or with text parameters.
//
//   Analytics::StartSession(apiKey);
//   Analytics::LogEvent("restart", {{"coins", "3"}});
//
// Nothing is sent. Each call is recorded (KitLog, kit "analytics", the data folder's
// analytics.jsonl), one JSON object a line:
//     {"call": "start_session", "api_key": "set"}
//     {"call": "log_event", "event": "restart", "parameters": {"coins": "3"}}
// A bare event has no "parameters" member; the key is recorded as "set" or "empty". Events are
// never timed, and the service answers nothing.
#pragma once

#include "platform/kits/kit_log.h"

#include <string_view>

namespace platform {

class Analytics {
public:
    static constexpr const char* Kit = "analytics";

    static void StartSession(std::string_view apiKey);
    static void LogEvent(std::string_view eventName);
    static void LogEvent(std::string_view eventName, const KitFields& parameters);
};

}  // namespace platform
