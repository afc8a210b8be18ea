// The social popup on the main scene with the social kit's stand-in: the logged-out layout, the
// leaderboard with its rows and the daily gift's amount, the claim and its burst, the countdown
// to midnight, the action button, the login button and the screenshot share.
#include "services/economy_fixture.h"

#include "foundation/game_clock.h"
#include "foundation/localization_keys.h"
#include "platform/kits/kit_state.h"
#include "screens/interface_parts.h"
#include "platform/kits/social.h"
#include "screens/panels/share_banner_panel.h"
#include "services/social/facebook_popup.h"
#include "services/social/social_prefabs.h"
#include "ui/art/interface_sprites.h"
#include "ui/effects/floating_text.h"
#include "ui/rect_transform_util.h"

#include <nlohmann/json.hpp>

#include <ctime>
#include <filesystem>

namespace {

using bwtest::EconomyTest;
using engine::Ref;
using platform::SocialKit;
using Json = nlohmann::ordered_json;
using std::chrono::system_clock;

// A local time of 19 March 2025.
system_clock::time_point Local(int hour, int minute, int second, int day = 19) {
    std::tm t{};
    t.tm_year = 2025 - 1900;
    t.tm_mon = 2;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return system_clock::from_time_t(std::mktime(&t));
}

class FacebookPopupTest : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        SocialPrefabs::RegisterPrefabs();
        now = Local(12, 0, 0);
        GameClock::set_WallClock([this] { return now; });
    }
    void TearDown() override {
        GameClock::set_WallClock({});
        EconomyTest::TearDown();
    }
    void BuildSceneExtras() override { social->popupPrefab = SocialPrefabs::PopupPrefab(); }

    void LogIn() {
        SocialKit::Login("profile", {});
        world.Step();
        ASSERT_TRUE(SocialKit::get_IsLoggedIn());
    }
    // The main scene up, the kit initialised; the popup through the manager, as the settings
    // show it.
    Ref<FacebookPopup> Open() {
        social->ShowFacebookPopup();
        world.RunFor(0.5f);
        for (const auto& p : engine::Object::FindObjectsOfType<FacebookPopup>())
            if (p->gameObject()->activeInHierarchy()) return p;
        ADD_FAILURE() << "no social popup showed";
        return {};
    }
    // The service's replies: the player's entry and friends by (id, score); no pictures.
    void WriteGraph(int ownScore, const std::vector<std::pair<std::string, int>>& friends) const {
        using M = FacebookManager;
        auto entry = [](const std::string& id, int score) {
            return Json{{M::IdKey, id},
                        {M::NameKey, "Name " + id},
                        {M::ScoresKey, {{M::ListKey, Json::array({{{M::ScoreKey, score}}})}}},
                        {M::PictureKey, {{M::ListKey, {{M::SilhouetteKey, true}}}}}};
        };
        Json list = Json::array();
        for (const auto& [id, score] : friends) list.push_back(entry(id, score));
        const Json graph = {{M::PlayerPath, entry("me", ownScore)}, {M::FriendsPath, {{M::ListKey, list}}}};
        std::ofstream(platform::KitState::PathOf(SocialKit::GraphFileName), std::ios::binary) << graph.dump();
    }
    // Shows the popup again and waits for its leaderboard.
    void ShowBoard(const Ref<FacebookPopup>& popup) {
        popup->Layout();
        for (int i = 0; i < 50 && popup->loadingIndicator->activeSelf(); ++i) world.Step(0.1f);
        ASSERT_FALSE(popup->loadingIndicator->activeSelf());
    }
    static std::string RowText(const Ref<FacebookFriendRow>& row) {
        return row->positionText->text() + " " + row->nameText->text() + " " + row->scoreText->text() + " below " +
               row->belowText->text();
    }
    // The game times at which floating icons started their flights while `run` ran frames of
    // 0.02 s for `seconds`.
    std::vector<float> FlightStarts(float seconds) {
        std::vector<float> starts;
        std::map<const FloatingText*, int> steps;
        for (float t = 0.0f; t < seconds; t += 0.02f) {
            for (const auto& item : spawner->get_Items()) {
                auto it = steps.find(item.get());
                const bool began = item->get_IsBusy() && (it == steps.end() || item->get_StepCount() < it->second);
                if (began) starts.push_back(t);
                steps[item.get()] = item->get_IsBusy() ? item->get_StepCount() : 1000;
            }
            world.Step(0.02f);
        }
        return starts;
    }
    int Premium() const { return PlayerProgress::get_PremiumCurrency(); }

    // The main scene up, the kit initialised, the popup shown logged out.
    Ref<FacebookPopup> OpenLoggedOut() {
        StartEconomy();
        world.Step();
        return Open();
    }
    // The same logged in, with the leaderboard of those replies shown.
    Ref<FacebookPopup> OpenLoggedIn(int ownScore, const std::vector<std::pair<std::string, int>>& friends) {
        StartEconomy();
        world.Step();
        LogIn();
        WriteGraph(ownScore, friends);
        Ref<FacebookPopup> popup = Open();
        if (popup) ShowBoard(popup);
        return popup;
    }

    system_clock::time_point now;
};

