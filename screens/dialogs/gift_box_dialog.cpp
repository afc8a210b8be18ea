/*
 * Runs a visit to the gift boxes, from choosing the mode to granting what was drawn.
 * ShowWithOptions sets the mode, the show animation's event binds the back button through ShowBox,
 * and Open settles the cost before Reveal starts a coroutine that plays the box, draws a reward id
 * and shows it. Drawn ids wait in collected_ until Collect grants them and closes the dialog. The
 * mode also selects the entry in the per-mode arrays, so it must be set before a box, hint or
 * animator is touched. A purchase answers through the static PurchaseResult, which a second
 * coroutine polls.
 */
#include "screens/dialogs/gift_box_dialog.h"

#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/random/random.h"
#include "foundation/game_clock.h"
#include "foundation/game_config.h"
#include "foundation/game_data_tables.h"
#include "foundation/localization.h"
#include "foundation/localization_keys.h"
#include "foundation/player_progress.h"
#include "foundation/pref_keys.h"
#include "gameplay/rewards/reward_manager.h"
#include "music/sound_effect_manager.h"
#include "music/sound_effect_names.h"
#include "screens/pages/free_gift_countdown_panel.h"
#include "services/economy_manager.h"
#include "services/sdk_manager.h"
#include "ui/back_button_handler.h"
#include "ui/effects/sprite_burst_effect.h"
#include "ui/navigation/navigation_bar.h"
#include "ui/navigation/screen_navigator.h"
#include "ui/navigation/store_controller.h"
#include "ui/popup_manager.h"

// Static, so whoever reports the purchase can write the answer without holding a dialog.
int GiftBoxDialog::PurchaseResult = GiftBoxDialog::NoResult;
bool GiftBoxDialog::waiting_ = false;

int GiftBoxDialog::get_OwedBoxes() { return engine::PlayerPrefs::GetInt(PrefKeys::OwedGiftBoxes, 0); }

void GiftBoxDialog::AddOwedBox() { engine::PlayerPrefs::SetInt(PrefKeys::OwedGiftBoxes, get_OwedBoxes() + 1); }

bool GiftBoxDialog::TakeOwedBox() {
    const int owed = get_OwedBoxes();
    if (owed <= 0) return false;
    engine::PlayerPrefs::SetInt(PrefKeys::OwedGiftBoxes, owed - 1);
    return true;
}

namespace {

void PlaySound(const char* name) {
    if (SoundEffectManager::instance) SoundEffectManager::instance->Play(name);
}

// A missing animator counts as finished, so the reveal goes on without animations instead of
// waiting forever.
bool PlayedThrough(const engine::Ref<engine::Animator>& animator) {
    return !animator || animator->GetCurrentAnimatorStateInfo(0).normalizedTime >= 1.0f;
}

}  // namespace

void GiftBoxDialog::Start() {
    // Both option sets are built once and reused; RevealRoutine fills in the reward popup's icon
    // and message before each showing.
    rewardPopupOptions = std::make_shared<PopupOptions>();
    rewardPopupOptions->titleKey = L10nKeys::GiftRewardTitle;
    rewardPopupOptions->onClosed = Callback(this, &GiftBoxDialog::ReclaimCurrentPopup);
    rewardPopupOptions->prefab = rewardPopupPrefab;
    contentsPopupOptions = std::make_shared<PopupOptions>();
    contentsPopupOptions->titleKey = L10nKeys::GiftContentsTitle;
    if (PopupManager::instance) contentsPopupOptions->prefab = PopupManager::instance->GetPopupPrefab(ContentsPopupKind);
}

void GiftBoxDialog::OnDisable() {
    // The wait ends with the dialog; a late answer is then kept as an owed box.
    if (purchaseRoutine_) {
        StopCoroutine(purchaseRoutine_);
        purchaseRoutine_ = {};
        // The stopped coroutine can no longer reset this flag itself, so it is done here.
        set_IsWaiting(false);
    }
    BackButtonHandler::Unregister(backId_);
    backId_ = -1;
}

