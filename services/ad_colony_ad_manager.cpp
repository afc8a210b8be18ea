/*
 * Keeps a list of ad zones under lower-cased keys, hands their ids to the video network and turns
 * the network's callbacks into music pauses and a running reward total. Awake drives the setup: it
 * configures the network, then attaches the handlers. The static calls reach the zones and the
 * total through get_Instance, so the first of them may create the component. Playing looks the key
 * up, checks readiness by the zone's kind and starts the video; the outcome comes back later
 * through the callbacks.
 */
#include "services/ad_colony_ad_manager.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/runtime/text.h"
#include "platform/kits/stand_in_settings.h"

using platform::StandInSettings;
using platform::VideoAds;

engine::Ref<AdColonyAdManager> AdColonyAdManager::Instance;

void AdColonyAdManager::Awake() {
    // A duplicate leaves before Configure and the subscriptions below, so the network is not
    // configured again and each callback has one handler here. Otherwise one rewarded video would
    // be counted twice.
    if (Instance && Instance != this) {  // the next load of a scene that carries one
        engine::Object::Destroy(engine::Ref<engine::Object>(gameObject()));
        return;
    }
    Configure();
    VideoAds::VideoStarted().Add({this, &AdColonyAdManager::OnVideoStarted});
    VideoAds::VideoFinished().Add({this, &AdColonyAdManager::OnVideoFinished});
    VideoAds::VideoFinishedWithInfo().Add({this, &AdColonyAdManager::OnVideoFinishedWithInfo});
    VideoAds::V4VCResult().Add({this, &AdColonyAdManager::OnV4VCResult});
    VideoAds::AdAvailabilityChange().Add({this, &AdColonyAdManager::OnAdAvailabilityChange});
    engine::Object::DontDestroyOnLoad(gameObject());
}

// Looks in three steps: the cached reference, then a component already in the scene, then a new
// object. In the last case Awake sets Instance itself through RegisterZones, and the assignment
// here stores the same component again.
engine::Ref<AdColonyAdManager> AdColonyAdManager::get_Instance() {
    if (Instance) return Instance;
    std::vector<engine::Ref<AdColonyAdManager>> found = engine::Object::FindObjectsOfType<AdColonyAdManager>();
    if (!found.empty())
        Instance = found.front();
    else
        Instance = engine::GameObject::Create<AdColonyAdManager>(NewObjectName)->GetComponent<AdColonyAdManager>();
    return Instance;
}

void AdColonyAdManager::Configure() {
    AppId = StandInSettings::Get(AppIdSetting, "");
    // Must come before GetZoneIds below, which reads the list this call fills; in the other order
    // the network would be configured without the reward zone.
    RegisterZones();
    VideoAds::Configure(AppVersion, AppId, GetZoneIds());
}

void AdColonyAdManager::RegisterZones() {
    // Instance has to be set before AddZone, because AddZone goes through get_Instance. With
    // Instance still empty, that call would search for or create a component in the middle of this
    // one's Awake.
    Instance = Instance ? Instance : engine::Ref<AdColonyAdManager>(this);
    AddZone(RewardZoneKey, StandInSettings::Get(ZoneIdSetting, DefaultZoneId), RewardedZone);
}

// ---- Zones -----------------------------------------------------------------------------------

namespace {

std::string Key(std::string_view zoneKey) { return engine::ToLower(zoneKey); }

}  // namespace

// A linear search over the few zones. The shared pointer is returned by value, so a caller's
// record stays valid even if the zone is removed meanwhile. An unknown key gives null, which
// callers have to test.
std::shared_ptr<AdColonyAdManager::ZoneInfo> AdColonyAdManager::GetZoneInfo(std::string_view zoneKey) {
    const std::string key = Key(zoneKey);
    for (const auto& [k, info] : get_Instance()->Zones)
        if (k == key) return info;
    return nullptr;
}

bool AdColonyAdManager::HasZone(std::string_view zoneKey) { return GetZoneInfo(zoneKey) != nullptr; }

std::string AdColonyAdManager::GetZoneId(std::string_view zoneKey) {
    const std::shared_ptr<ZoneInfo> info = GetZoneInfo(zoneKey);
    return info ? info->ZoneId : std::string();
}

// Changes the local list only. The network receives the ids in Configure, so a zone added after
// that is not announced to it from here.
void AdColonyAdManager::AddZone(std::string_view zoneKey, std::string zoneId, int kind) {
    const std::string key = Key(zoneKey);
    if (const std::shared_ptr<ZoneInfo> existing = GetZoneInfo(key)) {
        engine::Debug::LogWarning("Video ads: zone key " + key + " is registered already (zone " + existing->ZoneId +
                                  "); zone " + zoneId + " is not added");
        return;
    }
    engine::Debug::LogWarning("Video ads: zone key " + key + " registered for zone " + zoneId);
    get_Instance()->Zones.emplace_back(key, std::make_shared<ZoneInfo>(std::move(zoneId), kind));
}

