/*
 * Turns a path into a checked directory listing and draws it as an immediate-mode screen. Typed
 * text, the up button and directory buttons all end in OpenDirectory, which makes the path
 * absolute, resolves links, checks it against the data folder and only then reads. Failures go
 * through FailListing, which hands the screen to the console. OnGUI records presses while drawing
 * and acts on them last. The instance reference claimed in Awake decides which component may open
 * or draw.
 */
#include "devtools/dev_file_browser.h"

#include "devtools/dev_console.h"
#include "devtools/dev_overlay.h"
#include "engine/core/application.h"
#include "engine/gui/gui.h"
#include "engine/gui/gui_layout.h"
#include "engine/runtime/text.h"
#include "foundation/file_store.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;
using engine::GUI;
using engine::GUILayout;

namespace {

constexpr const char* kTitle = "Files";
constexpr const char* kCloseText = "Close";

engine::Ref<DevFileBrowser>& TheBrowser() {
    static engine::Ref<DevFileBrowser> browser;
    return browser;
}

// A trailing separator would give the path an extra empty last element, and IsInside compares
// element by element: root "/data/app/" would then not match "/data/app/songs". The size test
// keeps "/" itself.
fs::path WithoutTrailingSeparator(const fs::path& path) {
    std::string text = path.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

// A path in full normalised form: relative ones are taken from the data folder.
fs::path FullPath(const std::string& path) {
    fs::path p(path);
    if (p.is_relative()) p = fs::path(engine::Application::persistentDataPath()) / p;
    // ".." is folded here as text, before any link is resolved, so "store/../songs" becomes
    // "songs" under the data folder even if "store" is a link.
    return WithoutTrailingSeparator(p.lexically_normal());
}

// The full path with every symbolic link resolved (the part that exists; the rest as it is).
bool Resolve(const fs::path& full, fs::path& resolved, std::error_code& error) {
    resolved = fs::weakly_canonical(full, error);
    if (error) return false;
    resolved = WithoutTrailingSeparator(resolved);
    return true;
}

fs::path DataFolder() {
    fs::path full = FullPath(engine::Application::persistentDataPath());
    fs::path resolved;
    std::error_code error;
    // If resolving fails, the unresolved folder still serves as the root.
    return Resolve(full, resolved, error) ? resolved : full;
}

// Whether `path` is `root` or lies below it (both resolved, without trailing separators).
bool IsInside(const fs::path& root, const fs::path& path) {
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p) {
        // Whole elements are compared, so "/data/application" is not inside "/data/app", though it
        // begins with the same characters.
        if (p == path.end() || *p != *r) return false;
    }
    return true;
}

std::string Shown(const std::string& path) { return "'" + engine::SanitizeUtf8(path) + "'"; }

void SortByName(std::vector<std::string>& paths) {
    std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
        // Names compare by bytes, so "B" sorts before "a".
        return fs::path(a).filename().string() < fs::path(b).filename().string();
    });
}

}  // namespace

DevFileBrowser::DevFileBrowser() : screenSize_(DevScreenSize()) {}

engine::Ref<DevFileBrowser> DevFileBrowser::get_Instance() { return TheBrowser(); }

void DevFileBrowser::Awake() {
    // A rejected component lives until the end of the frame, so OnEnable and OnGUI repeat the
    // instance check.
    if (!ClaimSingleInstance(TheBrowser(), this)) return;
    inputBlocker_ = GetComponent<engine::BoxCollider2D>();
    if (!inputBlocker_) inputBlocker_ = gameObject()->AddComponent<engine::BoxCollider2D>();
    inputBlocker_->set_isTrigger(true);
    inputBlocker_->set_size(screenSize_);
    inputBlocker_->set_enabled(false);
}

void DevFileBrowser::OnEnable() {
    if (TheBrowser().get() != this) return;
    if (inputBlocker_) {
        inputBlocker_->set_size(screenSize_);
        inputBlocker_->set_enabled(true);
    }
    // Opening comes after the blocker is switched on, because a failed listing disables the
    // browser and the blocker must end up off.
    OpenDirectory(FileStore::GetFolderPath());
}

void DevFileBrowser::OnDisable() {
    if (inputBlocker_) inputBlocker_->set_enabled(false);
}

void DevFileBrowser::OnDestroy() {
    // A rejected duplicate must not clear the first browser's reference when it is destroyed.
    if (TheBrowser().get() == this) TheBrowser() = engine::Ref<DevFileBrowser>();
}

std::string DevFileBrowser::get_FullCurrentPath() const { return FullPath(currentPath_).string(); }

std::string DevFileBrowser::EntryLabel(const std::string& path) {
    return EntryPrefix + engine::SanitizeUtf8(fs::path(path).filename().string()) + EntrySuffix;
}

