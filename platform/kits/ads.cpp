/*
 * Plays both ad networks by recording each call through KitLog and taking its outcome from the
 * settings at that moment. A fetch marks a tag, a show works out its result, and the answer waits
 * for the next frame, when it goes to the result slot or to the interstitial events. The tags, the
 * slot and the three events share one function-local state, which is built on first use.
 */
#include "platform/kits/ads.h"

#include "engine/log/log.h"
#include "platform/kits/kit_log.h"
#include "platform/kits/stand_in_settings.h"

#include <set>

namespace platform {
namespace {

enum class VideoOutcome { Complete, Skip, Unavailable };

struct State {
    // The transparent comparison lets a string_view be looked up without building a string.
    std::set<std::string, std::less<>> fetchedTags;
    Ads::RewardedResult result;
    engine::Event<void(const std::string&)> shown;
    engine::Event<void(const std::string&)> hidden;
    engine::Event<void(const std::string&)> failed;
};

State& S() {
    static State state;
    return state;
}

// The empty last member means no parameters, so these records carry named fields only.
void Record(std::string call, KitFields fields) { KitLog::Record({Ads::Kit, std::move(call), std::move(fields), {}}); }

bool InterstitialsSucceed() {
    return StandInSettings::Choice(Ads::InterstitialSetting, {"succeed", "fail"}, "Ads") == "succeed";
}

VideoOutcome RewardedOutcome() {
    const std::string value = StandInSettings::Choice(Ads::RewardedSetting, {"complete", "skip", "unavailable"}, "Ads");
    return value == "skip" ? VideoOutcome::Skip : value == "unavailable" ? VideoOutcome::Unavailable : VideoOutcome::Complete;
}

}  // namespace

void Ads::Start(std::string_view publisherId, int flags) {
    Record("start", {{"publisher_id", StandInSettings::Describe(publisherId)}, {"flags", std::to_string(flags)}});
}

void Ads::FetchRewardedVideo(std::string_view tag) {
    const bool available = RewardedOutcome() != VideoOutcome::Unavailable;
    // An unavailable fetch adds nothing but keeps a tag fetched before. IsRewardedVideoReady reads
    // the setting again, so that tag is ready as soon as the setting allows it.
    if (available) S().fetchedTags.emplace(tag);
    Record("fetch_rewarded", {{"tag", std::string(tag)}, {"result", available ? "ready" : "unavailable"}});
}

bool Ads::IsRewardedVideoReady(std::string_view tag) {
    return RewardedOutcome() != VideoOutcome::Unavailable && S().fetchedTags.contains(tag);
}

void Ads::ShowRewardedVideo(std::string_view tag) {
    const bool ready = IsRewardedVideoReady(tag);
    const bool watched = ready && RewardedOutcome() == VideoOutcome::Complete;
    Record("show_rewarded", {{"tag", std::string(tag)}, {"result", !ready ? "not ready" : watched ? "complete" : "skip"}});
    engine::Debug::Log("Ads: rewarded video for \"" + std::string(tag) + "\" " +
                       (!ready ? "not ready" : watched ? "watched (nothing to see)" : "skipped"));
    // The outcome is fixed now but the slot is looked up at delivery: a delegate registered
    // between the show and the next frame gets this answer.
    KitLog::AnswerNextFrame([watched] {
        const RewardedResult slot = S().result;  // the slot may be replaced by its own call
        if (slot && slot.targetAlive()) slot(watched);
    });
}

void Ads::SetRewardedVideoResult(RewardedResult result) { S().result = std::move(result); }

void Ads::FetchInterstitial(std::string_view location) {
    Record("fetch_interstitial", {{"location", std::string(location)}, {"result", InterstitialsSucceed() ? "ready" : "failed"}});
}

// Needs no earlier fetch, as the setting alone decides the outcome.
void Ads::ShowInterstitial(std::string_view location) {
    const bool succeeded = InterstitialsSucceed();
    // An owned copy, since the caller's text may be gone when the answer runs a frame later.
    const std::string where(location);
    Record("show_interstitial", {{"location", where}, {"result", succeeded ? "shown" : "failed"}});
    engine::Debug::Log("Ads: interstitial for \"" + where + "\" " + (succeeded ? "shown (nothing to see)" : "failed"));
    KitLog::AnswerNextFrame([succeeded, where] {
        if (succeeded) {
            S().shown.Raise(where);
            S().hidden.Raise(where);
        } else {
            S().failed.Raise(where);
        }
    });
}

engine::Event<void(const std::string&)>& Ads::InterstitialShown() { return S().shown; }
engine::Event<void(const std::string&)>& Ads::InterstitialHidden() { return S().hidden; }
engine::Event<void(const std::string&)>& Ads::InterstitialFailed() { return S().failed; }

// Event subscribers and answers already queued stay.
void Ads::Reset() {
    S().fetchedTags.clear();
    S().result = {};
}

}  // namespace platform
