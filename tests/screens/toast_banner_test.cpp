// The banner: one text at a time, hidden when its seconds are up, the colour fade of its
// appearance, its turn; the tips it is fed every 30 seconds, cycling.
#include "screens/toast_banner.h"

#include "engine/testing/world.h"
#include "engine/ui/rect_transform.h"
#include "foundation/localization.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Shows texts on a banner, advances the world by frames of known length and reads text, colour,
// flags and angle just before and just after a change is due. The fixture's line starts hidden and
// transparent black, so being shown and coloured must come from the banner, and it is wired up
// before the first frame. The tips test builds its own banner with a ticker beside it, which feeds
// it without a call from the test.
class Banner : public ::testing::Test {
protected:
    void SetUp() override {
        auto line = engine::GameObject::Create<engine::RectTransform>("Line");
        text = line->AddComponent<engine::Text>();
        text->set_color(engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
        line->SetActive(false);
        auto go = engine::GameObject::Create<engine::RectTransform>("Banner");
        line->transform()->SetParent(go->transform(), false);
        banner = go->AddComponent<ToastBanner>();
        banner->text = text;
        world.Step();
    }
    engine::testing::World world;
    engine::Ref<engine::Text> text;
    engine::Ref<ToastBanner> banner;
};

TEST_F(Banner, ADurationOfZeroHidesOnTheNextFrameAndANewTextRestartsTheTime) {
    banner->Show("now", 0.0f);
    EXPECT_TRUE(text->gameObject()->activeSelf());
    world.Step();
    EXPECT_FALSE(banner->get_IsShown());
    EXPECT_FALSE(text->gameObject()->activeSelf());

    banner->Show("first", 10.0f);
    world.RunFor(2.0f, 0.1f);
    banner->Show("second", 10.0f);
    // At this point 11.9 seconds have passed since the first text, beyond its 10, but 9.9 since
    // the second; 0.2 more makes 10.1 and hides it.
    world.RunFor(9.9f, 0.1f);
    EXPECT_TRUE(banner->get_IsShown());
    EXPECT_EQ(banner->get_Text(), "second");
    world.RunFor(0.2f, 0.1f);
    EXPECT_FALSE(banner->get_IsShown());
}

TEST_F(Banner, TheFadeEndsExactlyOnTheBannerColourAfter25StepsAndTheBannerTurns) {
    const engine::Color target(ToastBanner::TextColor);
    banner->Show("hello", 30.0f);
    ASSERT_TRUE(banner->get_IsFading());
    world.Steps(24, ToastBanner::FadeStep);
    EXPECT_TRUE(banner->get_IsFading());
    EXPECT_NE(text->color(), target);
    // The first of these frames is the 25th fade step and one is to spare, which makes 26 frames
    // of turning for the angle below.
    world.Steps(2, ToastBanner::FadeStep);
    EXPECT_FALSE(banner->get_IsFading());
    EXPECT_EQ(text->color(), target);
    // 5 degrees a second about z.
    EXPECT_NEAR(banner->transform()->localEulerAngles().z, 26 * ToastBanner::FadeStep * 5.0f, 0.05f);
}

TEST(Tips, TheFirstTipComesAtOnceThenOneEvery30SecondsAndThe19thIsTip0) {
    engine::testing::World world;
    auto line = engine::GameObject::Create<engine::RectTransform>("Line");
    auto text = line->AddComponent<engine::Text>();
    auto go = engine::GameObject::Create<engine::RectTransform>("Banner");
    auto banner = go->AddComponent<ToastBanner>();
    banner->text = text;
    auto ticker = go->AddComponent<TipTicker>();
    world.Step();
    const auto tip = [](int i) { return Localization::Get("tip." + std::to_string(i)); };
    EXPECT_EQ(banner->get_Text(), tip(0));
    EXPECT_FLOAT_EQ(banner->get_Duration(), TipTicker::TipSeconds);
    world.RunFor(29.9f, 0.1f);
    EXPECT_EQ(banner->get_Text(), tip(0));
    // Brings the time after the first tip to 30.2 seconds, just past the change.
    world.RunFor(0.3f, 0.1f);
    EXPECT_EQ(banner->get_Text(), tip(1));
    // Count the tips as they come, in frames of half a second: the 19th is tip 0 again.
    int shown = 2;
    std::string last = banner->get_Text();
    // Tips 0 and 1 are already counted. The other 17 need about 17 * 30 = 510 seconds, or 1020
    // frames, so the limit of 2000 just ends the loop if tips stop coming.
    for (int frame = 0; frame < 2000 && shown < 19; ++frame) {
        world.Step(0.5f);
        if (banner->get_Text() != last) {
            last = banner->get_Text();
            ++shown;
        }
    }
    ASSERT_EQ(shown, 19);
    EXPECT_EQ(banner->get_Text(), tip(0));
    EXPECT_EQ(ticker->get_NextTip(), 1);
}

}  // namespace