void GiftBoxDialog::ShowWithOptions(const PopupOptions& o) {
    const GameDataTables* tables = GameDataTables::Instance.get();
    if (tables && tables->productPrices.Count() > 0 && priceLabel &&
        tables->productPrices.ContainsKey(GameDataTables::GiftBoxProductId))
        priceLabel->set_text(tables->productPrices[GameDataTables::GiftBoxProductId]);
    // The mode must be final before SetBoxShown below, which shows the box and hint of the current
    // mode and leaves those of other modes as they are.
    mode_ = FreeGiftCountdownPanel::GiftMode;
    // A box paid for while no wait ran opens at this visit.
    if (get_OwedBoxes() > 0) mode_ = PurchaseMode;
    collected_.clear();
    SetShine(true);
    SetBoxShown(true);
    PopupBase::ShowWithOptions(o);
}

void GiftBoxDialog::SetBoxShown(bool shown) {
    if (auto box = At(boxObjects)) box->SetActive(shown);
    if (auto hint = At(hintObjects)) hint->SetActive(shown);
}

void GiftBoxDialog::PauseBox() {
    SetShine(false);
    if (auto animator = At(boxAnimators)) {
        // Nearly stops the animator rather than setting zero: at 0.00001 a one-second clip would
        // need 100,000 seconds. ResumeBox has to put the speed back to 1.
        animator->set_speed(PausedSpeed);
        animator->Play(StateName(mode_, WaitSuffix));
    }
}

void GiftBoxDialog::ResumeBox() {
    SetShine(true);
    if (auto animator = At(boxAnimators)) animator->set_speed(1.0f);
}

// Reads the balances at the time of the call, so a premium box opened from 25 units reports 15,
// and the reward just drawn is not yet counted.
void GiftBoxDialog::LogOpened(const char* event) const {
    SdkManager::Instance->LogEvent(event, {{EconomyManager::CoinMagnitudeKey, EconomyManager::CoinMagnitude(GameDataTables::Instance->coins)},
                                           {PremiumKey, std::to_string(PlayerProgress::get_PremiumCurrency())}});
}

void GiftBoxDialog::Open() {
    switch (mode_) {
        case FreeMode:
            GameClock::set_CountdownSeconds(FreeGiftCountdown);
            SdkManager::Instance->LogEvent(FreeOpenedEvent);
            Reveal();
            return;
        case PremiumMode: {
            const int premium = PlayerProgress::get_PremiumCurrency();
            // A balance of exactly 10 is enough and leaves 0. The price is taken before the reveal
            // starts.
            if (premium >= PremiumPrice) {
                PlayerProgress::set_PremiumCurrency(premium - PremiumPrice);
                PlaySound(SoundEffects::GiftPay);
                LogOpened(PaidOpenedEvent);
                Reveal();
            } else {
                PopupManager::instance->ShowNotEnoughCurrencyPopup(Callback(this, &GiftBoxDialog::GoToStore));
            }
            return;
        }
        case PurchaseMode:
            // An owed box is used up before any new purchase and takes the same path as a fresh
            // paid answer, event included.
            if (TakeOwedBox()) {
                OnPurchaseResult(true);
                return;
            }
            BuyGift(BoolCallback(this, &GiftBoxDialog::OnPurchaseResult));
            return;
        default:
            Reveal();
    }
}

// When offline, onResult is not called and no wait starts, so the dialog stays as it was.
void GiftBoxDialog::BuyGift(BoolCallback onResult) {
    if (!GameConfig::get_IsOnline()) {
        PopupManager::instance->ShowNoConnectionPopup();
        return;
    }
    PopupManager::instance->ShowLoadingPopup(false, Callback(&*EconomyManager::Instance, &EconomyManager::OnPurchaseCancelled),
                                             false);
    // One wait at a time: a new purchase replaces the wait before it.
    if (purchaseRoutine_) StopCoroutine(purchaseRoutine_);
    purchaseRoutine_ = StartCoroutine(WaitForPurchaseRoutine(std::move(onResult)));
}

