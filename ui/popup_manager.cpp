/*
 * Spawns pooled popups under the manager's own transform, shown at once with a sound or left
 * inactive for the presentation queue, and counts minutes of play towards an interstitial. Start
 * builds five option records that later shows reuse, so it has to run before the ready-made popups
 * are asked for. A spawned popup keeps a pointer to its record, and comparing that pointer tells
 * whether a remembered popup still belongs to the same purpose. The game clock's second tick feeds
 * the offline-earnings popup, while two coroutines drive the minute count and the loading timeout.
 */
#include "ui/popup_manager.h"

#include "engine/core/application.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/prefs/player_prefs.h"
#include "engine/random/random.h"
#include "engine/time/time.h"
#include "foundation/game_clock.h"
#include "foundation/game_config.h"
#include "foundation/localization.h"
#include "foundation/localization_keys.h"
#include "foundation/player_progress.h"
#include "foundation/pref_keys.h"
#include "gameplay/presentation_queue.h"
#include "music/sound_effect_manager.h"
#include "music/sound_effect_names.h"
#include "platform/kits/ads.h"
#include "services/economy_manager.h"
#include "services/sdk_manager.h"
#include "ui/game_object_pool.h"

#include <utility>

using engine::GameObject;
using engine::Ref;

Ref<PopupManager> PopupManager::instance;

void PopupManager::Awake() { instance = this; }

void PopupManager::Start() {
    offlineEarningsOptions = std::make_shared<PopupOptions>();
    offlineEarningsOptions->prefab = offlineEarningsPrefab;
    // The economy's instance must exist by now.
    offlineEarningsOptions->onClosed = Callback(&*EconomyManager::Instance, &EconomyManager::CollectOfflineEarnings);

    loadingOptions = std::make_shared<PopupOptions>();
    loadingOptions->prefab = GetPopupPrefab(0);
    loadingOptions->titleKey = L10nKeys::PopupLoading;
    loadingOptions->message = L10nKeys::PopupLoading;
    loadingOptions->closeCaptionKey = L10nKeys::ButtonCancel;
    loadingOptions->animate = false;

    noConnectionOptions = std::make_shared<PopupOptions>();
    noConnectionOptions->prefab = GetPopupPrefab(0);
    noConnectionOptions->titleKey = L10nKeys::PopupNoConnectionTitle;
    noConnectionOptions->message = L10nKeys::PopupNoConnectionMessage;

    // Prefab and message are left out here because ShowNotEnoughCurrencyPopup picks both on each
    // call, depending on whether it gets a callback.
    notEnoughCurrencyOptions = std::make_shared<PopupOptions>();
    notEnoughCurrencyOptions->titleKey = L10nKeys::PopupNotEnoughTitle;
    notEnoughCurrencyOptions->confirmCaptionKey = L10nKeys::ButtonGetMore;
    notEnoughCurrencyOptions->closeCaptionKey = L10nKeys::ButtonNoThanks;

    openLinkOptions = std::make_shared<PopupOptions>();
    openLinkOptions->prefab = GetPopupPrefab(1);
    openLinkOptions->titleKey = L10nKeys::PopupOpenLinkTitle;
    openLinkOptions->message = L10nKeys::PopupOpenLinkMessage;
    openLinkOptions->confirmCaptionKey = L10nKeys::ButtonOk;
    openLinkOptions->closeCaptionKey = L10nKeys::ButtonCancel;
    openLinkOptions->onConfirm = Callback(this, &PopupManager::OnOpenLinkConfirmed);

    // The count carries on from the stored value, so minutes from an earlier scene or session
    // still add up towards the interstitial.
    minuteCounter = engine::PlayerPrefs::GetInt(PrefKeys::PlayMinutes, 0);
    StartCoroutine(CountPlayMinutesRoutine());
}

// OnDisable removes these handlers by building the same callbacks again, so both methods must name
// the same object and methods.
void PopupManager::OnEnable() {
    GameClock::Instance->add_SecondTick(Callback(this, &PopupManager::OnSecondTick));
    GameClock::Instance->add_FiveSecondTick(Callback(this, &PopupManager::OnFiveSecondTick));
}

void PopupManager::OnDisable() {
    // The clock may have gone first when the scene is torn down.
    if (!GameClock::Instance) return;
    GameClock::Instance->remove_SecondTick(Callback(this, &PopupManager::OnSecondTick));
    GameClock::Instance->remove_FiveSecondTick(Callback(this, &PopupManager::OnFiveSecondTick));
}

void PopupManager::OnApplicationPause(bool paused) {
    if (paused) SaveMinuteCounter();
}

void PopupManager::OnApplicationQuit() { SaveMinuteCounter(); }

void PopupManager::OnDestroy() { SaveMinuteCounter(); }

void PopupManager::SaveMinuteCounter() { engine::PlayerPrefs::SetInt(PrefKeys::PlayMinutes, minuteCounter); }

// ---- Spawning ------------------------------------------------------------------------------

