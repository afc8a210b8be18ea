// The coin step: where it stands in the tutorial decides the coins it needs, and it ends only
// while the wheel rests.
#include "../gameplay_fixture.h"

#include "gameplay/rhythm/rhythm_judge.h"
#include "gameplay/tutorial/tutorial_coin_step.h"

#include <gtest/gtest.h>

#include <string>

using engine::Ref;

namespace {

// Drives the coin step through real coin changes. SetUp loads sixteen steps, and a test walks to
// the index it wants, sets balance and combo, then reads the step index to see whether the step
// ended.
class TutorialCoinStepTest : public bwtest::GameplayTest {
protected:
    void SetUp() override {
        GameplayTest::SetUp();
        engine::Prefabs::Register("Tests/CoinStep", [] {
            return engine::GameObject::Create<engine::RectTransform, engine::Image, TutorialCoinStep>("CoinStep");
        });
        engine::Prefabs::Register("Tests/Waiting", [] {
            return engine::GameObject::Create<engine::RectTransform, engine::Image, TutorialStep>("Waiting");
        });
        StartQuietly();
        StartMain();
        GameConfig::set_TutorialActive(true);
        manager = TutorialManager::get_Instance();
        // Coin steps at 3, 9 and 14 among steps that wait.
        std::string steps;
        // Indices run from 0 to 15, so the coin step at 14 still has a step after it. When it
        // ends, the index moves to 15 instead of the tutorial finishing.
        for (int i = 0; i < 16; ++i) {
            const bool coin = i == 3 || i == 9 || i == 14;
            steps += std::string(i ? "," : "") + R"({"prefab": "Tests/)" + (coin ? "CoinStep" : "Waiting") +
                     R"(", "autoAdvance": false})";
        }
        ASSERT_TRUE(manager->LoadSteps("{\"steps\": [" + steps + "]}"));
        manager->ShowCurrentStep();
    }
    // Walks forward only, as an index already at or past the target leaves the loop unused. The
    // extra frame lets the step show itself before the test changes any coins.
    void GoTo(int index) {
        while (manager->get_CurrentStepIndex() < index) manager->NextStep();
        world.Step();
    }
    // A coin change with this balance and combo.
    void CoinsChange(double coins, std::uint16_t combo) {
        RhythmJudge::Instance->SetCombo(combo);
        tables->set_Coins(coins);
        // The reward is zero, so it reports a coin change while the balance stays as set. Combo
        // and coins must be set first, because the step decides when the change is reported.
        economy->AddIncomeReward(CurrencyReason::IncomeTick, 0.0f);
    }
    bool BoostPanelHome() {
        Ref<engine::Transform> panel = BoostPanelLocator::Instance->transform();
        return panel->localPosition() == panel->GetComponent<LocalSlideTween>()->home;
    }

    Ref<TutorialManager> manager;
};

TEST_F(TutorialCoinStepTest, AtStepNineFiftyCoinsWithTheWheelAtRestSlideTheBoostsInAndEnd) {
    // The panel has to be away before the step ends. Otherwise the last check would already hold
    // at the start and prove nothing about the slide.
    screens->HideMainPanels();
    world.RunFor(0.5f);
    ASSERT_FALSE(BoostPanelHome());
    GoTo(9);
    CoinsChange(49.9, 0);
    // Fifty coins are enough, but a combo of 1 means the wheel is not at rest, so the index stays
    // at 9. The same balance with combo 0 then ends the step.
    CoinsChange(50.0, 1);
    EXPECT_EQ(manager->get_CurrentStepIndex(), 9);
    CoinsChange(50.0, 0);
    EXPECT_EQ(manager->get_CurrentStepIndex(), 10);
    world.RunFor(1.0f);
    EXPECT_TRUE(BoostPanelHome());
}

TEST_F(TutorialCoinStepTest, AtStepFourteenItTakesTwoHundredAndElsewhereNothingEndsIt) {
    GoTo(3);
    // A thousand coins is far above both limits used at steps 9 and 14, so the amount cannot be
    // what keeps step 3 open.
    CoinsChange(1000.0, 0);
    EXPECT_EQ(manager->get_CurrentStepIndex(), 3);
    GoTo(14);
    // Coin changes in turn on step 14: just short, enough during a run, enough at rest.
    struct Row {
        double coins;
        std::uint16_t combo;
        int indexAfter;
    };
    // The rows run on one and the same step, so their order matters: only the last may end it, and
    // a row placed after that would meet step 15.
    for (const Row& row : {Row{199.9, 0, 14}, Row{200.0, 1, 14}, Row{200.0, 0, 15}}) {
        SCOPED_TRACE(std::to_string(row.coins) + " coins, combo " + std::to_string(row.combo));
        CoinsChange(row.coins, row.combo);
        EXPECT_EQ(manager->get_CurrentStepIndex(), row.indexAfter);
    }
}

}  // namespace
