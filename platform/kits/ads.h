// The ad clients' local stand-in: the mediation network (start, rewarded videos for a tag) and
// its partner network's interstitials for a location text.
//
//   Ads::Start(publisherId, 0);
//   Ads::FetchRewardedVideo("rewarded");
//   Ads::SetRewardedVideoResult({this, &Bonus::OnVideoResult});   // the one slot
//   if (Ads::IsRewardedVideoReady("rewarded")) Ads::ShowRewardedVideo("rewarded");
//   Ads::FetchInterstitial("Main Menu");
//   Ads::ShowInterstitial("Main Menu");
//
// Nothing is ever shown. Every call returns at once and is recorded (KitLog, kit "ads", the
// data folder's ads.jsonl):
//     {"call": "show_interstitial", "location": "Main Menu", "result": "shown"}
// The publisher id is recorded as "set" or "empty", never its value.
//
// Rewarded videos: a tag is ready once it has been fetched, unless the setting
// "ads.rewarded" is "unavailable"; a show keeps it ready (the stand-in's next video is there at
// once). The network has one static result slot: the last registration wins, and a show calls
// it on the next frame with true when the video was watched to the end ("ads.rewarded" =
// "complete", the default) and false when it was skipped ("skip") or not ready. A slot whose
// owner has been destroyed is not called.
//
// Interstitials: "ads.interstitial" = "succeed" (the default) or "fail". The answer of a show
// comes on the next frame: InterstitialShown and then InterstitialHidden (the stand-in's
// interstitial closes at once), or InterstitialFailed. An unknown value of either setting is
// logged and reads as its default.
#pragma once

#include "engine/core/event.h"

#include <string>
#include <string_view>

namespace platform {

class Ads {
public:
    static constexpr const char* Kit = "ads";
    static constexpr const char* InterstitialSetting = "ads.interstitial";
    static constexpr const char* RewardedSetting = "ads.rewarded";

    using RewardedResult = engine::Delegate<void(bool)>;

    // The mediation network.
    static void Start(std::string_view publisherId, int flags);
    static void FetchRewardedVideo(std::string_view tag);
    static bool IsRewardedVideoReady(std::string_view tag);
    // Returns at once; the result slot hears on the next frame.
    static void ShowRewardedVideo(std::string_view tag);
    // Replaces the result slot (an empty delegate clears it).
    static void SetRewardedVideoResult(RewardedResult result);

    // The partner network: readies (caches) the interstitial of a location, or shows it.
    static void FetchInterstitial(std::string_view location);
    static void ShowInterstitial(std::string_view location);
    static engine::Event<void(const std::string&)>& InterstitialShown();
    static engine::Event<void(const std::string&)>& InterstitialHidden();
    static engine::Event<void(const std::string&)>& InterstitialFailed();

    // Forgets the fetched tags and the result slot (tests; KitLog::Reset forgets the calls).
    static void Reset();
};

}  // namespace platform
