// The state files of the stand-ins: one JSON object a file in the data folder, read back at
// every start and rewritten whole, through a temporary file, at every change.
//
//   nlohmann::ordered_json state = KitState::Load("leaderboards.json", "Leaderboards");
//   state["user"] = {{"id", "local-1"}};
//   KitState::Save("leaderboards.json", state, "Leaderboards");
//
// Load gives an empty object for a missing file. A file that cannot be read, is larger than
// MaxBytes or is not a JSON object is logged as an error naming the file and moved aside as
// <name>.damaged, so nothing in it is lost; the stand-in then starts empty. Save logs a
// failure and returns false; the stand-in keeps its state in memory.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

class KitState {
public:
    // The state files are small; anything larger is not ours.
    static constexpr std::size_t MaxBytes = std::size_t(4) << 20;

    // `who` starts the log lines ("Store kit", "Notifications").
    static nlohmann::ordered_json Load(std::string_view fileName, std::string_view who);
    static bool Save(std::string_view fileName, const nlohmann::ordered_json& state, std::string_view who);
    // Moves a file whose contents the stand-in cannot use aside as <name>.damaged, logged.
    static void SetAside(std::string_view fileName, std::string_view who, const std::string& why);
    // The file's path in the data folder.
    static std::string PathOf(std::string_view fileName);

    // A member read with its type checked: the text, the integer, or the fallback.
    static std::string Text(const nlohmann::ordered_json& object, const char* name, std::string fallback = {});
    static long long Integer(const nlohmann::ordered_json& object, const char* name, long long fallback = 0);
};

}  // namespace platform
