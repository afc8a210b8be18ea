// GiftBoxDialog: the popup in which the player opens gift boxes: free, for 10 premium units,
// or bought in the store. The free-gift page records the mode (FreeGiftCountdownPanel::
// GiftMode) and queues the popup. Opening plays the box's animation, draws one reward and
// shows it in a small reward popup; after a free box the premium box is offered, after the
// others another box of the same mode. Every reward of a visit is granted together by Collect,
// so several of one kind multiply. GiftBoxAnimationEvents passes the box animation's events on.
//
//   GiftBoxDialog::set_IsWaiting(true);      // the dialog's wait for the store's answer runs
//   GiftBoxDialog::PurchaseResult;           // 0 none yet, 1 paid, 2 failed or cancelled
//   GiftBoxDialog::get_OwedBoxes();          // paid boxes that no wait received
//   dialog->Open();                          // the box animation's event: open by mode
//   dialog->Collect();                       // grant the visit's rewards and close
//
// What callers rely on:
// - Animator states are named prefix + (mode + 1) + suffix (opening, reward appearing, reward
//   shown, waiting): "GiftBox1Open" for the free box's opening.
// - A purchase wait polls PurchaseResult every second while the dialog is active: 1 reveals
//   the box, 2 (a failure or cancel reported by the purchase handler) ends the wait with
//   OnPurchaseResult(false). A new wait stops the one before. A box paid while no wait runs
//   (a late answer, or one the store hands over again at the next start) is counted in the
//   preference store as owed: the next visit opens in mode 2 and its box opens without a new
//   purchase.
// - Collect without an opened box grants nothing and plays no burst.
// - GetRewardSprite: ids 15 to 20 the first six sprites, 21 to 26 the second six, others none.
#pragma once

#include "engine/scene/animator.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "foundation/callbacks.h"
#include "ui/popup_base.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class GiftBoxDialog : public PopupBase {
    BW_OBJECT(GiftBoxDialog, PopupBase)
public:
    // OpenMode.
    static constexpr int FreeMode = 0;
    static constexpr int PremiumMode = 1;
    static constexpr int PurchaseMode = 2;
    static constexpr int ModeCount = 3;

    static constexpr int NoResult = 0;
    static constexpr int Paid = 1;
    static constexpr int NotPaid = 2;

    static constexpr int PremiumPrice = 10;
    static constexpr int FreeGiftCountdown = 3600;
    static constexpr float PollSeconds = 1.0f;
    static constexpr float PausedSpeed = 0.00001f;
    // Reward categories of the gift tables: the free and premium box, the bought box.
    static constexpr int GiftCategory = 7;
    static constexpr int PurchasedCategory = 8;
    static constexpr int FirstSpriteIdA = 15;
    static constexpr int FirstSpriteIdB = 21;
    static constexpr int SpritesPerSet = 6;
    static constexpr int ContentsPopupKind = 6;

    static constexpr const char* StatePrefix = "GiftBox";
    static constexpr const char* OpeningSuffix = "Open";
    static constexpr const char* AppearSuffix = "RewardAppear";
    static constexpr const char* ShownSuffix = "RewardShown";
    static constexpr const char* WaitSuffix = "Wait";
    // Analytics: a free box opened; a paid and a bought box, with the coin magnitude and the
    // premium balance.
    static constexpr const char* FreeOpenedEvent = "gift_free";
    static constexpr const char* PaidOpenedEvent = "gift_premium";
    static constexpr const char* BoughtOpenedEvent = "gift_bought";
    static constexpr const char* PremiumKey = "premium";

    // The answer the wait polls.
    static int PurchaseResult;

    static bool get_IsWaiting() { return waiting_; }
    static void set_IsWaiting(bool value) { waiting_ = value; }

    // Boxes paid while no wait ran, kept across runs.
    static int get_OwedBoxes();
    static void AddOwedBox();
    // One owed box taken to be opened; false when none is owed.
    static bool TakeOwedBox();

    static std::string StateName(int mode, const char* suffix) { return StatePrefix + std::to_string(mode + 1) + suffix; }

    // Wired by the prefab; arrays by mode.
    std::vector<engine::Ref<engine::GameObject>> boxObjects;
    std::vector<engine::Ref<engine::GameObject>> hintObjects;
    engine::Ref<PopupBase> contentsPopup;
    std::vector<std::shared_ptr<engine::Sprite>> boxImageSprites;
    std::vector<engine::Ref<engine::Image>> boxImages;
    std::vector<engine::Ref<engine::Animator>> boxAnimators;
    std::shared_ptr<engine::Sprite> excludedSprite;
    std::vector<engine::Ref<engine::GameObject>> shineObjects;
    std::vector<std::shared_ptr<engine::Sprite>> rewardSpritesA;
    std::vector<std::shared_ptr<engine::Sprite>> rewardSpritesB;
    std::vector<engine::Ref<engine::Image>> rewardImages;
    engine::Ref<engine::GameObject> rewardPopupPrefab;
    std::shared_ptr<PopupOptions> rewardPopupOptions;
    std::shared_ptr<PopupOptions> contentsPopupOptions;
    engine::Ref<engine::Text> priceLabel;

    GiftBoxDialog() = default;
    GiftBoxDialog(const GiftBoxDialog& other)
        : PopupBase(other), boxObjects(other.boxObjects), hintObjects(other.hintObjects),
          boxImageSprites(other.boxImageSprites), boxImages(other.boxImages), boxAnimators(other.boxAnimators),
          excludedSprite(other.excludedSprite), shineObjects(other.shineObjects), rewardSpritesA(other.rewardSpritesA),
          rewardSpritesB(other.rewardSpritesB), rewardImages(other.rewardImages),
          rewardPopupPrefab(other.rewardPopupPrefab), priceLabel(other.priceLabel) {}

    void Start() override;
    void OnDisable() override;
    void ShowWithOptions(const PopupOptions& o) override;

    void Open();
    void Reveal();
    void BuyGift(BoolCallback onResult);
    void OnPurchaseResult(bool success);
    void Collect();
    void GoToStore();
    void ShowContents();
    void CloseContents();
    void ShowMode(int mode);
    void SwitchMode(int mode);
    void ReclaimCurrentPopup();
    void PauseBox();
    void ResumeBox();
    void SetShine(bool on);
    std::shared_ptr<engine::Sprite> GetRewardSprite(int rewardId) const;
    void CycleBoxImage();
    void CycleBoxImageExcept();

    int get_Mode() const { return mode_; }
    const std::vector<int>& get_CollectedRewards() const { return collected_; }

    static void Methods(engine::MethodTable<GiftBoxDialog>& t) {
        t.Add("Open", &GiftBoxDialog::Open);
        t.Add("Collect", &GiftBoxDialog::Collect);
        t.Add("GoToStore", &GiftBoxDialog::GoToStore);
        t.Add("ShowContents", &GiftBoxDialog::ShowContents);
        t.Add("CloseContents", &GiftBoxDialog::CloseContents);
        t.Add("CycleBoxImage", &GiftBoxDialog::CycleBoxImage);
        t.Add("CycleBoxImageExcept", &GiftBoxDialog::CycleBoxImageExcept);
    }

