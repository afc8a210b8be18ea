/*
 * Imitates a connection to an offer wall with one static state and events raised a frame after the
 * call. Connect records its arguments and settles the outcome at once, but the connected flag
 * changes when the answer runs. ActionComplete reads that flag at the time of the call, so an
 * action reported in the same frame as a first Connect is refused.
 */
#include "platform/kits/offer_wall.h"

#include "platform/kits/kit_log.h"
#include "platform/kits/stand_in_settings.h"

namespace platform {
namespace {

struct State {
    bool connected = false;
    engine::Event<void()> connected_;
    engine::Event<void(const std::string&)> connectFailed;
    engine::Event<void(const std::string&)> actionCompleted;
};

State& S() {
    static State state;
    return state;
}

}  // namespace

void OfferWall::Connect(std::string_view appId, std::string_view secretKey, const Options& options) {
    KitFields fields = {{"app_id", StandInSettings::Describe(appId)}, {"secret_key", StandInSettings::Describe(secretKey)}};
    for (const auto& [name, value] : options) {
        // get_if gives null when the option holds a bool, so the std::get<bool> below is reached
        // only for that alternative and cannot throw.
        const std::string* text = std::get_if<std::string>(&value);
        fields.emplace_back("option." + name, text ? *text : std::get<bool>(value) ? "true" : "false");
    }
    KitLog::Record({Kit, "connect", std::move(fields), {}});
    // Settled now because the string views may not outlive the call; the lambda carries just the
    // bool.
    const bool ok = !appId.empty() && !secretKey.empty();
    KitLog::AnswerNextFrame([ok] {
        // The flag is set before the event so that a handler can already call ActionComplete. A
        // failed Connect also clears an earlier connection.
        S().connected = ok;
        if (ok)
            S().connected_.Raise();
        else
            S().connectFailed.Raise("the app id or the secret key is empty");
    });
}

void OfferWall::ActionComplete(std::string_view actionId) {
    const bool connected = S().connected;
    KitLog::Record({Kit, "action_complete", {{"action", std::string(actionId)}, {"result", connected ? "reported" : "refused"}}, {}});
    // A refused action raises no event; the record is its one trace.
    if (!connected) return;
    KitLog::AnswerNextFrame([id = std::string(actionId)] { S().actionCompleted.Raise(id); });
}

bool OfferWall::get_IsConnected() { return S().connected; }
engine::Event<void()>& OfferWall::Connected() { return S().connected_; }
engine::Event<void(const std::string&)>& OfferWall::ConnectFailed() { return S().connectFailed; }
engine::Event<void(const std::string&)>& OfferWall::ActionCompleted() { return S().actionCompleted; }

// Handlers stay registered, and an answer already queued by Connect is not cancelled here.
void OfferWall::Reset() { S().connected = false; }

}  // namespace platform
