// DevFileBrowser: a developer overlay that lists the directories and files under the
// application's persistent data folder and walks its tree.
//
//   auto browser = go->AddComponent<DevFileBrowser>();   // opens FileStore::GetFolderPath()
//   browser->OpenDirectory("store/songs");              // from the data folder
//   browser->get_Directories();                          // full paths, by name
//
// Every path it opens (typed, from the console, up, a directory button) is confined to the
// data folder: a relative path is taken from it, the path is normalised and resolved through
// symbolic links, and one that ends up outside the data folder is refused before anything is
// read. A refusal, like a path that is missing, not a directory or unreadable, is a failed
// listing: its message goes to the console's log, the console is enabled and shown, the
// browser disables itself, and both lists keep what they held. A successful listing makes the
// resolved path the current one and lists its directories, then its files, each by name
// (symbolic links to directories among the directories, everything else among the files).
// Names that are not UTF-8 show replacement characters.
//
// The screen-sized blocker (a trigger BoxCollider2D on the same object) is on while the
// browser is enabled and off while it is disabled, so nothing under the browser takes a touch.
// Only the first browser counts; a later one destroys its own component.
#pragma once

#include "engine/math/vector2.h"
#include "engine/scene/physics_2d.h"
#include "engine/script/mono_behaviour.h"

#include <optional>
#include <string>
#include <vector>

class DevFileBrowser : public engine::MonoBehaviour {
    BW_OBJECT(DevFileBrowser, engine::MonoBehaviour)
public:
    static constexpr float RowHeight = 0.05f;      // header and path row, in screen heights
    static constexpr float ButtonWidth = 0.1f;     // close, up, go and the scrollbar
    static constexpr float PathFieldWidth = 0.7f;
    static constexpr float ListHeight = 0.85f;
    static constexpr float EntryHeight = 0.1f;
    static constexpr const char* EntryPrefix = "[ ";
    static constexpr const char* EntrySuffix = " ]";
    static constexpr const char* UpText = "Up";
    static constexpr const char* GoText = "Go";

    // Takes the screen size.
    DevFileBrowser();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnGUI() override;
    void OnDestroy() override;

    // Lists the directory (see the top of this file); false for a failed listing.
    bool OpenDirectory(const std::string& path);
    // The current path's parent, or the data folder when that is where the browser is.
    void GoUp();

    const std::string& get_CurrentPath() const { return currentPath_; }
    // The current path in full normalised form (a relative one taken from the data folder).
    // The path field shows the current path: after an opening, the full resolved one.
    std::string get_FullCurrentPath() const;
    const std::vector<std::string>& get_Directories() const { return directories_; }
    const std::vector<std::string>& get_Files() const { return files_; }
    // The label of a listed path: prefix, its last name, suffix.
    static std::string EntryLabel(const std::string& path);
    engine::Ref<engine::BoxCollider2D> get_InputBlocker() const { return inputBlocker_; }

    static engine::Ref<DevFileBrowser> get_Instance();

private:
    void FailListing(const std::string& message);

    std::string currentPath_;
    std::vector<std::string> files_;
    std::vector<std::string> directories_;
    engine::Vector2 scrollPosition_;
    engine::Ref<engine::BoxCollider2D> inputBlocker_;
    engine::Vector2 screenSize_;
};
