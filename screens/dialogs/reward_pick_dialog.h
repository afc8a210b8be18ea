// RewardPickDialog: the reward offer's popup: three face-down cards from the offer table. The
// player drags one upwards to pick it; it becomes the offer's pending reward and is turned
// over, and the player takes it (Decline: the reward, or the penalty, applies once), pays two
// premium units or watches a video (GrantPick: a good card doubled with the celebration, a
// penalty cancelled). RewardPickCardButton sits on each card and turns press and release into
// the drag.
//
//   dialog->SetCardReward(0, 3);   // card 0 shows the sprite of reward 3 and stands for it
//   dialog->BeginDrag(0);          // the card follows the pointer's height
//   dialog->PickCard(0);           // lifted by 55 or more: picked; less: back to rest
//   dialog->PayForPick();          // 2 premium units or the not-enough popup
//
// What callers rely on:
// - The dragged card rises with the pointer from its rest height to at most 105; released
//   below 105 (lifted by less than 55) it snaps back and may be dragged again.
// - Card sprites are indexed by reward id - 1 (the offer table's row). SetCardReward with a
//   slot outside the cards or an id without a sprite is logged and changes nothing.
// - One pick per show, and GrantPick acts once per pick: a second grant (a late video result
//   after a payment, say) does nothing.
// - A video's result resumes the music when music is on, watched or not; a watched video
//   grants when its thank-you popup closes, a failed one shows its popup with no on-closed
//   callback (the result options are reused), and the pick stays open.
#pragma once

#include "engine/graphics/sprite.h"
#include "engine/scene/animation.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/popup_base.h"

#include <array>
#include <memory>
#include <vector>

class BonusOfferEvent;

class RewardPickDialog : public PopupBase {
    BW_OBJECT(RewardPickDialog, PopupBase)
public:
    static constexpr int CardCount = 3;
    static constexpr int PickPrice = 2;
    // The card's height over its rest while dragged is the pointer's rise plus this lift; it
    // stops at the top height, and a release below the top height snaps it back.
    static constexpr float DragLift = 50.0f;
    static constexpr float TopHeight = 105.0f;
    // The interface state a drag of card n holds is FirstDragState + n.
    static constexpr int FirstDragState = 50;
    static constexpr float HighlightSeconds = 0.2f;
    static constexpr float HighlightFade = 0.33f;
    // Analytics: a card picked, with its slot; the three choices, good card or penalty.
    static constexpr const char* CardPickedEvent = "bonus_offer_card";
    static constexpr const char* SlotKey = "slot";
    static constexpr const char* TakenGoodEvent = "bonus_pick_taken";
    static constexpr const char* TakenPenaltyEvent = "bonus_pick_taken_penalty";
    static constexpr const char* PaidGoodEvent = "bonus_pick_paid";
    static constexpr const char* PaidPenaltyEvent = "bonus_pick_paid_penalty";
    static constexpr const char* VideoGoodEvent = "bonus_pick_video";
    static constexpr const char* VideoPenaltyEvent = "bonus_pick_video_penalty";
    static constexpr const char* RowKey = "row";
    static constexpr const char* PremiumKey = "premium";
    // The four clips the keys a, s, d and f play.
    static constexpr std::array<const char*, 4> KeyClips = {"PickIntro", "PickShake", "PickReveal", "PickOutro"};

    static engine::Ref<RewardPickDialog> Instance;

    // Wired by the scene.
    std::array<std::vector<engine::Ref<engine::Graphic>>, 3> highlights;
    std::vector<engine::Ref<engine::RectTransform>> cards;
    std::array<engine::Ref<engine::GameObject>, 3> captionHolders;
    engine::Ref<engine::Text> rewardText;
    // Each card object's name is the name of its reveal clip.
    std::vector<engine::Ref<engine::GameObject>> cardObjects;
    std::vector<engine::Ref<engine::Image>> cardImages;
    std::vector<std::shared_ptr<engine::Sprite>> cardSprites;
    engine::Ref<BonusOfferEvent> offer;
    engine::Ref<engine::Behaviour> reveal;
    engine::Ref<engine::GameObject> videoButton;
    engine::Ref<engine::Animation> legacyAnimation;
    std::shared_ptr<PopupOptions> resultOptions;

    RewardPickDialog() = default;
    RewardPickDialog(const RewardPickDialog& other)
        : PopupBase(other), highlights(other.highlights), cards(other.cards), captionHolders(other.captionHolders),
          rewardText(other.rewardText), cardObjects(other.cardObjects), cardImages(other.cardImages),
          cardSprites(other.cardSprites), offer(other.offer), reveal(other.reveal), videoButton(other.videoButton),
          legacyAnimation(other.legacyAnimation) {}

    // Publishes the instance (the popup base's own awake step does not run).
    void Awake() override;
    void Start() override;
    // The video button follows whether a video is ready.
    void OnEnable() override { RefreshVideoButton(); }
    void Update() override;
    void ShowWithOptions(const PopupOptions& o) override;

    void SetCardReward(int slot, int rewardId);
    void BeginDrag(int slot);
    void PickCard(int slot);
    void Decline();
    void PayForPick();
    void WatchVideo();
    void OnVideoResult(bool completed);
    void GrantPick();
    void StartCardAnimation();
    void DisableReveal();
    void RefreshVideoButton();
    void LogPickEvent(const char* eventIfGood, const char* eventIfPenalty);

    int get_CardRewardId(int slot) const { return cardRewardIds_.at(static_cast<std::size_t>(slot)); }
    // The offer table's row of the picked card (its id - 1); -1 before a pick.
    int get_PickedRow() const { return pickedRow_; }
    bool get_IsDragging() const { return dragging_; }
    float get_DragDistance() const { return dragDistance_; }

    static void Methods(engine::MethodTable<RewardPickDialog>& t) {
        t.Add("Decline", &RewardPickDialog::Decline);
        t.Add("GrantPick", &RewardPickDialog::GrantPick);
        t.Add("PayForPick", &RewardPickDialog::PayForPick);
        t.Add("WatchVideo", &RewardPickDialog::WatchVideo);
        t.Add("StartCardAnimation", &RewardPickDialog::StartCardAnimation);
        t.Add("DisableReveal", &RewardPickDialog::DisableReveal);
        t.Add("RefreshVideoButton", &RewardPickDialog::RefreshVideoButton);
    }

private:
    engine::Vector2 PointerInCanvas() const;
    bool PickedIsGood() const;
    engine::Coroutine CardAnimationRoutine();

    std::array<int, CardCount> cardRewardIds_ = {1, 1, 1};
    int pickedRow_ = -1;
    bool granted_ = false;
    int draggedCard_ = 0;
    bool dragging_ = false;
    float restHeight_ = 0.0f;
    float pressHeight_ = 0.0f;
    float dragDistance_ = 0.0f;
    engine::Ref<engine::Canvas> canvas_;
    engine::CoroutineHandle cardAnimation_;
};

// On each card: a press starts the drag of its card when no other card is held (the
// interface state is the main screen's), a release picks it.
class RewardPickCardButton : public engine::MonoBehaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
    BW_OBJECT(RewardPickCardButton, engine::MonoBehaviour)
public:
    int slot = 0;
    // The interface state a drag of this card holds.
    int stateId = 0;

    void OnPress();
    void OnRelease();
    void OnPointerDown(engine::PointerEventData&) override { OnPress(); }
    void OnPointerUp(engine::PointerEventData&) override { OnRelease(); }
};
