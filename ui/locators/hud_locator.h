// HudLocator and BoostPanelLocator: scene markers through which other components find the
// HUD and the boost panel. The screen controller slides the panels through the LocalSlideTween
// on each locator's game object; the floating texts fly to the HUD's counters; the HUD's top
// bar writes the balance, its suffix, the rate and the premium balance into its texts.
//
//   auto slide = HudLocator::Instance->gameObject()->GetComponent<LocalSlideTween>();
//   FloatingTextSpawner::Instance->CacheTargets(true);   // reads the counters through it
//
// The first HudLocator of a scene stays the instance (a second one leaves it in place); a
// later BoostPanelLocator replaces an earlier one.
#pragma once

#include "engine/core/transform.h"
#include "engine/script/mono_behaviour.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

class HudLocator : public engine::MonoBehaviour {
    BW_OBJECT(HudLocator, engine::MonoBehaviour)
public:
    static engine::Ref<HudLocator> Instance;

    // Where coins fly to, where the second currency flies to, the glow over the coin counter,
    // and the part of the coin counter that bumps with it.
    engine::Ref<engine::Transform> coinCounter;
    engine::Ref<engine::Transform> secondCounter;
    engine::Ref<engine::Graphic> glowGraphic;
    engine::Ref<engine::Transform> coinCounterPart;
    // The top bar's texts: the coin balance's number and suffix, the income rate, the premium
    // balance.
    engine::Ref<engine::Text> coinNumberText;
    engine::Ref<engine::Text> coinSuffixText;
    engine::Ref<engine::Text> rateText;
    engine::Ref<engine::Text> premiumText;

    HudLocator() = default;
    HudLocator(const HudLocator&) = default;

    void Awake() override;
};

class BoostPanelLocator : public engine::MonoBehaviour {
    BW_OBJECT(BoostPanelLocator, engine::MonoBehaviour)
public:
    static engine::Ref<BoostPanelLocator> Instance;

    void Awake() override;
};
