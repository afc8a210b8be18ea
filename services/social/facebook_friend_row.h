// FacebookFriendRow: one row of the social leaderboard: the position, the picture (or the
// default one), the name, the score and how many entries rank below, on a background that
// marks the player's own row and the first three.
//
//   row->SetEntry(2, picture, "Bea", 30, 4, false);   // position 2, four entries below her
//   row->SetIndex(1);                                 // the same, from its popup's board
//
// The popup that created the row sets `popup`; SetIndex shows entry `index` of that popup's
// board (position index + 1) and leaves the row as it is for an index outside it.
#pragma once

#include "engine/graphics/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/recycling_list_item.h"

#include <array>
#include <memory>
#include <string>

class FacebookPopup;

class FacebookFriendRow : public RecyclingListItem {
    BW_OBJECT(FacebookFriendRow, RecyclingListItem)
public:
    // Rows of positions 1 to 3 take the first background.
    static constexpr int TopPositions = 3;
    enum Background { TopBackground = 0, FriendBackground = 1, PlayerBackground = 2 };

    engine::Ref<engine::Image> background;
    std::array<std::shared_ptr<engine::Sprite>, 3> backgroundSprites;
    engine::Ref<engine::Image> picture;
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> positionText;
    engine::Ref<engine::Text> scoreText;
    // Shown for an entry without a downloaded picture.
    std::shared_ptr<engine::Sprite> defaultPicture;
    engine::Ref<engine::Text> belowText;
    engine::Ref<FacebookPopup> popup;

    void SetEntry(int position, std::shared_ptr<engine::Sprite> entryPicture, const std::string& name, int score,
                  int below, bool isPlayer);
    void SetIndex(int index) override;
};
