// The interface's parts on their own: the state's rules, the navigator's offsets and title
// row, the boost panels' slides and labels, the banner, the locators and the spawner.
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/testing/world.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "music/sound_effect_manager.h"
#include "support/prefs_store.h"
#include "ui/locators/hud_locator.h"
#include "ui/locators/navigator_slots.h"
#include "ui/locators/prefab_spawner.h"
#include "ui/navigation/app_state.h"
#include "ui/navigation/screen_navigator.h"
#include "ui/panels/boost_countdown_banner.h"
#include "ui/panels/sliding_menu_panels.h"

#include <gtest/gtest.h>

namespace {

using engine::GameObject;
using engine::Ref;
using engine::RectTransform;

// An id matches when it is the current state, or when the current state is the main screen, 10,
// and the id is the previous one. In the last row 10 is the previous state but 12 is current, so
// it does not match.
TEST(AppStateRules, IsStateCountsTheStateJustLeftForTheMainScreen) {
    struct Row {
        int current, previous, id;
        bool expected;
    };
    const Row rows[] = {
        {5, 10, 5, true},    // the state itself
        {10, 5, 5, true},    // just left for the main screen
        {10, 4, 5, false},   // another state was left
        {4, 5, 5, false},    // previous counts only from the main screen
        {10, 10, 10, true},  // the main screen itself
        {12, 10, 10, false},
    };
    AppState state;
    for (const Row& r : rows) {
        // The fields are written directly, because SetState would overwrite `previous` with the
        // row before.
        state.current = r.current;
        state.previous = r.previous;
        EXPECT_EQ(state.IsState(r.id), r.expected) << r.current << "/" << r.previous << " id " << r.id;
    }
}

TEST(AppStateRules, SetStateKeepsTheCurrentAsPreviousEvenForTheSameId) {
    AppState state;
    EXPECT_EQ(state.get_Current(), 10);
    EXPECT_EQ(state.get_Previous(), 10);
    state.SetState(3);
    EXPECT_EQ(state.get_Previous(), 10);
    // The repeat is not skipped: it copies the current 3 over the 10 in `previous`, so the state
    // no longer remembers that it came from the main screen.
    state.SetState(3);
    EXPECT_EQ(state.get_Current(), 3);
    EXPECT_EQ(state.get_Previous(), 3);
    EXPECT_FALSE(state.IsMainScreen());
}

// The offset depends on width against height: the wider 768 by 1024 screen moves a page further
// from zero than 1080 by 1920 does, where the result is exactly -300.
TEST(NavigatorLayout, PageOffsetsFollowTheScreensShape) {
    EXPECT_NEAR(ScreenNavigator::PageOffset(768, 1024), -549.4266f, 0.001f);
    EXPECT_EQ(ScreenNavigator::PageOffset(1080, 1920), -300.0f);
}

TEST(NavigatorLayout, TheTitleRowFitsItsLabelAndKeepsTheHeights) {
    engine::testing::World world;
    auto navigator = GameObject::Create("Navigator")->AddComponent<ScreenNavigator>();
    auto rect = [](const char* name, float w, float h) {
        auto r = GameObject::Create<RectTransform>(name)->GetComponent<RectTransform>();
        r->set_sizeDelta({w, h});
        return r;
    };
    // The navigator looks these lists up by screen index, so each gets one entry per screen. Fills
    // and frames start 10 wide with different heights, which shows that a fit changes the width
    // alone.
    for (int i = 0; i < ScreenNavigator::ScreenCount; ++i) {
        navigator->fills.push_back(rect("Fill", 10.0f, 40.0f));
        navigator->frames.push_back(rect("Frame", 10.0f, 90.0f));
        navigator->labels.push_back(rect("Label", 200.0f, 80.0f));
    }
    // Both calls get the same index: the first sets the width of fill 3, the second that of frame
    // 3.
    navigator->FitRemainderWidth(3);
    navigator->FitFrameToLabel(3);
    EXPECT_FLOAT_EQ(navigator->fills[3]->sizeDelta().x, 416.0958f);
    // The frame is the label's width of 200 plus 9.
    EXPECT_FLOAT_EQ(navigator->frames[3]->sizeDelta().x, 209.0f);
    EXPECT_EQ(navigator->fills[3]->sizeDelta().y, 40.0f);
    EXPECT_EQ(navigator->frames[3]->sizeDelta().y, 90.0f);
    EXPECT_EQ(navigator->fills[2]->sizeDelta().x, 10.0f);  // only the screen asked for
}

// The names are C strings, so they are compared by their characters and not by pointer. Index 10
// is also the id a new AppState starts with.
TEST(NavigatorLayout, ScreenNamesAreThePreferenceNames) {
    EXPECT_STREQ(ScreenNavigator::ScreenName(0), "Items");
    EXPECT_STREQ(ScreenNavigator::ScreenName(3), "Store");
    EXPECT_STREQ(ScreenNavigator::ScreenName(4), "Achievements");
    EXPECT_STREQ(ScreenNavigator::ScreenName(10), "Home");
}

// Five panels of 100 units standing at x 300 (home); a panel sound on its own source.
class BoostPanels : public bwtest::PrefsStoreTest {
protected:
    // Builds five panels with their curves, labels and sound, then runs one frame. The world
    // member already exists here, since members are constructed before SetUp is called.
    void SetUp() override {
        PrefsStoreTest::SetUp();
        auto sounds = GameObject::Create<engine::AudioSource, SoundEffectManager>("Sounds");
        sounds->GetComponent<engine::AudioSource>()->set_playOnAwake(false);
        // Sounds() reads this source through the manager's static instance, so it must be assigned
        // before a panel plays anything.
        sounds->GetComponent<SoundEffectManager>()->audio = sounds->GetComponent<engine::AudioSource>();
        auto holder = GameObject::Create("Panels");
        panels = holder->AddComponent<SlidingMenuPanels>();
        for (int i = 0; i < 5; ++i) {
            auto p = GameObject::Create<RectTransform>("Panel")->GetComponent<RectTransform>();
            p->SetParent(holder->transform(), false);
            p->set_sizeDelta({100.0f, 40.0f});
            // The place set here becomes the panel's home when Start runs, so it has to be set
            // before the first step.
            p->set_localPosition({300.0f, -50.0f * float(i), 0.0f});
            panels->panels.push_back(p);
            // Straight curves make the distance moved proportional to the steps taken, so the
            // tests can work out positions midway.
            panels->openCurves.push_back(engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f));
            panels->closeCurves.push_back(engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f));
        }
        auto text = [](const char* name) { return GameObject::Create<RectTransform, engine::Text>(name)->GetComponent<engine::Text>(); };
        panels->idleBoostLabel = text("Idle");
        panels->tapBoostTitleLabel = text("TapTitle");
        panels->tapBoostTimeLabel = text("TapTime");
        // Start records each home and moves the panel to x 0, so panels, curves and labels must
        // all be in place by now.
        world.Step();  // Start: each panel at its start
    }
    // The count is a running total, so a test takes it before and after and compares the
    // difference.
    std::size_t Sounds() const { return SoundEffectManager::instance->audio->playback().oneShotCount(); }

    engine::testing::World world;
    Ref<SlidingMenuPanels> panels;
};

