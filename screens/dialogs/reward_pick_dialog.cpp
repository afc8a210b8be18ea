/*
 * Runs a pick among three cards, from dragging a card upwards to settling the offer. A press
 * reaches BeginDrag, Update moves the card and records the pointer's rise, and PickCard uses the
 * last recorded rise to decide between snapping back and picking. The pick is kept in pickedRow_,
 * which the captions, the analytics events and GrantPick depend on, so a card should be picked
 * before a choice is made. Paying grants at once, while a watched video grants when its result
 * popup closes. ShowWithOptions clears pickedRow_ and granted_ for the next round.
 */
#include "screens/dialogs/reward_pick_dialog.h"

#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/runtime/format.h"
#include "engine/scene/camera.h"
#include "foundation/game_config.h"
#include "foundation/game_data_tables.h"
#include "foundation/localization.h"
#include "foundation/localization_keys.h"
#include "foundation/player_progress.h"
#include "gameplay/bonus/bonus_offer_event.h"
#include "gameplay/rewards/reward_manager.h"
#include "music/music_player.h"
#include "services/sdk_manager.h"
#include "ui/effects/sprite_burst_effect.h"
#include "ui/navigation/app_state.h"
#include "ui/popup_manager.h"

#include <string>

engine::Ref<RewardPickDialog> RewardPickDialog::Instance;

namespace {

// The captions of the three choices: take, pay, watch; for a good card and for a penalty.
constexpr std::array<const char*, 3> GoodCaptions = {L10nKeys::PickTake, L10nKeys::PickPay, L10nKeys::PickWatch};
constexpr std::array<const char*, 3> PenaltyCaptions = {L10nKeys::PickAccept, L10nKeys::PickCancelPay,
                                                        L10nKeys::PickCancelWatch};

}  // namespace

void RewardPickDialog::Awake() { Instance = this; }

// Prepares the result options that OnVideoResult fills in later, so this must have run before a
// video ends. Options that are already set are kept, and only their prefab is replaced.
void RewardPickDialog::Start() {
    if (AppState::instance) canvas_ = AppState::instance->ownComponent;
    if (!resultOptions) resultOptions = std::make_shared<PopupOptions>();
    if (PopupManager::instance) resultOptions->prefab = PopupManager::instance->GetPopupPrefab(0);
}

// Clearing pickedRow_ and granted_ is what allows a new pick and a new grant. The cards' reward
// ids are not touched and stay as SetCardReward last left them.
void RewardPickDialog::ShowWithOptions(const PopupOptions& o) {
    pickedRow_ = -1;
    granted_ = false;
    dragging_ = false;
    if (rewardText) rewardText->set_text("");
    PopupBase::ShowWithOptions(o);
}

engine::Vector2 RewardPickDialog::PointerInCanvas() const {
    const engine::Vector3 mouse = engine::Input::mousePosition();
    // Without a canvas the raw screen position is returned. The drag uses only the difference
    // between two of these heights, so where the origin lies does not matter, but the scale does.
    engine::Vector2 local{mouse.x, mouse.y};
    if (canvas_) {
        auto rect = canvas_->GetComponent<engine::RectTransform>();
        const engine::Ref<engine::Camera> camera = canvas_->worldCamera();
        engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, {mouse.x, mouse.y}, camera.get(), local);
    }
    return local;
}

void RewardPickDialog::SetCardReward(int slot, int rewardId) {
    // The slot is checked against both CardCount and cardImages, since the id array has a fixed
    // size and the wired list may be shorter. Ids start at 1, so reward 3 uses sprite 2. Picture
    // and id change together or not at all.
    if (slot < 0 || slot >= CardCount || static_cast<std::size_t>(slot) >= cardImages.size() || rewardId < 1 ||
        static_cast<std::size_t>(rewardId) > cardSprites.size()) {
        engine::Debug::LogError("Reward pick: card " + std::to_string(slot) + " cannot show reward " +
                                std::to_string(rewardId) + "; the card is left as it was");
        return;
    }
    cardImages[static_cast<std::size_t>(slot)]->set_sprite(cardSprites[static_cast<std::size_t>(rewardId - 1)]);
    cardRewardIds_[static_cast<std::size_t>(slot)] = rewardId;
}

void RewardPickDialog::BeginDrag(int slot) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= cards.size()) {
        engine::Debug::LogError("Reward pick: there is no card " + std::to_string(slot));
        return;
    }
    draggedCard_ = slot;
    dragging_ = true;
    // The card's present height becomes the one it snaps back to, so it has to be read before
    // Update starts moving the card.
    restHeight_ = cards[static_cast<std::size_t>(slot)]->anchoredPosition().y;
    pressHeight_ = PointerInCanvas().y;
    dragDistance_ = 0.0f;
}

