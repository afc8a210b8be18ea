/*
 * Keeps small JSON objects as files in the application's persistent data folder. Load checks a
 * file in stages (present, readable, an object), and the later two failures pass through SetAside,
 * which renames the file so that the next Save does not write over it. Save replaces the whole
 * file with the text of the object given. Text and Integer then read single members of a loaded
 * object without throwing on a wrong type.
 */
#include "platform/kits/kit_state.h"

#include "engine/core/application.h"
#include "engine/log/log.h"
#include "engine/runtime/regular_file.h"

#include <filesystem>
#include <system_error>

namespace platform {
void KitState::SetAside(std::string_view fileName, std::string_view who, const std::string& why) {
    const std::string path = PathOf(fileName);
    std::error_code ec;
    // The error_code form reports a failed move in the log line instead of throwing. A rename
    // replaces its target, so an earlier .damaged file of the same name gives way to this one.
    std::filesystem::rename(path, path + ".damaged", ec);
    engine::Debug::LogError(std::string(who) + ": " + path + " " + why + "; kept as " + std::string(fileName) +
                            ".damaged, a new one is started" +
                            (ec ? " (it could not be moved: " + ec.message() + ")" : ""));
}

std::string KitState::PathOf(std::string_view fileName) {
    return engine::Application::persistentDataPath() + "/" + std::string(fileName);
}

nlohmann::ordered_json KitState::Load(std::string_view fileName, std::string_view who) {
    const std::string path = PathOf(fileName);
    std::error_code ec;
    // With an error_code, exists answers false when the path cannot be examined, so that case also
    // starts empty and unlogged.
    if (!std::filesystem::exists(path, ec)) return nlohmann::ordered_json::object();
    std::string text, error;
    if (!engine::ReadRegularFile(path, MaxBytes, text, error)) {
        SetAside(fileName, who, "cannot be read (" + error + ")");
        return nlohmann::ordered_json::object();
    }
    // With exceptions off, broken JSON gives a discarded value, which is_object refuses just as it
    // refuses a valid array or number.
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(text, nullptr, false);
    if (!doc.is_object()) {
        SetAside(fileName, who, "is not a JSON object");
        return nlohmann::ordered_json::object();
    }
    return doc;
}

bool KitState::Save(std::string_view fileName, const nlohmann::ordered_json& state, std::string_view who) {
    // The replace handler writes U+FFFD for invalid UTF-8; the default handler would throw here.
    const std::string text = state.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    std::string error;
    if (engine::ReplaceRegularFile(PathOf(fileName), {bytes, text.size()}, error)) return true;
    engine::Debug::LogError(std::string(who) + ": " + std::string(fileName) + " could not be written: " + error);
    return false;
}

std::string KitState::Text(const nlohmann::ordered_json& object, const char* name, std::string fallback) {
    if (!object.is_object()) return fallback;
    auto it = object.find(name);
    return it != object.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// A number written as 3.0 is a float to the parser and gives the fallback; 3 gives 3.
long long KitState::Integer(const nlohmann::ordered_json& object, const char* name, long long fallback) {
    if (!object.is_object()) return fallback;
    auto it = object.find(name);
    return it != object.end() && it->is_number_integer() ? it->get<long long>() : fallback;
}

}  // namespace platform
