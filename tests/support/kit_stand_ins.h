// Forgets the run state of every kit stand-in: the recorded calls, answers not yet delivered,
// setting overrides, fetched videos, the offer wall's connection, attribution's set-up, the
// backend's reported faults, the notification registrations and the leaderboard centre's sign-in.
#pragma once

#include "platform/ios/leaderboard_centre.h"
#include "platform/ios/remote_notifications.h"
#include "platform/kits/ads.h"
#include "platform/kits/backend.h"
#include "platform/kits/video_ads.h"
#include "platform/kits/attribution.h"
#include "platform/kits/kit_log.h"
#include "platform/kits/offer_wall.h"
#include "platform/kits/stand_in_settings.h"

#include <string>
#include <vector>

namespace bwtest {

inline void ResetKitStandIns() {
    platform::KitLog::Reset();
    platform::StandInSettings::ResetOverrides();
    platform::Ads::Reset();
    platform::OfferWall::Reset();
    platform::Attribution::Reset();
    platform::Backend::Reset();
    platform::RemoteNotifications::Reset();
    platform::LeaderboardCentre::Reset();
    platform::VideoAds::Reset();
}

// "kit.call" of every call recorded so far.
inline std::vector<std::string> KitCallNames() {
    std::vector<std::string> names;
    for (const platform::KitCall& c : platform::KitLog::Calls()) names.push_back(c.kit + "." + c.call);
    return names;
}

}  // namespace bwtest
