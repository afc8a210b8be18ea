/*
 * Runs the free gift page: it shows the time left until the next free gift and opens the gift box
 * popup in one of three modes. The clock's second tick drives the countdown while the panel is
 * enabled, and each button method ends in Choose, which stores the mode before queueing the popup.
 * Start must have run before a choice, since it creates the popup options.
 */
#include "screens/pages/free_gift_countdown_panel.h"

#include "engine/core/application.h"
#include "engine/log/log.h"
#include "foundation/game_clock.h"
#include "foundation/localization.h"
#include "foundation/scene_util.h"
#include "ui/navigation/screen_navigator.h"
#include "ui/popup_manager.h"

namespace {

// Zero uses the caller's own text, so hours can differ from minutes and seconds; 1 to 9 get the
// leading zero.
std::string Part(int value, const char* zero) {
    if (value == 0) return zero;
    if (value < 10) return FreeGiftCountdownPanel::LeadingZero + std::to_string(value);
    return std::to_string(value);
}

}  // namespace

// Splits seconds into three parts: 3725 gives 1 hour, 125 / 60 = 2 minutes and 5 seconds. Negative
// input counts as 0, and hours are not wrapped at a day, so 90000 gives 25.
std::string FreeGiftCountdownPanel::CountdownText(int s) {
    if (s < 0) s = 0;
    return Part(s / 3600, HoursZero) + Separator + Part(s % 3600 / 60, PartZero) + Separator + Part(s % 60, PartZero);
}

float FreeGiftCountdownPanel::RowY(int width, int height) {
    return ScreenNavigator::AspectGap(width, height) * RowSlope + RowBase;
}

void FreeGiftCountdownPanel::Start() {
    const float y = RowY(engine::Screen::width(), engine::Screen::height());
    // Only the height changes; each row keeps its own x.
    for (auto& rect : rowRects) rect->set_anchoredPosition({rect->anchoredPosition().x, y});
    giftBoxOptions = std::make_shared<PopupOptions>();
    if (PopupManager::instance) giftBoxOptions->prefab = PopupManager::instance->GetPopupPrefab(GiftBoxKind);
}

void FreeGiftCountdownPanel::OnEnable() {
    // The handlers are kept so that OnDisable can remove the same ones that were added.
    secondHandler_ = Callback(this, &FreeGiftCountdownPanel::UpdateCountdown);
    fiveSecondHandler_ = Callback(this, &FreeGiftCountdownPanel::OnFiveSecondTick);
    languageHandler_ = ChangeCallback(this, &FreeGiftCountdownPanel::OnLanguageChanged);
    if (GameClock::Instance) {
        GameClock::Instance->add_SecondTick(secondHandler_);
        GameClock::Instance->add_FiveSecondTick(fiveSecondHandler_);
    }
    Localization::add_LanguageChanged(languageHandler_);
}

void FreeGiftCountdownPanel::OnDisable() {
    if (GameClock::Instance) {
        GameClock::Instance->remove_SecondTick(secondHandler_);
        GameClock::Instance->remove_FiveSecondTick(fiveSecondHandler_);
    }
    Localization::remove_LanguageChanged(languageHandler_);
}

void FreeGiftCountdownPanel::UpdateCountdown() {
    const int s = GameClock::get_CountdownSeconds();
    // At zero the label and the time fields keep their last values; only the cover goes.
    if (s < 1) {
        countdownPanel->SetActive(false);
        return;
    }
    countdownPanel->SetActive(true);
    SceneUtil::Log("free gift countdown " + std::to_string(s));
    hours = s / 3600;
    minutes = s % 3600 / 60;
    seconds = s % 60;
    countdownLabel->set_text(CountdownText(s));
}

// Sets visibility only; the text follows with the next tick.
void FreeGiftCountdownPanel::Refresh() { countdownPanel->SetActive(GameClock::get_CountdownSeconds() > 0); }

void FreeGiftCountdownPanel::RefreshInstance() {
    if (Instance) Instance->Refresh();
}

void FreeGiftCountdownPanel::OnLanguageChanged() { StartCoroutine(ResizeRoutine()); }

engine::Coroutine FreeGiftCountdownPanel::ResizeRoutine() {
    // Puts the fitting off to a later frame, so that the other listeners of the same language
    // change have run before widths are measured.
    co_yield nullptr;
    ScreenNavigator::Instance->FitRemainderWidth(GiftScreen);
    ScreenNavigator::Instance->FitFrameToLabel(GiftScreen);
}

void FreeGiftCountdownPanel::Choose(int mode) {
    // Set before the popup is queued, and it stays set even when Ready refuses.
    GiftMode = mode;
    if (!PopupManager::Ready(*giftBoxOptions, GiftBoxKind, "Free gift")) return;
    PopupManager::instance->EnqueuePopup(giftBoxOptions);
}

void FreeGiftCountdownPanel::ChooseFreeGift() {
    // The same limit as in UpdateCountdown: a gift is free from 0 seconds on.
    if (GameClock::get_CountdownSeconds() > 0) {
        engine::Debug::LogWarning("FreeGiftCountdownPanel: no free gift while the countdown runs");
        return;
    }
    Choose(FreeMode);
}

// No price is checked or taken here; the mode is all that is passed on.
void FreeGiftCountdownPanel::ChooseCoinGift() {
    SceneUtil::Log("gift paid with premium currency");
    Choose(CoinMode);
}

void FreeGiftCountdownPanel::ChoosePurchaseGift() { Choose(PurchaseMode); }
