/*
 * Reads the scripted outcome of a session when it is started and hands it to the callback on the
 * next frame. The link's text is parsed before the answer is queued, so later changes of the
 * settings do not reach it.
 */
#include "platform/kits/deep_links.h"

#include "engine/log/log.h"
#include "platform/kits/kit_log.h"
#include "platform/kits/stand_in_settings.h"

namespace platform {

DeepLinks::Parameters DeepLinks::ParseParameters(const std::string& text) {
    Parameters out;
    std::size_t start = 0;
    while (start <= text.size()) {
        // Without a further "&" the end is the text's size, so start then passes it and the loop
        // stops. A trailing "&" gives one last empty piece, dropped silently.
        const std::size_t end = std::min(text.find('&', start), text.size());
        const std::string piece = text.substr(start, end - start);
        const std::size_t equals = piece.find('=');
        if (equals == std::string::npos || equals == 0) {
            if (!piece.empty()) engine::Debug::LogWarning(std::string("Deep links: a piece of ") + ParamsSetting + " is not name=value; left out");
        } else {
            // Splits at the first "=", so "a=1=2" gives a the value "1=2"; of repeated names the
            // last wins.
            out.insert_or_assign(piece.substr(0, equals), piece.substr(equals + 1));
        }
        start = end + 1;
    }
    return out;
}

void DeepLinks::InitSession(SessionCallback callback) {
    const std::optional<std::string> error = StandInSettings::Get(ErrorSetting);
    const std::optional<std::string> params = StandInSettings::Get(ParamsSetting);
    // An error outranks a link: with both set, the parameters are not parsed.
    const char* result = error ? "error" : params ? "link" : "no link";
    KitLog::Record({Kit, "init_session", {{"result", result}}, {}});
    Parameters parameters = !error && params ? ParseParameters(*params) : Parameters{};
    const std::string errorText = error.value_or("");
    KitLog::AnswerNextFrame([callback, parameters, errorText] {
        if (callback && callback.targetAlive()) callback(parameters, errorText);
    });
}

}  // namespace platform