engine::Coroutine GiftBoxDialog::WaitForPurchaseRoutine(BoolCallback onResult) {
    // Cleared before the purchase is requested: an earlier answer must not end this wait, and an
    // answer given during the request must not be wiped.
    PurchaseResult = NoResult;
    set_IsWaiting(true);
    SdkManager::Instance->PurchaseProduct(GameDataTables::GiftBoxProductId);
    for (;;) {
        co_yield engine::WaitForSeconds(PollSeconds);
        if (PurchaseResult == NoResult) continue;
        set_IsWaiting(false);
        // The handle is dropped before the callback runs, so OnDisable or a new purchase does not
        // try to stop a wait that has already ended.
        purchaseRoutine_ = {};
        PopupManager::instance->HideLoadingPopup(false);
        if (onResult) onResult(PurchaseResult == Paid);
        co_return;
    }
}

void GiftBoxDialog::OnPurchaseResult(bool success) {
    if (!success) return;
    Reveal();
    LogOpened(BoughtOpenedEvent);
}

void GiftBoxDialog::Reveal() {
    if (auto hint = At(hintObjects)) hint->SetActive(false);
    if (auto animator = At(boxAnimators)) animator->Play(StateName(mode_, OpeningSuffix));
    SetShine(false);
    // One reveal at a time: a running one is stopped so that two do not drive the same animator
    // and popup.
    if (revealRoutine_) StopCoroutine(revealRoutine_);
    PlaySound(SoundEffects::GiftOpen);
    revealRoutine_ = StartCoroutine(RevealRoutine());
}

// Plays opening, appearing and shown in turn, each waiting for the one before. The reward is drawn
// after the opening, and its picture is set before the appear state makes use of it.
engine::Coroutine GiftBoxDialog::RevealRoutine() {
    const auto animator = At(boxAnimators);
    while (!PlayedThrough(animator)) co_yield nullptr;
    SetShine(false);
    const int category = mode_ == PurchaseMode ? PurchasedCategory : GiftCategory;
    const int rewardId = GameDataTables::Instance->PickReward(category, false);
    // Only noted here, not granted; a repeated id is kept as a second entry, so two draws of 17
    // give 17, 17.
    collected_.push_back(rewardId);
    if (auto image = At(rewardImages)) image->set_sprite(GetRewardSprite(rewardId));
    if (animator) animator->Play(StateName(mode_, AppearSuffix));
    while (!PlayedThrough(animator)) co_yield nullptr;
    if (animator) animator->Play(StateName(mode_, ShownSuffix));
    while (!PlayedThrough(animator)) co_yield nullptr;
    rewardPopupOptions->icon = GetRewardSprite(rewardId);
    rewardPopupOptions->message = Localization::Get(GameDataTables::Instance->GetReward(rewardId).get_Description().value_or(""));
    PlaySound(SoundEffects::Reward);
    PopupManager::instance->ShowPopup(rewardPopupOptions);
    revealRoutine_ = {};
    if (mode_ == FreeMode) {
        // The free box is hidden while mode_ is still 0; after SwitchMode, At would return the
        // premium box instead.
        if (auto box = At(boxObjects)) box->SetActive(false);
        SwitchMode(PremiumMode);
    } else {
        SetShine(true);
        if (auto hint = At(hintObjects)) hint->SetActive(true);
    }
}

// Id 17 gives index 2 of the first set and id 21 index 0 of the second. A set with too few sprites
// gives null rather than reading past its end.
std::shared_ptr<engine::Sprite> GiftBoxDialog::GetRewardSprite(int id) const {
    const auto pick = [](const std::vector<std::shared_ptr<engine::Sprite>>& set, int at) {
        return static_cast<std::size_t>(at) < set.size() ? set[static_cast<std::size_t>(at)] : nullptr;
    };
    if (id >= FirstSpriteIdA && id < FirstSpriteIdA + SpritesPerSet) return pick(rewardSpritesA, id - FirstSpriteIdA);
    if (id >= FirstSpriteIdB && id < FirstSpriteIdB + SpritesPerSet) return pick(rewardSpritesB, id - FirstSpriteIdB);
    return nullptr;
}