void DevFileBrowser::FailListing(const std::string& message) {
    DevConsole::AppendLine(message);
    // Back to the console, shown, so the reason is on screen and not only in its log.
    if (engine::Ref<DevConsole> console = DevConsole::get_Instance()) console->set_enabled(true);
    DevConsole::set_Visible(true);
    set_enabled(false);
}

// The containment check needs the resolved path: a link inside the data folder may point outside
// it. The new lists are built locally and moved in only at the end, so every failure leaves the
// path and both lists untouched.
bool DevFileBrowser::OpenDirectory(const std::string& path) {
    fs::path resolved;
    std::error_code error;
    if (!Resolve(FullPath(path), resolved, error)) {
        FailListing("Could not list " + Shown(path) + ": " + error.message());
        return false;
    }
    if (!IsInside(DataFolder(), resolved)) {
        FailListing("Refused " + Shown(path) + ": outside the data folder");
        return false;
    }
    if (!fs::exists(resolved, error)) {
        FailListing("Could not list " + Shown(path) + ": no such directory");
        return false;
    }
    if (!fs::is_directory(resolved, error)) {
        FailListing("Could not list " + Shown(path) + ": not a directory");
        return false;
    }

    std::vector<std::string> directories, files;
    fs::directory_iterator it(resolved, error), end;
    for (; !error && it != end; it.increment(error)) {
        // A separate error code keeps one entry of unreadable kind from failing the whole listing;
        // it goes among the files.
        std::error_code kindError;
        const bool isDirectory = it->is_directory(kindError);
        (isDirectory ? directories : files).push_back(it->path().string());
    }
    // Covers both a failed opening, where the loop never runs, and a failed step, which ends it
    // early.
    if (error) {
        FailListing("Could not list " + Shown(path) + ": " + error.message());
        return false;
    }
    SortByName(directories);
    SortByName(files);
    currentPath_ = resolved.string();
    directories_ = std::move(directories);
    files_ = std::move(files);
    return true;
}

// Starts from the path field's text, even if it was never opened. At the data folder it lists that
// folder again, since the parent would be refused and close the browser.
void DevFileBrowser::GoUp() {
    const fs::path root = DataFolder();
    fs::path resolved;
    std::error_code error;
    if (Resolve(FullPath(currentPath_), resolved, error) && resolved == root) {
        OpenDirectory(root.string());
        return;
    }
    const std::string full = get_FullCurrentPath();
    // For "/data/app/store" the last slash is at 9, leaving "/data/app". For "/songs" it is at 0,
    // and the empty result becomes "/".
    std::string parent = full.substr(0, std::min(full.size(), full.rfind('/')));
    if (parent.size() < 2) parent = "/";
    OpenDirectory(parent);
}

void DevFileBrowser::OnGUI() {
    if (TheBrowser().get() != this) return;
    const float w = screenSize_.x, h = screenSize_.y;
    engine::GUISkin& skin = GUI::skin();
    const engine::GUIStyle& devStyle = skin.GetStyle(DevConsole::StyleName);
    // What the buttons ask for happens after drawing, so the lists stay as they were drawn.
    bool close = false, up = false;
    // Holds a copy of the path, so it stays valid while OpenDirectory replaces the list it came
    // from.
    std::optional<std::string> open;

    GUILayout::BeginArea(engine::Rect(0.0f, 0.0f, w, h));
    GUILayout::BeginHorizontal(devStyle, GUILayout::Width(w));
    GUILayout::Label(kTitle);
    close = GUILayout::Button(kCloseText, GUILayout::Width(w * ButtonWidth), GUILayout::Height(h * RowHeight));
    GUILayout::EndHorizontal();

    GUILayout::BeginVertical(GUILayout::Width(w));
    GUILayout::BeginHorizontal();
    up = GUILayout::Button(UpText, GUILayout::Width(w * ButtonWidth), GUILayout::Height(h * RowHeight));
    // Edits go straight into the current path, before anything checks them.
    currentPath_ = GUILayout::TextField(currentPath_, GUILayout::Width(w * PathFieldWidth), GUILayout::Height(h * RowHeight));
    if (GUILayout::Button(GoText, GUILayout::Width(w * ButtonWidth), GUILayout::Height(h * RowHeight))) open = currentPath_;
    GUILayout::EndHorizontal();

    SetScrollbarWidth(w * ButtonWidth);
    scrollPosition_ = GUILayout::BeginScrollView(scrollPosition_, GUILayout::Height(h * ListHeight));
    for (const std::string& directory : directories_) {
        if (GUILayout::Button(EntryLabel(directory), GUILayout::Height(h * EntryHeight))) open = directory;
    }
    for (const std::string& file : files_) GUILayout::Label(EntryLabel(file));
    GUILayout::EndScrollView();
    GUILayout::EndVertical();
    GUILayout::EndArea();

    // At most one request is carried out per pass: close wins over up, and up over opening.
    if (close) {
        set_enabled(false);
    } else if (up) {
        GoUp();
    } else if (open) {
        OpenDirectory(*open);
    }
}
