// The hub through which the game reaches the outside services. This build has the analytics
// entry and the product-data request that the foundation and music subsystems call; the
// purchase kit, ads, deep links, offer wall and attribution join it later.
#pragma once

#include "engine/script/mono_behaviour.h"

#include <map>
#include <string>
#include <vector>

class SdkManager : public engine::MonoBehaviour {
    BW_OBJECT(SdkManager, engine::MonoBehaviour)
public:
    // The single instance, published in Awake; the object is kept across level loads.
    static engine::Ref<SdkManager> Instance;

    // The analytics stand-in's file in the persistent data folder: one JSON object a line,
    // {"event": name, "parameters": {...}} (no "parameters" for a bare event).
    static constexpr const char* AnalyticsFileName = "analytics.jsonl";

    void Awake() override;

    // Sends one named analytics event, bare or with its parameters. Reports no failure.
    void LogEvent(const std::string& eventName);
    void LogEvent(const std::string& eventName, const std::map<std::string, std::string>& parameters);

    // Asks the store for the product data of the given product ids and returns at once; the
    // answer arrives later as the purchase kit's product-list event.
    void RequestProducts(const std::vector<std::string>& productIds);
    // Every id asked for so far, in order.
    const std::vector<std::string>& get_RequestedProducts() const { return requestedProducts_; }

private:
    std::vector<std::string> requestedProducts_;
};
