/*
 * Sizes the social popup, ranks the leaderboard and pays out the daily gift. Showing it runs
 * Layout first; when logged in, that starts the friends load, and OnFriendsLoaded later rebuilds
 * board_, stores the gift amount on a new day and fills the rows. rows_ and rowTransforms_ grow
 * together, so one index means the same row in both. A click on the gift comes back through
 * OnClaimGift, which pays the stored amount.
 */
#include "services/social/facebook_popup.h"

#include "foundation/game_clock.h"
#include "foundation/number_util.h"
#include "foundation/player_progress.h"
#include "platform/kits/social.h"
#include "services/economy_manager.h"
#include "services/facebook_manager.h"
#include "ui/rect_transform_util.h"

#include <algorithm>

using engine::Vector3;
using RT = RectTransformExtensions;

void FacebookPopup::ShowWithOptions(const PopupOptions& o) {
    Layout();
    PopupBase::ShowWithOptions(o);
}

void FacebookPopup::Layout() {
    height = NumberUtil::LerpByAspect(squareHeight, tallHeight);
    const float scale = NumberUtil::LerpByAspect(squareScale, tallScale);
    transform()->set_localScale({scale, scale, scale});
    if (panel) RT::SetSize(panel, {RT::GetWidth(panel), height});
    // At height 780 with an inset of 50, edge is 390 - 50 = 340: the header goes to 340 and the
    // footer to -340.
    const float edge = height * 0.5f - edgeInset;
    if (header) header->set_localPosition({0.0f, edge, 0.0f});
    if (footer) footer->set_localPosition({0.0f, -edge, 0.0f});
    if (actionButton) actionButton->gameObject()->SetActive(true);
    // Bound on each layout, so the button's claim runs on this popup instance.
    if (giftButton) giftButton->onClaim = FacebookGiftButton::ClaimCallback(this, &FacebookPopup::OnClaimGift);

    if (platform::SocialKit::get_IsLoggedIn()) {
        if (scrollView) scrollView->set_vertical(true);
        FacebookManager::Instance->LoadFriends(Callback(this, &FacebookPopup::OnFriendsLoaded));
        SetLoading(true);
        return;
    }
    if (scrollView) scrollView->set_vertical(false);
    if (actionButton) actionButton->set_localPosition({0.0f, height / -3.0f, 0.0f});
    if (content) RT::SetSize(content, {RT::GetWidth(content), height});
    SetGiftClaimable(false);
}

void FacebookPopup::SetLoading(bool loading) {
    if (loadingIndicator) loadingIndicator->SetActive(loading);
    if (content) content->gameObject()->SetActive(!loading);
}

void FacebookPopup::SetGiftClaimable(bool value) {
    if (giftButton) giftButton->SetClaimable(value);
}

void FacebookPopup::OnFriendsLoaded() {
    SetLoading(false);
    // The board is a list of the popup's own, so the manager's friends stay as the service sent them.
    const FacebookManager& manager = *FacebookManager::Instance;
    board_ = manager.get_Friends();
    board_.push_back(manager.player);
    // The player was appended last and the sort is stable, so a player who ties with a friend
    // ranks below that friend: friends at 50 and 30 and a player at 30 put the player third.
    std::stable_sort(board_.begin(), board_.end(), &FacebookPopup::CompareByScoreDescending);
    const int count = static_cast<int>(board_.size());

    if (GameClock::IsNewDay()) {
        auto own = std::find_if(board_.begin(), board_.end(),
                                [&](const FacebookFriend& f) { return f.get_Id() == manager.player.get_Id(); });
        // A missing id counts as last place, which makes the gift count - count = 0. With five
        // entries and the player second, it is 5 - 2 = 3.
        const int position = own == board_.end() ? count : static_cast<int>(own - board_.begin()) + 1;
        PlayerProgress::set_DailyGiftAmount(count - position);
        if (PlayerProgress::get_DailyGiftAmount() >= 1) SetGiftClaimable(true);
    } else {
        SetGiftClaimable(false);
    }

    // y is the next row's top, running downwards from the content's top, while filled is the same
    // distance as a positive height. Rows 120 high with spacing 15 start at -20, -155 and -290.
    float y = -topMargin;
    float filled = topMargin;
    for (int i = 0; i < count; ++i) {
        // i rises by one and rows_ never shrinks here, so a missing row can only be the one at the
        // end, and making one per pass is enough.
        if (i == static_cast<int>(rows_.size())) {
            engine::Ref<engine::RectTransform> made = engine::Object::Instantiate(rowPrefab);
            made->SetParent(content, false);
            made->set_localScale({1.0f, 1.0f, 1.0f});
            rowTransforms_.push_back(made);
            rows_.push_back(made->gameObject()->GetComponent<FacebookFriendRow>());
            // SetIndex on the row reads the board through this reference and does nothing without
            // it.
            rows_.back()->popup = this;
        }
        if (!rowTransforms_[i]->gameObject()->activeSelf()) rowTransforms_[i]->gameObject()->SetActive(true);
        const FacebookFriend& entry = board_[static_cast<std::size_t>(i)];
        rows_[i]->SetEntry(i + 1, manager.GetPicture(entry.get_Id()), entry.get_Name(), entry.get_Score(), count - i - 1,
                           entry.get_IsPlayer());
        rowTransforms_[i]->set_localPosition({0.0f, y, 0.0f});
        const float step = RT::GetHeight(rowTransforms_[i]) + rowSpacing;
        y -= step;
        filled += step;
    }
    // Rows left from a longer board are hidden, not destroyed: after eight entries, a board of six
    // turns off rows 6 and 7, and the loop above turns them on again when needed.
    for (std::size_t i = static_cast<std::size_t>(count); i < rowTransforms_.size(); ++i)
        rowTransforms_[i]->gameObject()->SetActive(false);

    if (actionButton) {
        actionButton->gameObject()->SetActive(true);
        actionButton->set_localPosition({0.0f, y, 0.0f});
        // The content covers the margin, the rows and the button, so the button below the last row
        // can be scrolled into view.
        if (content) RT::SetSize(content, {RT::GetWidth(content), filled + RT::GetHeight(actionButton)});
    }
}

void FacebookPopup::OnLoginOrInviteClicked() {
    if (platform::SocialKit::get_IsLoggedIn()) {
        FacebookManager::Instance->InviteFriends();
        return;
    }
    FacebookManager::Instance->Login();
    Close();
}

bool FacebookPopup::OnClaimGift() {
    // Checked again at the click, because the countdown can make the button claimable just before
    // the date changes.
    if (!GameClock::IsNewDay()) return false;
    // The stored amount is used as it is, not recomputed from the board, and it is left in place:
    // the gift button reads it for its burst after this returns true.
    const int amount = PlayerProgress::get_DailyGiftAmount();
    if (amount > 0) EconomyManager::Instance->AddPremiumCurrency(amount, CurrencyReason::DailyGift);
    GameClock::SaveToday();
    if (giftButton) giftButton->SetClaimable(false);
    return amount > 0;
}
