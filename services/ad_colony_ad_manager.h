// AdColonyAdManager: the game's component around the video ad network (platform/kits/
// video_ads.h). It configures the network once with the game's identifiers and its one
// rewarded zone, listens to the network's five callbacks, pauses the music while a video
// plays, counts the currency rewarded videos grant (in memory, never paid out) and plays a
// plain or rewarded video for a zone named by a key.
//
//   AdColonyAdManager::PlayVideoForZone("reward", false, true);
//   AdColonyAdManager::get_RewardTotal();
//
// The app id and the zone id are settings ("video_ads.app_id", "video_ads.zone_id" of
// stand_ins.cfg); the app id is never built in nor logged, the zone id (no secret: every
// registration names it in the log) has the game's own as its default. Zone keys are lower-cased by
// invariant rules on every operation. A duplicate key is logged and the first record stays;
// an unknown key reads as not ready (empty zone id, no record). Kind 1 is a plain video zone,
// kind 2 a rewarded one; any other kind is never ready.
//
// Music: a started video pauses the music object's source (the scene's "MusicPlayer") when it
// plays; the first finish callback of that video resumes that source, and only it. A video
// that started while nothing played resumes nothing, and the second finish callback of the
// same video does nothing. The component survives scene loads; get_Instance finds one or makes
// one, whose Awake configures the network.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/script/mono_behaviour.h"
#include "platform/kits/video_ads.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class AdColonyAdManager : public engine::MonoBehaviour {
    BW_OBJECT(AdColonyAdManager, engine::MonoBehaviour)
public:
    class ZoneInfo {
    public:
        std::string ZoneId;
        int Kind = 0;
        ZoneInfo(std::string zoneId, int kind) : ZoneId(std::move(zoneId)), Kind(kind) {}
    };

    static constexpr int PlainZone = 1;
    static constexpr int RewardedZone = 2;
    static constexpr const char* RewardZoneKey = "reward";
    static constexpr const char* AppIdSetting = "video_ads.app_id";
    static constexpr const char* ZoneIdSetting = "video_ads.zone_id";
    static constexpr const char* DefaultZoneId = "beatwheel-reward";
    static constexpr const char* MusicObjectName = "MusicPlayer";
    static constexpr const char* NewObjectName = "AdColonyAdManager";
    // What a video's in-app purchase is reported as.
    static constexpr const char* PurchaseProductId = "beatwheel.video_offer";
    static constexpr const char* PurchaseTransactionId = "video_offer";

    int RewardTotal = 0;
    std::string AppVersion = "1.0";
    std::string AppId;
    std::vector<std::pair<std::string, std::shared_ptr<ZoneInfo>>> Zones;

    void Awake() override;

    static engine::Ref<AdColonyAdManager> get_Instance();
    static void PlayVideoForZone(std::string_view zoneKey, bool withPrePopup, bool withPostPopup);
    static bool IsZoneReady(std::string_view zoneKey);
    static bool HasZone(std::string_view zoneKey);
    static std::shared_ptr<ZoneInfo> GetZoneInfo(std::string_view zoneKey);
    static std::string GetZoneId(std::string_view zoneKey);
    static void AddZone(std::string_view zoneKey, std::string zoneId, int kind);
    static bool RemoveZone(std::string_view zoneKey);
    static void ClearZones();
    static std::vector<std::string> GetZoneIds();
    static void AddRewardAmount(int amount);
    static int get_RewardTotal();

    void Configure();
    void RegisterZones();
    void PauseMusic();
    void ResumeMusic();

    void OnVideoStarted();
    void OnVideoFinished(bool shown);
    void OnVideoFinishedWithInfo(const platform::VideoAds::Ad& ad);
    void OnV4VCResult(bool success, const std::string& currencyName, int amount);
    void OnAdAvailabilityChange(bool available, const std::string& zoneId);

private:
    static engine::Ref<AdColonyAdManager> Instance;
    engine::Ref<engine::AudioSource> pausedSource_;
};
