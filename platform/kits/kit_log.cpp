/*
 * Keeps the calls in memory, appends each to its kit's file, and holds queued answers until the
 * next frame. Recording is immediate, while AnswerNextFrame only queues and lets one frame hook,
 * added on first use, run the queue before the update. Both lists sit in one state without a lock,
 * so calls must come from one thread at a time.
 */
#include "platform/kits/kit_log.h"

#include "engine/core/application.h"
#include "engine/core/frame_hooks.h"
#include "engine/log/log.h"

#include <nlohmann/json.hpp>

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
    // The queue is emptied before any answer runs. An answer that queues another thus adds to a
    // fresh list and does not disturb this loop, and a Reset made by an answer does not stop the
    // rest of this batch.
    std::vector<std::function<void()>> answers = std::exchange(S().pending, {});
    for (auto& answer : answers) {
        // Caught for each answer, so one that throws does not keep the later ones from running.
        try {
            answer();
        } catch (const std::exception& e) {
            engine::Debug::LogException(e);
        }
    }
}

// Fields in the order the call gave them (a record reads as the call was made).
void WriteFields(nlohmann::ordered_json& object, const KitFields& fields) {
    // A repeated name keeps its first place but takes the last value.
    for (const auto& [name, value] : fields) object[name] = value;
}

}  // namespace

std::optional<std::string> KitCall::Field(std::string_view name) const {
    for (const auto& [key, value] : fields)
        if (key == name) return value;
    return std::nullopt;
}

std::string KitLog::ToJson(const KitCall& call) {
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    record["call"] = call.call;
    WriteFields(record, call.fields);
    if (call.parameters) {
        nlohmann::ordered_json parameters = nlohmann::ordered_json::object();
        WriteFields(parameters, *call.parameters);
        record["parameters"] = std::move(parameters);
    }
    // Texts that are not UTF-8 (a strange song title) are written with replacement characters.
    return record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string KitLog::FileName(std::string_view kit) { return std::string(kit) + ".jsonl"; }

void KitLog::Record(KitCall call) {
    const std::string path = engine::Application::persistentDataPath() + "/" + FileName(call.kit);
    std::ofstream out(path, std::ios::app | std::ios::binary);
    out << ToJson(call) << '\n';
    out.flush();
    if (!out) engine::Debug::LogWarning("Kits: could not record the " + call.kit + " call " + call.call + " in " + path);
    // Comes last because the move empties the call, which the lines above still read.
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
        // Set once and kept through Reset, since a second hook would be added otherwise.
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
