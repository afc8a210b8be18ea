#include "platform/kits/ads.h"

#include "engine/core/application.h"
#include "engine/core/frame_hooks.h"
#include "engine/log/log.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <utility>

namespace platform {
namespace {

struct Answer {
    enum class Kind { Shown, Failed } kind;
    std::string location;
};

struct State {
    std::vector<Ads::Request> requests;
    std::map<std::string, std::string, std::less<>> overrides;
    std::vector<Answer> pending;
    bool hooked = false;
    engine::Event<void(const std::string&)> shown;
    engine::Event<void(const std::string&)> hidden;
    engine::Event<void(const std::string&)> failed;
};

State& S() {
    static State state;
    return state;
}

std::string_view Trim(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

std::string SettingsPath() { return engine::Application::persistentDataPath() + "/" + Ads::SettingsFileName; }

// The value of one setting in the settings file; nothing when the file or the line is absent.
std::optional<std::string> ReadSettingsFile(std::string_view name) {
    std::ifstream in(SettingsPath(), std::ios::binary);
    if (!in) return std::nullopt;
    std::optional<std::string> found;
    std::string line;
    while (std::getline(in, line)) {
        std::string_view text = Trim(line);
        if (text.empty() || text.front() == '#') continue;
        const std::size_t equals = text.find('=');
        if (equals == std::string_view::npos) continue;
        if (Trim(text.substr(0, equals)) == name) found = std::string(Trim(text.substr(equals + 1)));
    }
    return found;
}

bool InterstitialsSucceed() {
    const std::optional<std::string> value = Ads::GetSetting(Ads::InterstitialSetting);
    if (!value || *value == "succeed") return true;
    if (*value == "fail") return false;
    engine::Debug::LogWarning("Ads: unknown value \"" + *value + "\" of " + Ads::InterstitialSetting +
                              " (succeed or fail); interstitials succeed");
    return true;
}

std::string JsonText(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

// Appends the request to the record file. A write that fails is logged; the request still
// counts.
void Record(const Ads::Request& request, const char* result) {
    const std::string path = engine::Application::persistentDataPath() + "/" + Ads::RecordFileName;
    std::ofstream out(path, std::ios::app | std::ios::binary);
    out << "{\"request\": " << JsonText(request.request) << ", \"location\": " << JsonText(request.location)
        << ", \"result\": " << JsonText(result) << "}\n";
    out.flush();
    if (!out) engine::Debug::LogWarning("Ads: could not record the request in " + path);
}

void DeliverAnswers() {
    State& s = S();
    std::vector<Answer> answers = std::exchange(s.pending, {});
    for (const Answer& a : answers) {
        if (a.kind == Answer::Kind::Shown) {
            s.shown.Raise(a.location);
            s.hidden.Raise(a.location);
        } else {
            s.failed.Raise(a.location);
        }
    }
}

void Queue(Answer answer) {
    State& s = S();
    if (!s.hooked) {
        s.hooked = true;
        engine::AddFrameHook(engine::FramePhase::BeforeUpdate, &DeliverAnswers);
    }
    s.pending.push_back(std::move(answer));
}

}  // namespace

void Ads::FetchInterstitial(std::string_view location) {
    Request request{"fetch_interstitial", std::string(location), InterstitialsSucceed()};
    S().requests.push_back(request);
    Record(request, request.succeeded ? "ready" : "failed");
}

void Ads::ShowInterstitial(std::string_view location) {
    Request request{"show_interstitial", std::string(location), InterstitialsSucceed()};
    S().requests.push_back(request);
    Record(request, request.succeeded ? "shown" : "failed");
    engine::Debug::Log("Ads: interstitial for \"" + request.location + "\" " +
                       (request.succeeded ? "shown (nothing to see)" : "failed"));
    Queue({request.succeeded ? Answer::Kind::Shown : Answer::Kind::Failed, request.location});
}

engine::Event<void(const std::string&)>& Ads::InterstitialShown() { return S().shown; }
engine::Event<void(const std::string&)>& Ads::InterstitialHidden() { return S().hidden; }
engine::Event<void(const std::string&)>& Ads::InterstitialFailed() { return S().failed; }

const std::vector<Ads::Request>& Ads::get_Requests() { return S().requests; }

void Ads::SetSetting(std::string_view name, std::optional<std::string> value) {
    State& s = S();
    if (value) {
        s.overrides.insert_or_assign(std::string(name), std::move(*value));
    } else if (auto it = s.overrides.find(name); it != s.overrides.end()) {
        s.overrides.erase(it);
    }
}

std::optional<std::string> Ads::GetSetting(std::string_view name) {
    const State& s = S();
    if (auto it = s.overrides.find(name); it != s.overrides.end()) return it->second;
    return ReadSettingsFile(name);
}

void Ads::Reset() {
    State& s = S();
    s.requests.clear();
    s.overrides.clear();
    s.pending.clear();
}

}  // namespace platform