// Start reads the home place first and then moves the panel: home stays (300, -100) while the
// panel stands at x 0, and the open offset is 300 - 0. The hidden place at 820 lies 520 to the
// right of home, well past the panel's width of 100.
TEST_F(BoostPanels, StartPutsEachPanelAtTheLeftWithItsHiddenPlacePastItsWidth) {
    EXPECT_EQ(panels->panels[2]->localPosition(), engine::Vector3(0.0f, -100.0f, 0.0f));
    EXPECT_EQ(panels->homePositions[2], engine::Vector3(300.0f, -100.0f, 0.0f));
    EXPECT_EQ(panels->hiddenPositions[2], engine::Vector3(820.0f, -100.0f, 0.0f));
    EXPECT_EQ(panels->openOffsets[2], engine::Vector3(300.0f, 0.0f, 0.0f));
}

TEST_F(BoostPanels, OpenTwiceSlidesOnceInFiftyStepsWithOneSound) {
    std::size_t before = Sounds();
    panels->Open();
    // The second call must neither restart the slide nor play the sound again.
    panels->Open();
    EXPECT_EQ(Sounds() - before, 1u);
    // 49 steps of 0.02 s: short of home; the 50th reaches it.
    world.Steps(49, 0.02f);
    EXPECT_LT(panels->panels[0]->localPosition().x, 300.0f);
    EXPECT_GT(panels->panels[0]->localPosition().x, 290.0f);
    world.Step(0.02f);
    EXPECT_EQ(panels->panels[0]->localPosition().x, 300.0f);
    EXPECT_EQ(panels->panels[1]->localPosition().x, 0.0f);  // the tap boost's panels stay
    EXPECT_TRUE(panels->idleBoostOpen);
    EXPECT_FALSE(panels->idleBoostClosed);
}

TEST_F(BoostPanels, ACloseDuringAnOpenGoesOnFromWherePanelsStand) {
    panels->OpenTapBoostPanel();
    // Half of the 50 steps leaves the panels near x 150.
    world.Steps(25, 0.02f);
    float halfway = panels->panels[1]->localPosition().x;
    // Closing stores the place where each panel stands as its starting point. Starting from home
    // instead would make a half-open panel jump from about 150 to 300.
    panels->CloseTapBoostPanel();
    panels->CloseTapBoostPanel();
    EXPECT_EQ(panels->closeFrom[1].x, halfway);
    world.Steps(50, 0.02f);
    // The tap boost owns panels 1 to 4, and panel 0 belongs to the idle boost. All four reach the
    // hidden place although they never got home.
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(panels->panels[std::size_t(i)]->localPosition().x, 820.0f) << i;
    EXPECT_TRUE(panels->tapBoostClosed);
    EXPECT_FALSE(panels->tapBoostOpen);
}

