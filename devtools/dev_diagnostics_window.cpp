/*
 * Shows device facts and memory use on two tabbed pages, and can keep one-line memory overlays on
 * screen after the window is closed. Drawing only reads stored strings: ReadDeviceInfo fills the
 * device ones when its tab is pressed, and a coroutine refreshes the memory ones at an interval
 * while the memory page is selected. HeapLine and TotalLine build the text used by both the page
 * and the overlays. OnGUI collects button presses while drawing and acts on them at the end, and
 * disabling the component stops the sampling and empties the strings.
 */
#include "devtools/dev_diagnostics_window.h"

#include "devtools/dev_console.h"
#include "devtools/dev_overlay.h"
#include "engine/core/application.h"
#include "engine/core/profiler.h"
#include "engine/gui/gui.h"
#include "engine/gui/gui_layout.h"
#include "engine/runtime/rounding.h"
#include "foundation/file_store.h"

#include <algorithm>

using engine::GUI;
using engine::GUILayout;

namespace {

constexpr const char* kTitle = "Diagnostics";
constexpr const char* kCloseText = "Close";
constexpr const char* kMemoryTitle = "Memory";
constexpr const char* kDuplicatePrefix = "A second diagnostics window on '";
constexpr const char* kDuplicateSuffix = "' removed itself.";
// Between the parts of an overlay line: percent, separator 1, used, separator 2, size,
// separator 3, bar.
constexpr const char* kSeparator1 = "% (";
constexpr const char* kSeparator2 = " of ";
constexpr const char* kSeparator3 = ") ";

// Device page labels.
constexpr const char* kDeviceTitle = "Device";
constexpr const char* kProcessorTitle = "Processor";
constexpr const char* kGraphicsTitle = "Graphics";
constexpr const char* kIdentifierLabel = "ID: ";
constexpr const char* kNameLabel = "Name: ";
constexpr const char* kModelLabel = "Model: ";
constexpr const char* kSystemLabel = "OS: ";
constexpr const char* kTypeLabel = "Type: ";
constexpr const char* kCountLabel = "Count: ";
constexpr const char* kSystemMemoryLabel = "System memory: ";
constexpr const char* kGraphicsMemoryLabel = "Graphics memory: ";
constexpr const char* kVendorLabel = "Vendor: ";
constexpr const char* kVersionLabel = "Version: ";

// Holds the one window that counts; OnGUI compares against it and the console commands reach the
// window through it.
engine::Ref<DevDiagnosticsWindow>& TheWindow() {
    static engine::Ref<DevDiagnosticsWindow> window;
    return window;
}

std::string InMegabytes(std::uint64_t bytes) {
    return FileStore::ConvertSize(bytes, FileStore::BytesUnit, FileStore::MegabytesUnit);
}

// Takes a figure already in megabytes, unlike InMegabytes, which takes bytes. A negative figure
// becomes 0 before the cast; otherwise -1 would wrap round to the largest 64-bit value.
std::string MegabytesText(int megabytes) {
    return FileStore::FormatSizeWithUnit(static_cast<std::uint64_t>(std::max(0, megabytes)), FileStore::MegabytesUnit);
}

// The values come as pointers so that the strings are not copied into the list on every GUI pass;
// they must not be null. The style is the one that the first DevConsole adds to the skin in its
// Awake.
void Group(const char* title, std::initializer_list<std::pair<const char*, const std::string*>> lines, float width) {
    GUILayout::BeginVertical(GUI::skin().GetStyle(DevConsole::StyleName), GUILayout::Width(width));
    GUILayout::Label(title);
    for (const auto& [label, value] : lines) GUILayout::Label(std::string(label) + *value);
    GUILayout::EndVertical();
}

}  // namespace

engine::Ref<DevDiagnosticsWindow> DevDiagnosticsWindow::get_Instance() { return TheWindow(); }

void DevDiagnosticsWindow::Awake() {
    // The duplicate reports itself in the console log under its object's name and returns before
    // it takes a screen size.
    if (!ClaimSingleInstance(TheWindow(), this)) {
        DevConsole::AppendLine(kDuplicatePrefix + gameObject()->name() + kDuplicateSuffix);
        shown = false;
        return;
    }
    screenSize_ = DevScreenSize();
}

void DevDiagnosticsWindow::OnDisable() {
    ClearTexts();
    // The name must match the one ShowMemoryPage starts. The routine has no end of its own, so
    // this call is what stops it when the window is disabled.
    StopCoroutine("SampleMemoryRoutine");
}

void DevDiagnosticsWindow::ClearTexts() {
    // A new text field of the window has to be added to this list, or its old value would still be
    // there after the window is disabled and enabled again.
    for (std::string* text :
         {&heapSizeText, &heapUsedText, &heapPercentText, &totalAllocatedText, &totalPercentText, &totalReservedText,
          &heapBarText, &totalBarText, &deviceIdentifierText, &deviceNameText, &deviceTypeText, &deviceModelText,
          &operatingSystemText, &processorTypeText, &processorCountText, &systemMemoryText, &graphicsDeviceIdText,
          &graphicsDeviceNameText, &graphicsVendorText, &graphicsVersionText, &graphicsMemoryText}) {
        text->clear();
    }
}

