#include "engine/core/application.h"

#include "engine/core/scene.h"

#include "engine/hash/sha256.h"
#include "engine/log/log.h"

#include <set>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>
#include <thread>

extern char** environ;

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr const char* kLogFileName = "beatwheel.log";
constexpr const char* kPreviousLogFileName = "beatwheel-prev.log";

// Whether a desktop session is there to show an opened link.
bool HasDesktop() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

struct AppState {
    std::mutex mutex;
    std::optional<std::string> dataFolder;  // resolved persistent data path
    std::string dataFolderProblem;          // why it cannot be used; empty when it can
    std::string explicitDataFolder;         // from set_persistentDataPath
    std::optional<std::string> shippedDataPath;
    bool logToFile = true;
    std::string openedLogFile;

    RuntimePlatform platform = RuntimePlatform::IPhonePlayer;
    bool isPlaying = true;
    int targetFrameRate = -1;
    bool runInBackground = false;
    bool quitRequested = false;

    std::optional<std::string> lastOpenedURL;
    bool urlOpenerEnabled = HasDesktop();
    std::string urlOpener = "xdg-open";

    NetworkReachability configuredReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    std::optional<std::chrono::steady_clock::time_point> lastFailure;
    double failureHoldSeconds = 30.0;
};

AppState& App() {
    static AppState state;
    return state;
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return ".";
}

std::string DefaultDataFolder() {
    if (const char* env = std::getenv("BEATWHEEL_DATA"); env && *env) return env;
    // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        return (fs::path(xdg) / "beatwheel").string();
    }
    return (fs::path(HomeFolder()) / ".local" / "share" / "beatwheel").string();
}

// Opens the log file in the data folder. The previous run's log is kept beside it. Called with
// the state locked; logs only after the lock is released (the caller does).
std::string OpenLogFileLocked(AppState& s) {
    if (!s.logToFile || !s.dataFolder) return {};
    fs::path path = fs::path(*s.dataFolder) / kLogFileName;
    if (path.string() == s.openedLogFile) return {};
    std::error_code ec;
    if (fs::exists(path, ec)) fs::rename(path, fs::path(*s.dataFolder) / kPreviousLogFileName, ec);
    if (!Debug::SetLogFile(path.string())) {
        s.openedLogFile.clear();
        return "Application: cannot open the log file " + path.string() + ": " + std::strerror(errno);
    }
    s.openedLogFile = path.string();
    return {};
}

// Makes the folder if it is missing and checks that it takes files: a file there, a path under
// a file (/dev/null/x), a read-only folder all fail here, before anything is written in it.
// The check leaves nothing behind. Empty when the folder is usable.
std::string UsableFolderProblem(const fs::path& folder) {
    const std::string text = folder.string();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return "cannot create the data folder " + text + ": " + ec.message();
    if (!fs::is_directory(folder, ec)) return "the data folder " + text + " is not a folder";
    std::string probe = (folder / ".beatwheel-probe-XXXXXX").string();
    int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0) return "cannot write in the data folder " + text + ": " + std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}

// Resolves and creates the data folder. Returns a message to log (empty if none).
std::string ResolveDataFolderLocked(AppState& s) {
    std::string chosen = s.explicitDataFolder.empty() ? DefaultDataFolder() : s.explicitDataFolder;
    std::error_code ec;
    fs::path absolute = fs::absolute(chosen, ec);
    if (ec) absolute = chosen;
    absolute = absolute.lexically_normal();
    std::string text = absolute.string();
    if (text.size() > 1 && text.back() == '/') text.pop_back();
    s.dataFolder = text;
    s.dataFolderProblem = UsableFolderProblem(absolute);
    if (!s.dataFolderProblem.empty()) return "Application: " + s.dataFolderProblem;
    return OpenLogFileLocked(s);
}

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

