/*
 * Fills one leaderboard row, either from values handed in or from an entry of the owning popup's
 * board. SetIndex works out the position and the count below from the index, then hands over to
 * SetEntry, which does the writing to the widgets. SetEntry works without a popup.
 */
#include "services/social/facebook_friend_row.h"

#include "services/facebook_manager.h"
#include "services/social/facebook_popup.h"

void FacebookFriendRow::SetEntry(int position, std::shared_ptr<engine::Sprite> entryPicture, const std::string& name,
                                 int score, int below, bool isPlayer) {
    // The player test comes first, so a player at position 2 gets PlayerBackground, not
    // TopBackground.
    const Background kind = isPlayer ? PlayerBackground : position <= TopPositions ? TopBackground : FriendBackground;
    if (background) background->set_sprite(backgroundSprites[kind]);
    if (positionText) positionText->set_text(std::to_string(position));
    if (picture) picture->set_sprite(entryPicture ? std::move(entryPicture) : defaultPicture);
    if (nameText) nameText->set_text(name);
    if (scoreText) scoreText->set_text(std::to_string(score));
    if (belowText) belowText->set_text(std::to_string(below));
}

void FacebookFriendRow::SetIndex(int index) {
    if (!popup) return;
    const std::vector<FacebookFriend>& board = popup->get_Board();
    if (index < 0 || index >= static_cast<int>(board.size())) return;
    const FacebookFriend& entry = board[static_cast<std::size_t>(index)];
    std::shared_ptr<engine::Sprite> entryPicture =
        FacebookManager::Instance ? FacebookManager::Instance->GetPicture(entry.get_Id()) : nullptr;
    // On a board of five, index 1 gives position 2 and 5 - 1 - 1 = 3 below.
    SetEntry(index + 1, std::move(entryPicture), entry.get_Name(), entry.get_Score(),
             static_cast<int>(board.size()) - index - 1, entry.get_IsPlayer());
}
