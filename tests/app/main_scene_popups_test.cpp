// Every popup of the app's main scene opened as the game opens it (the popup manager's
// ready-made popups, the store's and the restart offer's confirmations, the purchase messages,
// the top bar's dialogs and their pages, the gift box and its contents, the song information,
// the offline earnings, the mission, the social popup, the reward pick and the video offer),
// in every language: each text it shows stays inside its box, whole, and a button's caption on
// one line; every button it shows has something to do, and pressing its way out closes it.
//
// Pictures of them all, for looking at, in a folder of your choice:
//   BW_POPUP_PICTURES=/tmp/popups build/tests/app_tests --gtest_filter='MainScenePopups.*'
#include "app/main_scene_fixture.h"

#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/scene_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text_generator.h"
#include "foundation/localization.h"
#include "foundation/localization_keys.h"
#include "foundation/player_progress.h"
#include "gameplay/bonus/bonus_offer_event.h"
#include "gameplay/presentation_queue.h"
#include "music/song_record.h"
#include "screens/dialogs/gift_box_dialog.h"
#include "screens/dialogs/reward_pick_dialog.h"
#include "screens/dialogs/settings_dialog.h"
#include "screens/hud/restart_offer_panel.h"
#include "screens/missions/mission_views.h"
#include "screens/song_list_dialog.h"
#include "services/economy_manager.h"
#include "services/native/get_country_code_bridge.h"
#include "services/social/social_prefabs.h"
#include "ui/navigation/store_controller.h"
#include "ui/popup_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using engine::Ref;

namespace {

class MainScenePopups : public bwtest::MainSceneTest {
protected:
    void SetUp() override {
        // The store tab names the store's country: a bridge gone with the test before is made anew.
        PersistentSingleton<GetCountryCodeBridge>::ResetForTesting();
        MainSceneTest::SetUp();
    }
    struct Popup {
        const char* name;
        std::function<void(MainScenePopups&)> open;
    };

    template <class T>
    static Ref<T> Find() {
        return engine::Object::FindObjectOfType<T>();
    }
    // The one of type T that shows (a prefab's own object never does).
    template <class T>
    static Ref<T> Showing() {
        for (const auto& found : engine::Object::FindObjectsOfType<T>())
            if (found->gameObject()->activeInHierarchy()) return found;
        return {};
    }
    void ShowKind(int kind, std::shared_ptr<PopupOptions> o = nullptr) {
        if (!o) o = std::make_shared<PopupOptions>();
        o->prefab = PopupManager::instance->GetPopupPrefab(kind);
        ASSERT_TRUE(PopupManager::instance->ShowPopup(o));
    }
    // The popup of `kind`, then `then` once it has come up.
    void ShowKindThen(int kind, const std::function<void()>& then) {
        ShowKind(kind);
        world.RunFor(1.0f);
        then();
    }

