// The popup manager in a small scene: popups by kind from the pool, shown at once or queued,
// the ready-made popups, the offline-earnings popup on the clock's tick, and the minutes of play
// that lead to an interstitial.
#include "ui/popup_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/core/application.h"
#include "engine/core/scene.h"
#include "engine/random/random.h"
#include "engine/testing/world.h"
#include "engine/time/time.h"
#include "foundation/game_clock.h"
#include "foundation/game_config.h"
#include "foundation/game_data_tables.h"
#include "foundation/localization.h"
#include "foundation/localization_keys.h"
#include "foundation/player_progress.h"
#include "foundation/pref_keys.h"
#include "gameplay/game_flow.h"
#include "gameplay/presentation_queue.h"
#include "music/sound_effect_manager.h"
#include "platform/kits/ads.h"
#include "platform/kits/kit_log.h"
#include "services/sdk_manager.h"
#include "services/economy_manager.h"
#include "support/prefs_store.h"
#include "ui/game_object_pool.h"
#include "ui/tweens/scale_pop_tween.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using engine::GameObject;
using engine::Ref;

namespace {

// A dialog as the message and confirmation dialogs behave: its confirm runs the confirm
// callbacks and closes without the on-closed callback.
class TestDialog : public PopupBase {
    // Wires a PopupManager to prefabs that carry a TestDialog, told apart by a kind string, and
    // checks which popup opens, when, and what closing it does. Shown popups are pooled copies,
    // and queued ones wait in PresentationQueue for their turn. The offline-earnings popup comes
    // from the clock's tick, and minutes of play add up to an interstitial, so tests reach both by
    // stepping the world. SetUp creates the sound, queue, table, economy and clock objects before
    // waking the manager; TearDown destroys the manager before the prefs store closes.
    BW_OBJECT(TestDialog, PopupBase)
public:
    std::string kind;
    // Declaring the copy constructor below removes the implicit default one, which AddComponent
    // needs.
    TestDialog() = default;
    // Carries the kind over to a copy, so that KindOf can still tell which prefab a pooled popup
    // came from.
    TestDialog(const TestDialog& other) : PopupBase(other), kind(other.kind) {}
    void Confirm() {
        if (options->onConfirm) options->onConfirm();
        if (options->onConfirmInt) options->onConfirmInt(options->intArgument);
        // Close runs the on-closed callback within the call, so it must be cleared first;
        // afterwards would be too late.
        ClearClosedCallback();
        Close();
    }
};

// The object is named after its kind, and that name is what the tests compare and what the pool
// groups go by. The factory captures the kind by value because it may run after this function has
// returned.
Ref<GameObject> DialogPrefab(const std::string& kind) {
    const std::string path = "Tests/Popups/" + kind;
    engine::Prefabs::Register(path, [kind] {
        auto go = GameObject::Create(kind);
        go->AddComponent<TestDialog>()->kind = kind;
        return go;
    });
    return engine::Prefabs::Find(path)->gameObject();
}

// Needs a popup that is set and whose prefab carries a TestDialog, as the result of the cast is
// used unchecked.
std::string KindOf(const Ref<PopupBase>& popup) { return popup.As<TestDialog>()->kind; }

class PopupManagerTest : public bwtest::PrefsStoreTest {
protected:
    void SetUp() override {
        PrefsStoreTest::SetUp();
        // Keeps the open-link test from launching a browser; the address asked for can still be
        // read from lastOpenedURL.
        engine::Application::set_urlOpenerEnabled(false);
        // The ad kit and its log are reached through static calls, so both are reset to let a test
        // count only its own ad calls.
        platform::Ads::Reset();
        platform::KitLog::Reset();
        // The clock ticks; the tutorial (on until cleared) keeps idle mode away.
        GameFlow::set_IsGameStarted(true);

        auto sounds = GameObject::Create("Sounds");
        sounds->AddComponent<engine::AudioSource>();
        sounds->AddComponent<SoundEffectManager>();
        queue = GameObject::Create("Queue")->AddComponent<PresentationQueue>();
        tables = GameObject::Create("GameData")->AddComponent<GameDataTables>();
        economy = GameObject::Create("Economy")->AddComponent<EconomyManager>();
        // Records each coin change with its reason, so a test can tell one payment from two even
        // where the total alone would not explain it.
        economy->add_CoinsChanged(CoinsChangedHandler([this](double amount, CurrencyReason reason) {
            coinEvents.emplace_back(amount, reason);
        }));
        clock = GameObject::Create("Clock")->AddComponent<GameClock>();

        auto go = GameObject::Create("Popups");
        go->SetActive(false);  // wired before it wakes, as a scene does
        manager = go->AddComponent<PopupManager>();
        manager->messagePrefab = DialogPrefab("message");
        manager->confirmPrefab = DialogPrefab("confirm");
        manager->kind2Prefab = DialogPrefab("kind2");
        manager->kind3Prefab = DialogPrefab("kind3");
        manager->offlineEarningsPrefab = DialogPrefab("offline");
        manager->kind5Prefab = DialogPrefab("kind5");
        manager->kind6Prefab = DialogPrefab("kind6");
        manager->kind7Prefab = DialogPrefab("kind7");
        go->SetActive(true);
        world.Step();  // Start
    }
    void TearDown() override {
        // The manager saves its counter as it goes: while the test's store is still open.
        for (const Ref<PopupManager>& m : {manager, PopupManager::instance})
            if (m) engine::Object::Destroy(m->gameObject());
        // Destroy is deferred to a step, so without this one the manager would still be alive when
        // the base class closes the store. The loop above covers both the fixture's manager and a
        // later one that a test made itself.
        world.Step();
        GameFlow::set_IsGameStarted(false);
        platform::Ads::Reset();
        engine::Application::ResetForTesting();
        PrefsStoreTest::TearDown();
    }