void RewardPickDialog::Update() {
    static constexpr std::array<engine::KeyCode, 4> keys = {engine::KeyCode::A, engine::KeyCode::S, engine::KeyCode::D,
                                                            engine::KeyCode::F};
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (engine::Input::GetKeyDown(keys[i]) && legacyAnimation) legacyAnimation->Play(KeyClips[i]);
    if (!dragging_) return;
    dragDistance_ = PointerInCanvas().y - pressHeight_;
    auto card = cards[static_cast<std::size_t>(draggedCard_)];
    // With a rest height of 0, a rise of 0 puts the card at 50, a rise of 30 at 80, and a rise of
    // 60 gives 110, which is cut to 105. A fall of 70 gives -20, which is raised to the rest
    // height.
    float height = dragDistance_ + DragLift;
    if (height >= TopHeight) height = TopHeight;
    if (height <= restHeight_) height = restHeight_;
    card->set_anchoredPosition({card->anchoredPosition().x, height});
}

void RewardPickDialog::PickCard(int slot) {
    if (slot < 0 || slot >= CardCount) {
        engine::Debug::LogError("Reward pick: there is no card " + std::to_string(slot));
        return;
    }
    if (slot == draggedCard_) dragging_ = false;
    // The test uses the recorded rise, not the card's position: 54 + 50 = 104 snaps back, 55 + 50
    // = 105 goes on to the pick.
    if (dragDistance_ + DragLift < TopHeight) {
        if (static_cast<std::size_t>(draggedCard_) < cards.size()) {
            auto card = cards[static_cast<std::size_t>(draggedCard_)];
            card->set_anchoredPosition({card->anchoredPosition().x, restHeight_});
        }
        return;
    }
    // One pick per show. The test stands after the snap-back, so a card released too low still
    // returns to rest when a pick has already been made.
    if (pickedRow_ >= 0) return;
    SdkManager::Instance->LogEvent(CardPickedEvent, {{SlotKey, std::to_string(slot)}});
    if (reveal) reveal->set_enabled(true);
    const int id = cardRewardIds_[static_cast<std::size_t>(slot)];
    offer->set_PendingRewardId(id);
    // Ids start at 1 and table rows at 0, so id 3 means row 2. This must be set before
    // PickedIsGood chooses the captions below.
    pickedRow_ = id - 1;
    if (legacyAnimation && static_cast<std::size_t>(draggedCard_) < cardObjects.size())
        legacyAnimation->Play(cardObjects[static_cast<std::size_t>(draggedCard_)]->name());
    const GameDataTables& tables = *GameDataTables::Instance;
    if (rewardText) {
        const RewardRecord* reward = RewardManager::FindReward(id);
        // An unknown reward or item becomes an empty text instead of stopping the pick. The amount
        // is passed first and the item name second, an order the reward descriptions have to
        // match.
        const std::string amount = reward ? engine::Format("{0}", reward->get_Amount()) : std::string();
        const int highest = PlayerProgress::get_HighestItemId();
        const std::string item =
            tables.items().ContainsKey(highest) ? Localization::Get(tables.GetItem(highest).get_NameKey().value_or("")) : "";
        const auto& rows = tables.rewardsA();
        const std::string format =
            pickedRow_ < rows.Count() ? Localization::Get(rows[pickedRow_]->get_Description().value_or("")) : "";
        rewardText->set_text(engine::FormatTexts(format, {amount, item}));
    }
    const auto& captions = PickedIsGood() ? GoodCaptions : PenaltyCaptions;
    for (std::size_t i = 0; i < captionHolders.size(); ++i) {
        if (!captionHolders[i]) continue;
        if (auto label = captionHolders[i]->GetComponentInChildren<engine::Text>()) label->set_text(Localization::Get(captions[i]));
    }
}

// Also false when nothing is picked or the row lies outside the table; the bounds are tested first
// so that the row is not read in those cases.
bool RewardPickDialog::PickedIsGood() const {
    const auto& rows = GameDataTables::Instance->rewardsA();
    return pickedRow_ >= 0 && pickedRow_ < rows.Count() && rows[pickedRow_]->get_Flag();
}

void RewardPickDialog::Decline() {
    LogPickEvent(TakenGoodEvent, TakenPenaltyEvent);
    offer->Claim(false);
    offer->Finish();
}

// The event is logged before the deduction, so it carries the old balance: with 5 units it reports
// 5 and leaves 3. With 1 unit nothing is logged or deducted, and the pick stays open.
void RewardPickDialog::PayForPick() {
    const int premium = PlayerProgress::get_PremiumCurrency();
    if (premium >= PickPrice) {
        LogPickEvent(PaidGoodEvent, PaidPenaltyEvent);
        PlayerProgress::set_PremiumCurrency(premium - PickPrice);
        GrantPick();
    } else {
        PopupManager::instance->ShowNotEnoughCurrencyPopup({});
    }
}