void GiftBoxDialog::ShowBox(bool emptyRewards, int mode) {
    if (PopupManager::instance) PopupManager::instance->currentPopup = this;
    mode_ = mode;
    if (emptyRewards) collected_.clear();
    SetShine(true);
    SetBoxShown(true);
    // The previous registration is removed first, so repeated calls leave one back action, which
    // collects the rewards instead of merely closing.
    BackButtonHandler::Unregister(backId_);
    backId_ = BackButtonHandler::Register(Callback(this, &GiftBoxDialog::Collect));
}

// Starts a visit afresh: rewards noted but not yet collected are dropped without being granted.
void GiftBoxDialog::ShowMode(int mode) { ShowBox(true, mode); }

// Changes the box within a visit and keeps the noted rewards, so a free box's reward is still
// there when the premium box follows.
void GiftBoxDialog::SwitchMode(int mode) { ShowBox(false, mode); }

void GiftBoxDialog::ReclaimCurrentPopup() {
    if (PopupManager::instance) PopupManager::instance->currentPopup = this;
}

void GiftBoxDialog::SetShine(bool on) {
    for (const auto& shine : shineObjects)
        if (shine) shine->SetActive(on);
}

void GiftBoxDialog::Collect() {
    if (!collected_.empty()) RewardSpriteBurst::Celebrate();
    // Granting comes before clearing, and clearing keeps a second Collect from granting the same
    // rewards again.
    RewardManager::GrantRewards(collected_);
    collected_.clear();
    if (FreeGiftCountdownPanel::Instance) FreeGiftCountdownPanel::Instance->Refresh();
    SetBoxShown(false);
    BackButtonHandler::Unregister(backId_);
    backId_ = -1;
    Close();
}

// Also the action of the not-enough-currency popup. It ends in Collect, so rewards already drawn
// in this visit are granted on the way to the store.
void GiftBoxDialog::GoToStore() {
    if (NavigationBar::instance) NavigationBar::instance->ResetButtonSprites();
    if (ScreenNavigator::Instance) ScreenNavigator::Instance->GoToScreen(ScreenNavigator::Store);
    if (StoreController::instance) StoreController::instance->ShowPage(0);
    Collect();
}

void GiftBoxDialog::ShowContents() { contentsPopup = PopupManager::instance->ShowPopup(contentsPopupOptions); }

void GiftBoxDialog::CloseContents() {
    if (contentsPopup) contentsPopup->Close();
}

// Picks at random among the sprites other than the one showing, so the look does change. With A, B
// and C, A showing and C excluded, B is the only choice; with no choice left the image stays.
void GiftBoxDialog::CycleImage(bool avoidExcluded) {
    auto image = At(boxImages);
    if (!image) return;
    std::vector<std::shared_ptr<engine::Sprite>> choices;
    for (const auto& sprite : boxImageSprites)
        if (sprite != image->sprite() && !(avoidExcluded && sprite == excludedSprite)) choices.push_back(sprite);
    if (choices.empty()) return;
    image->set_sprite(choices[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(choices.size())))]);
}

void GiftBoxDialog::CycleBoxImage() { CycleImage(false); }

void GiftBoxDialog::CycleBoxImageExcept() { CycleImage(true); }

void GiftBoxAnimationEvents::OnPause() {
    if (waitingMarker) waitingMarker->SetActive(true);
    if (dialog) dialog->PauseBox();
}

void GiftBoxAnimationEvents::OnResume() {
    if (waitingMarker) waitingMarker->SetActive(false);
    if (dialog) dialog->ResumeBox();
}

void GiftBoxAnimationEvents::OnOpen() {
    if (dialog) dialog->Open();
}

// Passes the dialog its own mode back, which keeps the choice made in ShowWithOptions while
// ShowMode binds the back button.
void GiftBoxAnimationEvents::OnShow() {
    if (dialog) dialog->ShowMode(dialog->get_Mode());
}

void GiftBoxAnimationEvents::CycleBoxImage() {
    if (dialog) dialog->CycleBoxImage();
}

void GiftBoxAnimationEvents::CycleBoxImageExcept() {
    if (dialog) dialog->CycleBoxImageExcept();
}