TEST_F(FacebookPopupTest, LoggedOutThePopupAsksNothingAndOffersTheLoginWithTheGiftGrey) {
    Ref<FacebookPopup> popup = OpenLoggedOut();
    ASSERT_TRUE(popup);
    EXPECT_FLOAT_EQ(popup->actionButton->localPosition().y, popup->height / -3.0f);
    EXPECT_FALSE(popup->scrollView->vertical());
    EXPECT_FALSE(popup->loadingIndicator->activeSelf());
    EXPECT_TRUE(platform::KitLog::CallsOf(SocialKit::Kit).size() > 0);
    for (const platform::KitCall& c : platform::KitLog::CallsOf(SocialKit::Kit)) EXPECT_NE(c.call, "api");
    EXPECT_FALSE(popup->giftButton->claimable);
    EXPECT_EQ(popup->giftButton->image->sprite(), popup->giftButton->sprites[FacebookGiftButton::WaitingSprite]);
    EXPECT_EQ(engine::Color32(popup->giftButton->image->color()), FacebookGiftButton::GreyColour);
    Tick();
    EXPECT_EQ(popup->giftButton->label->text(), Localization::Get(L10nKeys::SocialGift));  // no countdown

    // The action button logs in and closes the popup; the login's answer shows it again,
    // loading the leaderboard.
    popup->OnLoginOrInviteClicked();
    EXPECT_TRUE(popup->get_IsClosing() || !popup->gameObject()->activeSelf());
    world.RunFor(1.0f);
    EXPECT_TRUE(SocialKit::get_IsLoggedIn());
    EXPECT_TRUE(popup->gameObject()->activeSelf());
    EXPECT_TRUE(popup->scrollView->vertical());
}

TEST_F(FacebookPopupTest, ThePopupTakesTheAspectsHeightAndScale) {
    Ref<FacebookPopup> popup = OpenLoggedOut();
    ASSERT_TRUE(popup);
    struct Row {
        int width, height;
        float expectedHeight, expectedScale;
    };
    for (const Row row : {Row{768, 1024, 600.0f, 0.85f}, Row{1080, 1920, 780.0f, 1.0f}}) {
        engine::Screen::SetResolution(row.width, row.height);
        popup->Layout();
        EXPECT_FLOAT_EQ(popup->height, row.expectedHeight);
        EXPECT_FLOAT_EQ(popup->transform()->localScale().x, row.expectedScale);
        EXPECT_FLOAT_EQ(RectTransformExtensions::GetHeight(popup->panel), row.expectedHeight);
        EXPECT_FLOAT_EQ(popup->header->localPosition().y, row.expectedHeight * 0.5f - 50.0f);
        EXPECT_FLOAT_EQ(popup->footer->localPosition().y, -(row.expectedHeight * 0.5f - 50.0f));
    }
    engine::Screen::SetResolution(640, 1136);
}