    static const std::vector<Popup>& Popups() {
        static const std::vector<Popup> popups = {
            {"no_connection", [](auto&) { PopupManager::instance->ShowNoConnectionPopup(); }},
            {"loading", [](auto&) { PopupManager::instance->ShowLoadingPopup(true, {}, false); }},
            {"not_enough", [](auto&) { PopupManager::instance->ShowNotEnoughCurrencyPopup({}); }},
            {"get_more", [](auto&) { PopupManager::instance->ShowNotEnoughCurrencyPopup(Callback([] {})); }},
            {"open_link", [](auto&) { PopupManager::instance->ShowOpenLinkPopup(); }},
            {"exchange", [](auto&) { Find<StoreController>()->ShowValuePopup(1); }},
            {"restart", [](auto&) { RestartOfferPanel::Instance->ShowOffer(); }},
            {"purchased", [](auto&) { EconomyManager::Instance->OnPremiumPurchased(10); }},
            {"purchase_failed", [](auto&) { EconomyManager::Instance->OnPurchaseFailed(); }},
            {"settings", [](auto& t) { t.ShowKind(2); }},
            {"settings_more",
             [](auto& t) { t.ShowKindThen(2, [] { Showing<SettingsDialog>()->OnButton(SettingsDialog::MorePage); }); }},
            {"settings_languages",
             [](auto& t) { t.ShowKindThen(2, [] { Showing<SettingsDialog>()->OnButton(SettingsDialog::LanguagePage); }); }},
            {"song_list", [](auto& t) { t.ShowKind(3); }},
            {"song_list_store", [](auto& t) { t.ShowKindThen(3, [] { Showing<SongListDialog>()->ShowStoreSongs(); }); }},
            {"song_list_catalogue", [](auto& t) { t.ShowKindThen(3, [] { Showing<SongListDialog>()->ShowCatalogue(); }); }},
            {"gift_box", [](auto& t) { t.ShowKind(4); }},
            {"gift_contents", [](auto& t) { t.ShowKindThen(4, [] { Showing<GiftBoxDialog>()->ShowContents(); }); }},
            {"song_info",
             [](auto& t) {
                 auto song = std::make_shared<SongRecord>("http://127.0.0.1:9/preview.m4a", "A Song Title", "An Artist",
                                                          "Album", "180000", "1001", nullptr,
                                                          std::string("http://store.example/1001"));
                 song->category = "Rock";
                 auto o = std::make_shared<PopupOptions>();
                 o->payload = song;
                 t.ShowKind(5, o);
             }},
            {"offline_earnings",
             [](auto& t) {
                 PlayerProgress::set_OfflineEarningsText("1250");
                 PlayerProgress::set_HasOfflineEarnings(true);
                 t.world.RunFor(2.5f);  // queued on the clock's second tick
             }},
            {"mission", [](auto&) { Find<MissionPanel>()->OpenDialog(); }},
            {"social",
             [](auto&) {
                 auto o = std::make_shared<PopupOptions>();
                 o->prefab = engine::Prefabs::Find(SocialPrefabs::PopupPrefabName)->gameObject();
                 PopupManager::instance->ShowPopup(o);
             }},
            {"reward_pick",
             [](auto&) {
                 // As the offer's badge queues it once pressed.
                 auto dialog = Find<BonusOfferEvent>()->dialogObject->GetComponent<RewardPickDialog>();
                 PresentationQueue::EnqueueItem(dialog);
             }},
            {"video_offer",
             [](auto& t) {
                 auto o = std::make_shared<PopupOptions>();
                 o->titleKey = L10nKeys::VideoTitle;
                 o->confirmCaptionKey = L10nKeys::ButtonWatch;
                 o->message = L10nKeys::VideoThanks;
                 t.ShowKind(7, o);
             }},
            {"video_result",
             [](auto& t) {
                 auto o = std::make_shared<PopupOptions>();
                 o->titleKey = L10nKeys::VideoTitle;
                 o->closeCaptionKey = L10nKeys::VideoCaption;
                 o->message = L10nKeys::VideoFailed;
                 t.ShowKind(0, o);
             }},
        };
        return popups;
    }

