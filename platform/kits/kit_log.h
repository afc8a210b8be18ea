// What the local kit stand-ins share: the record of every call they received, and answers
// delivered on the next frame, as a real kit answers from its own thread.
//
//   KitLog::Record({"store_kit", "purchase", {{"product", id}, {"quantity", "1"}}});
//   KitLog::AnswerNextFrame([] { PurchaseSucceeded().Raise(transaction); });
//   for (const KitCall& c : KitLog::CallsOf("store_kit")) ...      // tests, the console
//
// Each call is kept in memory for the run and appended to <kit>.jsonl in the data folder as one
// JSON object a line: {"call": "purchase", "product": "...", "quantity": "1"}, with the fields in
// the order given and, when the call carries them, "parameters": {...}. A record never holds a
// key or a secret: the kits record "set" or "empty" in their place (StandInSettings::Describe).
// A write that fails is logged; the call still counts.
//
// Answers queued while a frame runs are delivered at the start of the next one (before the
// scripts' Update), in the order queued; answers queued by an answer wait one frame more.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

using KitFields = std::vector<std::pair<std::string, std::string>>;

struct KitCall {
    std::string kit;
    std::string call;
    KitFields fields;
    std::optional<KitFields> parameters;

    // The value of a field, or nothing.
    std::optional<std::string> Field(std::string_view name) const;
};

class KitLog {
public:
    static void Record(KitCall call);
    // Every call of every kit this run, in order.
    static const std::vector<KitCall>& Calls();
    static std::vector<KitCall> CallsOf(std::string_view kit);
    // "<kit>.jsonl"
    static std::string FileName(std::string_view kit);
    // The JSON line Record writes for a call (without the line break).
    static std::string ToJson(const KitCall& call);

    static void AnswerNextFrame(std::function<void()> answer);

    // Forgets the calls and the answers not yet delivered (tests).
    static void Reset();
};

}  // namespace platform
