// TutorialCoinStep: a tutorial step that ends itself once the player has earned enough coins,
// checked on every coin change while its object is active. Which amount depends on where the
// step stands in the running tutorial: at step 9 it needs 50 coins and then slides the boost
// panel in; at step 14 it needs 200; elsewhere coin changes never end it. Either way the
// player must have let the wheel rest (a combo of 0), so the end does not cut into a run.
//
//   {"prefab": "tutorial/steps/coin", "message": "tutorial.earn_50", "autoAdvance": false}
#pragma once

#include "engine/core/game_object.h"
#include "foundation/callbacks.h"
#include "gameplay/tutorial/tutorial_step.h"

class TutorialCoinStep : public TutorialStep {
    BW_OBJECT(TutorialCoinStep, TutorialStep)
public:
    static constexpr int FirstCoinStepIndex = 9;
    static constexpr double FirstCoinGoal = 50.0;
    static constexpr int SecondCoinStepIndex = 14;
    static constexpr double SecondCoinGoal = 200.0;

    // Shown behind the message exactly when the step has a message.
    engine::Ref<engine::GameObject> textPanel;

    TutorialCoinStep() = default;
    TutorialCoinStep(const TutorialCoinStep& other) = default;

    void OnEnable() override;
    void OnDisable() override;
    void SetText() override;
    void OnCoinsChanged(double amount, CurrencyReason reason);
};