TEST_F(FacebookPopupTest, TheLeaderboardRanksByScoreReusesItsRowsAndStoresTheGiftOnANewDay) {
    Ref<FacebookPopup> popup = OpenLoggedIn(1, {});
    ASSERT_TRUE(popup);
    struct Row {
        int ownScore;
        std::vector<std::pair<std::string, int>> friends;
        std::vector<std::string> rows;
        int gift;
    };
    const Row rows[] = {
        // No friends: the player alone, nothing below, a gift of 0 that leaves the button grey.
        {1, {}, {"1 Name me 1 below 0"}, 0},
        // Last of eight.
        {1,
         {{"a", 80}, {"b", 70}, {"c", 60}, {"d", 50}, {"e", 40}, {"f", 30}, {"g", 20}},
         {"1 Name a 80 below 7", "2 Name b 70 below 6", "3 Name c 60 below 5", "4 Name d 50 below 4",
          "5 Name e 40 below 3", "6 Name f 30 below 2", "7 Name g 20 below 1", "8 Name me 1 below 0"},
         0},
        // Ahead of all four friends: five entries after eight rows.
        {90, {{"a", 80}, {"b", 70}, {"c", 60}, {"d", 50}}, {"1 Name me 90 below 4", "2 Name a 80 below 3",
          "3 Name b 70 below 2", "4 Name c 60 below 1", "5 Name d 50 below 0"}, 4},
    };
    for (const Row& row : rows) {
        WriteGraph(row.ownScore, row.friends);
        ShowBoard(popup);
        std::vector<std::string> shown;
        for (const auto& r : popup->get_Rows())
            if (r->gameObject()->activeSelf()) shown.push_back(RowText(r));
        EXPECT_EQ(shown, row.rows);
        EXPECT_EQ(PlayerProgress::get_DailyGiftAmount(), row.gift);
        EXPECT_EQ(popup->giftButton->claimable, row.gift >= 1);
    }
    // Eight rows made, the last three put away; the first three take the top background, the
    // player's own row the player's.
    ASSERT_EQ(popup->get_Rows().size(), 8u);
    EXPECT_FALSE(popup->get_Rows()[5]->gameObject()->activeSelf());
    const auto& sprites = popup->get_Rows()[0]->backgroundSprites;
    EXPECT_EQ(popup->get_Rows()[0]->background->sprite(), sprites[FacebookFriendRow::PlayerBackground]);
    EXPECT_EQ(popup->get_Rows()[2]->background->sprite(), sprites[FacebookFriendRow::TopBackground]);
    EXPECT_EQ(popup->get_Rows()[3]->background->sprite(), sprites[FacebookFriendRow::FriendBackground]);
    EXPECT_EQ(popup->get_Rows()[4]->picture->sprite(), popup->get_Rows()[4]->defaultPicture);
    // Bound by index, as a list binds its rows, a row shows that entry of the board.
    popup->get_Rows()[4]->SetIndex(0);
    EXPECT_EQ(RowText(popup->get_Rows()[4]), "1 Name me 90 below 4");
    EXPECT_FLOAT_EQ(popup->actionButton->localPosition().y, -20.0f - 5 * (SocialPrefabs::RowHeight + 15.0f));
}

TEST_F(FacebookPopupTest, AClaimOnANewDayGrantsOnceWithItsBurstAndNotBeforeMidnight) {
    Ref<FacebookPopup> popup = OpenLoggedIn(90, {{"a", 80}, {"b", 70}, {"c", 60}});
    ASSERT_TRUE(popup);
    RecordCoins();
    ASSERT_TRUE(popup->giftButton->claimable);
    const int before = Premium();
    popup->giftButton->OnClick();
    EXPECT_EQ(Premium(), before + 3);
    EXPECT_FALSE(GameClock::IsNewDay());
    EXPECT_FALSE(popup->giftButton->claimable);
    EXPECT_EQ(FlightStarts(1.2f).size(), 3u);

    // The same day: the click does nothing.
    popup->giftButton->OnClick();
    popup->OnClaimGift();
    EXPECT_EQ(Premium(), before + 3);

    // Under a second before midnight the countdown makes the button claimable, but a click
    // grants nothing yet, and shows no burst.
    now = Local(23, 59, 59) + std::chrono::milliseconds(500);
    Tick();
    ASSERT_TRUE(popup->giftButton->claimable);
    popup->giftButton->OnClick();
    EXPECT_EQ(Premium(), before + 3);
    EXPECT_TRUE(FlightStarts(1.2f).empty());
    EXPECT_TRUE(popup->giftButton->claimable);

    // After midnight the amount of the last leaderboard is granted.
    now = Local(0, 0, 1, 20);
    popup->giftButton->OnClick();
    EXPECT_EQ(Premium(), before + 6);
    EXPECT_EQ(premiumEvents, (std::vector<std::pair<int, int>>{{3, 14}, {3, 14}}));
}

TEST_F(FacebookPopupTest, TheCountdownShowsTheTimeToMidnightAndTurnsClaimableUnderASecond) {
    Ref<FacebookPopup> popup = OpenLoggedIn(1, {});
    ASSERT_TRUE(popup);
    GameClock::SaveToday();
    struct Row {
        system_clock::time_point at;
        const char* label;
        bool claimable;
    };
    for (const Row row : {Row{Local(22, 58, 59), "01:01:01", false}, Row{Local(23, 59, 59), "00:00:01", false},
                          Row{Local(23, 59, 59) + std::chrono::milliseconds(500), nullptr, true}}) {
        now = row.at;
        popup->giftButton->SetClaimable(false);
        Tick();
        EXPECT_EQ(popup->giftButton->claimable, row.claimable);
        EXPECT_EQ(popup->giftButton->label->text(), row.label ? row.label : Localization::Get(L10nKeys::SocialGift));
    }
}