// Accepts http://host... and https://host... (scheme in any case) without control characters.
bool IsWebURL(std::string_view url) {
    std::size_t sep = url.find("://");
    if (sep == std::string_view::npos) return false;
    std::string scheme;
    for (char c : url.substr(0, sep)) scheme.push_back(char(std::tolower(static_cast<unsigned char>(c))));
    if (scheme != "http" && scheme != "https") return false;
    std::string_view rest = url.substr(sep + 3);
    if (rest.empty() || rest[0] == '/' || rest[0] == '?' || rest[0] == '#') return false;
    for (char c : url) {
        if (IsControl(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

std::string Shorten(std::string_view text) {
    std::string out;
    for (char c : text.substr(0, 200)) out.push_back(IsControl(static_cast<unsigned char>(c)) ? '?' : c);
    if (text.size() > 200) out += "...";
    return out;
}

// Starts the opener with the URL as its only argument, detached from our terminal, stdin on
// /dev/null. A thread reaps it so no zombie stays behind.
bool SpawnOpener(const std::string& program, const std::string& url, std::string& error) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#ifdef POSIX_SPAWN_SETSID
    flags |= POSIX_SPAWN_SETSID;
#endif
    posix_spawnattr_setflags(&attr, flags);

    std::string arg0 = program;
    std::string arg1 = url;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        error = std::strerror(rc);
        return false;
    }
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace

// ---- Application -------------------------------------------------------------------------

const std::string& Application::persistentDataPath() {
    AppState& s = App();
    std::string problem;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.dataFolder) return *s.dataFolder;
        problem = ResolveDataFolderLocked(s);
    }
    if (!problem.empty()) Debug::LogError(problem);
    return *s.dataFolder;
}

std::string Application::dataFolderProblem() {
    persistentDataPath();
    AppState& s = App();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.dataFolderProblem;
}

void Application::set_persistentDataPath(const std::string& path) {
    AppState& s = App();
    std::string problem;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.explicitDataFolder = path;
        problem = ResolveDataFolderLocked(s);
    }
    if (!problem.empty()) Debug::LogError(problem);
}

const std::string& Application::dataPath() {
    AppState& s = App();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.shippedDataPath) s.shippedDataPath = BW_RESOURCES_DIR;
    return *s.shippedDataPath;
}

void Application::set_dataPath(const std::string& path) {
    AppState& s = App();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.shippedDataPath = path;
}

bool Application::logToFile() {
    AppState& s = App();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.logToFile;
}

void Application::set_logToFile(bool on) {
    AppState& s = App();
    std::string problem;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.logToFile == on) return;
        s.logToFile = on;
        if (!on) {
            if (!s.openedLogFile.empty()) Debug::SetLogFile("");
            s.openedLogFile.clear();
        } else {
            problem = OpenLogFileLocked(s);
        }
    }
    if (!problem.empty()) Debug::LogError(problem);
}

RuntimePlatform Application::platform() { return App().platform; }
void Application::set_platform(RuntimePlatform platform) { App().platform = platform; }
bool Application::isPlaying() { return App().isPlaying; }
void Application::set_isPlaying(bool playing) { App().isPlaying = playing; }
int Application::targetFrameRate() { return App().targetFrameRate; }
void Application::set_targetFrameRate(int fps) { App().targetFrameRate = fps; }
bool Application::runInBackground() { return App().runInBackground; }
void Application::set_runInBackground(bool on) { App().runInBackground = on; }

void Application::Quit() {
    AppState& s = App();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.quitRequested = true;
}

bool Application::quitRequested() {
    AppState& s = App();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.quitRequested;
}

void Application::ClearQuitRequest() {
    AppState& s = App();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.quitRequested = false;
}

void Application::OpenURL(std::string_view url) {
    if (!IsWebURL(url)) {
        Debug::LogWarning("Application.OpenURL: refused \"" + Shorten(url) +
                          "\": only http and https URLs are opened");
        return;
    }
    AppState& s = App();
    std::string program;
    bool spawn = false;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.lastOpenedURL = std::string(url);
        spawn = s.urlOpenerEnabled;
        program = s.urlOpener;
    }
    if (!spawn) {
        Debug::Log("Application.OpenURL: " + Shorten(url) + " (not opened: the opener is off)");
        return;
    }
    std::string error;
    if (!SpawnOpener(program, std::string(url), error)) {
        Debug::LogError("Application.OpenURL: cannot start " + program + ": " + error);
    }
}

const std::optional<std::string>& Application::lastOpenedURL() { return App().lastOpenedURL; }

bool Application::urlOpenerEnabled() {
    AppState& s = App();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.urlOpenerEnabled;
}

void Application::set_urlOpenerEnabled(bool on) {
    AppState& s = App();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.urlOpenerEnabled = on;
}

void Application::set_urlOpenerProgram(const std::string& program) {
    AppState& s = App();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.urlOpener = program;
}

NetworkReachability Application::internetReachability() {
    AppState& s = App();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.configuredReachability == NetworkReachability::NotReachable) return NetworkReachability::NotReachable;
    if (s.lastFailure) {
        std::chrono::duration<double> since = std::chrono::steady_clock::now() - *s.lastFailure;
        if (since.count() < s.failureHoldSeconds) return NetworkReachability::NotReachable;
        s.lastFailure.reset();
    }
    return s.configuredReachability;
}