TEST_F(BoostPanels, CountdownsShowMinutesAndSecondsInTwoDigits) {
    // 125 s is 2 * 60 + 5 and shows as 02:05.
    panels->SetTapBoostTimer(125, 3);
    EXPECT_EQ(panels->tapBoostTimeLabel->text(), "02:05");
    EXPECT_NE(panels->tapBoostTitleLabel->text().find("x3"), std::string::npos);
    panels->SetIdleBoostTimer(59, 2);
    EXPECT_NE(panels->idleBoostLabel->text().find("x2  00:59"), std::string::npos);
    // Minutes are padded to two digits but not cut to them, and there is no hours part, so 6000 s
    // shows as 100:00.
    const std::pair<int, const char*> rows[] = {{0, "00:00"}, {59, "00:59"}, {60, "01:00"}, {61, "01:01"}, {6000, "100:00"}};
    for (auto [seconds, text] : rows) EXPECT_EQ(SlidingMenuPanels::FormatCountdown(seconds), text) << seconds;
}

TEST(BoostBanner, ShowingResetsItsTotalsAndBarWhileHidingKeepsThem) {
    engine::testing::World world;
    auto go = GameObject::Create("Banner");
    auto banner = go->AddComponent<BoostCountdownBanner>();
    auto text = [](const char* name) { return GameObject::Create<RectTransform, engine::Text>(name)->GetComponent<engine::Text>(); };
    banner->root = GameObject::Create("Root");
    banner->titleLabel = text("Title");
    banner->firstLabel = text("Total");
    banner->secondLabel = text("Suffix");
    banner->slideGraphic = GameObject::Create<RectTransform, engine::Image>("Bar")->GetComponent<engine::Image>();
    // The bar, the total and the elapsed time get values away from their defaults, so that a reset
    // can be told from fields that were never touched.
    banner->slideGraphic->rectTransform()->set_anchoredPosition({-80.0f, 3.0f});
    banner->firstLabel->set_text("1.5");
    banner->elapsed = 1500.0;

    // Hiding comes first, because it must leave the 1500 in place. Only the SetVisible(true) after
    // it clears the time, the label and the bar.
    banner->SetVisible(false);
    EXPECT_FALSE(banner->root->activeSelf());
    EXPECT_EQ(banner->elapsed, 1500.0);
    banner->SetVisible(true);
    EXPECT_TRUE(banner->isVisible);
    EXPECT_TRUE(banner->root->activeSelf());
    EXPECT_EQ(banner->titleLabel->text(), BoostCountdownBanner::Title);
    EXPECT_EQ(banner->firstLabel->text(), "");
    EXPECT_EQ(banner->elapsed, 0.0);
    // Both coordinates are reset, the y of 3 as well as the x that slides.
    EXPECT_EQ(banner->slideGraphic->rectTransform()->anchoredPosition(), engine::Vector2(0.0f, 0.0f));
}

// Slots and the HUD locator keep the first component registered, while a boost panel locator gives
// way to the newest. No frame is stepped here, so the instance is already settled when the
// component is added.
TEST(Locators, TheFirstSlotStaysASecondBoostPanelLocatorReplacesTheFirst) {
    engine::testing::World world;
    auto firstSlot = GameObject::Create("A1")->AddComponent<NavigatorSlotA>();
    GameObject::Create("A2")->AddComponent<NavigatorSlotA>();
    EXPECT_EQ(NavigatorSlotA::instance, firstSlot);
    auto firstHud = GameObject::Create("H1")->AddComponent<HudLocator>();
    GameObject::Create("H2")->AddComponent<HudLocator>();
    EXPECT_EQ(HudLocator::Instance, firstHud);
    GameObject::Create("B1")->AddComponent<BoostPanelLocator>();
    auto secondBoost = GameObject::Create("B2")->AddComponent<BoostPanelLocator>();
    EXPECT_EQ(BoostPanelLocator::Instance, secondBoost);
}

TEST(Spawner, TheCloneStandsAtTheSpawnerAndAMissingPrefabIsLogged) {
    engine::testing::World world;
    auto spawner = GameObject::Create("Spawner")->AddComponent<PrefabSpawner>();
    spawner->transform()->set_position({5.0f, 5.0f, 0.0f});
    // Without a prefab, Spawn returns an empty reference and logs an error; it does not throw.
    EXPECT_FALSE(spawner->Spawn());
    EXPECT_TRUE(world.Logged(engine::LogType::Error, "no prefab"));

    auto prefab = GameObject::Create("Star");
    // The prefab has a place and scale of its own, so the checks below prove that Spawn overwrites
    // them on the clone: (1, 2, 3) becomes the spawner's origin and scale 3 becomes 1.
    prefab->transform()->set_localPosition({1.0f, 2.0f, 3.0f});
    prefab->transform()->set_localScale({3.0f, 3.0f, 3.0f});
    spawner->prefab = prefab;
    auto clone = spawner->Spawn();
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->transform()->parent(), spawner->transform());
    EXPECT_EQ(clone->transform()->localPosition(), engine::Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(clone->transform()->localScale(), engine::Vector3(1.0f, 1.0f, 1.0f));
    // Hide switches off the spawner's own object, not just the clone.
    spawner->Hide();
    EXPECT_FALSE(spawner->gameObject()->activeSelf());
}

}  // namespace