TEST_F(FacebookPopupTest, TheBurstSendsAtMostTenIconsSpreadOverASecond) {
    Ref<FacebookPopup> popup = OpenLoggedOut();
    ASSERT_TRUE(popup);
    struct Row {
        int amount;
        std::size_t items;
        float last;  // the start of the last flight
    };
    for (const Row row : {Row{25, 10, 0.9f}, Row{10, 10, 0.9f}, Row{3, 3, 0.667f}, Row{0, 0, 0.0f}}) {
        popup->giftButton->StartCoroutine(popup->giftButton->CreateBurstRoutine(row.amount, 1.0f));
        const std::vector<float> starts = FlightStarts(1.5f);
        ASSERT_EQ(starts.size(), row.items) << row.amount;
        // Each wait ends on the first frame of 0.02 s at or past its interval.
        if (!starts.empty()) {
            EXPECT_GE(starts.back(), row.last - 0.02f) << row.amount;
            EXPECT_LE(starts.back(), row.last + 0.02f * static_cast<float>(row.items)) << row.amount;
        }
    }
}

TEST_F(FacebookPopupTest, LoggedInTheActionButtonInvitesAndThePopupStays) {
    Ref<FacebookPopup> popup = OpenLoggedIn(1, {});
    ASSERT_TRUE(popup);
    popup->OnLoginOrInviteClicked();
    world.Step();
    const auto calls = platform::KitLog::CallsOf(SocialKit::Kit);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().call, "app_request");
    EXPECT_EQ(calls.back().Field("max_recipients"), "15");
    EXPECT_TRUE(popup->gameObject()->activeSelf());
    EXPECT_FALSE(popup->get_IsClosing());
}

TEST_F(FacebookPopupTest, TheLoginButtonFollowsTheLoginWhenEnabled) {
    StartEconomy();
    world.Step();
    Ref<FacebookLoginButton> button = SocialPrefabs::LoginButton(MainInterface::Node("Holder", {}), {0, 0});
    world.Step();
    EXPECT_EQ(button->image->sprite(), button->sprites[FacebookLoginButton::LoggedOutSprite]);
    EXPECT_EQ(button->label->key, L10nKeys::SocialLogin);
    LogIn();
    EXPECT_EQ(button->label->key, L10nKeys::SocialLogin);  // until it is enabled again
    button->gameObject()->SetActive(false);
    button->gameObject()->SetActive(true);
    EXPECT_EQ(button->image->sprite(), button->sprites[FacebookLoginButton::LoggedInSprite]);
    EXPECT_EQ(button->label->key, L10nKeys::SocialLogout);
    EXPECT_EQ(button->label->text->text(), Localization::Get(L10nKeys::SocialLogout));
}

TEST_F(FacebookPopupTest, AScreenshotShareUploadsThePictureBehindTheBannerOnlyWhileLoggedIn) {
    StartEconomy();
    world.Step();
    auto banner = engine::GameObject::Create("ShareBanner");
    auto panel = engine::GameObject::Create<ShareBannerPanel>("SharePanel")->GetComponent<ShareBannerPanel>();
    panel->banner = banner;
    banner->SetActive(false);
    const std::filesystem::path uploads = SocialKit::UploadFolderPath();

    social->ShareScreenshot();  // logged out
    world.Steps(3);
    EXPECT_FALSE(std::filesystem::exists(uploads / "upload-1.png"));
    EXPECT_FALSE(banner->activeSelf());

    LogIn();
    social->ShareScreenshot();
    EXPECT_TRUE(banner->activeSelf());
    world.Steps(3);
    ASSERT_TRUE(std::filesystem::exists(uploads / "upload-1.png"));
    EXPECT_FALSE(banner->activeSelf());  // the share's answer closes it
    engine::Texture2D shot(2, 2);
    std::ifstream in(uploads / "upload-1.png", std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_TRUE(shot.LoadImage(bytes));
    EXPECT_EQ(shot.width(), engine::Screen::width());
    EXPECT_EQ(shot.height(), engine::Screen::height());
}

}  // namespace