// A whole of 0 gives 0 instead of dividing by zero, and a part larger than the whole gives 100, so
// the result fits the byte. Halves go to the even neighbour: 1 of 8 is 12.5 and gives 12, while 3
// of 8 is 37.5 and gives 38.
std::uint8_t DevDiagnosticsWindow::MemoryPercent(std::uint64_t part, std::uint64_t whole) {
    if (whole == 0) return 0;
    float percent = static_cast<float>(part) / static_cast<float>(whole) * 100.0f;
    percent = std::clamp(percent, 0.0f, 100.0f);
    return static_cast<std::uint8_t>(engine::RoundHalfEven(percent));
}

// Returns a tag counted from 1: the position of the first limit above the percentage, or one past
// the last limit if there is none. The limits must therefore ascend, and a percentage equal to a
// limit belongs to the next tag. With limits of 50 and 80, for example, 49 gives 1, 50 gives 2 and
// 80 gives 3.
int DevDiagnosticsWindow::BarTag(int percent) {
    int tag = 1;
    for (int limit : BarTagLimits) {
        if (percent < limit) return tag;
        ++tag;
    }
    return tag;
}

std::string DevDiagnosticsWindow::MemoryBar(int percent) {
    std::string bar = BarOpening;
    // The tag counts from 1 and the array from 0. BarTags needs one entry more than BarTagLimits,
    // for percentages at or above the last limit.
    bar += BarTags[BarTag(percent) - 1];
    // A cell stands for one percent, whatever BarCells is: at 38, cells 0 to 37 are filled and the
    // rest are empty.
    for (int i = 0; i < BarCells; ++i) bar += i < percent ? BarFilled : BarEmpty;
    bar += BarClosing;
    return bar;
}

void DevDiagnosticsWindow::SampleMemory() {
    // One reading serves all the figures, so sizes, percentages and bars on screen belong to the
    // same moment.
    const engine::MemoryFigures f = engine::Profiler::Sample();
    heapSizeText = InMegabytes(f.heapSize);
    heapUsedText = InMegabytes(f.heapUsed);
    // Worked out from the raw byte counts and not from the converted texts, so their rounding does
    // not affect it.
    const std::uint8_t heapPercent = MemoryPercent(f.heapUsed, f.heapSize);
    heapPercentText = std::to_string(heapPercent);
    totalAllocatedText = InMegabytes(f.totalAllocated);
    totalReservedText = FileStore::FormatSize(f.totalReserved);
    const std::uint8_t totalPercent = MemoryPercent(f.totalAllocated, f.totalReserved);
    totalPercentText = std::to_string(totalPercent);
    heapBarText = MemoryBar(heapPercent);
    totalBarText = MemoryBar(totalPercent);
}

// Keeps running while the device page is selected but skips the sampling, so the overlays then
// show their last figures. The interval is read again on each round, so a change applies from the
// next wait.
engine::Coroutine DevDiagnosticsWindow::SampleMemoryRoutine() {
    for (;;) {
        if (page == Page::Memory) SampleMemory();
        co_yield engine::WaitForSeconds(samplingInterval);
    }
}

// Called on a press of the device tab and not on each pass; the strings stay as read until the
// next press or until OnDisable empties them.
void DevDiagnosticsWindow::ReadDeviceInfo() {
    using engine::SystemInfo;
    deviceIdentifierText = SystemInfo::deviceUniqueIdentifier();
    deviceNameText = SystemInfo::deviceName();
    deviceModelText = SystemInfo::deviceModel();
    deviceTypeText = engine::DeviceTypeName(SystemInfo::deviceType());
    operatingSystemText = SystemInfo::operatingSystem();
    processorTypeText = SystemInfo::processorType();
    processorCountText = std::to_string(SystemInfo::processorCount());
    systemMemoryText = MegabytesText(SystemInfo::systemMemorySize());
    graphicsDeviceIdText = std::to_string(SystemInfo::graphicsDeviceID());
    graphicsDeviceNameText = SystemInfo::graphicsDeviceName();
    graphicsVendorText = SystemInfo::graphicsDeviceVendor();
    graphicsVersionText = SystemInfo::graphicsDeviceVersion();
    graphicsMemoryText = MegabytesText(SystemInfo::graphicsMemorySize());
}

void DevDiagnosticsWindow::ShowDevicePage() {
    page = Page::Device;
    ReadDeviceInfo();
}

void DevDiagnosticsWindow::ShowMemoryPage() {
    // Set before the coroutine starts, because the routine samples only when it finds this page
    // selected.
    page = Page::Memory;
    StartCoroutine("SampleMemoryRoutine");
}