void Application::set_internetReachability(NetworkReachability configured) {
    AppState& s = App();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.configuredReachability = configured;
}

void Application::NoteNetworkOutcome(bool reached) {
    AppState& s = App();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (reached) {
        s.lastFailure.reset();
    } else {
        s.lastFailure = std::chrono::steady_clock::now();
    }
}

void Application::set_networkFailureHoldSeconds(double seconds) {
    AppState& s = App();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.failureHoldSeconds = seconds < 0 ? 0 : seconds;
}

void Application::ResetForTesting() {
    AppState& s = App();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.dataFolder.reset();
    s.dataFolderProblem.clear();
    s.explicitDataFolder.clear();
    s.shippedDataPath.reset();
    if (!s.openedLogFile.empty()) Debug::SetLogFile("");
    s.openedLogFile.clear();
    s.logToFile = true;
    s.platform = RuntimePlatform::IPhonePlayer;
    s.isPlaying = true;
    s.targetFrameRate = -1;
    s.runInBackground = false;
    s.quitRequested = false;
    s.lastOpenedURL.reset();
    s.urlOpenerEnabled = HasDesktop();
    s.urlOpener = "xdg-open";
    s.configuredReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    s.lastFailure.reset();
    s.failureHoldSeconds = 30.0;
}

// ---- Screen ------------------------------------------------------------------------------

namespace {
struct ScreenState {
    int width = 640;
    int height = 1136;
    int sleepTimeout = SleepTimeout::SystemSetting;
};
ScreenState& ScreenValues() {
    static ScreenState state;
    return state;
}
}  // namespace

int Screen::width() { return ScreenValues().width; }
int Screen::height() { return ScreenValues().height; }

void Screen::SetResolution(int width, int height) {
    if (width <= 0 || height <= 0) {
        Debug::LogError("Screen.SetResolution: ignored " + std::to_string(width) + "x" +
                        std::to_string(height) + " (sizes must be positive)");
        return;
    }
    ScreenValues().width = width;
    ScreenValues().height = height;
}

int Screen::sleepTimeout() { return ScreenValues().sleepTimeout; }
void Screen::set_sleepTimeout(int value) { ScreenValues().sleepTimeout = value; }

// ---- SystemInfo --------------------------------------------------------------------------

const char* DeviceTypeName(DeviceType type) {
    switch (type) {
        case DeviceType::Unknown: return "Unknown";
        case DeviceType::Handheld: return "Handheld";
        case DeviceType::Console: return "Console";
        case DeviceType::Desktop: return "Desktop";
    }
    return "Unknown";
}

namespace {

std::string Trim(std::string text) {
    std::size_t b = text.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    std::size_t e = text.find_last_not_of(" \t\r\n");
    return text.substr(b, e - b + 1);
}

std::string FirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) return {};
    return Trim(line);
}

// A "KEY=value" or "key : value" entry of a small system file.
std::string FileEntry(const char* path, std::string_view key, char separator) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::size_t sep = line.find(separator);
        if (sep == std::string::npos) continue;
        if (Trim(line.substr(0, sep)) != key) continue;
        std::string value = Trim(line.substr(sep + 1));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        return value;
    }
    return {};
}

struct SystemState {
    bool loaded = false;
    std::string operatingSystem, deviceModel, deviceName, uniqueIdentifier, processorType;
    int processorCount = 1;
    int systemMemorySize = 0;
    int graphicsDeviceID = 0;
    std::string graphicsDeviceName, graphicsDeviceVendor, graphicsDeviceVersion;
    int graphicsMemorySize = 0;
    bool imageEffects = true;
    bool renderTextures = true;
    std::set<int> unsupportedFormats;
};

