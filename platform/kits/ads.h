// The ad network client's local stand-in: interstitials fetched and shown for a location text.
//
// Nothing is ever shown. Each request returns at once and is recorded: in memory for the run
// (get_Requests) and as one JSON object a line in the data folder's ads.jsonl, so a player or
// a test can read afterwards what the game asked for:
//     {"request": "show_interstitial", "location": "Main Menu", "result": "shown"}
// The answer comes as the real client's would, on the next frame: InterstitialShown and then
// InterstitialHidden (the stand-in's interstitial closes at once), or InterstitialFailed.
//
// Whether interstitials succeed is a setting, "ads.interstitial" = "succeed" (the default) or
// "fail", read from the stand-ins' settings file in the data folder (stand_ins.cfg: one
// "name = value" a line, "#" starts a comment). A value given through SetSetting (tests, the
// command line) overrides the file.
#pragma once

#include "engine/core/event.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Ads {
public:
    static constexpr const char* RecordFileName = "ads.jsonl";
    static constexpr const char* SettingsFileName = "stand_ins.cfg";
    static constexpr const char* InterstitialSetting = "ads.interstitial";

    struct Request {
        std::string request;   // "fetch_interstitial" or "show_interstitial"
        std::string location;
        bool succeeded = true;
    };

    // Readies an interstitial for the location; returns at once.
    static void FetchInterstitial(std::string_view location);
    // Shows the interstitial of the location; returns at once. The answer arrives as an event.
    static void ShowInterstitial(std::string_view location);

    // Raised with the location on a later frame.
    static engine::Event<void(const std::string&)>& InterstitialShown();
    static engine::Event<void(const std::string&)>& InterstitialHidden();
    static engine::Event<void(const std::string&)>& InterstitialFailed();

    // The requests of this run, in order.
    static const std::vector<Request>& get_Requests();

    // Replaces a setting of the file for this run; nothing: back to the file's value.
    static void SetSetting(std::string_view name, std::optional<std::string> value);
    // The value in force: the override, else the settings file, else nothing.
    static std::optional<std::string> GetSetting(std::string_view name);

    // Forgets the requests, the answers not yet delivered and the overrides (tests).
    static void Reset();
};

}  // namespace platform
