// SdkManager: the one place where the game starts and calls the outside services, the store's
// purchase kit, analytics, the ad networks, deep links, the offer wall and attribution, all
// local stand-ins (platform/kits).
//
//   SdkManager::Instance->LogEvent("restart", {{"coins", "3"}});
//   SdkManager::Instance->PurchaseProduct("com.beatwheel.gems.1");   // answered by the kit's events
//   if (SdkManager::IsRewardedVideoAvailable()) SdkManager::Instance->ShowRewardedVideo();
//
// Start calls the services in this order, each a plain call that waits for no answer: the
// product-list handler on the purchase kit; the analytics session; the ad network's start (no
// option flags), its rewarded video for the tag and its partner's interstitial for the
// location; the deep-link session; the offer wall, only on the iPhone (platform 8) and
// Android (11) players, each with its own app id, secret key and options; attribution with
// its session.
//
// Every key, id, tag, location, option key and link is a setting of stand_ins.cfg (names
// below); keys and ids default to empty, the others to the defaults below. No log line shows
// a key's value, and the kits record only whether one is set.
//
// One hub runs for the whole process: it survives level loads, and a hub that a reloaded scene
// brings along while one is already running removes itself, so the services start once.
#pragma once

#include "engine/script/mono_behaviour.h"
#include "platform/kits/ads.h"
#include "platform/kits/store_kit.h"

#include <map>
#include <string>
#include <vector>

class SdkManager : public engine::MonoBehaviour {
    BW_OBJECT(SdkManager, engine::MonoBehaviour)
public:
    // The single instance, published in Awake; the object is kept across level loads.
    static engine::Ref<SdkManager> Instance;

    // The analytics stand-in's record in the data folder.
    static constexpr const char* AnalyticsFileName = "analytics.jsonl";

    // Setting names. Keys and ids (empty unless set):
    static constexpr const char* AnalyticsKeySetting = "analytics.api_key";
    static constexpr const char* AdPublisherSetting = "ads.publisher_id";
    static constexpr const char* IPhoneOfferWallAppSetting = "offerwall.iphone.app_id";
    static constexpr const char* IPhoneOfferWallSecretSetting = "offerwall.iphone.secret_key";
    static constexpr const char* AndroidOfferWallAppSetting = "offerwall.android.app_id";
    static constexpr const char* AndroidOfferWallSecretSetting = "offerwall.android.secret_key";
    static constexpr const char* AttributionAdvertiserSetting = "attribution.advertiser_id";
    static constexpr const char* AttributionConversionSetting = "attribution.conversion_key";
    // Values with defaults:
    static constexpr const char* RewardedTagSetting = "ads.rewarded_tag";
    static constexpr const char* DefaultRewardedTag = "rewarded";
    static constexpr const char* InterstitialLocationSetting = "ads.interstitial_location";
    static constexpr const char* DefaultInterstitialLocation = "Main Menu";
    static constexpr const char* IPhoneOfferWallOptionSetting = "offerwall.iphone.option_key";
    static constexpr const char* AndroidOfferWallOptionSetting = "offerwall.android.option_key";
    static constexpr const char* DefaultOfferWallOption = "auto_connect";
    // The iPhone's second option and its text.
    static constexpr const char* IPhoneOfferWallExtraKeySetting = "offerwall.iphone.extra_key";
    static constexpr const char* DefaultIPhoneOfferWallExtraKey = "store";
    static constexpr const char* IPhoneOfferWallExtraTextSetting = "offerwall.iphone.extra_text";
    static constexpr const char* DefaultIPhoneOfferWallExtraText = "app_store";
    // The settings dialog's three links.
    static constexpr const char* LinkASetting = "links.a";
    static constexpr const char* LinkBSetting = "links.b";
    static constexpr const char* LinkCSetting = "links.c";
    static constexpr const char* DefaultLinkA = "https://beatwheel.example/support";
    static constexpr const char* DefaultLinkB = "https://beatwheel.example/privacy";
    static constexpr const char* DefaultLinkC = "https://beatwheel.example/more-games";

    // Engine platform ids that connect the offer wall.
    static constexpr int IPhonePlatform = 8;
    static constexpr int AndroidPlatform = 11;

    // The rewarded-video routine's state: 0 start, 1 waiting for the music to stop, 2 done.
    enum class VideoRoutineState { Start = 0, WaitingForMusic = 1, Finished = 2 };

    void Awake() override;
    void Start() override;

    // The purchase kit allows payments; always false off the phone player.
    static bool CanMakePayments();
    // Asks the store for the product data of the given ids and returns at once; the answer
    // arrives as the purchase kit's product-list event.
    void RequestProducts(const std::vector<std::string>& productIds);
    // Every id asked for so far, in order.
    const std::vector<std::string>& get_RequestedProducts() const { return requestedProducts_; }
    // Logs the product id and asks the kit for one of it; the result comes as the kit's events.
    void PurchaseProduct(const std::string& productId);
    // Online: the kit restores the completed transactions; offline: the no-connection popup.
    void RestorePurchases();

    // A rewarded video is ready for the tag and the device is online.
    static bool IsRewardedVideoAvailable();
    // Runs the rewarded-video routine on this hub.
    void ShowRewardedVideo();
    // The routine: nothing ready: one frame, then done; otherwise pauses the music, waits
    // frame by frame until it has stopped, shows the video, waits one frame. It resumes no
    // music and grants nothing: the caller does both when the ad network reports back.
    engine::Coroutine CreateShowRewardedVideoRoutine();
    VideoRoutineState get_VideoRoutineState() const { return videoState_; }
    // The ad network's one rewarded-video result slot: the last registration wins; it hears
    // true when the video was watched to the end, false otherwise.
    static void SetRewardedVideoResult(platform::Ads::RewardedResult result);
    // Reports a completed action to the offer wall.
    static void ReportOfferWallAction(std::string_view actionId);

    // Open the settings dialog's three web pages in the system browser.
    void OpenLinkA();
    void OpenLinkB();
    void OpenLinkC();

    // The single analytics entry: one named event, bare or with its parameters.
    void LogEvent(const std::string& eventName);
    void LogEvent(const std::string& eventName, const std::map<std::string, std::string>& parameters);

    // The rewarded-video tag and the interstitial location in force.
    static std::string get_RewardedTag();
    static std::string get_InterstitialLocation();

    // Kit handlers: the number of products that arrived; the deep-link session's parameters or
    // error, written to the log.
    void OnProductListReceived(const std::vector<platform::StoreKit::Product>& products);
    void OnDeepLinkSessionStarted(const std::map<std::string, std::string>& parameters, const std::string& error);

    static void Methods(engine::MethodTable<SdkManager>& t) {
        t.Add("OpenLinkA", &SdkManager::OpenLinkA);
        t.Add("OpenLinkB", &SdkManager::OpenLinkB);
        t.Add("OpenLinkC", &SdkManager::OpenLinkC);
        t.Add("ShowRewardedVideo", &SdkManager::ShowRewardedVideo);
        t.Add("RestorePurchases", &SdkManager::RestorePurchases);
    }

private:
    void ConnectOfferWall();

    std::vector<std::string> requestedProducts_;
    VideoRoutineState videoState_ = VideoRoutineState::Finished;
    bool duplicate_ = false;
};
