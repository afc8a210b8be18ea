// The hosted backend's client, as a local stand-in: an object store read from a JSON file in
// the data folder, queried by class with one key-exists and one key-equals condition.
//
//     auto task = platform::BackendQuery("CatalogueSong").WhereExists("title")
//                     .WhereEqualTo("country", "DE").FindAsync();
//     while (!task->IsCompleted()) co_yield nullptr;      // polled once per frame
//     if (!task->IsFaulted())
//         for (const platform::BackendObject& o : task->Result()) o.Get("title");
//     platform::Backend::SaveInstallation();               // recorded, nothing is sent
//
// The file is backend_objects.json in the data folder: objects by class, each object's text
// members its fields (members of other kinds are not fields):
//     {"classes": {"CatalogueSong": [{"title": "Tide", "country": "DE", ...}, ...]}}
// It is read afresh by every find, so an edit counts at once; nothing ever writes it. A
// missing file is an empty store, logged once per run; a file that is not such a document is
// an empty store too, logged as an error once per run and kind of fault.
//
// A find completes backend.find_frames frames after it was started (a setting of
// stand_ins.cfg, a whole number, default 1), with the matching objects in file order; with
// backend.find = fail it completes faulted, with an error text and no objects. Every find
// and save is recorded in backend.jsonl (platform/kits/kit_log.h).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct BackendObject {
    std::string className;
    std::map<std::string, std::string, std::less<>> fields;

    // The text of a field, or nothing when the object has no such field.
    std::optional<std::string> Get(std::string_view key) const;
};

// A running find. Its outcome is fixed when it starts; it reports it once its frames passed.
class BackendFindTask {
public:
    BackendFindTask(std::vector<BackendObject> result, std::optional<std::string> fault, int completesAtFrame)
        : result_(std::move(result)), fault_(std::move(fault)), completesAtFrame_(completesAtFrame) {}

    bool IsCompleted() const;
    // Only once completed.
    bool IsFaulted() const { return IsCompleted() && fault_.has_value(); }
    const std::string& Error() const;
    // The objects found; empty until completed and when faulted.
    const std::vector<BackendObject>& Result() const;

private:
    std::vector<BackendObject> result_;
    std::optional<std::string> fault_;
    int completesAtFrame_;
};

class BackendQuery {
public:
    explicit BackendQuery(std::string className) : className_(std::move(className)) {}
    // One condition of each kind; a second call of the same kind replaces the first.
    BackendQuery& WhereExists(std::string key);
    BackendQuery& WhereEqualTo(std::string key, std::string value);
    std::shared_ptr<BackendFindTask> FindAsync() const;

private:
    std::string className_;
    std::optional<std::string> existsKey_;
    std::optional<std::pair<std::string, std::string>> equals_;
};

class Backend {
public:
    static constexpr const char* Kit = "backend";
    static constexpr const char* ObjectsFileName = "backend_objects.json";
    static constexpr const char* FindFramesSetting = "backend.find_frames";
    static constexpr const char* FindSetting = "backend.find";
    static constexpr int DefaultFindFrames = 1;
    // The file is small; anything larger is not ours.
    static constexpr std::size_t MaxObjectsFileBytes = 4 << 20;

    // Saves the current installation record in the background: recorded, nothing is sent.
    static void SaveInstallation();
    // Forgets which faults of the file were reported (tests).
    static void Reset();
};

}  // namespace platform
