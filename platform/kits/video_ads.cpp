/*
 * Answers the ad client's calls from settings instead of a network: each call is recorded at once,
 * and its callbacks are raised on later frames through KitLog::AnswerNextFrame. One State, reached
 * through S(), holds the configuration and the five events. Configure has to come first, because
 * Available, which both the queries and Show go through, answers false until it has run. The two
 * rewarded calls and the plain one share Show, which queues the start callback and, from inside
 * it, the finish callbacks.
 */
#include "platform/kits/video_ads.h"

#include "platform/kits/kit_log.h"
#include "platform/kits/stand_in_settings.h"

#include <algorithm>

namespace platform {
namespace {

constexpr const char* Who = "Video ads";

struct State {
    bool configured = false;
    std::vector<std::string> zones;
    engine::Event<void()> started;
    engine::Event<void(bool)> finished;
    engine::Event<void(const VideoAds::Ad&)> finishedWithInfo;
    engine::Event<void(bool, const std::string&, int)> v4vc;
    engine::Event<void(bool, const std::string&)> availability;
};

// Created on the first call, so a listener can be added through an accessor before Configure has
// run.
State& S() {
    static State state;
    return state;
}

void Record(std::string call, KitFields fields) { KitLog::Record({VideoAds::Kit, std::move(call), std::move(fields), {}}); }

bool Available(std::string_view zoneId) {
    // The setting is read last, only for a configured zone, and again on every call, so a changed
    // setting takes effect without a new configuration.
    const State& s = S();
    return s.configured && std::find(s.zones.begin(), s.zones.end(), zoneId) != s.zones.end() &&
           StandInSettings::Choice(VideoAds::AvailableSetting, {"yes", "no"}, Who) == "yes";
}

void Show(const char* call, std::string_view zoneId, bool rewarded, std::optional<bool> postPopup) {
    // Decided once, before recording, so the logged result and the early return below agree. The
    // record is made in all three cases; only "shown" goes on to raise events.
    const bool available = Available(zoneId);
    KitFields fields{{"zone", std::string(zoneId)}};
    if (postPopup) fields.emplace_back("post_popup", *postPopup ? "yes" : "no");
    fields.emplace_back("result", !S().configured ? "not configured" : available ? "shown" : "not available");
    Record(call, std::move(fields));
    if (!available) return;
    // The outcome and amount are fixed when the call is made and carried into the callbacks, so
    // changing the settings between the two frames does not alter a show already under way.
    const bool complete = StandInSettings::Choice(VideoAds::ResultSetting, {"complete", "skip"}, Who) == "complete";
    const int amount = complete ? static_cast<int>(StandInSettings::Number(VideoAds::AmountSetting, VideoAds::DefaultAmount, Who)) : 0;
    // The callbacks run after this call has returned, when the caller's string_view may no longer
    // point at live text, so they capture a copy.
    const std::string zone(zoneId);
    KitLog::AnswerNextFrame([zone, rewarded, complete, amount] {
        S().started.Raise();
        KitLog::AnswerNextFrame([zone, rewarded, complete, amount] {
            // Skipping does not change this: VideoFinished gets true either way, and only
            // V4VCResult tells a completed rewarded video from a skipped one.
            S().finished.Raise(true);
            S().finishedWithInfo.Raise(VideoAds::Ad{zone, false});
            if (rewarded) S().v4vc.Raise(complete, complete ? VideoAds::CurrencyName : "", amount);
        });
    });
}

}  // namespace

std::string VideoAds::Ad::ToString() const {
    return "ad of zone " + zoneId + (inAppPurchase ? " with an in-app purchase" : "");
}

void VideoAds::Configure(std::string_view appVersion, std::string_view appId, const std::vector<std::string>& zoneIds) {
    State& s = S();
    // Taken before the flag is set, so the record can tell the first call from an ignored one.
    const bool first = !s.configured;
    Record("configure", {{"app_version", std::string(appVersion)},
                         {"app_id", StandInSettings::Describe(appId)},
                         {"zones", std::to_string(zoneIds.size())},
                         {"result", first ? "configured" : "ignored"}});
    if (!first) return;
    // The flag and the zones must be set before the loop, since Available reads both; otherwise
    // each zone would be announced as unavailable. A zone listed twice is announced twice.
    s.configured = true;
    s.zones = zoneIds;
    for (const std::string& zone : zoneIds) {
        const bool available = Available(zone);
        KitLog::AnswerNextFrame([available, zone] { S().availability.Raise(available, zone); });
    }
}

bool VideoAds::IsVideoAvailable(std::string_view zoneId) { return Available(zoneId); }
bool VideoAds::IsV4VCAvailable(std::string_view zoneId) { return Available(zoneId); }

void VideoAds::ShowVideoAd(std::string_view zoneId) { Show("show_video", zoneId, false, std::nullopt); }
// This and OfferV4VC behave alike and differ only in the call name that is recorded.
void VideoAds::ShowV4VC(bool postPopup, std::string_view zoneId) { Show("show_rewarded", zoneId, true, postPopup); }
void VideoAds::OfferV4VC(bool postPopup, std::string_view zoneId) { Show("offer_rewarded", zoneId, true, postPopup); }

void VideoAds::NotifyIAPComplete(std::string_view productId, std::string_view transactionId, std::string_view currencyCode,
                                 int quantity, double price) {
    // std::to_string writes a double with six decimals, so a price of 0.99 is recorded as
    // "0.990000".
    Record("iap_complete", {{"product", std::string(productId)},
                            {"transaction", std::string(transactionId)},
                            {"currency", std::string(currencyCode)},
                            {"quantity", std::to_string(quantity)},
                            {"price", std::to_string(price)}});
}

engine::Event<void()>& VideoAds::VideoStarted() { return S().started; }
engine::Event<void(bool)>& VideoAds::VideoFinished() { return S().finished; }
engine::Event<void(const VideoAds::Ad&)>& VideoAds::VideoFinishedWithInfo() { return S().finishedWithInfo; }
engine::Event<void(bool, const std::string&, int)>& VideoAds::V4VCResult() { return S().v4vc; }
engine::Event<void(bool, const std::string&)>& VideoAds::AdAvailabilityChange() { return S().availability; }

void VideoAds::Reset() {
    // The events keep their listeners; only the configuration goes, after which Configure counts
    // as a first call again.
    S().configured = false;
    S().zones.clear();
}

}  // namespace platform
