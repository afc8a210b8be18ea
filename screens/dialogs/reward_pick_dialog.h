// RewardPickDialog: the reward offer's popup: three face-down cards from the offer table; the
// player picks one, which becomes the offer's pending reward, and takes it (Decline: the
// reward, or the penalty, applies once) or has it granted doubled (GrantPick: a good card
// doubled with the celebration, a penalty cancelled). This build holds the cards' rewards,
// a plain pick by slot, Decline and GrantPick; the cards' drag and reveal, paying and the
// video join it later.
//
//   dialog->SetCardReward(0, 3);   // card 0 shows the sprite of reward 3 and stands for it
//   dialog->PickCard(0);           // the offer's pending reward := 3
//   dialog->Decline();             // the offer grants it plainly and finishes
//
// Card sprites are indexed by reward id - 1 (the offer table's row). SetCardReward with a
// slot outside the cards or an id without a sprite, and PickCard of a slot outside the cards,
// are logged and change nothing. Each show starts with no card picked; one pick per show.
#pragma once

#include "engine/graphics/sprite.h"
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
    // Analytics: a card picked, with its slot.
    static constexpr const char* CardPickedEvent = "bonus_offer_card";
    static constexpr const char* SlotKey = "slot";

    static engine::Ref<RewardPickDialog> Instance;

    // Wired by the scene.
    std::vector<engine::Ref<engine::Image>> cardImages;
    std::vector<std::shared_ptr<engine::Sprite>> cardSprites;
    engine::Ref<BonusOfferEvent> offer;
    engine::Ref<engine::Text> rewardText;

    RewardPickDialog() = default;
    RewardPickDialog(const RewardPickDialog& other)
        : PopupBase(other), cardImages(other.cardImages), cardSprites(other.cardSprites), offer(other.offer),
          rewardText(other.rewardText) {}

    // Publishes the instance (the popup base's own awake step does not run).
    void Awake() override;
    void ShowWithOptions(const PopupOptions& o) override;

    void SetCardReward(int slot, int rewardId);
    void PickCard(int slot);
    void Decline();
    void GrantPick();

    int get_CardRewardId(int slot) const { return cardRewardIds_.at(static_cast<std::size_t>(slot)); }
    // The offer table's row of the picked card (its id - 1); -1 before a pick.
    int get_PickedRow() const { return pickedRow_; }

    static void Methods(engine::MethodTable<RewardPickDialog>& t) {
        t.Add("Decline", &RewardPickDialog::Decline);
        t.Add("GrantPick", &RewardPickDialog::GrantPick);
    }

private:
    std::array<int, CardCount> cardRewardIds_ = {1, 1, 1};
    int pickedRow_ = -1;
};