    // The prefab decides which pool group the popup comes from, so two options of the same kind
    // can end up on the same copy once it is free.
    std::shared_ptr<PopupOptions> Options(int kind, const std::string& title) {
        auto o = std::make_shared<PopupOptions>();
        o->prefab = manager->GetPopupPrefab(kind);
        o->titleKey = title;
        return o;
    }
    // An empty reference counts as closed, so a manager field can be checked before its popup was
    // ever made.
    static bool Open(const Ref<PopupBase>& popup) { return popup && popup->gameObject()->activeSelf(); }

    engine::testing::World world;
    Ref<PresentationQueue> queue;
    Ref<GameDataTables> tables;
    Ref<EconomyManager> economy;
    Ref<GameClock> clock;
    Ref<PopupManager> manager;
    std::vector<std::pair<double, CurrencyReason>> coinEvents;
};

TEST_F(PopupManagerTest, KindsMapToTheirPrefabsAndTheGiftBoxIsLoadedWhenRegistered) {
    // Kinds outside the known range, here 8 and -1, fall back to the message dialog. Kind 4 is
    // left out because its prefab is looked up when asked for, as checked below.
    const std::pair<int, const char*> kinds[] = {{0, "message"}, {1, "confirm"}, {2, "kind2"}, {3, "kind3"},
                                                 {5, "kind5"},   {6, "kind6"},   {7, "kind7"}, {8, "message"},
                                                 {-1, "message"}};
    for (const auto& [kind, name] : kinds) EXPECT_EQ(manager->GetPopupPrefab(kind)->name(), name) << kind;

    EXPECT_FALSE(manager->GetPopupPrefab(4));  // not registered yet: none, and no complaint
    // Registered only after a lookup has failed: the miss must not be remembered, or the next
    // request would find nothing either.
    engine::Prefabs::Register(PopupManager::Kind4PrefabPath, [] {
        auto go = GameObject::Create("GiftBox");
        go->AddComponent<TestDialog>()->kind = "gift";
        return go;
    });
    const Ref<GameObject> gift = manager->GetPopupPrefab(4);
    ASSERT_TRUE(gift);
    EXPECT_EQ(manager->GetPopupPrefab(4), gift);  // kept
}

TEST_F(PopupManagerTest, ShownPopupsComeFromThePoolUnderTheManager) {
    auto o = Options(0, "hello");
    Ref<PopupBase> popup = manager->ShowPopup(o);
    EXPECT_TRUE(Open(popup));
    EXPECT_EQ(popup->transform()->parent(), manager->transform());
    EXPECT_EQ(popup->transform()->localScale(), engine::Vector3::one());
    EXPECT_EQ(popup->options, o);
    EXPECT_EQ(manager->currentPopup, popup);
    EXPECT_TRUE(PopupManager::IsPopupOpen());

    // These prefabs have no tween, so Close finishes in the call and the copy is free at once,
    // with no step in between.
    popup->Close();
    EXPECT_FALSE(PopupManager::IsPopupOpen());
    EXPECT_EQ(manager->ShowPopup(Options(0, "again")), popup);  // the closed copy is reused
}

TEST_F(PopupManagerTest, APopupQueuedWhileAnotherShowsAppearsAfterItCloses) {
    // The queue is idle, so this popup is shown within the call. The next one has to wait, though
    // its copy is inactive and would otherwise look free to the pool.
    Ref<PopupBase> first = manager->EnqueuePopup(Options(0, "first"));
    Ref<PopupBase> second = manager->EnqueuePopup(Options(0, "second"));
    EXPECT_NE(first, second);  // the waiting popup's copy is not handed out again
    EXPECT_TRUE(Open(first));
    EXPECT_EQ(first->get_State(), PresentationItem::StateShown);
    EXPECT_FALSE(Open(second));
    // 120 steps of 0.05 s are six seconds: the queue waits for the popup to close and has no time
    // limit of its own here.
    world.Steps(120, 0.05f);
    EXPECT_FALSE(Open(second));  // however long the first one shows

    first->Close();
    // The queue moves on in its own frames after the close, not inside Close.
    world.Steps(3, 0.05f);
    EXPECT_TRUE(Open(second));
    EXPECT_EQ(second->get_State(), PresentationItem::StateShown);
    EXPECT_EQ(second->options->titleKey, "second");
}

TEST_F(PopupManagerTest, TheLoadingPopupStartsOneTimeoutWhileItStaysOpen) {
    int closedCalls = 0;
    // The arguments say whether the player may close the popup, what to run when it closes, and
    // whether to start the timeout.
    Ref<PopupBase> loading = manager->ShowLoadingPopup(true, Callback([&closedCalls] { ++closedCalls; }), true);
    ASSERT_TRUE(Open(loading));
    EXPECT_EQ(loading->options->titleKey, L10nKeys::PopupLoading);
    EXPECT_FALSE(loading->animate);
    world.Steps(40, 0.1f);
    // Four seconds in, the call returns the popup already open and leaves its options alone, so it
    // stays closable although false is passed.
    EXPECT_EQ(manager->ShowLoadingPopup(false, {}, true), loading);  // unchanged, no second timeout
    EXPECT_TRUE(loading->options->closable);

    // This brings the total to 9.9 s, just short of the timeout, and the two steps below pass it.
    // A timeout restarted by the second call would run until 14 s and leave the popup open.
    world.Steps(59, 0.1f);
    EXPECT_TRUE(Open(loading));
    world.Steps(2, 0.1f);  // ten seconds after the first show
    EXPECT_FALSE(Open(loading));
    EXPECT_EQ(closedCalls, 0);  // the timeout drops the callback

    // Hiding with the callback kept runs it.
    manager->ShowLoadingPopup(true, Callback([&closedCalls] { ++closedCalls; }), false);
    manager->HideLoadingPopup(true);
    EXPECT_EQ(closedCalls, 1);
}

TEST_F(PopupManagerTest, ALoadingTimeoutClosesOnlyTheLoadingPopupItWasStartedFor) {
    // Three ways for a timeout to outlive its popup: the manager hides it, the player closes it
    // and loading starts again, or its pooled copy comes back as another popup.
    struct Case {
        const char* name;
        bool hideThroughManager;  // else the player closes it
        bool laterIsLoading;      // else the pooled copy shows the no-connection popup
    };
    for (const Case c : {Case{"hidden, loading again", true, true}, Case{"cancelled, loading again", false, true},
                         Case{"cancelled, copy reused", false, false}}) {
        SCOPED_TRACE(c.name);
        Ref<PopupBase> earlier = manager->ShowLoadingPopup(true, {}, true);
        // Closed at 3 s, the earlier popup leaves about 7 s on its timeout. The 12 s run below
        // takes the later popup well beyond that moment.
        world.RunFor(3.0f, 0.1f);
        if (c.hideThroughManager) {
            manager->HideLoadingPopup(false);
        } else {
            earlier->Close();
        }
        ASSERT_FALSE(Open(earlier));

        int laterClosed = 0;
        Ref<PopupBase> later;
        if (c.laterIsLoading) {
            // Started without a timeout of its own, so if this popup closes, only the earlier
            // timeout can have done it.
            later = manager->ShowLoadingPopup(true, Callback([&laterClosed] { ++laterClosed; }), false);
        } else {
            manager->ShowNoConnectionPopup();
            later = manager->noConnectionPopup;
        }
        // Being the same object is the point of the test: a timeout that compared only the popup
        // would take the later show for its own and close it.
        EXPECT_EQ(later, earlier);  // the same pooled copy
        world.RunFor(12.0f, 0.1f);  // well past the earlier timeout
        EXPECT_TRUE(Open(later));
        EXPECT_EQ(laterClosed, 0);
        // Leaves no popup open, so the next pass starts from the same state with a free copy.
        later->Close();
    }
}

TEST_F(PopupManagerTest, TheNoConnectionPopupWhenOffline) {
    engine::Application::set_internetReachability(engine::NetworkReachability::NotReachable);
    ASSERT_FALSE(GameConfig::get_IsOnline());
    manager->ShowNoConnectionPopup();
    Ref<PopupBase> first = manager->noConnectionPopup;
    ASSERT_TRUE(Open(first));
    EXPECT_EQ(KindOf(first), "message");
    EXPECT_EQ(first->options->titleKey, L10nKeys::PopupNoConnectionTitle);
    EXPECT_EQ(first->options->message, L10nKeys::PopupNoConnectionMessage);

    // Asked again (a second feature that needs the network): the first closes, one shows.
    manager->ShowNoConnectionPopup();
    EXPECT_TRUE(Open(manager->noConnectionPopup));
    int open = 0;
    // Counts the active copies in the whole group, because a first popup left open would not show
    // in the manager's field, which holds only the latest.
    for (const Ref<GameObject>& copy : GameObjectPool::Pooled("message")) open += copy->activeSelf() ? 1 : 0;
    EXPECT_EQ(open, 1);
    manager->HideNoConnectionPopup();
    EXPECT_FALSE(Open(manager->noConnectionPopup));
}

TEST_F(PopupManagerTest, NotEnoughCurrencyOffersMoreOnlyWithACallback) {
    int getMore = 0;
    // With a callback the popup is a confirmation dialog offering more. Without one there is
    // nothing to confirm, so the plain message dialog is used, with a different first part of the
    // text.
    manager->ShowNotEnoughCurrencyPopup(Callback([&getMore] { ++getMore; }));
    Ref<PopupBase> offer = manager->notEnoughCurrencyPopup;
    EXPECT_EQ(KindOf(offer), "confirm");
    EXPECT_EQ(offer->options->message, Localization::Get(L10nKeys::PopupNotEnoughGetMore) +
                                           Localization::Get(L10nKeys::PopupNotEnoughTail));

    manager->ShowNotEnoughCurrencyPopup({});  // closes the open one first
    EXPECT_FALSE(Open(offer));
    Ref<PopupBase> plain = manager->notEnoughCurrencyPopup;
    EXPECT_TRUE(Open(plain));
    EXPECT_EQ(KindOf(plain), "message");
    EXPECT_EQ(plain->options->message, Localization::Get(L10nKeys::PopupNotEnoughMessage) +
                                           Localization::Get(L10nKeys::PopupNotEnoughTail));
    plain->Close();
    // Neither replacing the offer nor closing the plain message counts as accepting. Only the
    // Confirm below runs the callback.
    EXPECT_EQ(getMore, 0);

    manager->ShowNotEnoughCurrencyPopup(Callback([&getMore] { ++getMore; }));
    manager->notEnoughCurrencyPopup.As<TestDialog>()->Confirm();
    EXPECT_EQ(getMore, 1);
}

TEST_F(PopupManagerTest, ConfirmingTheOpenLinkPopupOpensTheCatalogueAndCloses) {
    manager->ShowOpenLinkPopup();
    Ref<PopupBase> popup = manager->openLinkPopup;
    EXPECT_EQ(KindOf(popup), "confirm");
    popup.As<TestDialog>()->Confirm();
    // Confirming opens the link within the call, so no step is needed before the check.
    EXPECT_EQ(engine::Application::lastOpenedURL(), GameConfig::GetCatalogLink());
    EXPECT_FALSE(Open(popup));
}

TEST_F(PopupManagerTest, WaitingOfflineEarningsQueueTheirPopupWhichCollectsOnClose) {
    tables->coins = 10.0;
    // The amount is stored as text beside a separate flag. The flag tells the manager that
    // earnings wait, and the text tells it how much to pay.
    PlayerProgress::set_OfflineEarningsText("250");
    PlayerProgress::set_HasOfflineEarnings(true);
    world.RunFor(1.2f, 0.1f);  // a second tick
    // The flag is cleared when the popup is raised, not when the earnings are collected, so the
    // next tick does not raise it again.
    EXPECT_FALSE(PlayerProgress::get_HasOfflineEarnings());
    Ref<PopupBase> popup = manager->offlineEarningsPopup;
    ASSERT_TRUE(Open(popup));
    EXPECT_EQ(KindOf(popup), "offline");

    // More earnings while it shows: the flag is cleared, no second popup.
    PlayerProgress::set_HasOfflineEarnings(true);
    world.RunFor(1.2f, 0.1f);
    EXPECT_FALSE(PlayerProgress::get_HasOfflineEarnings());
    EXPECT_EQ(manager->offlineEarningsPopup, popup);
    // Nothing waits behind the open popup, so the second flag did not queue another one for later.
    EXPECT_EQ(queue->get_PendingCount(), 0);

    popup->Close();
    // Closing pays the 250 from the text on top of the 10 already there. The text then goes back
    // to its default, so the same earnings cannot be paid twice.
    EXPECT_DOUBLE_EQ(tables->coins, 260.0);
    EXPECT_EQ(PlayerProgress::get_OfflineEarningsText(), PlayerProgress::DefaultNumberText);
    ASSERT_EQ(coinEvents.size(), 1u);
    EXPECT_EQ(coinEvents[0], std::make_pair(250.0, CurrencyReason::OfflineEarnings));
}

TEST_F(PopupManagerTest, EarningsWaitingWhileTheirPopupHidesOnlyClearTheFlag) {
    // An offline-earnings dialog with a hide animation long enough for a second tick.
    engine::Prefabs::Register("Tests/Popups/offline-animated", [] {
        auto go = GameObject::Create("offline-animated");
        auto tween = go->AddComponent<ScalePopTween>();
        // Three seconds of hiding leave room for the 1.2 s run after Close, so a tick falls while
        // the popup is closing but still active.
        tween->hideDuration = 3.0f;
        tween->step = 0.5f;
        go->AddComponent<TestDialog>()->kind = "offline";
        return go;
    });
    // Replaces the prefab in the options the manager keeps for this popup. It has to happen before
    // the flag is set, since the tick uses these options.
    manager->offlineEarningsOptions->prefab = engine::Prefabs::Find("Tests/Popups/offline-animated")->gameObject();
    tables->coins = 10.0;
    PlayerProgress::set_OfflineEarningsText("250");
    PlayerProgress::set_HasOfflineEarnings(true);
    world.RunFor(1.2f, 0.1f);
    Ref<PopupBase> popup = manager->offlineEarningsPopup;
    ASSERT_TRUE(Open(popup));
    world.RunFor(0.5f, 0.1f);  // shown

    popup->Close();
    // Confirms that the hide is still playing; had Close finished at once, the tick below would
    // test something else.
    ASSERT_TRUE(popup->get_IsClosing());
    PlayerProgress::set_HasOfflineEarnings(true);
    world.RunFor(1.2f, 0.1f);  // a second tick while it hides
    // A closing popup still counts as showing, so the tick clears the flag without raising a new
    // one.
    EXPECT_TRUE(Open(popup));
    EXPECT_FALSE(PlayerProgress::get_HasOfflineEarnings());
    EXPECT_EQ(manager->offlineEarningsPopup, popup);
    EXPECT_EQ(queue->get_PendingCount(), 0);

    world.RunFor(4.0f, 0.1f);
    EXPECT_FALSE(Open(popup));
    EXPECT_FALSE(Open(manager->offlineEarningsPopup));
    // The payment came once, from the on-closed callback inside Close: 10 + 250 = 260. The end of
    // the hide adds nothing.
    EXPECT_DOUBLE_EQ(tables->coins, 260.0);
    EXPECT_EQ(coinEvents.size(), 1u);
}

TEST_F(PopupManagerTest, ThirtyMinutesOfPlayMakeAnInterstitialPossible) {
    // Frame time is capped at this maximum, so it must be at least the 5 s step used below, or the
    // minutes would pass too slowly.
    engine::Time::set_maximumDeltaTime(10.0f);
    // The extra second takes the run just beyond the 29th minute, so the check does not depend on
    // landing exactly on it.
    world.RunFor(29 * 60.0f + 1.0f, 5.0f);
    EXPECT_EQ(manager->minuteCounter, 29);
    EXPECT_FALSE(manager->TryShowInterstitial());
    world.RunFor(60.0f, 5.0f);
    // The thirtieth minute starts the count again from zero and leaves a pending flag, which holds
    // until an interstitial is really shown.
    EXPECT_EQ(manager->minuteCounter, 0);
    EXPECT_TRUE(manager->interstitialPending);

    // Whether a try shows the ad is random, and a refused try must keep the flag for the next. The
    // limit stops an endless loop; at about one in nine, so many refusals in a row are less likely
    // than one in a billion.
    int tries = 1;
    while (!manager->TryShowInterstitial()) {
        EXPECT_TRUE(manager->interstitialPending);
        ASSERT_LT(++tries, 200);
    }
    EXPECT_FALSE(manager->interstitialPending);
    EXPECT_EQ(manager->minuteCounter, 0);
    const std::vector<platform::KitCall> ads = platform::KitLog::CallsOf(platform::Ads::Kit);
    ASSERT_EQ(ads.size(), 1u);
    EXPECT_EQ(ads[0].call, "show_interstitial");
    EXPECT_EQ(ads[0].Field("location"), SdkManager::DefaultInterstitialLocation);
    // The shown ad used up the flag, so nothing more is possible until another thirty minutes have
    // been played.
    EXPECT_FALSE(manager->TryShowInterstitial());

    // About one press in nine shows one.
    int shown = 0;
    for (int i = 0; i < 900; ++i) {
        // Set again on each pass because a shown ad clears it.
        manager->interstitialPending = true;
        shown += manager->TryShowInterstitial() ? 1 : 0;
    }
    // 900 tries at one in nine give about 100, with a standard deviation near 9.4. The bounds lie
    // more than three deviations away, so chance alone rarely fails the test.
    EXPECT_GT(shown, 70);
    EXPECT_LT(shown, 135);
}

TEST_F(PopupManagerTest, TheMinuteCounterOutlivesThePause) {
    engine::Time::set_maximumDeltaTime(10.0f);
    world.RunFor(7 * 60.0f + 1.0f, 5.0f);
    world.Pause();
    // The default of -1 would show that nothing had been written, while 7 shows the full minutes
    // stored by the time of the pause.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(PrefKeys::PlayMinutes, -1), 7);
    world.Resume();

    // A new scene's manager goes on from there.
    engine::Object::Destroy(manager->gameObject());
    // Carries out the deferred Destroy, so the old manager is gone before the new one is created.
    world.Step();
    // No prefabs are wired to this manager, since the test opens no popup and looks only at the
    // counter it takes from the prefs.
    auto next = GameObject::Create("Popups")->AddComponent<PopupManager>();
    world.Step();
    EXPECT_EQ(next->minuteCounter, 7);
}

}  // namespace
