// BoostCountdownBanner: the banner that shows while a boost runs: its title, the running total
// of what the boost has earned (firstLabel, the number; secondLabel, its suffix), the boosted
// rate (rateLabel) and a bar that slides with the countdown. The boost logic of the reward
// manager writes `elapsed` and the bar, the HUD's top bar the labels; the boost's end plays
// the end clip (EndClip) of the legacy animation on `root`.
//
//   BoostCountdownBanner::instance->SetVisible(true);
//   BoostCountdownBanner::instance->PlayEndClip();   // the boost is over; hidden 2 s later
//
// The first banner to wake stays the instance.
#pragma once

#include "engine/core/game_object.h"
#include "engine/script/mono_behaviour.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

class BoostCountdownBanner : public engine::MonoBehaviour {
    BW_OBJECT(BoostCountdownBanner, engine::MonoBehaviour)
public:
    static constexpr const char* Title = "BOOST!";
    // The clip of root's legacy animation that plays when the boost ends.
    static constexpr const char* EndClip = "BoostBannerEnd";

    static inline engine::Ref<BoostCountdownBanner> instance;

    engine::Ref<engine::GameObject> root;
    engine::Ref<engine::Text> titleLabel;
    engine::Ref<engine::Text> firstLabel;
    engine::Ref<engine::Text> secondLabel;
    // The boosted rate, written by the HUD's top bar while the tap boost runs.
    engine::Ref<engine::Text> rateLabel;
    engine::Ref<engine::Graphic> slideGraphic;
    // The running total of the boost's earnings.
    double elapsed = 0.0;
    bool isVisible = false;

    BoostCountdownBanner() = default;
    BoostCountdownBanner(const BoostCountdownBanner&) = default;

    void Awake() override {
        if (!instance) instance = this;
    }

    // Shown: the title, empty totals, the total back to 0 and the bar at its start; either
    // way the root follows.
    void SetVisible(bool show);
    // The end clip on root's legacy animation; a root without one plays nothing.
    void PlayEndClip();
};
