// The running application, the screen and the machine, as static services.
//
// Application: folders, platform, frame-rate and background settings, quitting, opening web
// links and internet reachability. Screen: size and sleep timeout. SystemInfo: texts describing
// the device. Every value the game reads has a setter, so the app, the player loop and tests
// decide what the game sees.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class AsyncOperation;

// Platform ids; the numbers are the ones stored values and platform checks use.
enum class RuntimePlatform : int {
    OSXEditor = 0,
    OSXPlayer = 1,
    WindowsPlayer = 2,
    WindowsEditor = 7,
    IPhonePlayer = 8,
    Android = 11,
    LinuxPlayer = 13,
};

enum class NetworkReachability : int {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

class Application {
public:
    // The folder for files the game writes. Chosen, in order, by set_persistentDataPath (the
    // app's --data flag), the BEATWHEEL_DATA environment variable, $XDG_DATA_HOME/beatwheel,
    // ~/.local/share/beatwheel. Made absolute and created if missing; the log file
    // (beatwheel.log) is opened in it as soon as it is known.
    static const std::string& persistentDataPath();
    static void set_persistentDataPath(const std::string& path);
    // Empty when the data folder is there (made if it was missing) and takes files; else why
    // not: it could not be made, the path is a file, the folder is read-only. A program
    // stops on it before it writes anything.
    static std::string dataFolderProblem();
    // The folder of the data the game ships (default: the first resource root).
    static const std::string& dataPath();
    static void set_dataPath(const std::string& path);
    // Whether the log file follows the data folder (default true).
    static bool logToFile();
    static void set_logToFile(bool on);

    // The platform the game takes its platform-specific paths for. The default is the phone
    // player, whose services run on the local stand-ins.
    static RuntimePlatform platform();
    static void set_platform(RuntimePlatform platform);
    static bool isEditor() { return false; }
    static bool isPlaying();
    static void set_isPlaying(bool playing);

    // Frames per second the wall-clock driver aims at; -1 means the platform default.
    static int targetFrameRate();
    static void set_targetFrameRate(int fps);
    static bool runInBackground();
    static void set_runInBackground(bool on);

    // Level loads, as game code names them: see Scenes::LoadLevel / LoadLevelAsync.
    static void LoadLevel(std::string_view name);
    static std::shared_ptr<AsyncOperation> LoadLevelAsync(std::string_view name);

    // Asks the player loop to stop after the current frame.
    static void Quit();
    static bool quitRequested();
    static void ClearQuitRequest();

    // Opens an http or https URL with the desktop opener (xdg-open, one argument, no shell).
    // Anything else is refused and logged. The URL last handed over is kept for tests.
    static void OpenURL(std::string_view url);
    static const std::optional<std::string>& lastOpenedURL();
    // With false, accepted URLs are only recorded (tests, headless runs). Default: on when a
    // desktop session is there (DISPLAY or WAYLAND_DISPLAY is set).
    static bool urlOpenerEnabled();
    static void set_urlOpenerEnabled(bool on);
    // The opener program (default "xdg-open", looked up in PATH).
    static void set_urlOpenerProgram(const std::string& program);

    // What the device reports: the configured reachability, except for a while after a web
    // request failed to reach its server, when it reports NotReachable. A request that reaches
    // its server clears that at once.
    static NetworkReachability internetReachability();
    static void set_internetReachability(NetworkReachability configured);
    static void NoteNetworkOutcome(bool reached);
    // How long a failed request keeps reporting NotReachable (default 30 s; 0 disables it).
    static void set_networkFailureHoldSeconds(double seconds);

    // Back to the defaults (tests): unresolved data path (the log file it opened is closed), no
    // quit request, no recorded URL, reachable, default platform and rates.
    static void ResetForTesting();
};

// Values for Screen::sleepTimeout.
struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

class Screen {
public:
    // Size in pixels of the game's screen (default 640 x 1136, portrait).
    static int width();
    static int height();
    static void SetResolution(int width, int height);
    // Seconds without input before the display may dim, or a SleepTimeout value.
    static int sleepTimeout();
    static void set_sleepTimeout(int value);
};

enum class DeviceType : int { Unknown = 0, Handheld = 1, Console = 2, Desktop = 3 };

const char* DeviceTypeName(DeviceType type);

// Read from the machine on first use; each text can be replaced (tests, diagnostics).
class SystemInfo {
public:
    // For example "Linux 6.1.0-18-amd64 Debian GNU/Linux 12 (bookworm)".
    static const std::string& operatingSystem();
    static void set_operatingSystem(const std::string& text);
    static const std::string& deviceModel();
    static void set_deviceModel(const std::string& text);
    static const std::string& deviceName();
    static DeviceType deviceType();
    // A keyed SHA-256 of the machine id (/etc/machine-id), hex: stable on one machine, different
    // between machines, and not the machine id itself.
    static const std::string& deviceUniqueIdentifier();
    static void set_deviceUniqueIdentifier(const std::string& text);
    static const std::string& processorType();
    static int processorCount();
    static int systemMemorySize();  // megabytes
    // The renderer fills these when it starts; empty or 0 until then.
    static int graphicsDeviceID();
    static const std::string& graphicsDeviceName();
    static const std::string& graphicsDeviceVendor();
    static const std::string& graphicsDeviceVersion();
    static int graphicsMemorySize();  // megabytes
    static void SetGraphicsDevice(int id, const std::string& name, const std::string& vendor,
                                  const std::string& version, int memoryMegabytes);

    // What the renderer offers image effects: true here (the software renderer has them all);
    // tests switch them off to see the fallbacks. Reset makes them true again.
    static bool supportsImageEffects();
    static void set_supportsImageEffects(bool value);
    static bool supportsRenderTextures();
    static void set_supportsRenderTextures(bool value);
    // Whether render textures of that format (a RenderTextureFormat value) can be made.
    static bool SupportsRenderTextureFormat(int format);
    static void SetRenderTextureFormatSupport(int format, bool supported);

    // The identifier made from a machine-id text (what deviceUniqueIdentifier uses).
    static std::string HashMachineId(std::string_view machineId);
    // Reads the machine values again (tests).
    static void Reset();
};

}  // namespace engine