bool AdColonyAdManager::RemoveZone(std::string_view zoneKey) {
    auto& zones = get_Instance()->Zones;
    const std::string key = Key(zoneKey);
    // Compares with the lower-cased key, as stored by AddZone, and returns false when nothing
    // matched.
    return std::erase_if(zones, [&key](const auto& entry) { return entry.first == key; }) > 0;
}

void AdColonyAdManager::ClearZones() { get_Instance()->Zones.clear(); }

// Ids come in the order the zones were registered; an entry without a record contributes an empty
// string, so the result is as long as the list.
std::vector<std::string> AdColonyAdManager::GetZoneIds() {
    std::vector<std::string> ids;
    for (const auto& [key, info] : get_Instance()->Zones) ids.push_back(info ? info->ZoneId : std::string());
    return ids;
}

bool AdColonyAdManager::IsZoneReady(std::string_view zoneKey) {
    const std::shared_ptr<ZoneInfo> info = GetZoneInfo(zoneKey);
    if (!info) return false;
    // Each kind has its own availability query, so a zone registered under the wrong kind is asked
    // about the wrong sort of video.
    if (info->Kind == RewardedZone) return VideoAds::IsV4VCAvailable(info->ZoneId);
    if (info->Kind == PlainZone) return VideoAds::IsVideoAvailable(info->ZoneId);
    return false;
}

void AdColonyAdManager::PlayVideoForZone(std::string_view zoneKey, bool withPrePopup, bool withPostPopup) {
    const std::shared_ptr<ZoneInfo> info = GetZoneInfo(zoneKey);
    const std::string zoneId = GetZoneId(zoneKey);
    // Also guards the pointer: IsZoneReady is false for an unknown key, so info is dereferenced
    // only when a record was found.
    if (!IsZoneReady(zoneKey)) {
        engine::Debug::Log("Video ads: zone " + zoneId + " is not ready");
        return;
    }
    if (info->Kind == RewardedZone) {
        // The pre-popup flag chooses between offering the video and showing it directly; the
        // post-popup flag is passed on either way. A plain zone ignores both flags.
        if (withPrePopup)
            VideoAds::OfferV4VC(withPostPopup, zoneId);
        else
            VideoAds::ShowV4VC(withPostPopup, zoneId);
    } else if (info->Kind == PlainZone) {
        VideoAds::ShowVideoAd(zoneId);
    } else {
        engine::Debug::Log("Video ads: zone kind " + std::to_string(info->Kind) + " plays nothing");
    }
    engine::Debug::Log("Video ads: zone " + zoneId + " is playing");
}

void AdColonyAdManager::AddRewardAmount(int amount) { get_Instance()->RewardTotal += amount; }
int AdColonyAdManager::get_RewardTotal() { return get_Instance()->RewardTotal; }

// ---- Music and callbacks ---------------------------------------------------------------------

void AdColonyAdManager::PauseMusic() {
    const engine::Ref<engine::GameObject> music = engine::GameObject::Find(MusicObjectName);
    const engine::Ref<engine::AudioSource> source = music ? music->GetComponent<engine::AudioSource>() : engine::Ref<engine::AudioSource>();
    // Returning here leaves pausedSource_ as it was, so a start callback that finds nothing
    // playing does not forget a source paused earlier.
    if (!source || !source->isPlaying()) return;
    source->Pause();
    pausedSource_ = source;
}

void AdColonyAdManager::ResumeMusic() {
    // Empties the field while reading it, so of the two finish callbacks the first one restarts
    // the music and the other finds nothing to play.
    const engine::Ref<engine::AudioSource> source = std::exchange(pausedSource_, {});
    if (source) source->Play();
}

void AdColonyAdManager::OnVideoStarted() {
    engine::Debug::Log("Video ads: a video started");
    PauseMusic();
}

void AdColonyAdManager::OnVideoFinished(bool shown) {
    engine::Debug::Log(std::string("Video ads: a video finished, shown ") + (shown ? "true" : "false"));
    ResumeMusic();
}

void AdColonyAdManager::OnVideoFinishedWithInfo(const VideoAds::Ad& ad) {
    engine::Debug::Log("Video ads: " + ad.ToString());
    if (ad.inAppPurchase) {
        engine::Debug::Log("Video ads: the video came with an in-app purchase");
        VideoAds::NotifyIAPComplete(PurchaseProductId, PurchaseTransactionId, "", 1, 0.0);
        engine::Debug::Log("Video ads: the in-app purchase was reported");
    }
    ResumeMusic();
}

void AdColonyAdManager::OnV4VCResult(bool success, const std::string& currencyName, int amount) {
    // A failed result returns before the total is touched. With results of 5, a failure, then 3,
    // the total ends 8 higher.
    if (!success) {
        engine::Debug::LogWarning("Video ads: the rewarded video was not watched to the end");
        return;
    }
    engine::Debug::Log("Video ads: rewarded " + std::to_string(amount) + " " + currencyName);
    AddRewardAmount(amount);
}

void AdColonyAdManager::OnAdAvailabilityChange(bool available, const std::string& zoneId) {
    engine::Debug::Log("Video ads: zone " + zoneId + (available ? " available" : " not available"));
}
