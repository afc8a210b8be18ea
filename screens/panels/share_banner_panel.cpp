/*
 * Runs a name banner through two fades, each step handing over to the next through the fade's
 * OnDone, and takes the main panels away for as long as the banner is up.
 */
#include "screens/panels/share_banner_panel.h"

#include "foundation/player_progress.h"
#include "gameplay/screen_controller.h"

engine::Ref<ShareBannerPanel> ShareBannerPanel::Instance;

void ShareBannerPanel::Awake() { Instance = this; }

void ShareBannerPanel::ShowWithName(Callback onDone) {
    if (ScreenController::Instance) ScreenController::Instance->HideMainPanels();
    if (banner) banner->SetActive(true);
    if (nameLabel) nameLabel->set_text(PlayerProgress::get_PlayerName());
    if (!secondFade) {
        // Without a fade there is no end to wait for, so the callback runs at once and the caller
        // still continues.
        if (onDone) onDone();
        return;
    }
    secondFade->OnDone = std::move(onDone);
    secondFade->Play();
}

void ShareBannerPanel::Open() {
    if (firstFade) {
        firstFade->OnDone = {this, &ShareBannerPanel::FadeBack};
        firstFade->Play();
    }
    if (extra) extra->SetActive(true);
}

void ShareBannerPanel::Close() {
    if (extra) extra->SetActive(false);
    if (!secondFade) {
        HideBanner();
        return;
    }
    secondFade->Reverse();
    // Replaces the callback left by ShowWithName, so the reversed fade ends in HideBanner instead
    // of running the caller's onDone again.
    secondFade->OnDone = {this, &ShareBannerPanel::HideBanner};
    secondFade->Play();
}

void ShareBannerPanel::FadeBack() {
    if (!firstFade) return;
    firstFade->Reverse();
    firstFade->Play();
}

void ShareBannerPanel::HideBanner() {
    if (banner) banner->SetActive(false);
    if (ScreenController::Instance) ScreenController::Instance->ShowMainPanels();
}
