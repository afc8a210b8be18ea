/*
 * Routes the game's calls to the service kits through one published hub object. Awake decides
 * whether this hub is the running one or a duplicate, Start wires the handlers and starts the
 * services, and most other methods are thin forwards, with tags and links read from the settings
 * at each call. Showing a rewarded video spans several frames: a coroutine stops the music before
 * it asks for the video and records its progress in a state field.
 */
#include "services/sdk_manager.h"

#include "engine/core/application.h"
#include "engine/log/log.h"
#include "foundation/game_config.h"
#include "music/music_player.h"
#include "platform/kits/ads.h"
#include "platform/kits/analytics.h"
#include "platform/kits/attribution.h"
#include "platform/kits/deep_links.h"
#include "platform/kits/offer_wall.h"
#include "platform/kits/stand_in_settings.h"
#include "ui/popup_manager.h"

using platform::StandInSettings;

engine::Ref<SdkManager> SdkManager::Instance;

namespace {

constexpr const char* DeepLinkLogPrefix = "Deep link: ";

// Created once (again only when its hub is gone) and handed to the deep-link service.
platform::DeepLinks::SessionCallback& DeepLinkCallback() {
    // The function-local static is built on first use and outlives the hub it points to, which is
    // why Start tests its target before reusing it.
    static platform::DeepLinks::SessionCallback callback;
    return callback;
}

}  // namespace

void SdkManager::Awake() {
    // The second test lets the published hub through if Awake runs on it again; only a different
    // object counts as a duplicate.
    if (Instance && Instance.get() != this) {
        // A reloaded scene brings its own hub: the running one stays.
        duplicate_ = true;
        engine::Object::Destroy(gameObject());
        return;
    }
    Instance = this;
    engine::Object::DontDestroyOnLoad(gameObject());
}

void SdkManager::Start() {
    // A duplicate must stop here too, or it would add a second handler and start the services
    // again.
    if (duplicate_) return;
    platform::StoreKit::ProductListReceived().Add({this, &SdkManager::OnProductListReceived});
    platform::Analytics::StartSession(StandInSettings::Get(AnalyticsKeySetting, ""));
    platform::Ads::Start(StandInSettings::Get(AdPublisherSetting, ""), 0);
    // The fetched tag must be the one that the availability check and the show call ask for, so
    // all three read it through the same getter.
    platform::Ads::FetchRewardedVideo(get_RewardedTag());
    platform::Ads::FetchInterstitial(get_InterstitialLocation());
    // A callback with a live target is passed on as it is; an empty one, or one whose hub is gone,
    // is bound to this hub.
    if (!DeepLinkCallback() || !DeepLinkCallback().targetAlive())
        DeepLinkCallback() = platform::DeepLinks::SessionCallback(this, &SdkManager::OnDeepLinkSessionStarted);
    platform::DeepLinks::InitSession(DeepLinkCallback());
    ConnectOfferWall();
    platform::Attribution::Init(StandInSettings::Get(AttributionAdvertiserSetting, ""),
                                StandInSettings::Get(AttributionConversionSetting, ""));
    platform::Attribution::MeasureSession();
}

void SdkManager::ConnectOfferWall() {
    const int platformId = static_cast<int>(engine::Application::platform());
    if (platformId == AndroidPlatform) {
        platform::OfferWall::Connect(StandInSettings::Get(AndroidOfferWallAppSetting, ""),
                                     StandInSettings::Get(AndroidOfferWallSecretSetting, ""),
                                     {{StandInSettings::Get(AndroidOfferWallOptionSetting, DefaultOfferWallOption), true}});
    } else if (platformId == IPhonePlatform) {
        platform::OfferWall::Connect(
            StandInSettings::Get(IPhoneOfferWallAppSetting, ""), StandInSettings::Get(IPhoneOfferWallSecretSetting, ""),
            {{StandInSettings::Get(IPhoneOfferWallOptionSetting, DefaultOfferWallOption), true},
             {StandInSettings::Get(IPhoneOfferWallExtraKeySetting, DefaultIPhoneOfferWallExtraKey),
              StandInSettings::Get(IPhoneOfferWallExtraTextSetting, DefaultIPhoneOfferWallExtraText)}});
    }
}

bool SdkManager::CanMakePayments() {
    // Off the iPhone player the && stops before the kit is asked.
    return engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer && platform::StoreKit::CanMakePayments();
}

