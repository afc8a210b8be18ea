// FacebookGiftButton: the social popup's daily gift. Claimable, it shows its lit sprite and the
// gift label; otherwise it is grey and counts down to local midnight each second (hh:mm:ss)
// while the player is logged in, turning claimable when less than a second is left.
//
//   gift->onClaim = ClaimCallback(popup, &FacebookPopup::OnClaimGift);  // true when it granted
//   gift->SetClaimable(true);
//   gift->OnClick();   // claims; a claim that granted sends up to ten icons to the counter
//
// The burst of a click shows min(10, the stored gift amount) icons flying from the button to
// the premium counter, spread evenly over a second, and none for an amount below 1. It plays
// only when the claim granted: a click in the last second before midnight (claimable, but not
// yet a new day) grants nothing and shows nothing.
#pragma once

#include "engine/core/event.h"
#include "engine/math/color.h"
#include "engine/graphics/sprite.h"
#include "engine/script/coroutine.h"
#include "engine/script/mono_behaviour.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

#include <array>
#include <memory>
#include <string>

class FacebookGiftButton : public engine::MonoBehaviour {
    BW_OBJECT(FacebookGiftButton, engine::MonoBehaviour)
public:
    using ClaimCallback = engine::Delegate<bool()>;
    enum SpriteIndex { ClaimableSprite = 0, WaitingSprite = 1 };
    static constexpr int MaxBurstItems = 10;
    static constexpr float BurstSeconds = 1.0f;
    // The premium counter of the HUD.
    static constexpr int BurstTarget = 1;
    static constexpr engine::Color32 LitColour{255, 255, 255, 255};
    static constexpr engine::Color32 GreyColour{79, 79, 79, 255};

    engine::Ref<engine::Image> image;
    engine::Ref<engine::Text> label;
    std::array<std::shared_ptr<engine::Sprite>, 2> sprites;
    bool claimable = false;
    ClaimCallback onClaim;

    static void Methods(engine::MethodTable<FacebookGiftButton>& t) { t.Add("OnClick", &FacebookGiftButton::OnClick); }

    void OnEnable() override;
    void OnDisable() override;

    void SetClaimable(bool value);
    void UpdateCountdown();
    void OnClick();
    engine::Coroutine CreateBurstRoutine(int amount, float duration);

    // hh:mm:ss of a number of seconds.
    static std::string CountdownText(int seconds);
};