void RewardPickDialog::WatchVideo() {
    // Logged when the video is requested, so the event counts attempts, including those that fail.
    LogPickEvent(VideoGoodEvent, VideoPenaltyEvent);
    SdkManager::Instance->StartCoroutine(SdkManager::Instance->CreateShowRewardedVideoRoutine());
    SdkManager::SetRewardedVideoResult(platform::Ads::RewardedResult(this, &RewardPickDialog::OnVideoResult));
}

void RewardPickDialog::OnVideoResult(bool completed) {
    // Both branches set the title, message, caption and on-closed callback, because the options
    // still hold the values of the previous result. An empty caption key selects the popup's
    // default caption.
    if (completed) {
        resultOptions->titleKey = L10nKeys::VideoTitle;
        resultOptions->message = L10nKeys::VideoThanks;
        resultOptions->closeCaptionKey = L10nKeys::VideoCaption;
        resultOptions->onClosed = Callback(this, &RewardPickDialog::GrantPick);
    } else {
        resultOptions->titleKey = L10nKeys::VideoTitle;
        resultOptions->message = L10nKeys::VideoFailed;
        resultOptions->closeCaptionKey.clear();
        // The options are reused: a grant left from an earlier watched video must not run.
        resultOptions->onClosed = {};
    }
    // The video paused the music; it comes back whatever the video's end.
    if (GameConfig::get_MusicOn() && MusicPlayer::instance) MusicPlayer::instance->Resume();
    PopupManager::instance->ShowPopup(resultOptions);
}

void RewardPickDialog::GrantPick() {
    const auto& rows = GameDataTables::Instance->rewardsA();
    if (pickedRow_ < 0 || pickedRow_ >= rows.Count()) {
        engine::Debug::LogError("Reward pick: no card is picked; nothing is granted");
        offer->Finish();
        return;
    }
    if (granted_) return;
    // Set before the offer is called, so a grant arriving during Claim or Finish already finds it
    // and returns. For a penalty Claim is skipped, which is how it is cancelled; Finish runs in
    // both cases.
    granted_ = true;
    if (rows[pickedRow_]->get_Flag()) {
        RewardSpriteBurst::Celebrate();
        offer->Claim(true);
    }
    offer->Finish();
}

void RewardPickDialog::LogPickEvent(const char* eventIfGood, const char* eventIfPenalty) {
    SdkManager::Instance->LogEvent(PickedIsGood() ? eventIfGood : eventIfPenalty,
                                   {{RowKey, std::to_string(pickedRow_)},
                                    {PremiumKey, std::to_string(PlayerProgress::get_PremiumCurrency())}});
}

void RewardPickDialog::StartCardAnimation() {
    // Stopping the earlier run first keeps two loops from painting the same highlights at
    // different steps.
    StopCoroutine(cardAnimation_);
    cardAnimation_ = StartCoroutine(CardAnimationRoutine());
}

engine::Coroutine RewardPickDialog::CardAnimationRoutine() {
    const int n = static_cast<int>(highlights[0].size());
    int k = 0;
    const auto paint = [this, n](int step) {
        for (int i = 0; i < n; ++i) {
            // The current light is fully opaque, those before it fade by 0.33 per place, and those
            // after it are invisible. At step 3 the alphas of lights 0 to 3 are 0.01, 0.34, 0.67
            // and 1. The tail does not wrap, so at step 0 only light 0 shows.
            const float alpha = i < step ? 1.0f - HighlightFade * float(step - i) : (i == step ? 1.0f : 0.0f);
            for (auto& set : highlights)
                if (static_cast<std::size_t>(i) < set.size() && set[static_cast<std::size_t>(i)])
                    set[static_cast<std::size_t>(i)]->set_color(engine::Color(1.0f, 1.0f, 1.0f, alpha));
        }
    };
    paint(k);
    // With no lights the loop has nothing to paint, and k + 1 modulo 0 would be undefined.
    if (n == 0) co_return;
    for (;;) {
        co_yield engine::WaitForSeconds(HighlightSeconds);
        k = (k + 1) % n;
        paint(k);
    }
}

void RewardPickDialog::DisableReveal() {
    if (reveal) reveal->set_enabled(false);
}

// Availability is sampled only when this is called, so the button does not follow later changes
// until the next call.
void RewardPickDialog::RefreshVideoButton() {
    if (videoButton) videoButton->SetActive(SdkManager::IsRewardedVideoAvailable());
}

void RewardPickCardButton::OnPress() {
    // Taking the card's own state leaves the main screen state, so a press on a second card is
    // ignored while the first is held.
    if (!AppState::instance || !AppState::instance->IsMainScreen()) return;
    AppState::instance->SetState(stateId);
    if (RewardPickDialog::Instance) RewardPickDialog::Instance->BeginDrag(slot);
}

void RewardPickCardButton::OnRelease() {
    if (!AppState::instance) return;
    AppState::instance->SetState(AppState::MainScreen);
    if (!AppState::instance->IsState(stateId)) return;
    AppState::instance->SetState(AppState::MainScreen);
    if (RewardPickDialog::Instance) RewardPickDialog::Instance->PickCard(slot);
}
