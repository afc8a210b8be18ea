// BonusStage: the bonus events and what they show, as scene objects: the main scene builds
// them, and so do the tests, so both run the same objects.
//
//   WheelStage::Objects stage = WheelStage::Build();
//   BonusStage::Objects bonus = BonusStage::Build(stage);   // after the spawner exists
//
// Build makes:
// - the flying bonus on a pivot at the wheel's centre, scaled as the crowd is, so its flight
//   radius passes above the characters: its visual with the icon (a sprite with the touch
//   collider on BonusTouchRaycaster::TouchLayer), the touch's flash, the carry mark and the
//   friend picture's holder; its hover and leave curves, icon sprites and the video rewards'
//   icons (the icons of the reward rows 29 to 34);
// - the touch raycaster on the stage camera;
// - the screen badge near the top of the screen (a picture and two ripple rings per variant);
// - the two reward bursts: dots at the collected reward; the celebration's sparkles and its
//   stars, copies of an inactive star under it that grow and fade one after another;
// - the reward offer with its badge button and its pick dialog, on a canvas of their own over
//   the interface: the button calls the offer's Claim; the dialog's cards are dragged up to be
//   picked (RewardPickCardButton), and its three buttons take the picked card (Decline), pay
//   for it (PayForPick) or watch a video for it (WatchVideo, shown while a video is ready);
//   the cards lie face down, each with three highlights (a glow behind, a spark, a ring) that
//   the card animation lights in turn from the moment the dialog opens; the dialog's clips
//   (its legacy animation) start that animation, turn a picked card over with the reveal
//   shine behind it, and play the four keyed clips;
// and wires the spawner found in the scene to the flying bonus and the offer.
#pragma once

#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "gameplay/bonus/bonus_offer_event.h"
#include "gameplay/bonus/bonus_touch_raycaster.h"
#include "gameplay/bonus/flying_bonus.h"
#include "gameplay/wheel_stage.h"
#include "screens/dialogs/reward_pick_dialog.h"
#include "ui/effects/bonus_event_badge.h"
#include "ui/effects/reward_particle_burst.h"
#include "ui/effects/sprite_burst_effect.h"

#include <map>
#include <string>
#include <vector>

namespace BonusStage {

// The sorting order of the bonus's sprites (over the stage and the crowd) and of the offer's
// canvas (over the interface, under the navigation bar).
inline constexpr int BonusSpriteOrder = 40;
inline constexpr int OfferCanvasOrder = 25;

// The icon of each shipped reward row by its id, and the offer's rows in table order (the
// scene is built before the data tables load, so the table text is read here). A table that
// cannot be read is logged and gives no icons.
struct RewardIcons {
    std::map<int, std::string> byId;
    std::vector<std::string> offer;
};
RewardIcons ShippedRewardIcons();

struct Objects {
    engine::Ref<FlyingBonus> flying;
    engine::Ref<BonusTouchRaycaster> raycaster;
    engine::Ref<BonusEventBadge> badge;
    engine::Ref<RewardParticleBurst> particleBurst;
    engine::Ref<RewardSpriteBurst> spriteBurst;
    engine::Ref<BonusOfferEvent> offer;
    engine::Ref<engine::Button> offerBadge;
    engine::Ref<RewardPickDialog> pickDialog;
    std::vector<engine::Ref<RewardPickCardButton>> cardButtons;
    engine::Ref<engine::Button> takeButton;
    engine::Ref<engine::Button> payButton;
    engine::Ref<engine::Button> watchButton;
};

Objects Build(const WheelStage::Objects& stage);

}  // namespace BonusStage
