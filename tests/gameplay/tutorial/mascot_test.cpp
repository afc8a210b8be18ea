// The mascot: its scale by the screen, the name step, the stand-alone scene's talk and
// messages.
#include "../gameplay_fixture.h"

#include "gameplay/tutorial/mascot_scene.h"
#include "gameplay/tutorial/tutorial_mascot_step.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

using engine::Ref;

namespace {

// Tests the mascot in two settings: as a tutorial step run by the manager, and as a scene object
// created on its own. The fixture registers a prefab built in code, starts the main screen and
// turns the tutorial on. Manager tests then load steps naming that prefab, show one, and reach the
// live component through Step(). Scene tests call MascotScene directly and switch the tutorial
// flag to pick its branch.
class MascotTest : public bwtest::GameplayTest {
protected:
    void SetUp() override {
        GameplayTest::SetUp();
        engine::Prefabs::Register("Tests/Mascot", [] {
            auto go = engine::GameObject::Create<engine::RectTransform, engine::Image, TutorialMascotStep>("Mascot");
            Ref<TutorialMascotStep> step = go->GetComponent<TutorialMascotStep>();
            auto input = engine::GameObject::Create<engine::RectTransform, engine::InputField>("NameInput");
            input->transform()->SetParent(go->transform(), false);
            step->nameInput = input->GetComponent<engine::InputField>();
            // The name test's JSON finds this button through targetChild "NameConfirm", so the
            // constant and that text have to agree.
            auto confirm = engine::GameObject::Create<engine::RectTransform, engine::Image, engine::Button>(
                Mascot::NameConfirmButton);
            confirm->transform()->SetParent(go->transform(), false);
            return go;
        });
        StartQuietly();
        StartMain();
        GameConfig::set_TutorialActive(true);
        manager = TutorialManager::get_Instance();
    }
    // Looks the object up on each call, so the result follows the manager from step to step.
    // Nothing is checked for null: a step with the mascot prefab must be showing.
    Ref<TutorialMascotStep> Step() const {
        return manager->get_CurrentEntryObject()->GetComponent<TutorialMascotStep>();
    }
    bool Played(const char* sound) const { return SoundEffectManager::instance->get_Clips().contains(sound); }

    Ref<TutorialManager> manager;
};

TEST_F(MascotTest, TheMascotIsScaledByTheScreensShape) {
    struct Row { int width, height; float scale; };
    // The scale is not simply width over height: 768 / 1024 gives 0.75 either way, but 1080 / 1920
    // is 0.5625 and 1.0 is expected.
    for (Row row : {Row{768, 1024, 0.75f}, Row{1080, 1920, 1.0f}}) {
        SCOPED_TRACE(row.width);
        engine::Screen::SetResolution(row.width, row.height);
        EXPECT_FLOAT_EQ(Mascot::Scale(), row.scale);
    }
    // The loop ends on the 1.0 screen, so the narrower result needs this size set again before the
    // step is shown.
    engine::Screen::SetResolution(768, 1024);
    ASSERT_TRUE(manager->LoadSteps(R"({"steps": [{"prefab": "Tests/Mascot", "autoAdvance": false}]})"));
    manager->ShowCurrentStep();
    EXPECT_FLOAT_EQ(Step()->transform()->localScale().x, 0.75f);
    EXPECT_TRUE(Played(SoundEffects::MascotGreeting));  // the first step greets
}

TEST_F(MascotTest, AnEmptyNameKeepsTheStepAndANameIsStoredBeforeConfirming) {
    ASSERT_TRUE(manager->LoadSteps(R"({"steps": [{"prefab": "Tests/Mascot", "autoAdvance": false},
        {"prefab": "Tests/Mascot", "targetChild": "NameConfirm", "clickSound": "click"}, {"autoAdvance": false}]})"));
    manager->ShowCurrentStep();
    manager->NextStep();
    world.Step();
    Ref<engine::Button> confirm = Step()->get_TargetButton();
    ASSERT_TRUE(confirm);
    // The input is still empty, so this click is refused: the index stays 1 and the button remains
    // for another try.
    confirm->onClick.Invoke();
    EXPECT_EQ(manager->get_CurrentStepIndex(), 1);
    EXPECT_FALSE(Played(SoundEffects::Click));
    EXPECT_TRUE(confirm->gameObject()->activeSelf());

    std::string nameWhenConfirmed;
    // Reads the name inside the callback, because a check after the click would also pass if the
    // name were stored too late.
    manager->add_StepConfirmed([&](const Ref<TutorialEntry>&) { nameWhenConfirmed = PlayerProgress::get_PlayerName(); });
    Step()->nameInput->set_text("Ana");
    confirm->onClick.Invoke();
    EXPECT_EQ(nameWhenConfirmed, "Ana");
    EXPECT_TRUE(Played(SoundEffects::Click));
    EXPECT_EQ(manager->get_CurrentStepIndex(), 2);
}

TEST_F(MascotTest, TheSceneTalksThreeTimesThenClosesAndShowsThreeMessages) {
    auto go = engine::GameObject::Create<MascotScene>("MascotScene");
    Ref<MascotScene> scene = go->GetComponent<MascotScene>();
    scene->messageText = engine::GameObject::Create<engine::Text>("Message")->GetComponent<engine::Text>();
    scene->ResetTalk();
    for (int expected : {1, 2, 3, MascotScene::Idle, MascotScene::Idle}) {
        scene->Talk();
        EXPECT_EQ(scene->get_TalkState(), expected);
    }
    // With the tutorial off, the first talk after a reset goes straight to Idle instead of 1.
    GameConfig::set_TutorialActive(false);
    scene->ResetTalk();
    scene->Talk();
    EXPECT_EQ(scene->get_TalkState(), MascotScene::Idle);

    for (int i = 0; i < 3; ++i) scene->ShowNextMessage();
    EXPECT_EQ(scene->get_MessageIndex(), 3);
    // Capture starts after the three valid messages, so the one error counted belongs to the
    // fourth call, which leaves the index at 3.
    bwtest::LogCapture log;
    scene->ShowNextMessage();
    EXPECT_EQ(scene->get_MessageIndex(), 3);
    EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
}

TEST_F(MascotTest, ContinueAfterTheTutorialClearsTheReloadFlagAndOpensTheMainScreen) {
    auto go = engine::GameObject::Create<MascotScene>("MascotScene");
    auto next = engine::GameObject::Create("Next");
    next->SetActive(false);
    go->GetComponent<MascotScene>()->nextObject = next;
    go->GetComponent<MascotScene>()->Continue();
    EXPECT_TRUE(next->activeSelf());
    EXPECT_FALSE(go->activeSelf());

    GameConfig::set_TutorialActive(false);
    // Both flags start opposite to the expected values, so the checks pass only if Continue
    // changes them.
    GameConfig::set_ReloadPending(true);
    GameFlow::set_IsGameStarted(false);
    // The first Continue switched this object off.
    go->SetActive(true);
    go->GetComponent<MascotScene>()->Continue();
    EXPECT_FALSE(GameConfig::get_ReloadPending());
    EXPECT_TRUE(GameFlow::get_IsGameStarted());
}

}  // namespace
