/*
 * Remembers whether set-up got both values and answers each measured session on the next frame
 * through one of two events. Init has to come before MeasureSession, as the outcome is taken when
 * the session is measured.
 */
#include "platform/kits/attribution.h"

#include "platform/kits/kit_log.h"
#include "platform/kits/stand_in_settings.h"

namespace platform {
namespace {

struct State {
    bool ready = false;
    engine::Event<void()> measured;
    engine::Event<void(const std::string&)> failed;
};

State& S() {
    static State state;
    return state;
}

}  // namespace

void Attribution::Init(std::string_view advertiserId, std::string_view conversionKey) {
    KitLog::Record({Kit, "init", {{"advertiser_id", StandInSettings::Describe(advertiserId)}, {"conversion_key", StandInSettings::Describe(conversionKey)}}, {}});
    // Each Init decides afresh, so a later one with an empty value undoes an earlier good one.
    S().ready = !advertiserId.empty() && !conversionKey.empty();
}

void Attribution::MeasureSession() {
    // Copied into the answer, so an Init or Reset before the next frame does not change it.
    const bool ready = S().ready;
    KitLog::Record({Kit, "measure_session", {{"result", ready ? "measured" : "not set up"}}, {}});
    KitLog::AnswerNextFrame([ready] {
        if (ready)
            S().measured.Raise();
        else
            S().failed.Raise("the advertiser id or the conversion key is empty");
    });
}

engine::Event<void()>& Attribution::SessionMeasured() { return S().measured; }
engine::Event<void(const std::string&)>& Attribution::SessionFailed() { return S().failed; }

void Attribution::Reset() { S().ready = false; }

}  // namespace platform
