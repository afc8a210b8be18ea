// The bottom boost strip of the main scene: it draws nothing of its own, and a running boost's
// panel slides into it with its countdown.
#include "app/main_scene_fixture.h"

#include "engine/render/scene_renderer.h"
#include "engine/ui/canvas.h"
#include "gameplay/rewards/reward_manager.h"
#include "ui/locators/hud_locator.h"
#include "ui/panels/sliding_menu_panels.h"

#include <gtest/gtest.h>

namespace {

using engine::Vector3;

class BoostStrip : public bwtest::MainSceneTest {
protected:
    engine::Ref<engine::RectTransform> Strip() { return BoostPanelLocator::Instance->GetComponent<engine::RectTransform>(); }

    engine::render::FrameBuffer Drawn() {
        engine::Canvas::ForceUpdateCanvases();
        engine::render::FrameBuffer frame;
        engine::render::SceneRenderer renderer;
        renderer.Render(frame);
        return frame;
    }
    // The pixels that differ between the frame with the strip and the frame without it.
    int PixelsTheStripDraws() {
        const auto with = Drawn();
        Strip()->gameObject()->SetActive(false);
        const auto without = Drawn();
        Strip()->gameObject()->SetActive(true);
        int differing = 0;
        for (std::size_t i = 0; i < with.pixels().size(); ++i) {
            const auto a = with.pixels()[i], b = without.pixels()[i];
            if (a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a) ++differing;
        }
        return differing;
    }
    static bool Inside(const engine::Ref<engine::RectTransform>& inner, const engine::Ref<engine::RectTransform>& outer) {
        const auto in = inner->GetWorldCorners(), out = outer->GetWorldCorners();
        constexpr float slack = 0.5f;
        return in[0].x >= out[0].x - slack && in[0].y >= out[0].y - slack && in[2].x <= out[2].x + slack &&
               in[2].y <= out[2].y + slack;
    }
};

TEST_F(BoostStrip, DrawsNothingWhileNoBoostRunsAndTheIdleBoostsPanelWithItsCountdownWhileOneDoes) {
    ASSERT_TRUE(BoostPanelLocator::Instance);
    EXPECT_EQ(PixelsTheStripDraws(), 0);

    RewardManager::Instance->StartIdleBoost(90, 2);
    world.RunFor(1.5f);  // the panel's slide in and a second of the countdown
    auto panels = SlidingMenuPanels::instance;
    ASSERT_TRUE(panels);
    const auto idle = panels->panels.at(SlidingMenuPanels::IdlePanel);
    EXPECT_TRUE(idle->gameObject()->activeInHierarchy());
    EXPECT_TRUE(idle->IsChildOf(Strip()));
    EXPECT_TRUE(Inside(idle, Strip()));
    const auto label = panels->idleBoostLabel->rectTransform();
    EXPECT_TRUE(Inside(label, idle));
    const std::string text = panels->idleBoostLabel->text();
    EXPECT_NE(text.find("x2"), std::string::npos) << text;
    EXPECT_NE(text.find("01:29"), std::string::npos) << text;
    // The strip lies on the screen, over the navigation bar.
    const auto strip = Strip()->GetWorldCorners();
    EXPECT_GT(strip[0].y, 0.0f);
    EXPECT_LE(strip[1].y, float(engine::Screen::height()));
    EXPECT_GT(PixelsTheStripDraws(), 0);
    // The tap boost's panels stay off the screen while only the idle boost runs.
    for (int i = SlidingMenuPanels::FirstTapPanel; i <= SlidingMenuPanels::LastTapPanel; ++i) {
        const auto corners = panels->panels.at(std::size_t(i))->GetWorldCorners();
        EXPECT_LE(corners[2].x, 0.5f) << i;
    }
}

}  // namespace
