/*
 * Drives DevDiagnosticsWindow through the fixture's world with memory and device figures that the
 * tests choose, then reads back its text fields and the GUI draw list. The first tests check the
 * static bar and percent helpers on their own; the others step the world, click tabs and compare
 * what the window sampled. Time matters throughout: memory texts change when a sampler runs,
 * device texts when the tab is pressed, and drawn lines only after a step. Controls are found in
 * the draw list, so the world must be stepped once before the first click.
 */
#include "devtools_fixture.h"

#include "devtools/dev_diagnostics_window.h"
#include "foundation/file_store.h"

#include <algorithm>

namespace {

using engine::GUIControlKind;
using engine::MemoryFigures;
using engine::Profiler;

// 1 << 20 is 1048576, so the window shows 64 * kMB as the whole number "64 MB".
constexpr std::uint64_t kMB = 1u << 20;

// Adds the window to the console object with known profiler figures in place. The world isn't
// stepped here, so nothing of the window has been drawn when a test body starts.
class DevDiagnosticsWindowTest : public bwtest::DevtoolsTest {
protected:
    void SetUp() override {
        DevtoolsTest::SetUp();
        // The order is heap size, heap used, total allocated, total reserved. Both percentages
        // come to 25: 16 of 64 and 100 of 400.
        Profiler::SetFiguresForTesting({64 * kMB, 16 * kMB, 100 * kMB, 400 * kMB});
        window = consoleObject->AddComponent<DevDiagnosticsWindow>();
    }
    void TearDown() override {
        // The device test writes its own model and graphics device into this static state, which
        // would otherwise carry over into later tests.
        engine::SystemInfo::Reset();
        DevtoolsTest::TearDown();
    }
    // The overlay label that starts with `prefix`, or null.
    const engine::GUIDrawCommand* OverlayLine(const char* prefix) const {
        // The height is compared as well as the text, so a label with the same prefix but another
        // height isn't taken for the overlay. The result points into the draw list itself, so
        // callers look the line up again after each step instead of keeping the pointer.
        for (const engine::GUIDrawCommand& c : engine::GUIDrawList::commands()) {
            if (c.kind == GUIControlKind::Label && c.rect.height == DevDiagnosticsWindow::OverlayHeight &&
                c.text.starts_with(prefix))
                return &c;
        }
        return nullptr;
    }