bool PopupManager::Ready(PopupOptions& options, int kind, const char* who) {
    if (!instance) {
        engine::Debug::LogWarning(std::string(who) + ": no popup manager in the scene; popup kind " + std::to_string(kind) +
                                  " stays closed");
        return false;
    }
    // The kind only fills an empty slot: a prefab the caller chose, or one filled in by an earlier
    // call, stays even if another kind is passed.
    if (!options.prefab) options.prefab = instance->GetPopupPrefab(kind);
    return true;
}

Ref<GameObject> PopupManager::GetPopupPrefab(int kind) {
    // Kind 0 has no case of its own and falls to the default, which is how the loading and
    // no-connection records get the message dialog.
    switch (kind) {
        case 1: return confirmPrefab;
        case 2: return kind2Prefab;
        case 3: return kind3Prefab;
        case 4:
            // Looked up until it is found; a missing prefab gives none, and says nothing.
            if (!kind4Prefab) {
                if (std::shared_ptr<engine::Prefab> prefab = engine::Prefabs::Find(Kind4PrefabPath))
                    kind4Prefab = prefab->gameObject();
            }
            return kind4Prefab;
        case 5: return kind5Prefab;
        case 6: return kind6Prefab;
        case 7: return kind7Prefab;
        default: return messagePrefab;
    }
}

Ref<PopupBase> PopupManager::Spawn(const std::shared_ptr<PopupOptions>& o) {
    // All four components zero, as the popups have always been spawned; the pool treats it as
    // no rotation.
    Ref<GameObject> go = GameObjectPool::Spawn(o->prefab, engine::Vector3::zero(), engine::Quaternion{0.0f, 0.0f, 0.0f, 0.0f});
    go->transform()->SetParent(transform(), false);
    // A copy the pool hands back again is still under this canvas, so the pool's world
    // position landed it at the canvas's corner: every popup sits at the centre, as a new copy.
    go->transform()->set_localPosition(engine::Vector3::zero());
    // Clears any scale a reused copy still carries from its last showing.
    go->transform()->set_localScale(engine::Vector3::one());
    // Queued popups become currentPopup too, although they are still inactive. The prefab must
    // carry a PopupBase, since the component is used straight away.
    currentPopup = go->GetComponent<PopupBase>();
    // Set before the popup is shown or queued, because IsShowing recognises a popup by this
    // pointer.
    currentPopup->options = o;
    return currentPopup;
}

Ref<PopupBase> PopupManager::ShowPopup(const std::shared_ptr<PopupOptions>& o) {
    SoundEffectManager::instance->Play(SoundEffects::PopupOpen, false);
    Ref<PopupBase> popup = Spawn(o);
    popup->ShowWithOptions(*o);
    return popup;
}

Ref<PopupBase> PopupManager::EnqueuePopup(const std::shared_ptr<PopupOptions>& o) {
    Ref<PopupBase> popup = Spawn(o);
    // Must come before the hand-over: the popup stays hidden until the queue calls its Show, and
    // deactivating it after that would release the queue.
    popup->gameObject()->SetActive(false);
    PresentationQueue::EnqueueItem(popup);
    return popup;
}

// Needs the instance that Awake publishes. It gives false when no popup has been spawned yet.
bool PopupManager::IsPopupOpen() {
    const Ref<PopupBase>& popup = instance->currentPopup;
    return popup && popup->gameObject()->activeSelf();
}

// Compares the record's address, not its contents. If the pooled object behind loadingPopup has
// since been spawned for the no-connection popup, its options point to noConnectionOptions and the
// test fails, so HideLoadingPopup leaves it alone.
bool PopupManager::IsShowing(const Ref<PopupBase>& popup, const std::shared_ptr<PopupOptions>& o) const {
    return popup && popup->gameObject()->activeSelf() && !popup->get_IsClosing() && popup->options == o;
}

// ---- The ready-made popups -----------------------------------------------------------------

Ref<PopupBase> PopupManager::ShowLoadingPopup(bool closable, Callback onClosed, bool withTimeout) {
    // Returns before the record is touched, so the closable flag, callback and timeout of this
    // call have no effect while a loading popup is open.
    if (IsShowing(loadingPopup, loadingOptions)) return loadingPopup;
    loadingOptions->closable = closable;
    loadingOptions->onClosed = std::move(onClosed);
    // Every loading popup uses the same record, so IsShowing alone can't tell a new one from the
    // last; the number lets an older timeout see that its popup is gone.
    const std::uint64_t show = ++loadingShow_;
    StopCoroutine(loadingTimeout_);
    loadingTimeout_ = {};
    loadingPopup = ShowPopup(loadingOptions);
    if (withTimeout) loadingTimeout_ = StartCoroutine(LoadingTimeoutRoutine(LoadingTimeoutSeconds, show));
    return loadingPopup;
}

