#include "services/sdk_manager.h"

#include "engine/core/application.h"
#include "engine/log/log.h"
#include "foundation/json_node.h"

#include <fstream>

engine::Ref<SdkManager> SdkManager::Instance;

namespace {

// Appends one event to the analytics file. A write that fails is logged and dropped: analytics
// never stops the game.
void RecordEvent(const std::string& eventName, const std::map<std::string, std::string>* parameters) {
    std::string line = "{\"event\": \"" + JsonNode::Escape(eventName) + "\"";
    if (parameters) {
        line += ", \"parameters\": {";
        bool first = true;
        for (const auto& [key, value] : *parameters) {
            if (!first) line += ", ";
            first = false;
            line += "\"" + JsonNode::Escape(key) + "\": \"" + JsonNode::Escape(value) + "\"";
        }
        line += "}";
    }
    line += "}\n";
    const std::string path = engine::Application::persistentDataPath() + "/" + SdkManager::AnalyticsFileName;
    std::ofstream out(path, std::ios::app | std::ios::binary);
    out << line;
    out.flush();
    if (!out) engine::Debug::LogWarning("Analytics: could not write the event " + eventName + " to " + path);
}

}  // namespace

void SdkManager::Awake() {
    Instance = this;
    engine::Object::DontDestroyOnLoad(gameObject());
}

void SdkManager::LogEvent(const std::string& eventName) { RecordEvent(eventName, nullptr); }

void SdkManager::LogEvent(const std::string& eventName, const std::map<std::string, std::string>& parameters) {
    RecordEvent(eventName, &parameters);
}

void SdkManager::RequestProducts(const std::vector<std::string>& productIds) {
    requestedProducts_.insert(requestedProducts_.end(), productIds.begin(), productIds.end());
    engine::Debug::Log("Store: product data requested for " + std::to_string(productIds.size()) + " products");
}
