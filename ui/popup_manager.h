// PopupManager: the scene's popup spawner. It knows the popup prefabs by kind and spawns popups
// from the object pool under its own transform, at once (ShowPopup) or through the presentation
// queue (EnqueuePopup). It offers the ready-made popups every feature uses: the loading popup
// (optionally closed after ten seconds), the no-connection popup, the not-enough-currency popup,
// the open-link confirmation and the offline-earnings popup, which it queues by itself on the
// clock's second tick while offline earnings are waiting.
//
// It also counts minutes of play; after thirty, each press of a navigation tab has a one-in-nine
// chance of showing an advertising interstitial, which restarts the count.
//
// Popup kinds: 0 the one-button message dialog (also any kind outside 0 to 7), 1 the two-button
// confirmation, 2 and 3 the dialogs of the top bar's two buttons (3 is also the song list, as
// the song information dialog asks for it), 4 the gift box (loaded from the resources on first
// use), 5 the song information dialog, 6 the gift contents, 7 the bonus-video offer.
//
// A ready-made popup counts as open while its object is active and still shows that popup's
// options: a pooled object that has since been taken for another popup is not closed, or
// returned, in its name.
#pragma once

#include "engine/core/game_object.h"
#include "engine/script/mono_behaviour.h"
#include "foundation/callbacks.h"
#include "ui/popup_base.h"
#include "ui/popup_options.h"

#include <cstdint>
#include <memory>

class PopupManager : public engine::MonoBehaviour {
    BW_OBJECT(PopupManager, engine::MonoBehaviour)
public:
    // The registered prefab of kind 4.
    static constexpr const char* Kind4PrefabPath = "Popups/GiftBox";
    static constexpr int LoadingTimeoutSeconds = 10;
    static constexpr float MinuteSeconds = 60.0f;
    // Minutes of play before interstitials may show, and the one-in-N chance per tab press.
    static constexpr int InterstitialMinutes = 30;
    static constexpr int InterstitialOdds = 9;

    // The scene's instance, published in Awake.
    static engine::Ref<PopupManager> instance;

    // Prefabs, wired by the scene (kind 4 is loaded on first use).
    engine::Ref<engine::GameObject> messagePrefab;
    engine::Ref<engine::GameObject> confirmPrefab;
    engine::Ref<engine::GameObject> kind2Prefab;
    engine::Ref<engine::GameObject> kind3Prefab;
    engine::Ref<engine::GameObject> offlineEarningsPrefab;
    engine::Ref<engine::GameObject> kind5Prefab;
    engine::Ref<engine::GameObject> kind6Prefab;
    engine::Ref<engine::GameObject> kind7Prefab;
    engine::Ref<engine::GameObject> kind4Prefab;

    // The ready-made records, built in Start and reused; each show sets what it needs.
    std::shared_ptr<PopupOptions> offlineEarningsOptions;
    std::shared_ptr<PopupOptions> loadingOptions;
    std::shared_ptr<PopupOptions> noConnectionOptions;
    std::shared_ptr<PopupOptions> notEnoughCurrencyOptions;
    std::shared_ptr<PopupOptions> openLinkOptions;

    // The popup last spawned for each record.
    engine::Ref<PopupBase> loadingPopup;
    engine::Ref<PopupBase> noConnectionPopup;
    engine::Ref<PopupBase> notEnoughCurrencyPopup;
    engine::Ref<PopupBase> offlineEarningsPopup;
    engine::Ref<PopupBase> openLinkPopup;
    // The popup spawned last (dialogs that present themselves set it too).
    engine::Ref<PopupBase> currentPopup;

    // Minutes counted since the last interstitial (kept in the preference store).
    int minuteCounter = 0;
    bool interstitialPending = false;

    PopupManager() = default;
    // A copy takes the prefabs, not the running state.
    PopupManager(const PopupManager& other)
        : MonoBehaviour(other), messagePrefab(other.messagePrefab), confirmPrefab(other.confirmPrefab),
          kind2Prefab(other.kind2Prefab), kind3Prefab(other.kind3Prefab),
          offlineEarningsPrefab(other.offlineEarningsPrefab), kind5Prefab(other.kind5Prefab),
          kind6Prefab(other.kind6Prefab), kind7Prefab(other.kind7Prefab), kind4Prefab(other.kind4Prefab) {}

    void Awake() override;
    // Builds the five records, reads the minute counter and starts counting minutes.
    void Start() override;
    // Follow (leave) the game clock's ticks.
    void OnEnable() override;
    void OnDisable() override;
    // The minute counter is saved on pause, on quit and when the scene goes.
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    engine::Ref<engine::GameObject> GetPopupPrefab(int kind);
    // For callers whose options outlive a scene without a popup manager: the prefab of `kind`
    // into options that have none, and whether a manager is there to show them. Without one
    // it logs a warning naming `who` and leaves the options as they are.
    static bool Ready(PopupOptions& options, int kind, const char* who);

    // The open sound, then the popup spawned from the pool under this transform, given the
    // options and shown.
    engine::Ref<PopupBase> ShowPopup(const std::shared_ptr<PopupOptions>& o);
    // Spawned the same way but inactive, and handed to the presentation queue, which shows it
    // in turn.
    engine::Ref<PopupBase> EnqueuePopup(const std::shared_ptr<PopupOptions>& o);
    // The popup spawned last is there and active.
    static bool IsPopupOpen();

    // An open loading popup is returned as it is. Otherwise a new one, closable or not, with
    // its on-closed callback; with the timeout it closes (without the callback) after ten
    // seconds of game time unless it has been closed before.
    engine::Ref<PopupBase> ShowLoadingPopup(bool closable, Callback onClosed, bool withTimeout);
    // Closes the open loading popup; without keepCallback its on-closed callback is dropped.
    void HideLoadingPopup(bool keepCallback);

    void ShowNoConnectionPopup();
    void HideNoConnectionPopup();
    // With a callback: the two-button dialog offering more (its confirm runs the callback);
    // without: the one-button message. A still open one is closed first.
    void ShowNotEnoughCurrencyPopup(Callback onGetMore);
    void HideNotEnoughCurrencyPopup();
    void ShowOpenLinkPopup();
    // Opens the catalogue link and closes the open-link popup.
    void OnOpenLinkConfirmed();

    // Queues the offline-earnings popup when earnings wait and it is not open already.
    virtual void OnSecondTick();
    virtual void OnFiveSecondTick() {}

    // False unless thirty minutes have been counted; then a one-in-nine draw shows the
    // interstitial, which restarts the count.
    bool TryShowInterstitial();
    void SaveMinuteCounter();

    engine::Coroutine CountPlayMinutesRoutine();
    // Waits `seconds` of game time, then closes the loading popup of show `show` if it is still
    // open; ends early once that popup has closed.
    engine::Coroutine LoadingTimeoutRoutine(int seconds, std::uint64_t show);

private:
    bool IsShowing(const engine::Ref<PopupBase>& popup, const std::shared_ptr<PopupOptions>& o) const;
    engine::Ref<PopupBase> Spawn(const std::shared_ptr<PopupOptions>& o);

    // Counts the loading popups shown; a timeout acts only for its own.
    std::uint64_t loadingShow_ = 0;
    engine::CoroutineHandle loadingTimeout_;
};