void PopupManager::HideLoadingPopup(bool keepCallback) {
    if (!IsShowing(loadingPopup, loadingOptions)) return;
    // LoadingTimeoutRoutine also ends up here, so the coroutine being stopped can be the one
    // making the call; nothing follows the call there.
    StopCoroutine(loadingTimeout_);
    loadingTimeout_ = {};
    // The popup took the callback over when it was shown, so it is cleared on the popup rather
    // than in the record, and before Close can run it.
    if (!keepCallback) loadingPopup->ClearClosedCallback();
    loadingPopup->Close();
}

engine::Coroutine PopupManager::LoadingTimeoutRoutine(int seconds, std::uint64_t show) {
    float waited = 0.0f;
    // Adds up frame times after each yield: with frames of 0.25 seconds and a limit of 10, the
    // loop ends after 40 frames.
    while (waited < static_cast<float>(seconds)) {
        co_yield nullptr;
        // The popup this timeout was started for has closed: nothing left to time out.
        if (show != loadingShow_ || !IsShowing(loadingPopup, loadingOptions)) co_return;
        waited += engine::Time::deltaTime();
    }
    HideLoadingPopup(false);
}

void PopupManager::ShowNoConnectionPopup() {
    // The reference is overwritten below, so a popup still open has to be closed now, while it can
    // still be reached.
    HideNoConnectionPopup();
    noConnectionPopup = ShowPopup(noConnectionOptions);
}

void PopupManager::HideNoConnectionPopup() {
    if (IsShowing(noConnectionPopup, noConnectionOptions)) noConnectionPopup->Close();
}

void PopupManager::ShowNotEnoughCurrencyPopup(Callback onGetMore) {
    HideNotEnoughCurrencyPopup();
    // Both forms share this record, so prefab and message are set in either branch; otherwise the
    // previous call's dialog would come up again.
    PopupOptions& o = *notEnoughCurrencyOptions;
    if (onGetMore) {
        o.prefab = GetPopupPrefab(1);
        o.onConfirm = std::move(onGetMore);
        // Two localised pieces joined make ready text, which the dialog shows as it stands instead
        // of looking it up as a key.
        o.message = Localization::Get(L10nKeys::PopupNotEnoughGetMore) + Localization::Get(L10nKeys::PopupNotEnoughTail);
    } else {
        o.prefab = GetPopupPrefab(0);
        o.onClosed = {};
        o.message = Localization::Get(L10nKeys::PopupNotEnoughMessage) + Localization::Get(L10nKeys::PopupNotEnoughTail);
    }
    notEnoughCurrencyPopup = ShowPopup(notEnoughCurrencyOptions);
}

void PopupManager::HideNotEnoughCurrencyPopup() {
    if (IsShowing(notEnoughCurrencyPopup, notEnoughCurrencyOptions)) notEnoughCurrencyPopup->Close();
}

void PopupManager::ShowOpenLinkPopup() { openLinkPopup = ShowPopup(openLinkOptions); }

// Runs as the record's onConfirm and relies on ShowOpenLinkPopup having stored the popup that it
// closes.
void PopupManager::OnOpenLinkConfirmed() {
    engine::Application::OpenURL(GameConfig::GetCatalogLink());
    openLinkPopup->Close();
}

void PopupManager::OnSecondTick() {
    if (!PlayerProgress::get_HasOfflineEarnings()) return;
    // The flag is used up before the check below, so one raised while the popup is open is not
    // tried again on the next tick. The earnings themselves are credited by the record's onClosed,
    // bound in Start.
    PlayerProgress::set_HasOfflineEarnings(false);
    // Open means active, a popup that is hiding included: its close has already credited the
    // earnings, and a second popup would credit them again.
    if (offlineEarningsPopup && offlineEarningsPopup->gameObject()->activeSelf() &&
        offlineEarningsPopup->options == offlineEarningsOptions)
        return;
    offlineEarningsPopup = EnqueuePopup(offlineEarningsOptions);
}

// ---- Minutes of play and the interstitial --------------------------------------------------

engine::Coroutine PopupManager::CountPlayMinutesRoutine() {
    for (;;) {
        co_yield engine::WaitForSeconds(MinuteSeconds);
        ++minuteCounter;
        // At the thirtieth minute the counter goes from 29 to 30, sets the flag and returns to 0.
        // Counting continues while the flag is set, but another thirty minutes don't add a second
        // interstitial.
        if (minuteCounter >= InterstitialMinutes) {
            interstitialPending = true;
            minuteCounter = 0;
        }
    }
}

bool PopupManager::TryShowInterstitial() {
    if (!interstitialPending) return false;
    // The upper bound is exclusive, so the draw is 0 to 8 and only 0 wins. A losing draw keeps the
    // flag, and the next call draws again.
    if (engine::Random::Range(0, InterstitialOdds) != 0) return false;
    // The location the services hub readied.
    platform::Ads::ShowInterstitial(SdkManager::get_InterstitialLocation());
    interstitialPending = false;
    // Drops minutes counted while the interstitial was pending. The coroutine's current wait goes
    // on, so the first new minute can be shorter than sixty seconds.
    minuteCounter = 0;
    return true;
}
