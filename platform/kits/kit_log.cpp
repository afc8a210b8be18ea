#include "platform/kits/kit_log.h"

#include "engine/core/application.h"
#include "engine/core/frame_hooks.h"
#include "engine/log/log.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fstream>

namespace platform {
namespace {

struct State {
    std::vector<KitCall> calls;
    std::vector<std::function<void()>> pending;
    bool hooked = false;
};

State& S() {
    static State state;
    return state;
}

void DeliverAnswers() {
    std::vector<std::function<void()>> answers = std::exchange(S().pending, {});
    for (auto& answer : answers) {
        try {
            answer();
        } catch (const std::exception& e) {
            engine::Debug::LogException(e);
        }
    }
}

void WriteFields(rapidjson::Writer<rapidjson::StringBuffer>& w, const KitFields& fields) {
    for (const auto& [name, value] : fields) {
        w.Key(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
        w.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
    }
}

}  // namespace

std::optional<std::string> KitCall::Field(std::string_view name) const {
    for (const auto& [key, value] : fields)
        if (key == name) return value;
    return std::nullopt;
}

std::string KitLog::ToJson(const KitCall& call) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("call");
    w.String(call.call.c_str(), static_cast<rapidjson::SizeType>(call.call.size()));
    WriteFields(w, call.fields);
    if (call.parameters) {
        w.Key("parameters");
        w.StartObject();
        WriteFields(w, *call.parameters);
        w.EndObject();
    }
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::string KitLog::FileName(std::string_view kit) { return std::string(kit) + ".jsonl"; }

void KitLog::Record(KitCall call) {
    const std::string path = engine::Application::persistentDataPath() + "/" + FileName(call.kit);
    std::ofstream out(path, std::ios::app | std::ios::binary);
    out << ToJson(call) << '\n';
    out.flush();
    if (!out) engine::Debug::LogWarning("Kits: could not record the " + call.kit + " call " + call.call + " in " + path);
    S().calls.push_back(std::move(call));
}

const std::vector<KitCall>& KitLog::Calls() { return S().calls; }

std::vector<KitCall> KitLog::CallsOf(std::string_view kit) {
    std::vector<KitCall> out;
    for (const KitCall& c : S().calls)
        if (c.kit == kit) out.push_back(c);
    return out;
}

void KitLog::AnswerNextFrame(std::function<void()> answer) {
    State& s = S();
    if (!s.hooked) {
        s.hooked = true;
        engine::AddFrameHook(engine::FramePhase::BeforeUpdate, &DeliverAnswers);
    }
    s.pending.push_back(std::move(answer));
}

void KitLog::Reset() {
    S().calls.clear();
    S().pending.clear();
}

}  // namespace platform