private:
    engine::Coroutine RevealRoutine();
    engine::Coroutine WaitForPurchaseRoutine(BoolCallback onResult);
    // The mode's entry of an array; null outside it.
    template <class T>
    T At(const std::vector<T>& list) const {
        return mode_ >= 0 && static_cast<std::size_t>(mode_) < list.size() ? list[static_cast<std::size_t>(mode_)] : T{};
    }
    void ShowBox(bool emptyRewards, int mode);
    void SetBoxShown(bool shown);
    void CycleImage(bool avoidExcluded);
    void LogOpened(const char* event) const;

    static bool waiting_;

    int mode_ = 0;
    std::vector<int> collected_;
    engine::CoroutineHandle revealRoutine_;
    engine::CoroutineHandle purchaseRoutine_;
    int backId_ = -1;
};

// On each box and on the dialog's root: the animations' events, passed on to the dialog.
class GiftBoxAnimationEvents : public engine::MonoBehaviour {
    BW_OBJECT(GiftBoxAnimationEvents, engine::MonoBehaviour)
public:
    engine::Ref<GiftBoxDialog> dialog;
    engine::Ref<engine::GameObject> waitingMarker;

    GiftBoxAnimationEvents() = default;
    GiftBoxAnimationEvents(const GiftBoxAnimationEvents& other)
        : MonoBehaviour(other), dialog(other.dialog), waitingMarker(other.waitingMarker) {}

    void OnPause();
    void OnResume();
    void OnOpen();
    // The dialog's show animation: the mode the visit opened in, shown (ShowMode).
    void OnShow();
    // The box's idle animation: its look changes (CycleBoxImage / CycleBoxImageExcept).
    void CycleBoxImage();
    void CycleBoxImageExcept();

    static void Methods(engine::MethodTable<GiftBoxAnimationEvents>& t) {
        t.Add("OnPause", &GiftBoxAnimationEvents::OnPause);
        t.Add("OnResume", &GiftBoxAnimationEvents::OnResume);
        t.Add("OnOpen", &GiftBoxAnimationEvents::OnOpen);
        t.Add("OnShow", &GiftBoxAnimationEvents::OnShow);
        t.Add("CycleBoxImage", &GiftBoxAnimationEvents::CycleBoxImage);
        t.Add("CycleBoxImageExcept", &GiftBoxAnimationEvents::CycleBoxImageExcept);
    }
};
