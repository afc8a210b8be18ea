// FreeGiftCountdownPanel: the free-gift page's countdown to the next free gift box, and the
// three ways to open a box.
//
//   FreeGiftCountdownPanel::Instance->Refresh();     // the page shown, or a box opened
//   FreeGiftCountdownPanel::GiftMode;                // 0 free, 1 premium currency, 2 purchase
//   giftButton->onClick.AddPersistentListener(panel, "ChooseFreeGift");
//
// The countdown panel covers the free button while GameClock's countdown is above 0: every
// second of the clock it shows the hours, minutes and seconds left ("01:01:01" for 3661 s,
// "0:00:59" for 59 s; 10 and up plainly, hours past 99 too), and it hides on the tick or the
// Refresh that finds the countdown at 0. Each gift button records its mode in GiftMode (1
// until a button is pressed), which the gift-box dialog reads, and queues that dialog (popup
// kind 4). The free button does nothing while the countdown runs (logged): hidden under the
// panel is not enough to stop endless free boxes. The rows are placed by the screen's shape
// at start; a language change refits the page's title row a frame later.
#pragma once

#include "engine/core/game_object.h"
#include "engine/script/mono_behaviour.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "foundation/callbacks.h"
#include "ui/popup_options.h"

#include <memory>
#include <string>
#include <vector>

class FreeGiftCountdownPanel : public engine::MonoBehaviour {
    BW_OBJECT(FreeGiftCountdownPanel, engine::MonoBehaviour)
public:
    static constexpr int FreeMode = 0;
    static constexpr int CoinMode = 1;
    static constexpr int PurchaseMode = 2;
    // The gift-box dialog's popup kind.
    static constexpr int GiftBoxKind = 4;
    // The free-gift page, whose title row refits after a language change.
    static constexpr int GiftScreen = 2;
    // The rows' height: RowSlope x (16/9 - height / width) + RowBase.
    static constexpr float RowSlope = 112.24f;
    static constexpr float RowBase = 185.0f;
    static constexpr const char* HoursZero = "0";
    static constexpr const char* PartZero = "00";
    static constexpr const char* LeadingZero = "0";
    static constexpr const char* Separator = ":";

    static inline engine::Ref<FreeGiftCountdownPanel> Instance;
    static inline int GiftMode = CoinMode;

    static void Methods(engine::MethodTable<FreeGiftCountdownPanel>& t) {
        t.Add("ChooseFreeGift", &FreeGiftCountdownPanel::ChooseFreeGift);
        t.Add("ChooseCoinGift", &FreeGiftCountdownPanel::ChooseCoinGift);
        t.Add("ChoosePurchaseGift", &FreeGiftCountdownPanel::ChoosePurchaseGift);
        t.Add("ResizeRoutine", &FreeGiftCountdownPanel::ResizeRoutine);
    }

    std::vector<engine::Ref<engine::RectTransform>> rowRects;
    engine::Ref<engine::GameObject> countdownPanel;
    engine::Ref<engine::Text> countdownLabel;
    std::shared_ptr<PopupOptions> giftBoxOptions;
    int hours = 0;
    int minutes = 0;
    int seconds = 0;

    FreeGiftCountdownPanel() = default;
    FreeGiftCountdownPanel(const FreeGiftCountdownPanel& other)
        : MonoBehaviour(other), rowRects(other.rowRects), countdownPanel(other.countdownPanel),
          countdownLabel(other.countdownLabel) {}

    void Awake() override { Instance = this; }
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void UpdateCountdown();
    void OnFiveSecondTick() {}
    void Refresh();
    // The scene's panel refreshed, when there is one.
    static void RefreshInstance();
    void OnLanguageChanged();
    engine::Coroutine ResizeRoutine();
    void ChooseFreeGift();
    void ChooseCoinGift();
    void ChoosePurchaseGift();

    // The countdown's text for `seconds` left (the countdown routine of the pages shares it).
    static std::string CountdownText(int seconds);
    // The rows' anchored y on a screen of that size.
    static float RowY(int width, int height);

private:
    void Choose(int mode);

    Callback secondHandler_;
    Callback fiveSecondHandler_;
    ChangeCallback languageHandler_;
};