SystemState& SystemValues() {
    static SystemState state;
    if (!state.loaded) {
        state.loaded = true;
        utsname un{};
        bool haveUname = uname(&un) == 0;
        std::string os = haveUname ? std::string(un.sysname) + " " + un.release : "Linux";
        std::string pretty = FileEntry("/etc/os-release", "PRETTY_NAME", '=');
        if (pretty.empty()) pretty = FileEntry("/usr/lib/os-release", "PRETTY_NAME", '=');
        if (!pretty.empty()) os += " " + pretty;
        state.operatingSystem = os;

        std::string vendor = FirstLine("/sys/class/dmi/id/sys_vendor");
        std::string product = FirstLine("/sys/class/dmi/id/product_name");
        std::string model = Trim(vendor + " " + product);
        if (model.empty()) model = haveUname ? un.machine : "unknown";
        state.deviceModel = model;

        char host[256] = {};
        if (gethostname(host, sizeof host - 1) == 0 && host[0]) state.deviceName = host;
        else state.deviceName = "localhost";

        std::string machineId = FirstLine("/etc/machine-id");
        if (machineId.empty()) machineId = FirstLine("/var/lib/dbus/machine-id");
        if (machineId.empty()) machineId = "host:" + state.deviceName;
        state.uniqueIdentifier = SystemInfo::HashMachineId(machineId);

        state.processorType = FileEntry("/proc/cpuinfo", "model name", ':');
        if (state.processorType.empty()) state.processorType = haveUname ? un.machine : "unknown";
        unsigned cores = std::thread::hardware_concurrency();
        state.processorCount = cores > 0 ? int(cores) : 1;
        long pages = sysconf(_SC_PHYS_PAGES);
        long pageSize = sysconf(_SC_PAGE_SIZE);
        if (pages > 0 && pageSize > 0) {
            state.systemMemorySize = int((static_cast<long long>(pages) * pageSize) / (1024 * 1024));
        }
    }
    return state;
}

}  // namespace

const std::string& SystemInfo::operatingSystem() { return SystemValues().operatingSystem; }
void SystemInfo::set_operatingSystem(const std::string& text) { SystemValues().operatingSystem = text; }
const std::string& SystemInfo::deviceModel() { return SystemValues().deviceModel; }
void SystemInfo::set_deviceModel(const std::string& text) { SystemValues().deviceModel = text; }
const std::string& SystemInfo::deviceName() { return SystemValues().deviceName; }
DeviceType SystemInfo::deviceType() { return DeviceType::Desktop; }
const std::string& SystemInfo::deviceUniqueIdentifier() { return SystemValues().uniqueIdentifier; }
void SystemInfo::set_deviceUniqueIdentifier(const std::string& text) { SystemValues().uniqueIdentifier = text; }
const std::string& SystemInfo::processorType() { return SystemValues().processorType; }
int SystemInfo::processorCount() { return SystemValues().processorCount; }
int SystemInfo::systemMemorySize() { return SystemValues().systemMemorySize; }
int SystemInfo::graphicsDeviceID() { return SystemValues().graphicsDeviceID; }
const std::string& SystemInfo::graphicsDeviceName() { return SystemValues().graphicsDeviceName; }
const std::string& SystemInfo::graphicsDeviceVendor() { return SystemValues().graphicsDeviceVendor; }
const std::string& SystemInfo::graphicsDeviceVersion() { return SystemValues().graphicsDeviceVersion; }
int SystemInfo::graphicsMemorySize() { return SystemValues().graphicsMemorySize; }

void SystemInfo::SetGraphicsDevice(int id, const std::string& name, const std::string& vendor,
                                   const std::string& version, int memoryMegabytes) {
    SystemState& s = SystemValues();
    s.graphicsDeviceID = id;
    s.graphicsDeviceName = name;
    s.graphicsDeviceVendor = vendor;
    s.graphicsDeviceVersion = version;
    s.graphicsMemorySize = memoryMegabytes;
}

std::string SystemInfo::HashMachineId(std::string_view machineId) {
    // Keyed so the identifier cannot be matched against the machine id other programs see.
    return Sha256::ToHex(Sha256::Hmac("beatwheel device identifier", Trim(std::string(machineId))));
}

void SystemInfo::Reset() { SystemValues() = SystemState{}; }

bool SystemInfo::supportsImageEffects() { return SystemValues().imageEffects; }
void SystemInfo::set_supportsImageEffects(bool value) { SystemValues().imageEffects = value; }
bool SystemInfo::supportsRenderTextures() { return SystemValues().renderTextures; }
void SystemInfo::set_supportsRenderTextures(bool value) { SystemValues().renderTextures = value; }
bool SystemInfo::SupportsRenderTextureFormat(int format) { return SystemValues().unsupportedFormats.count(format) == 0; }
void SystemInfo::SetRenderTextureFormatSupport(int format, bool supported) {
    if (supported)
        SystemValues().unsupportedFormats.erase(format);
    else
        SystemValues().unsupportedFormats.insert(format);
}

void Application::LoadLevel(std::string_view name) { Scenes::LoadLevel(name); }

std::shared_ptr<AsyncOperation> Application::LoadLevelAsync(std::string_view name) {
    return Scenes::LoadLevelAsync(name);
}

}  // namespace engine
