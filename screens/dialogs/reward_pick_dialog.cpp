#include "screens/dialogs/reward_pick_dialog.h"

#include "engine/log/log.h"
#include "foundation/game_data_tables.h"
#include "foundation/localization.h"
#include "gameplay/bonus/bonus_offer_event.h"
#include "gameplay/rewards/reward_manager.h"
#include "services/sdk_manager.h"
#include "ui/effects/sprite_burst_effect.h"

#include <string>

engine::Ref<RewardPickDialog> RewardPickDialog::Instance;

void RewardPickDialog::Awake() { Instance = this; }

void RewardPickDialog::ShowWithOptions(const PopupOptions& o) {
    pickedRow_ = -1;
    if (rewardText) rewardText->set_text("");
    PopupBase::ShowWithOptions(o);
}

void RewardPickDialog::SetCardReward(int slot, int rewardId) {
    if (slot < 0 || slot >= CardCount || static_cast<std::size_t>(slot) >= cardImages.size() || rewardId < 1 ||
        static_cast<std::size_t>(rewardId) > cardSprites.size()) {
        engine::Debug::LogError("Reward pick: card " + std::to_string(slot) + " cannot show reward " +
                                std::to_string(rewardId) + "; the card is left as it was");
        return;
    }
    cardImages[static_cast<std::size_t>(slot)]->set_sprite(cardSprites[static_cast<std::size_t>(rewardId - 1)]);
    cardRewardIds_[static_cast<std::size_t>(slot)] = rewardId;
}

void RewardPickDialog::PickCard(int slot) {
    if (slot < 0 || slot >= CardCount) {
        engine::Debug::LogError("Reward pick: there is no card " + std::to_string(slot));
        return;
    }
    if (pickedRow_ >= 0) return;
    SdkManager::Instance->LogEvent(CardPickedEvent, {{SlotKey, std::to_string(slot)}});
    const int id = cardRewardIds_[static_cast<std::size_t>(slot)];
    offer->set_PendingRewardId(id);
    pickedRow_ = id - 1;
    if (rewardText)
        if (const RewardRecord* row = RewardManager::FindReward(id))
            rewardText->set_text(Localization::Get(row->get_Description().value_or("")));
}

void RewardPickDialog::Decline() {
    offer->Claim(false);
    offer->Finish();
}

void RewardPickDialog::GrantPick() {
    const auto& rows = GameDataTables::Instance->rewardsA();
    if (pickedRow_ < 0 || pickedRow_ >= rows.Count()) {
        engine::Debug::LogError("Reward pick: no card is picked; nothing is granted");
        offer->Finish();
        return;
    }
    if (rows[pickedRow_]->get_Flag()) {
        RewardSpriteBurst::Celebrate();
        offer->Claim(true);
    }
    offer->Finish();
}
