// FacebookPopup: the social popup. Logged out it offers the login; logged in it loads the
// friends and shows the leaderboard of the player and the friends, ranked by score, with an
// invite button below it, and the daily gift: once a calendar day the player may claim as
// much premium currency as entries rank below the player.
//
//   auto options = std::make_shared<PopupOptions>();
//   options->prefab = facebookPopupPrefab;          // FacebookManager::ShowFacebookPopup does this
//   PopupManager::instance->EnqueuePopup(options);
//
// Each show lays the popup out for the screen's aspect (600 high at 0.85 scale at 4:3, 780 at
// 1.0 at 16:9). Logged in it scrolls vertically and shows the loading indicator until the
// manager's friends load completes; a load that never completes leaves it loading until it
// closes. Logged out it sends nothing: the action button sits a third of the height below the
// centre, scrolling is off and the gift button is grey.
//
// The leaderboard (the board) is the manager's friends and the player's own entry, sorted by
// score from the highest, equal scores in the order the service gave them. Rows are made as
// the board grows and reused; rows past the board are deactivated. On a new day every
// completed load stores the gift amount (the entries below the player's first row; none when
// the player's id is missing) and makes the gift claimable when it is at least 1.
#pragma once

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "services/facebook_friend.h"
#include "services/social/facebook_friend_row.h"
#include "services/social/facebook_gift_button.h"
#include "ui/popup_base.h"

#include <vector>

class FacebookPopup : public PopupBase {
    BW_OBJECT(FacebookPopup, PopupBase)
public:
    static constexpr float DefaultTallHeight = 780.0f;
    static constexpr float DefaultTallScale = 1.0f;
    static constexpr float DefaultSquareHeight = 600.0f;
    static constexpr float DefaultSquareScale = 0.85f;

    engine::Ref<engine::Transform> header;
    engine::Ref<engine::RectTransform> panel;
    engine::Ref<engine::RectTransform> content;
    engine::Ref<engine::Transform> footer;
    engine::Ref<engine::RectTransform> rowPrefab;
    engine::Ref<engine::RectTransform> actionButton;
    engine::Ref<engine::ScrollRect> scrollView;
    engine::Ref<engine::GameObject> loadingIndicator;
    engine::Ref<FacebookGiftButton> giftButton;
    float tallHeight = DefaultTallHeight;
    float tallScale = DefaultTallScale;
    float squareHeight = DefaultSquareHeight;
    float squareScale = DefaultSquareScale;
    float edgeInset = 50.0f;
    float height = 0.0f;
    float topMargin = 20.0f;
    float rowSpacing = 15.0f;

    FacebookPopup() = default;
    // A copy takes the layout and the parts, no rows.
    FacebookPopup(const FacebookPopup& other)
        : PopupBase(other), header(other.header), panel(other.panel), content(other.content), footer(other.footer),
          rowPrefab(other.rowPrefab), actionButton(other.actionButton), scrollView(other.scrollView),
          loadingIndicator(other.loadingIndicator), giftButton(other.giftButton), tallHeight(other.tallHeight),
          tallScale(other.tallScale), squareHeight(other.squareHeight), squareScale(other.squareScale),
          edgeInset(other.edgeInset), topMargin(other.topMargin), rowSpacing(other.rowSpacing) {}

    static void Methods(engine::MethodTable<FacebookPopup>& t) {
        t.Add("OnLoginOrInviteClicked", &FacebookPopup::OnLoginOrInviteClicked);
        t.Add("OnCloseClicked", &FacebookPopup::OnCloseClicked);
    }

    void ShowWithOptions(const PopupOptions& o) override;
    void Layout();
    void SetLoading(bool loading);
    void SetGiftClaimable(bool value);
    void OnFriendsLoaded();
    void OnLoginOrInviteClicked();
    void OnCloseClicked() { Close(); }
    // The gift button's claim: true when it granted.
    bool OnClaimGift();
    // Higher scores first.
    static bool CompareByScoreDescending(const FacebookFriend& a, const FacebookFriend& b) {
        return b.get_Score() < a.get_Score();
    }

    const std::vector<FacebookFriend>& get_Board() const { return board_; }
    const std::vector<engine::Ref<FacebookFriendRow>>& get_Rows() const { return rows_; }

private:
    std::vector<engine::Ref<engine::RectTransform>> rowTransforms_;
    std::vector<engine::Ref<FacebookFriendRow>> rows_;
    std::vector<FacebookFriend> board_;
};
