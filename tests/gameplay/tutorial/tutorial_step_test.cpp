// The standard tutorial step: backdrop, delayed show, targets found or copied, presses and
// reuse by the next descriptor.
#include "../gameplay_fixture.h"

#include "gameplay/tutorial/tutorial_step.h"

#include <gtest/gtest.h>

#include <string>

using engine::Ref;

namespace {

class TutorialStepTest : public bwtest::GameplayTest {
protected:
    static constexpr const char* StepPrefab = "Tests/StandardStep";

    void SetUp() override {
        GameplayTest::SetUp();
        // Builds the step by hand with the parts it refers to: a highlight, a hand with its tween,
        // and a button of its own. The button is not wired to a field, since a descriptor reaches
        // it by name through targetChild.
        engine::Prefabs::Register(StepPrefab, [] {
            auto go = engine::GameObject::Create<engine::RectTransform, engine::Image, TutorialStep>("Step");
            Ref<TutorialStep> step = go->GetComponent<TutorialStep>();
            auto highlight = engine::GameObject::Create<engine::RectTransform>("Highlight");
            highlight->transform()->SetParent(go->transform(), false);
            step->highlight = highlight->GetComponent<engine::RectTransform>();
            auto hand = engine::GameObject::Create<engine::RectTransform, MoveBounceTween>("Hand");
            hand->transform()->SetParent(go->transform(), false);
            step->hand = hand->GetComponent<engine::RectTransform>();
            step->handTween = hand->GetComponent<MoveBounceTween>();
            auto own = engine::GameObject::Create<engine::RectTransform, engine::Image, engine::Button>("OwnButton");
            own->transform()->SetParent(go->transform(), false);
            return go;
        });
        engine::GameObject::Create("TutorialRoot");
        GameConfig::set_TutorialActive(true);
        manager = TutorialManager::get_Instance();
    }
    // Starts the steps (each names the standard prefab unless it says otherwise).
    void Start(const std::string& steps) {
        ASSERT_TRUE(manager->LoadSteps(R"({"steps": )" + steps + "}"));
        manager->ShowCurrentStep();
    }
    // Looks the step up again on each call, because moving on may replace the object. A kept
    // reference could point to the step before.
    Ref<TutorialStep> Step() const { return manager->get_CurrentEntryObject()->GetComponent<TutorialStep>(); }
    bool BackdropOn() const { return Step()->GetComponent<engine::Image>()->enabled(); }

    Ref<TutorialManager> manager;
};

TEST_F(TutorialStepTest, AnEmptyDescriptorShowsNextFrameAndEndsByItself) {
    Start(R"([{"prefab": "Tests/StandardStep"}])");
    EXPECT_TRUE(BackdropOn());
    // The step is the only one, so ending it would finish the tutorial and clear the flag. The
    // flag still being on shows that nothing ended within the call that started it.
    EXPECT_TRUE(GameConfig::get_TutorialActive()) << "shown before the next frame";
    world.Step();
    EXPECT_FALSE(GameConfig::get_TutorialActive());
}

TEST_F(TutorialStepTest, TheBackdropFollowsAutoAdvanceAndBackdrop) {
    struct Row { const char* entries; bool backdrop; };
    // If autoAdvance is named, whatever its value, the backdrop is off unless backdrop is true. If
    // it is not named, the backdrop is on, even with backdrop set to false, as the last row shows.
    for (Row row : {Row{R"("autoAdvance": false)", false}, Row{R"("autoAdvance": true)", false},
                    Row{R"("autoAdvance": false, "backdrop": true)", true},
                    Row{R"("backdrop": false)", true}}) {
        SCOPED_TRACE(row.entries);
        Start(std::string(R"([{"prefab": "Tests/StandardStep", )") + row.entries + "}]");
        EXPECT_EQ(BackdropOn(), row.backdrop);
    }
}

TEST_F(TutorialStepTest, AutoAdvanceFalseWaitsAndAnOtherIntroModeWaitsForTrigger) {
    // The second and third steps name no prefab, so all three run on one instance. Each waits for
    // a different call: Advance, Trigger and Complete.
    Start(R"([{"prefab": "Tests/StandardStep", "autoAdvance": false},
              {"introMode": "wait"}, {"outroMode": "wait"}])");
    // A step that ends by itself does so on the next frame, so a tenth of a second is ample time
    // for a wrong advance to show up.
    world.RunFor(0.1f);
    EXPECT_EQ(manager->get_CurrentStepIndex(), 0);
    Step()->Advance();
    EXPECT_EQ(manager->get_CurrentStepIndex(), 1);
    world.RunFor(0.1f);
    EXPECT_EQ(manager->get_CurrentStepIndex(), 1);
    // Only the intro was held back. Once triggered, the step goes on and ends by itself, which
    // brings the index to 2.
    Step()->Trigger();
    world.RunFor(0.1f);
    EXPECT_EQ(manager->get_CurrentStepIndex(), 2);
    EXPECT_TRUE(GameConfig::get_TutorialActive());
    // This is the last step, so completing it finishes the tutorial and the flag goes off.
    Step()->Complete();
    EXPECT_FALSE(GameConfig::get_TutorialActive());
}

