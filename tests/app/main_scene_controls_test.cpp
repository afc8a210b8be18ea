// The controls of the app's own main scene that open its popups and panels, pressed through
// the event system as a player presses them: the menu's settings and song list, the settings'
// social popup and login, the share banner a share from the settings shows, and the coin
// details held from the top bar's counter.
#include "app/scenes.h"
#include "music/music_fixture.h"

#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "foundation/game_config.h"
#include "foundation/localization.h"
#include "foundation/localization_keys.h"
#include "foundation/player_progress.h"
#include "gameplay/item_wheel.h"
#include "gameplay/scene_loader.h"
#include "platform/kits/social.h"
#include "screens/dialogs/settings_dialog.h"
#include "screens/main_interface.h"
#include "screens/pages/main_page.h"
#include "screens/panels/share_banner_panel.h"
#include "screens/song_list_dialog.h"
#include "services/social/facebook_login_button.h"
#include "services/social/facebook_popup.h"
#include "ui/locators/hud_locator.h"
#include "ui/navigation/app_state.h"
#include "ui/navigation/menu_button.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using engine::Ref;
using platform::SocialKit;

namespace {

class MainSceneControls : public bwtest::MusicTest {
protected:
    void SetUp() override {
        MusicTest::SetUp();
        engine::Screen::SetResolution(640, 1136);
        GameFlow::set_IsGameStarted(false);
        SocialKit::Reset();
        RegisterScenes();
        GameConfig::set_TutorialActive(false);
        GameConfig::set_MusicOn(0);
        GameFlow::set_SceneLoaded(true);
        world.LoadScene(kMainScene);
        world.RunFor(ItemWheel::StartFreezeSeconds + ItemWheel::DragUnlockSeconds + 0.1f);
        ASSERT_TRUE(GameFlow::get_IsGameStarted());
    }
    void TearDown() override {
        GameFlow::set_IsGameStarted(false);
        GameFlow::set_SceneLoaded(false);
        MenuButton::set_IsNavigationLocked(false);
        SocialKit::Reset();
        MusicTest::TearDown();
    }

    static engine::Vector2 CentreOf(const Ref<engine::Component>& c) {
        auto corners = c->GetComponent<engine::RectTransform>()->GetWorldCorners();
        return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    }
    void Press(const Ref<engine::Component>& c) {
        engine::InputFeed::TouchDown(0, CentreOf(c));
        world.Step();
    }
    void Release(const Ref<engine::Component>& c) {
        engine::InputFeed::TouchUp(0, CentreOf(c));
        world.Step();
    }
    // A tap, and the time a popup takes to come up or go.
    void Tap(const Ref<engine::Component>& c) {
        Press(c);
        Release(c);
        world.RunFor(0.6f);
    }

    // The interface's menu entry of that name, the menu opened for it.
    Ref<engine::Button> MenuEntry(const char* name) {
        auto menu = engine::Object::FindObjectOfType<MenuButton>();
        if (!menu) return {};
        if (!menu->menuOpen) Tap(menu->button);
        auto entry = menu->transform()->Find(name);
        return entry ? entry->GetComponent<engine::Button>() : Ref<engine::Button>();
    }
    // The popup of that type once it shows, within `seconds` (the queue shows one at a time).
    template <class T>
    Ref<T> ShownWithin(float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.1f) {
            if (auto shown = Showing<T>()) return shown;
            world.RunFor(0.1f);
        }
        return Showing<T>();
    }
    template <class T>
    static Ref<T> Showing() {
        for (const auto& found : engine::Object::FindObjectsOfType<T>())
            if (found->gameObject()->activeInHierarchy()) return found;
        return {};
    }
    // The settings, opened from the menu.
    Ref<SettingsDialog> OpenSettings() {
        auto entry = MenuEntry("Settings");
        if (!entry) return {};
        Tap(entry);
        return Showing<SettingsDialog>();
    }
    template <class T>
    static Ref<T> In(const Ref<engine::Component>& root) {
        return root->GetComponentInChildren<T>();
    }
    void LogIn() {
        SocialKit::Login("profile", {});
        world.Step();
        ASSERT_TRUE(SocialKit::get_IsLoggedIn());
    }
};