    engine::Ref<DevDiagnosticsWindow> window;
};

TEST(DevDiagnosticsBars, PercentsPickTheirColourTagAndFillThatManyCells) {
    struct Case {
        int percent;
        int tag;
    };
    // Each upper bound is paired with the next percent: 30 still has tag 1 while 31 has tag 2, and
    // so on at 60 and 90.
    const Case cases[] = {{0, 1}, {30, 1}, {31, 2}, {60, 2}, {61, 3}, {90, 3}, {91, 4}, {100, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        EXPECT_EQ(DevDiagnosticsWindow::BarTag(c.percent), c.tag);
        const std::string bar = DevDiagnosticsWindow::MemoryBar(c.percent);
        // Tags count from 1 but BarTags is indexed from 0, so tag 4 is BarTags[3].
        const std::string opening = std::string(DevDiagnosticsWindow::BarOpening) + DevDiagnosticsWindow::BarTags[c.tag - 1];
        EXPECT_TRUE(bar.starts_with(opening));
        EXPECT_TRUE(bar.ends_with(DevDiagnosticsWindow::BarClosing));
        // With the opening and closing markup cut off, 100 cells must remain: 30 percent gives 30
        // '|' followed by 70 '.'.
        const std::string cells = bar.substr(opening.size(), bar.size() - opening.size() - std::string(DevDiagnosticsWindow::BarClosing).size());
        EXPECT_EQ(cells, std::string(std::size_t(c.percent), '|') + std::string(std::size_t(100 - c.percent), '.'));
    }
}

TEST(DevDiagnosticsBars, PercentsRoundHalfToEvenAndStayWithinZeroToAHundred) {
    struct Case {
        std::uint64_t part, whole;
        int percent;
    };
    // 0.5 and 2.5 tell this rounding from half-up, which would give 1 and 3. The clamp is really
    // proved by the last row, 1000 percent, since 201 of 200 is 100.5 and rounds to the even 100
    // anyway.
    const Case cases[] = {
        {0, 0, 0}, {5, 0, 0},                     // nothing to divide by
        {1, 200, 0}, {3, 200, 2}, {5, 200, 2},    // 0.5, 1.5 and 2.5
        {1, 3, 33}, {199, 200, 100},              // 99.5 rounds to the even 100
        {200, 200, 100}, {201, 200, 100}, {10 * kMB, kMB, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.part) + " of " + std::to_string(c.whole));
        EXPECT_EQ(int(DevDiagnosticsWindow::MemoryPercent(c.part, c.whole)), c.percent);
    }
}

TEST_F(DevDiagnosticsWindowTest, TheMemoryTabSamplesAtOnceAndEveryTwoSecondsWhileItsPageIsShown) {
    world.Step();
    EXPECT_EQ(window->page, DevDiagnosticsWindow::Page::None);
    Click(DevDiagnosticsWindow::MemoryTabText);
    EXPECT_EQ(window->page, DevDiagnosticsWindow::Page::Memory);
    EXPECT_EQ(window->heapSizeText, "64 MB");
    EXPECT_EQ(window->heapUsedText, "16 MB");
    EXPECT_EQ(window->heapPercentText, "25");
    EXPECT_EQ(window->totalAllocatedText, "100 MB");
    EXPECT_EQ(window->totalReservedText, FileStore::FormatSize(400 * kMB));
    EXPECT_EQ(window->totalPercentText, "25");
    EXPECT_EQ(window->heapBarText, DevDiagnosticsWindow::MemoryBar(25));
    EXPECT_NE(Drawn(window->HeapLine()), nullptr);
    EXPECT_NE(Drawn(window->TotalLine()), nullptr);

    // The total pair is now 0 of 0, which must read as 0 percent instead of dividing by zero.
    Profiler::SetFiguresForTesting({64 * kMB, 32 * kMB, 0, 0});
    // 1.9 seconds falls short of the two-second interval, so the first sample stands. The next 0.2
    // seconds cross it, and 32 of 64 becomes 50.
    world.RunFor(1.9f, 0.1f);
    EXPECT_EQ(window->heapPercentText, "25");
    world.RunFor(0.2f, 0.1f);
    EXPECT_EQ(window->heapPercentText, "50");
    EXPECT_EQ(window->totalPercentText, "0");

    // On the device page the routine goes on but leaves the memory texts as they are.
    Click(DevDiagnosticsWindow::DeviceTabText);
    // 48 of 64 would show as 75 if the memory texts were still being refreshed; four seconds leave
    // room for a sample to fall due.
    Profiler::SetFiguresForTesting({64 * kMB, 48 * kMB, 0, 0});
    world.RunFor(4.0f, 0.1f);
    EXPECT_EQ(window->heapPercentText, "50");
    EXPECT_FALSE(world.Logged(engine::LogType::Warning));
}

TEST_F(DevDiagnosticsWindowTest, TheTotalLineSitsBelowTheHeapLineOrAtTheTopAlone) {
    window->ShowMemoryPage();
    // Hides the window but leaves the component enabled, so that only overlay lines can be drawn.
    window->shown = false;
    window->totalOverlay = true;
    world.Step();
    ASSERT_NE(OverlayLine(DevDiagnosticsWindow::TotalPrefix), nullptr);
    EXPECT_EQ(OverlayLine(DevDiagnosticsWindow::TotalPrefix)->rect, engine::Rect(0, 0, kWidth, 48));
    EXPECT_EQ(OverlayLine(DevDiagnosticsWindow::HeapPrefix), nullptr);

    // The heap line takes the top 48-unit row as soon as it is on, which moves the total line from
    // y = 0 to y = 48.
    window->heapOverlay = true;
    world.Step();
    EXPECT_EQ(OverlayLine(DevDiagnosticsWindow::HeapPrefix)->rect, engine::Rect(0, 0, kWidth, 48));
    EXPECT_EQ(OverlayLine(DevDiagnosticsWindow::TotalPrefix)->rect, engine::Rect(0, 48, kWidth, 48));
    EXPECT_EQ(OverlayLine(DevDiagnosticsWindow::TotalPrefix)->text, window->TotalLine());
}

TEST_F(DevDiagnosticsWindowTest, ClosingWithAnOverlayOnKeepsTheLineAndTheSampling) {
    world.Step();
    Click(DevDiagnosticsWindow::MemoryTabText);
    world.Step();
    // The memory page's first toggle is the heap overlay's.
    const engine::GUIDrawCommand* toggle = nullptr;
    for (const engine::GUIDrawCommand& c : engine::GUIDrawList::commands())
        if (c.kind == GUIControlKind::Toggle && !toggle) toggle = &c;
    ASSERT_NE(toggle, nullptr);
    // The toggle was found by kind, not by text, so the press and release are fed by hand at its
    // input point, as Click does for buttons.
    engine::Vector2 p = engine::GUIDrawList::InputPoint(*toggle);
    engine::InputFeed::MouseDown(0, p);
    engine::InputFeed::MouseUp(0, p);
    world.Steps(2);
    ASSERT_TRUE(window->heapOverlay);

    Click("Close");
    EXPECT_FALSE(window->shown);
    // The component has to stay enabled with the window hidden, because it still draws the overlay
    // and runs the sampler.
    EXPECT_TRUE(window->enabled());
    EXPECT_EQ(Drawn(DevDiagnosticsWindow::MemoryTabText), nullptr);
    ASSERT_NE(OverlayLine(DevDiagnosticsWindow::HeapPrefix), nullptr);
    Profiler::SetFiguresForTesting({64 * kMB, 64 * kMB, 0, 0});
    world.RunFor(2.1f, 0.1f);
    EXPECT_EQ(window->heapPercentText, "100");
    EXPECT_EQ(OverlayLine(DevDiagnosticsWindow::HeapPrefix)->text, window->HeapLine());
}

TEST_F(DevDiagnosticsWindowTest, ClosingWithNoOverlayDisablesEmptiesTheTextsAndStopsEverySampler) {
    world.Step();
    Click(DevDiagnosticsWindow::MemoryTabText);
    Click(DevDiagnosticsWindow::MemoryTabText);  // a second sampler
    Click("Close");
    EXPECT_FALSE(window->enabled());
    EXPECT_EQ(window->heapSizeText, "");
    EXPECT_EQ(window->totalBarText, "");

    // Enabled again on the memory page, no sampler is left to fill the texts.
    window->set_enabled(true);
    world.RunFor(4.5f, 0.1f);
    EXPECT_EQ(window->page, DevDiagnosticsWindow::Page::Memory);
    EXPECT_EQ(window->heapSizeText, "");
}

TEST_F(DevDiagnosticsWindowTest, TheDeviceTabReadsEveryTextAnewOnEachPress) {
    engine::SystemInfo::set_deviceModel("Model A");
    engine::SystemInfo::SetGraphicsDevice(7, "Soft raster", "Beatwheel", "1.2", 256);
    world.Step();
    Click(DevDiagnosticsWindow::DeviceTabText);
    world.Step();
    EXPECT_EQ(window->page, DevDiagnosticsWindow::Page::Device);
    EXPECT_NE(Drawn("Model: Model A"), nullptr);
    EXPECT_EQ(window->deviceIdentifierText, engine::SystemInfo::deviceUniqueIdentifier());
    EXPECT_EQ(window->deviceTypeText, "Desktop");
    EXPECT_EQ(window->processorCountText, std::to_string(engine::SystemInfo::processorCount()));
    EXPECT_EQ(window->systemMemoryText,
              FileStore::FormatSizeWithUnit(std::uint64_t(engine::SystemInfo::systemMemorySize()), "MB"));
    EXPECT_EQ(window->graphicsDeviceIdText, "7");
    EXPECT_EQ(window->graphicsMemoryText, "256 MB");

    // A changed model isn't picked up by stepping, because the page shows the text stored at the
    // last press. Only pressing the tab again reads it anew.
    engine::SystemInfo::set_deviceModel("Model B");
    world.Step();
    EXPECT_EQ(window->deviceModelText, "Model A");
    Click(DevDiagnosticsWindow::DeviceTabText);
    EXPECT_EQ(window->deviceModelText, "Model B");
}

TEST_F(DevDiagnosticsWindowTest, ASecondWindowReportsItsObjectAndRemovesItself) {
    // The fixture's window already exists, so this one is the duplicate. After a step its
    // reference tests false, the first window is still the instance, and the log names the object
    // that held the duplicate.
    engine::Ref<DevDiagnosticsWindow> second =
        engine::GameObject::Create("Spare Tools")->AddComponent<DevDiagnosticsWindow>();
    world.Step();
    EXPECT_FALSE(second);
    EXPECT_EQ(DevDiagnosticsWindow::get_Instance(), window);
    EXPECT_NE(LastLogLine().find("'Spare Tools'"), std::string::npos) << LastLogLine();
}

}  // namespace