TEST_F(TutorialStepTest, PressingACopiedTargetEndsTheStepAndNeverTheOriginal) {
    // Has to exist before the steps start, since the descriptor finds it in the scene by name.
    auto original = engine::GameObject::Create<engine::RectTransform, engine::Image, engine::Button>("SpinButton");
    int originalPresses = 0;
    original->GetComponent<engine::Button>()->onClick.AddListener([&] { ++originalPresses; });
    // The second step does not advance by itself, so after the press the index rests at 1 and
    // shows a single advance.
    Start(R"([{"prefab": "Tests/StandardStep", "sceneObject": "SpinButton", "showPointer": true},
              {"prefab": "Tests/StandardStep", "autoAdvance": false}])");
    world.Step();
    Ref<engine::GameObject> copy = Step()->get_Target();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy->transform()->parent(), Step()->transform());
    EXPECT_TRUE(Step()->hand->gameObject()->activeSelf());
    EXPECT_EQ(Step()->hand->parent(), copy->transform());
    // The hand becomes the copy's first child, ahead of any the copy already had.
    EXPECT_EQ(copy->transform()->GetChild(0), Step()->hand);

    copy->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(manager->get_CurrentStepIndex(), 1);
    // The listener was added to the original at run time, and pressing the copy must not reach it.
    // Otherwise the tutorial press would also act on the real button.
    EXPECT_EQ(originalPresses, 0);
}

TEST_F(TutorialStepTest, AReusedStepLetsGoOfItsOldButton) {
    Start(R"([{"prefab": "Tests/StandardStep", "targetChild": "OwnButton"},
              {"autoAdvance": false}, {}])");
    world.Step();
    // The button belongs to the step's instance, which the next descriptors reuse. It therefore
    // outlives the first step, and a listener left on it could still fire.
    Ref<engine::Button> own = Step()->get_TargetButton();
    ASSERT_TRUE(own);
    own->gameObject()->SetActive(true);
    own->onClick.Invoke();
    ASSERT_EQ(manager->get_CurrentStepIndex(), 1);
    world.Step();
    EXPECT_FALSE(Step()->get_Target());
    // The button is switched on by hand so that being inactive cannot be the reason why the press
    // does nothing.
    own->gameObject()->SetActive(true);
    own->onClick.Invoke();
    // A listener left from the first step would have moved the index to 2, where the third
    // descriptor stands ready.
    EXPECT_EQ(manager->get_CurrentStepIndex(), 1);
    EXPECT_FALSE(Step()->hand->gameObject()->activeSelf());
    // The first step may have moved the hand, so reuse must put it back at its resting place as
    // well as hide it.
    EXPECT_EQ(Step()->hand->anchoredPosition3D(), TutorialStep::DefaultHandRest);
}

}  // namespace