void SdkManager::RequestProducts(const std::vector<std::string>& productIds) {
    // Ids are appended without removing duplicates: asking for a and b, then for b, leaves a, b,
    // b, while the log counts 2 and then 1.
    requestedProducts_.insert(requestedProducts_.end(), productIds.begin(), productIds.end());
    engine::Debug::Log("Store: product data requested for " + std::to_string(productIds.size()) + " products");
    platform::StoreKit::RequestProductData(productIds);
}

void SdkManager::PurchaseProduct(const std::string& productId) {
    engine::Debug::Log("Store: buying " + productId);
    platform::StoreKit::PurchaseProduct(productId, 1);
}

void SdkManager::RestorePurchases() {
    if (GameConfig::get_IsOnline()) {
        platform::StoreKit::RestoreCompletedTransactions();
    } else if (PopupManager::instance) {
        PopupManager::instance->ShowNoConnectionPopup();
    }
}

std::string SdkManager::get_RewardedTag() { return StandInSettings::Get(RewardedTagSetting, DefaultRewardedTag); }

std::string SdkManager::get_InterstitialLocation() {
    return StandInSettings::Get(InterstitialLocationSetting, DefaultInterstitialLocation);
}

bool SdkManager::IsRewardedVideoAvailable() {
    return platform::Ads::IsRewardedVideoReady(get_RewardedTag()) && GameConfig::get_IsOnline();
}

void SdkManager::ShowRewardedVideo() { StartCoroutine(CreateShowRewardedVideoRoutine()); }

engine::Coroutine SdkManager::CreateShowRewardedVideoRoutine() {
    videoState_ = VideoRoutineState::Start;
    if (!IsRewardedVideoAvailable()) {
        // This path also takes a frame, as the other one does, so the routine does not end in its
        // first step; the state stays Start meanwhile.
        co_yield nullptr;
        videoState_ = VideoRoutineState::Finished;
        co_return;
    }
    MusicPlayer::instance->Pause();
    // This state lasts until IsPlaying turns false; if the music is already silent, the loop
    // yields no frame and the video is requested at once.
    videoState_ = VideoRoutineState::WaitingForMusic;
    while (MusicPlayer::instance->IsPlaying()) co_yield nullptr;
    platform::Ads::ShowRewardedVideo(get_RewardedTag());
    co_yield nullptr;
    // On this path Finished means that the show call was made a frame ago, not that the video has
    // ended; its outcome goes to the registered result.
    videoState_ = VideoRoutineState::Finished;
}

void SdkManager::SetRewardedVideoResult(platform::Ads::RewardedResult result) {
    platform::Ads::SetRewardedVideoResult(std::move(result));
}

void SdkManager::ReportOfferWallAction(std::string_view actionId) { platform::OfferWall::ActionComplete(actionId); }

void SdkManager::OpenLinkA() { engine::Application::OpenURL(StandInSettings::Get(LinkASetting, DefaultLinkA)); }
void SdkManager::OpenLinkB() { engine::Application::OpenURL(StandInSettings::Get(LinkBSetting, DefaultLinkB)); }
void SdkManager::OpenLinkC() { engine::Application::OpenURL(StandInSettings::Get(LinkCSetting, DefaultLinkC)); }

void SdkManager::LogEvent(const std::string& eventName) { platform::Analytics::LogEvent(eventName); }

void SdkManager::LogEvent(const std::string& eventName, const std::map<std::string, std::string>& parameters) {
    platform::Analytics::LogEvent(eventName, platform::KitFields(parameters.begin(), parameters.end()));
}

void SdkManager::OnProductListReceived(const std::vector<platform::StoreKit::Product>& products) {
    engine::Debug::Log("Store: " + std::to_string(products.size()) + " products received");
}

void SdkManager::OnDeepLinkSessionStarted(const std::map<std::string, std::string>& parameters, const std::string& error) {
    // An error wins over parameters, and a session with neither logs nothing.
    if (!error.empty()) {
        engine::Debug::Log(DeepLinkLogPrefix + error);
    } else if (!parameters.empty()) {
        std::string text;
        // The separator goes before each pair but the first: a=1 and b=2 in the map become "a=1,
        // b=2".
        for (const auto& [name, value] : parameters) text += (text.empty() ? "" : ", ") + name + "=" + value;
        engine::Debug::Log(DeepLinkLogPrefix + text);
    }
}
