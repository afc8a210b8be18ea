/*
 * Offers a restart through a confirmation popup whose options are built once in Start and reused.
 * ShowOffer refreshes the message and shows the popup, so it relies on Start having run, and
 * confirming calls the economy's restart.
 */
#include "screens/hud/restart_offer_panel.h"

#include "engine/runtime/format.h"
#include "foundation/game_config.h"
#include "foundation/localization.h"
#include "foundation/localization_keys.h"
#include "foundation/player_progress.h"
#include "services/economy_manager.h"
#include "ui/popup_manager.h"

engine::Ref<RestartOfferPanel> RestartOfferPanel::Instance;

namespace {

// Created once: the confirmation of every offer runs it.
const Callback& ConfirmCallback() {
    static const Callback callback(&RestartOfferPanel::ConfirmRestart);
    return callback;
}

}  // namespace

void RestartOfferPanel::Awake() {
    if (!Instance) Instance = this;
}

std::string RestartOfferPanel::FormatMessage(int restarts) {
    // With 2 restarts so far the message receives 300 and 400.
    return engine::Format(Localization::Get(L10nKeys::RestartMessage), 100 * restarts + 100, 100 * restarts + 200);
}

void RestartOfferPanel::Start() {
    options_ = std::make_shared<PopupOptions>();
    options_->titleKey = L10nKeys::RestartTitle;
    options_->extraHeight = PopupSize;
    options_->message = FormatMessage(PlayerProgress::get_RestartCount());
    options_->onConfirm = ConfirmCallback();
    if (PopupManager::instance) options_->prefab = PopupManager::instance->GetPopupPrefab(ConfirmKind);
    // Start only hides the root and never activates it, so a root saved inactive stays so even
    // above the threshold.
    if (PlayerProgress::get_HighestItemId() < GameConfig::RestartThreshold && root) root->SetActive(false);
}

void RestartOfferPanel::ShowOffer() {
    // The count may have risen since Start: going from 0 to 1 must change 100 and 200 into 200 and
    // 300.
    options_->message = FormatMessage(PlayerProgress::get_RestartCount());
    if (!PopupManager::Ready(*options_, ConfirmKind, "Restart offer")) return;
    PopupManager::instance->ShowPopup(options_);
}

void RestartOfferPanel::ConfirmRestart() { EconomyManager::Instance->Restart(); }
