// The video ad network's client, as a local stand-in: configuration once, availability by
// zone, plain and rewarded videos, the in-app purchase report and the five callbacks.
//
//   VideoAds::Configure("1.0", appId, {zoneId});            // a second configuration is ignored
//   VideoAds::VideoStarted().Add({this, &Manager::OnVideoStarted});
//   if (VideoAds::IsV4VCAvailable(zoneId)) VideoAds::ShowV4VC(false, zoneId);
//
// Nothing is ever shown. Every call returns at once and is recorded (KitLog, kit
// "video_ads"); the app id is recorded as "set" or "empty", never its value. Before the
// configuration the availability calls answer false and the others do nothing (recorded as
// "not configured"). After it:
// - a configured zone is available unless "video_ads.available" is "no" (default "yes"); each
//   zone's availability is announced once through AdAvailabilityChange on the next frame;
// - a show of an available zone raises VideoStarted on the next frame and, a frame later,
//   VideoFinished(true) and VideoFinishedWithInfo (the ad: its zone, no in-app purchase);
//   a rewarded show then raises V4VCResult: "video_ads.result" = complete (the default) gives
//   (true, "coins", "video_ads.amount" (default 25)), skip gives (false, "", 0). A show of a
//   zone that is not available only records the call.
#pragma once

#include "engine/core/event.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class VideoAds {
public:
    static constexpr const char* Kit = "video_ads";
    static constexpr const char* AvailableSetting = "video_ads.available";
    static constexpr const char* ResultSetting = "video_ads.result";
    static constexpr const char* AmountSetting = "video_ads.amount";
    static constexpr int DefaultAmount = 25;
    static constexpr const char* CurrencyName = "coins";

    struct Ad {
        std::string zoneId;
        bool inAppPurchase = false;
        std::string ToString() const;
    };

    static void Configure(std::string_view appVersion, std::string_view appId, const std::vector<std::string>& zoneIds);
    static bool IsVideoAvailable(std::string_view zoneId);
    static bool IsV4VCAvailable(std::string_view zoneId);
    static void ShowVideoAd(std::string_view zoneId);
    static void ShowV4VC(bool postPopup, std::string_view zoneId);
    static void OfferV4VC(bool postPopup, std::string_view zoneId);
    static void NotifyIAPComplete(std::string_view productId, std::string_view transactionId, std::string_view currencyCode,
                                  int quantity, double price);

    static engine::Event<void()>& VideoStarted();
    static engine::Event<void(bool)>& VideoFinished();
    static engine::Event<void(const Ad&)>& VideoFinishedWithInfo();
    static engine::Event<void(bool, const std::string&, int)>& V4VCResult();
    static engine::Event<void(bool, const std::string&)>& AdAvailabilityChange();

    // Forgets the configuration (tests; KitLog::Reset forgets the calls).
    static void Reset();
};

}  // namespace platform
