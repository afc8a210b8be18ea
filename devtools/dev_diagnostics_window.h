// DevDiagnosticsWindow: a developer overlay with the device's system information and the
// process's memory figures, which can also stay at the top of the screen as one or two lines.
//
//   auto window = go->AddComponent<DevDiagnosticsWindow>();   // shown, no page yet
//   window->heapOverlay = true;     // the heap line at (0, 0, W, 48)
//   window->totalOverlay = true;    // the total line below it at y 48 (at 0 on its own)
//
// The device tab reads every device text anew. Each press of the memory tab starts one more
// SampleMemoryRoutine (by name): every SamplingInterval seconds of game time, while the memory
// page is the page shown, it takes the engine's Profiler figures into the memory texts (the
// first sample at once). A percent is part / whole x 100 in single precision, 0 over a zero
// whole, clamped to 0..100 and rounded half to even. A bar is an opening text, the colour tag
// of its percent, BarCells cells (filled below the percent, empty from it on) and a closing
// text.
//
// Closing hides the window; with no overlay on it also disables it, and disabling empties
// every text and stops every sampling routine. With an overlay on, the window stays enabled,
// its lines stay on screen and sampling goes on. Only the first window counts: a later one
// writes its object's name to the console's log and destroys its own component.
#pragma once

#include "engine/math/vector2.h"
#include "engine/script/mono_behaviour.h"

#include <cstdint>
#include <string>

class DevDiagnosticsWindow : public engine::MonoBehaviour {
    BW_OBJECT(DevDiagnosticsWindow, engine::MonoBehaviour)
public:
    static void Methods(engine::MethodTable<DevDiagnosticsWindow>& t) {
        t.Add("SampleMemoryRoutine", &DevDiagnosticsWindow::SampleMemoryRoutine);
    }

    enum class Page : int { None = 0, Device = 1, Memory = 2 };

    static constexpr float DefaultSamplingInterval = 2.0f;
    static constexpr float OverlayHeight = 48.0f;
    static constexpr int BarCells = 100;
    // Colour tags by percent: below 31, below 61, below 91, else.
    static constexpr int BarTagLimits[] = {31, 61, 91};
    static constexpr const char* BarTags[] = {"<color=#4cd964>", "<color=#ffcc00>", "<color=#ff9500>",
                                              "<color=#ff3b30>"};
    static constexpr const char* BarOpening = "[";
    static constexpr const char* BarClosing = "</color>]";
    static constexpr const char* BarFilled = "|";
    static constexpr const char* BarEmpty = ".";
    static constexpr const char* HeapPrefix = "Heap ";
    static constexpr const char* TotalPrefix = "Total ";
    static constexpr const char* DeviceTabText = "Device";
    static constexpr const char* MemoryTabText = "Memory";

    // Screen fractions of the layout.
    static constexpr float HeaderHeight = 0.05f;
    static constexpr float CloseWidth = 0.1f;
    static constexpr float TabHeight = 0.1f;
    static constexpr float MemoryPageHeight = 0.8f;
    static constexpr float ToggleWidth = 0.05f;

    Page page = Page::None;
    // The window itself is drawn only while shown; the overlays whenever they are on.
    bool shown = true;
    bool heapOverlay = false;
    bool totalOverlay = false;
    float samplingInterval = DefaultSamplingInterval;

    // Memory texts.
    std::string heapSizeText, heapUsedText, heapPercentText, totalAllocatedText, totalPercentText,
        totalReservedText, heapBarText, totalBarText;
    // Device texts.
    std::string deviceIdentifierText, deviceNameText, deviceTypeText, deviceModelText, operatingSystemText,
        processorTypeText, processorCountText, systemMemoryText, graphicsDeviceIdText, graphicsDeviceNameText,
        graphicsVendorText, graphicsVersionText, graphicsMemoryText;

    void Awake() override;
    void OnDisable() override;
    void OnGUI() override;

    engine::Coroutine SampleMemoryRoutine();
    // One sample of the memory figures into the memory texts.
    void SampleMemory();
    // The device texts read anew.
    void ReadDeviceInfo();
    // The device tab and the memory tab, as their buttons do it.
    void ShowDevicePage();
    void ShowMemoryPage();
    // The close button.
    void Close();

    std::string HeapLine() const;
    std::string TotalLine() const;

    static std::uint8_t MemoryPercent(std::uint64_t part, std::uint64_t whole);
    // 1 to 4.
    static int BarTag(int percent);
    static std::string MemoryBar(int percent);

    static engine::Ref<DevDiagnosticsWindow> get_Instance();

private:
    void DrawDevicePage(float width);
    void DrawMemoryPage(float width, float height);
    void ClearTexts();

    engine::Vector2 screenSize_;
};
