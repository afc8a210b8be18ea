// The offer-wall network's local stand-in: a connection made with the app's id, secret key and
// options, and the report of a completed action.
//
//   OfferWall::Connect(appId, secretKey, {{"optionKey", true}});
//   OfferWall::ActionComplete("bonus");
//
// Nothing is sent. The calls are recorded (KitLog, kit "offer_wall", offer_wall.jsonl), the id
// and key as "set" or "empty", each option as "option.<name>" with "true", "false" or its text:
//     {"call": "connect", "app_id": "set", "secret_key": "set", "option.optionKey": "true"}
// On the next frame Connected is raised, or ConnectFailed with the reason when the id or the key
// is empty; an action report is answered by ActionCompleted with its id once connected, else it
// is recorded as refused.
#pragma once

#include "engine/core/event.h"

#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

class OfferWall {
public:
    static constexpr const char* Kit = "offer_wall";

    using Options = std::map<std::string, std::variant<bool, std::string>>;

    static void Connect(std::string_view appId, std::string_view secretKey, const Options& options);
    static void ActionComplete(std::string_view actionId);
    static bool get_IsConnected();

    static engine::Event<void()>& Connected();
    static engine::Event<void(const std::string&)>& ConnectFailed();
    static engine::Event<void(const std::string&)>& ActionCompleted();

    // Back to not connected (tests).
    static void Reset();
};

}  // namespace platform