    static std::vector<Ref<PopupBase>> Shown() {
        std::vector<Ref<PopupBase>> shown;
        for (const auto& p : engine::Object::FindObjectsOfType<PopupBase>())
            if (p->gameObject()->activeInHierarchy()) shown.push_back(p);
        return shown;
    }
    void CloseAll() {
        for (const auto& p : Shown()) p->Close();
        world.RunFor(1.0f);
    }
    // With BW_POPUP_PICTURES set, the frame as <folder>/<name>.png.
    void Picture(const std::string& name) {
        const char* folder = std::getenv("BW_POPUP_PICTURES");
        if (!folder || !*folder) return;
        std::filesystem::create_directories(folder);
        engine::Canvas::ForceUpdateCanvases();
        engine::render::FrameBuffer frame;
        engine::render::SceneRenderer renderer;
        renderer.Render(frame);
        std::string error;
        EXPECT_TRUE(frame.SavePNG(std::string(folder) + "/" + name + ".png", error)) << error;
    }
};

TEST_F(MainScenePopups, EveryTextOfEveryPopupStaysWholeInsideItsBoxAndEveryCaptionOnOneLineInEveryLanguage) {
    for (const char* language : Localization::LanguageNames) {
        Localization::set_language(language);
        for (const Popup& popup : Popups()) {
            SCOPED_TRACE(std::string(language) + " " + popup.name);
            popup.open(*this);
            world.RunFor(1.0f);
            const auto shown = Shown();
            EXPECT_FALSE(shown.empty());
            engine::Canvas::ForceUpdateCanvases();
            Picture(std::string(popup.name) + "_" + language);
            for (const auto& dialog : shown)
                for (const auto& text : dialog->GetComponentsInChildren<engine::Text>()) {
                    if (text->text().empty()) continue;
                    const auto rect = text->rectTransform()->rect();
                    engine::TextGenerator laidOut;
                    ASSERT_TRUE(laidOut.Populate(text->text(), text->GetGenerationSettings(rect.size())));
                    SCOPED_TRACE(text->gameObject()->name() + ": " + text->text());
                    EXPECT_EQ(laidOut.characterCountVisible(), laidOut.characterCount());
                    EXPECT_LE(laidOut.rectExtents().width, rect.width + 0.5f);
                    EXPECT_LE(laidOut.rectExtents().height, rect.height + 0.5f);
                    // A button's caption reads on one line: a word broken over two is not read.
                    const auto parent = text->transform()->parent();
                    if (parent && parent->GetComponent<engine::Button>()) EXPECT_EQ(laidOut.lineCount(), 1);
                }
            CloseAll();
        }
    }
}

// Every button a popup shows answers a press: it has a listener, or a component of its own
// that takes the press.
TEST_F(MainScenePopups, EveryButtonOfEveryPopupHasSomethingToDo) {
    for (const Popup& popup : Popups()) {
        SCOPED_TRACE(popup.name);
        popup.open(*this);
        world.RunFor(1.0f);
        for (const auto& dialog : Shown())
            for (const auto& button : dialog->GetComponentsInChildren<engine::Button>()) {
                SCOPED_TRACE(button->gameObject()->name());
                const auto& click = button->onClick;
                bool ownHandler = false;
                for (const auto& c : button->gameObject()->GetComponents<engine::Component>())
                    if (c.get() != button.get() && (dynamic_cast<engine::IPointerClickHandler*>(c.get()) ||
                                                    dynamic_cast<engine::IPointerDownHandler*>(c.get())))
                        ownHandler = true;
                EXPECT_TRUE(click.GetPersistentEventCount() > 0 || click.listenerCount() > 0 || ownHandler);
            }
        CloseAll();
    }
}

// Each popup is left by pressing its way out, as the player presses it (the top one first where
// one popup opened another): its close, collect or back button closes it.
TEST_F(MainScenePopups, PressingEachPopupsWayOutClosesIt) {
    const char* const wayOuts[] = {"Close", "CloseDialog", "Collect", "Footer/Close", "BackToList"};
    for (const Popup& popup : Popups()) {
        if (std::string(popup.name) == "reward_pick") continue;  // left only by a pick
        SCOPED_TRACE(popup.name);
        popup.open(*this);
        world.RunFor(1.0f);
        for (int round = 0; round < 4 && !Shown().empty(); ++round) {
            Ref<PopupBase> top = PopupManager::instance->currentPopup;
            if (!top || !top->gameObject()->activeInHierarchy()) top = Shown().front();
            SCOPED_TRACE(top->gameObject()->name());
            Ref<engine::Button> wayOut;
            for (const char* name : wayOuts)
                if (auto found = top->transform()->Find(name))
                    if ((wayOut = found->GetComponent<engine::Button>()) && wayOut->gameObject()->activeInHierarchy()) break;
            ASSERT_TRUE(wayOut && wayOut->gameObject()->activeInHierarchy());
            const auto corners = wayOut->GetComponent<engine::RectTransform>()->GetWorldCorners();
            const engine::Vector2 centre{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
            engine::InputFeed::TouchDown(0, centre);
            world.Step();
            engine::InputFeed::TouchUp(0, centre);
            world.Step();
            world.RunFor(1.0f);
            EXPECT_FALSE(top->gameObject()->activeInHierarchy());
        }
        CloseAll();
    }
}

}  // namespace