TEST_F(MainSceneControls, TheMenuOpensTheSettingsAndTheSongList) {
    struct Case {
        const char* entry;
        bool settings;
    } cases[] = {{"Settings", true}, {"Songs", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        auto entry = MenuEntry(c.entry);
        ASSERT_TRUE(entry);
        Tap(entry);
        Ref<PopupBase> shown;
        if (c.settings)
            shown = Showing<SettingsDialog>();
        else
            shown = Showing<SongListDialog>();
        ASSERT_TRUE(shown);
        shown->Close();
        world.RunFor(0.6f);
        EXPECT_FALSE(shown && shown->gameObject()->activeInHierarchy());
    }
}

TEST_F(MainSceneControls, TheSettingsOpenTheSocialPopupAndLogInAndOut) {
    // The social popup's own button: the settings close for it.
    auto settings = OpenSettings();
    ASSERT_TRUE(settings);
    auto popupButton = settings->transform()->Find("Page0/SocialPopupButton");
    ASSERT_TRUE(popupButton);
    Tap(popupButton->GetComponent<engine::Button>());
    EXPECT_FALSE(settings && settings->gameObject()->activeInHierarchy());
    auto popup = ShownWithin<FacebookPopup>(1.5f);
    ASSERT_TRUE(popup);
    popup->Close();
    world.RunFor(0.6f);

    // Logged out the login button logs in, and the social popup the login opens shows at once.
    settings = OpenSettings();
    ASSERT_TRUE(settings);
    auto login = In<FacebookLoginButton>(settings);
    ASSERT_TRUE(login);
    EXPECT_EQ(login->label->key, L10nKeys::SocialLogin);
    Tap(login);
    EXPECT_TRUE(SocialKit::get_IsLoggedIn());
    EXPECT_FALSE(Showing<SettingsDialog>());
    popup = ShownWithin<FacebookPopup>(1.5f);
    ASSERT_TRUE(popup);
    popup->Close();
    world.RunFor(0.6f);

    // Logged in it offers the logout, and logs out in place.
    settings = OpenSettings();
    ASSERT_TRUE(settings);
    login = In<FacebookLoginButton>(settings);
    EXPECT_EQ(login->label->key, L10nKeys::SocialLogout);
    Tap(login);
    EXPECT_FALSE(SocialKit::get_IsLoggedIn());
    EXPECT_EQ(login->label->key, L10nKeys::SocialLogin);
    EXPECT_EQ(login->label->text->text(), Localization::Get(L10nKeys::SocialLogin));
    EXPECT_TRUE(settings->gameObject()->activeInHierarchy());
}

TEST_F(MainSceneControls, AShareFromTheSettingsShowsTheBannerWithThePlayersNameUntilThePictureIsUp) {
    const Ref<ShareBannerPanel>& banner = ShareBannerPanel::Instance;
    ASSERT_TRUE(banner && banner->banner && banner->nameLabel);
    EXPECT_FALSE(banner->banner->activeSelf());
    PlayerProgress::set_PlayerName("Ada");
    LogIn();
    auto settings = OpenSettings();
    ASSERT_TRUE(settings);
    auto share = settings->transform()->Find("Page0/Share");
    ASSERT_TRUE(share);
    Press(share->GetComponent<engine::Button>());
    Release(share->GetComponent<engine::Button>());
    // The banner is up with the name, the HUD sliding away for the picture.
    EXPECT_TRUE(banner->banner->activeInHierarchy());
    EXPECT_EQ(banner->nameLabel->text(), "Ada");
    const float hudHome = HudLocator::Instance->transform()->localPosition().y;
    world.RunFor(0.3f);
    EXPECT_NE(HudLocator::Instance->transform()->localPosition().y, hudHome);
    // The picture goes up once the banner has faded in; the answer takes the banner away.
    world.RunFor(2.0f);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(SocialKit::UploadFolderPath()) / "upload-1.png"));
    EXPECT_FALSE(banner->banner->activeSelf());
    EXPECT_FALSE(banner->extra->activeSelf());
    world.RunFor(1.0f);
    EXPECT_FLOAT_EQ(HudLocator::Instance->transform()->localPosition().y, hudHome);
}

TEST_F(MainSceneControls, HoldingTheCoinCounterShowsTheCoinDetailsOnlyFromTheMainScreen) {
    auto group = engine::Object::FindObjectOfType<StatePanelGroup>();
    ASSERT_TRUE(group && group->panels.size() == 1);
    const Ref<engine::GameObject> panel = group->panels[0];
    Ref<StatePanelButton> area;
    for (const auto& b : engine::Object::FindObjectsOfType<StatePanelButton>())
        if (b->group == group) area = b;
    ASSERT_TRUE(area);
    AppState& state = *AppState::instance;
    struct Case {
        int stateBefore;
        bool opens;
    } cases[] = {{AppState::MainScreen, true}, {12, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.stateBefore));
        state.SetState(c.stateBefore);
        Press(area);
        EXPECT_EQ(panel->activeSelf(), c.opens);
        EXPECT_EQ(state.get_Current(), c.opens ? MainInterface::CoinDetailsState : c.stateBefore);
        Release(area);
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_EQ(state.get_Current(), c.opens ? AppState::MainScreen : c.stateBefore);
        state.SetState(AppState::MainScreen);
    }
}

}  // namespace
