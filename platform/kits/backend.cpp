/*
 * Answers object queries from a JSON file while imitating the delay of a remote store. FindAsync
 * does all the work at once: it reads the settings, records the call, loads the class and filters
 * it, then puts the outcome in a task with the frame at which it may be seen. The task merely
 * compares that frame with the current one, so nothing runs in the background. Faults of the file
 * give an empty result, not a faulted task, and are logged through a shared set that drops
 * repeats.
 */
#include "platform/kits/backend.h"

#include "engine/core/application.h"
#include "engine/log/log.h"
#include "engine/runtime/number_text.h"
#include "engine/runtime/regular_file.h"
#include "engine/time/time.h"
#include "platform/kits/kit_log.h"
#include "platform/kits/stand_in_settings.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <set>
#include <system_error>

namespace platform {
namespace {

constexpr const char* kClassesMember = "classes";
constexpr const char* kFindFailedText = "The backend could not be reached (backend.find = fail)";

// Faults of the objects file already logged this run.
std::set<std::string>& Reported() {
    static std::set<std::string> reported;
    return reported;
}

// The whole text is the key, so the same fault in two classes is logged twice, once for each class
// name.
void ReportOnce(const std::string& text, bool error) {
    if (!Reported().insert(text).second) return;
    if (error)
        engine::Debug::LogError(text);
    else
        engine::Debug::Log(text);
}

std::string ObjectsPath() { return engine::Application::persistentDataPath() + "/" + Backend::ObjectsFileName; }

// The objects of one class in file order; empty (and reported) when the file is missing or
// is not an objects document.
std::vector<BackendObject> LoadClass(const std::string& className) {
    const std::string path = ObjectsPath();
    std::error_code ec;
    // With the error code this call does not throw; a path that cannot be examined counts as
    // missing.
    if (!std::filesystem::exists(path, ec)) {
        ReportOnce(std::string("Backend: no ") + Backend::ObjectsFileName + " in the data folder; the store is empty",
                   false);
        return {};
    }
    std::string text, error;
    if (!engine::ReadRegularFile(path, Backend::MaxObjectsFileBytes, text, error)) {
        ReportOnce("Backend: " + path + " cannot be read (" + error + "); the store is empty", true);
        return {};
    }
    // With exceptions off, bad JSON gives a discarded value. It is no object, so the check below
    // reports it like any other wrong document.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    const auto classes = doc.is_object() ? doc.find(kClassesMember) : doc.end();
    if (!doc.is_object() || classes == doc.end() || !classes->is_object()) {
        ReportOnce("Backend: " + path + " is not a {\"classes\": {...}} document; the store is empty", true);
        return {};
    }
    const auto found = classes->find(className);
    // A class the file does not name is simply empty and is not reported.
    if (found == classes->end()) return {};
    if (!found->is_array()) {
        ReportOnce("Backend: class " + className + " of " + path + " is not a list of objects; it is empty", true);
        return {};
    }
    std::vector<BackendObject> objects;
    for (const nlohmann::json& entry : *found) {
        if (!entry.is_object()) {
            ReportOnce("Backend: class " + className + " of " + path + " holds an entry that is no object; it is left out",
                       true);
            continue;
        }
        BackendObject object{className, {}};
        // An entry {"title": "Tide", "year": 7} keeps only title; the object itself still counts,
        // even when no field is left.
        for (const auto& [name, value] : entry.items())
            if (value.is_string()) object.fields.emplace(name, value.get<std::string>());
        objects.push_back(std::move(object));
    }
    return objects;
}

// Read again for each find, so a changed setting applies to the next find and leaves running tasks
// alone.
int FindFrames() {
    const std::optional<std::string> value = StandInSettings::Get(Backend::FindFramesSetting);
    std::int32_t frames = Backend::DefaultFindFrames;
    if (value && (!engine::TryParseInt32(*value, frames) || frames < 0)) {
        engine::Debug::LogWarning(std::string("Backend: ") + Backend::FindFramesSetting +
                                  " takes a whole number of frames >= 0; it stays " +
                                  std::to_string(Backend::DefaultFindFrames));
        // A negative number parses, so "-3" has already replaced the default and it must be put
        // back.
        frames = Backend::DefaultFindFrames;
    }
    return frames;
}

bool FindFails() {
    const std::optional<std::string> value = StandInSettings::Get(Backend::FindSetting);
    if (!value || *value == "succeed") return false;
    if (*value == "fail") return true;
    engine::Debug::LogWarning("Backend: unknown value \"" + *value + "\" of " + Backend::FindSetting +
                              " (succeed or fail); finds succeed");
    return false;
}

}  // namespace

std::optional<std::string> BackendObject::Get(std::string_view key) const {
    auto it = fields.find(key);
    if (it == fields.end()) return std::nullopt;
    return it->second;
}

// A find started at frame 10 with a delay of 1 completes at frame 11; with a delay of 0 it is
// complete at once.
bool BackendFindTask::IsCompleted() const { return engine::Time::frameCount() >= completesAtFrame_; }

const std::string& BackendFindTask::Error() const {
    // A static empty text, so that the returned reference stays valid when there is no error to
    // point to.
    static const std::string none;
    return IsFaulted() ? *fault_ : none;
}

const std::vector<BackendObject>& BackendFindTask::Result() const {
    static const std::vector<BackendObject> none;
    // Reads as empty while the find is running, so an early caller cannot tell this from a find
    // without matches; check IsCompleted first.
    return IsCompleted() && !fault_ ? result_ : none;
}

BackendQuery& BackendQuery::WhereExists(std::string key) {
    existsKey_ = std::move(key);
    return *this;
}

BackendQuery& BackendQuery::WhereEqualTo(std::string key, std::string value) {
    equals_ = std::make_pair(std::move(key), std::move(value));
    return *this;
}

// The query is not changed and can be run again; each run reads the file anew and gives its own
// task.
std::shared_ptr<BackendFindTask> BackendQuery::FindAsync() const {
    KitFields fields{{"class", className_}};
    if (existsKey_) fields.emplace_back("exists", *existsKey_);
    if (equals_) fields.emplace_back("equals", equals_->first + "=" + equals_->second);
    const int completesAt = engine::Time::frameCount() + FindFrames();
    const bool fails = FindFails();
    fields.emplace_back("result", fails ? "failed" : "found");
    KitLog::Record({Backend::Kit, "find", std::move(fields), {}});
    // Leaves before the file is read, so a scripted failure reports no faults of the file.
    if (fails) return std::make_shared<BackendFindTask>(std::vector<BackendObject>{}, kFindFailedText, completesAt);

    std::vector<BackendObject> matches;
    for (BackendObject& object : LoadClass(className_)) {
        if (existsKey_ && !object.Get(*existsKey_)) continue;
        // An object without the field yields nothing, which differs from any text, so it is left
        // out even when the wanted value is empty. Both conditions must hold when both are set.
        if (equals_ && object.Get(equals_->first) != equals_->second) continue;
        matches.push_back(std::move(object));
    }
    return std::make_shared<BackendFindTask>(std::move(matches), std::nullopt, completesAt);
}

void Backend::SaveInstallation() { KitLog::Record({Kit, "save_installation", {}, {}}); }

// Faults seen before are logged again by the next find that meets them.
void Backend::Reset() { Reported().clear(); }

}  // namespace platform