void DevDiagnosticsWindow::Close() {
    shown = false;
    // With an overlay switched on, the component has to stay enabled: disabling it would end its
    // drawing and, through OnDisable, the sampling and the texts the overlay shows.
    if (!heapOverlay && !totalOverlay) set_enabled(false);
}

// With the texts "38", "12" and "32" the line reads, after its prefix, "38% (12 of 32) " and then
// the bar.
std::string DevDiagnosticsWindow::HeapLine() const {
    return HeapPrefix + heapPercentText + kSeparator1 + heapUsedText + kSeparator2 + heapSizeText + kSeparator3 +
           heapBarText;
}

std::string DevDiagnosticsWindow::TotalLine() const {
    return TotalPrefix + totalPercentText + kSeparator1 + totalAllocatedText + kSeparator2 + totalReservedText +
           kSeparator3 + totalBarText;
}

void DevDiagnosticsWindow::OnGUI() {
    // Turns away a duplicate, which would otherwise draw a second set of controls over the first.
    if (TheWindow().get() != this) return;
    const float w = screenSize_.x, h = screenSize_.y;
    // The overlays come before the test of shown, so they outlast the closed window. The total
    // line takes the top row when the heap line is off.
    if (heapOverlay) GUI::Label(engine::Rect(0.0f, 0.0f, w, OverlayHeight), HeapLine());
    if (totalOverlay) GUI::Label(engine::Rect(0.0f, heapOverlay ? OverlayHeight : 0.0f, w, OverlayHeight), TotalLine());
    if (!shown) return;

    // The page drawn is the one the pass began with: a tab pressed in this pass shows its page
    // from the next layout on, so every pass of a frame draws the same controls.
    const Page drawn = page;
    const engine::GUIStyle& devStyle = GUI::skin().GetStyle(DevConsole::StyleName);
    GUILayout::BeginArea(engine::Rect(0.0f, 0.0f, w, h));
    GUILayout::BeginHorizontal(devStyle, GUILayout::Width(w), GUILayout::Height(h * HeaderHeight));
    GUILayout::Label(kTitle);
    // The press is only noted here. Acting at once could change the page or empty the texts while
    // the controls below are still being drawn.
    const bool close = GUILayout::Button(kCloseText, GUILayout::Width(w * CloseWidth), GUILayout::Height(h * HeaderHeight));
    GUILayout::EndHorizontal();

    GUILayout::BeginHorizontal(GUILayout::Width(w), GUILayout::Height(h * TabHeight));
    const bool deviceTab = GUILayout::Button(DeviceTabText, GUILayout::Height(h * TabHeight));
    const bool memoryTab = GUILayout::Button(MemoryTabText, GUILayout::Height(h * TabHeight));
    GUILayout::EndHorizontal();

    if (drawn == Page::Device) DrawDevicePage(w);
    if (drawn == Page::Memory) DrawMemoryPage(w, h);
    GUILayout::EndArea();

    // Runs after EndArea, since Close may disable the component and with that clear every text
    // just drawn.
    if (close) Close();
    if (deviceTab) {
        ShowDevicePage();
    } else if (memoryTab) {
        ShowMemoryPage();
    }
}

void DevDiagnosticsWindow::DrawDevicePage(float width) {
    Group(kDeviceTitle,
          {{kIdentifierLabel, &deviceIdentifierText},
           {kNameLabel, &deviceNameText},
           {kModelLabel, &deviceModelText},
           {kSystemLabel, &operatingSystemText},
           {kTypeLabel, &deviceTypeText}},
          width);
    Group(kProcessorTitle,
          {{kNameLabel, &processorTypeText}, {kCountLabel, &processorCountText}, {kSystemMemoryLabel, &systemMemoryText}},
          width);
    Group(kGraphicsTitle,
          {{kIdentifierLabel, &graphicsDeviceIdText},
           {kNameLabel, &graphicsDeviceNameText},
           {kGraphicsMemoryLabel, &graphicsMemoryText},
           {kVendorLabel, &graphicsVendorText},
           {kVersionLabel, &graphicsVersionText}},
          width);
}

void DevDiagnosticsWindow::DrawMemoryPage(float width, float height) {
    GUILayout::BeginVertical(GUI::skin().GetStyle(DevConsole::StyleName), GUILayout::Width(width),
                             GUILayout::Height(height * MemoryPageHeight));
    GUILayout::Label(kMemoryTitle);
    GUILayout::BeginHorizontal();
    // The new value is stored at once, yet the overlays were drawn earlier in this call, so a tick
    // shows from the next one. It cannot upset the layout, as the overlays use fixed rectangles
    // outside it.
    heapOverlay = GUILayout::Toggle(heapOverlay, "", GUILayout::Width(width * ToggleWidth));
    GUILayout::Label(HeapLine());
    GUILayout::EndHorizontal();
    GUILayout::BeginHorizontal();
    totalOverlay = GUILayout::Toggle(totalOverlay, "", GUILayout::Width(width * ToggleWidth));
    GUILayout::Label(TotalLine());
    GUILayout::EndHorizontal();
    GUILayout::EndVertical();
}
