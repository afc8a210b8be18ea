// FreeGiftCountdownPanel: the free-gift page's panel. This build holds what the gift box and
// the gift contents read and call: the gift mode the page's buttons choose, and Refresh.
//
//   FreeGiftCountdownPanel::GiftMode = GiftBoxDialog::FreeMode;
//   if (FreeGiftCountdownPanel::Instance) FreeGiftCountdownPanel::Instance->Refresh();
//
// GiftMode: 0 free, 1 paid with premium currency, 2 bought in the store; 1 until a button
// chooses. Refresh shows the countdown panel while the free-gift countdown has time left and
// hides it otherwise.
#pragma once

#include "engine/script/mono_behaviour.h"

class FreeGiftCountdownPanel : public engine::MonoBehaviour {
    BW_OBJECT(FreeGiftCountdownPanel, engine::MonoBehaviour)
public:
    static inline engine::Ref<FreeGiftCountdownPanel> Instance;
    static inline int GiftMode = 1;

    // Wired by the scene.
    engine::Ref<engine::GameObject> countdownPanel;

    FreeGiftCountdownPanel() = default;
    FreeGiftCountdownPanel(const FreeGiftCountdownPanel& other) : MonoBehaviour(other), countdownPanel(other.countdownPanel) {}

    void Awake() override { Instance = this; }
    void Refresh();
};
