// The deep-linking service's local stand-in: a session whose callback hears, on the next
// frame, the parameters of the link the app was opened with, or an error.
//
//   DeepLinks::InitSession({this, &Hub::OnDeepLinkSessionStarted});
//
// What the session reports is scripted by settings: "deeplink.error" (any text: the session
// fails with it), else "deeplink.params" as "name=value&name=value" (no setting: no link, an
// empty table). A piece without "=" is logged and left out. The call is recorded (KitLog, kit
// "deep_links", deep_links.jsonl) with the outcome: {"call": "init_session", "result": "link"}.
#pragma once

#include "engine/core/event.h"

#include <map>
#include <string>

namespace platform {

class DeepLinks {
public:
    static constexpr const char* Kit = "deep_links";
    static constexpr const char* ParamsSetting = "deeplink.params";
    static constexpr const char* ErrorSetting = "deeplink.error";

    using Parameters = std::map<std::string, std::string>;
    // (the link's parameters, the error text: empty when the session started)
    using SessionCallback = engine::Delegate<void(const Parameters&, const std::string&)>;

    static void InitSession(SessionCallback callback);
    // "a=1&b=2" as a table; pieces without "=" are logged and left out.
    static Parameters ParseParameters(const std::string& text);
};

}  // namespace platform
