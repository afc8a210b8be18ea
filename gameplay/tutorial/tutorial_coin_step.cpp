/*
 * Listens for coin changes between OnEnable and OnDisable and ends the step through Advance. The
 * handler ignores its arguments and reads the current total, step index and combo afresh at each
 * change.
 */
#include "gameplay/tutorial/tutorial_coin_step.h"

#include "foundation/game_data_tables.h"
#include "gameplay/rhythm/rhythm_judge.h"
#include "gameplay/screen_controller.h"
#include "gameplay/tutorial/tutorial_manager.h"
#include "services/economy_manager.h"

void TutorialCoinStep::OnEnable() {
    if (EconomyManager::Instance) EconomyManager::Instance->add_CoinsChanged({this, &TutorialCoinStep::OnCoinsChanged});
}

void TutorialCoinStep::OnDisable() {
    if (EconomyManager::Instance)
        EconomyManager::Instance->remove_CoinsChanged({this, &TutorialCoinStep::OnCoinsChanged});
}

void TutorialCoinStep::SetText() {
    TutorialStep::SetText();
    if (textPanel) textPanel->SetActive(!Entry(MessageKey).value_or("").empty());
}

void TutorialCoinStep::OnCoinsChanged(double, CurrencyReason) {
    const int index = TutorialManager::get_Instance()->get_CurrentStepIndex();
    // Without the data tables the total counts as 0, so neither goal can be met.
    const double coins = GameDataTables::Instance ? GameDataTables::Instance->get_Coins() : 0.0;
    const bool resting = !RhythmJudge::Instance || RhythmJudge::Instance->get_Combo() == 0;
    if (index == FirstCoinStepIndex) {
        // Reaching 50 during a combo is not remembered; a later coin change at combo 0 has to find
        // the goal met.
        if (coins < FirstCoinGoal || !resting) return;
        // Comes before Advance, which can run straight through to the next step's Begin.
        if (ScreenController::Instance) ScreenController::Instance->ShowPanelB();
        Advance();
    } else if (index == SecondCoinStepIndex) {
        if (coins >= SecondCoinGoal && resting) Advance();
    }
}
