// The tutorial manager: finishing, prefab reuse and replacement, and the steps' reports.
#include "../gameplay_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Ref;

namespace {

// A step that notes each call it receives, in one log shared by every instance.
class RecordingEntry : public TutorialEntry {
    BW_OBJECT(RecordingEntry, TutorialEntry)
public:
    // Being static, the log outlives each test, so SetUp clears it. Entries carry the serial of
    // the instance that wrote them, which tells a reused step from a new one.
    static std::vector<std::string> log;
    int serial = 0;
    void set_Descriptor(JsonNodePtr) override { log.push_back("descriptor " + std::to_string(serial)); }
    void Begin() override { log.push_back("begin " + std::to_string(serial)); }
    void Advance() override { log.push_back("advance " + std::to_string(serial)); }
    // These overrides do nothing, so a recording step never ends by itself. The index moves only
    // when a test calls the manager.
    void PlayIntro() override {}
    void Finish() override {}
    void OnTargetClicked() override {}
};
std::vector<std::string> RecordingEntry::log;

class TutorialManagerTest : public bwtest::GameplayTest {
protected:
    static constexpr const char* StepPrefab = "Tests/RecordingStep";
    static constexpr const char* BarePrefab = "Tests/BareStep";

    void SetUp() override {
        GameplayTest::SetUp();
        RecordingEntry::log.clear();
        instances = 0;
        // The factory captures the fixture because it counts instances and keeps them. It may
        // therefore run only while the current test's fixture is alive.
        engine::Prefabs::Register(StepPrefab, [this] {
            // Each instance is made noting whether the ones before it were already let go.
            std::string made = "instantiate " + std::to_string(instances + 1);
            // An earlier instance counts as live if its reference still holds and no destruction
            // is pending. Destruction takes effect at the end of the frame, so testing the
            // reference alone would report a step that was already let go.
            for (const Ref<engine::GameObject>& earlier : made_)
                if (earlier && !earlier->destroyPending()) made += " beside a live step";
            placing.push_back(made);
            auto go = engine::GameObject::Create<RecordingEntry>("Step");
            made_.push_back(go);
            // The first instance gets serial 1. The number is set after the component exists but
            // before the manager receives the object, so the first logged call already carries it.
            go->GetComponent<RecordingEntry>()->serial = ++instances;
            return go;
        });
        engine::Prefabs::Register(BarePrefab, [] { return engine::GameObject::Create("Bare"); });
        // The manager gets no reference to this object from the test. The replacement test checks
        // that steps are placed beneath it.
        root = engine::GameObject::Create("TutorialRoot");
        GameConfig::set_TutorialActive(true);
        manager = TutorialManager::get_Instance();
        manager->add_TutorialFinished(TutorialEntryHandler(this, &TutorialManagerTest::OnFinished));
    }
    void OnFinished(const Ref<TutorialEntry>& entry) {
        ++finishes;
        finishedWith = entry;
    }
    // A failed ASSERT leaves only this helper, not the test that called it, so the test body would
    // carry on with whatever steps the manager has.
    void Run(const std::string& json) { ASSERT_TRUE(manager->LoadSteps(json)); }
    int StepsUnderRoot() const { return root->transform()->childCount(); }

    Ref<engine::GameObject> root;
    Ref<TutorialManager> manager;
    int instances = 0;
    std::vector<std::string> placing;
    std::vector<Ref<engine::GameObject>> made_;
    int finishes = 0;
    Ref<TutorialEntry> finishedWith;
};

TEST_F(TutorialManagerTest, NoStepsOrAStartAtOrPastTheCountFinishesAtOnce) {
    UseProbeTutorials();
    const std::string probe = std::string(R"({"prefab": ")") + ProbePrefab + R"("})";
    // Each row is a text and a start index: no steps from 0, then one step from 1 (exactly the
    // count) and from 2 (past it).
    const std::vector<std::pair<std::string, int>> rows = {
        {R"({"steps": []})", 0},
        {"{\"steps\": [" + probe + "]}", 1},
        {"{\"steps\": [" + probe + "]}", 2},
    };
    for (const auto& [json, start] : rows) {
        SCOPED_TRACE(json + " from " + std::to_string(start));
        // Finishing switches the flag off, so each row must switch it on again. The counter and
        // the noted entry are reset for the same reason, or an earlier row's finish could pass for
        // this one's.
        GameConfig::set_TutorialActive(true);
        finishes = 0;
        finishedWith = nullptr;
        // The stream is a temporary and closes at the end of this statement, so the whole text is
        // on disk before StartTutorial reads it.
        std::ofstream(dir.path() / "res" / "tutorial" / "first_run.json") << json;
        manager->StartTutorial(TutorialManager::FirstRunTutorial, start);
        EXPECT_EQ(finishes, 1);
        // No step was ever shown, so the finish is reported with an empty entry.
        EXPECT_FALSE(finishedWith);
        EXPECT_FALSE(GameConfig::get_TutorialActive());
    }
    // One step below the count shows that step and does not finish.
    GameConfig::set_TutorialActive(true);
    finishes = 0;
    std::ofstream(dir.path() / "res" / "tutorial" / "first_run.json") << "{\"steps\": [" + probe + "]}";
    manager->StartTutorial(TutorialManager::FirstRunTutorial, 0);
    EXPECT_EQ(finishes, 0);
    EXPECT_TRUE(manager->get_CurrentEntryObject());
    EXPECT_TRUE(GameConfig::get_TutorialActive());
}

TEST_F(TutorialManagerTest, AnEmptyPrefabNameBeginsTheSameEntryAgain) {
    // The second step has an empty prefab name and the third has none at all. Both are treated
    // alike and keep the instance made for the first.
    Run(std::string(R"({"steps": [{"prefab": ")") + StepPrefab + R"("}, {"prefab": ""}, {}]})");
    manager->ShowCurrentStep();
    manager->NextStep();
    manager->NextStep();
    // Serial 1 in all six entries shows one instance serving three steps. Each time the descriptor
    // arrives before Begin, so a step can rely on its new settings when it begins.
    EXPECT_EQ(RecordingEntry::log, (std::vector<std::string>{"descriptor 1", "begin 1", "descriptor 1", "begin 1",
                                                             "descriptor 1", "begin 1"}));
    EXPECT_EQ(instances, 1);
    EXPECT_TRUE(manager->StepUsesPrefab(0));
    EXPECT_FALSE(manager->StepUsesPrefab(1));
    EXPECT_FALSE(manager->StepUsesPrefab(2));
    // Index 3 is past the last step, and the question is answered with false instead of failing.
    EXPECT_FALSE(manager->StepUsesPrefab(3));
}

TEST_F(TutorialManagerTest, TwoDescriptorsNamingOnePrefabReplaceTheFirstInstance) {
    Run(std::string(R"({"steps": [{"prefab": ")") + StepPrefab + R"("}, {"prefab": ")" + StepPrefab + R"("}]})");
    manager->ShowCurrentStep();
    // This reference does not keep the object alive: it turns false once the object is destroyed,
    // which the check after the frame relies on.
    Ref<engine::GameObject> first = manager->get_CurrentEntryObject();
    manager->NextStep();
    // The first instance was let go before the second was made, so the two never both run.
    EXPECT_EQ(placing, (std::vector<std::string>{"instantiate 1", "instantiate 2"}));
    world.Step();  // destruction lands at the end of the frame
    EXPECT_FALSE(first);
    EXPECT_EQ(instances, 2);
    EXPECT_EQ(StepsUnderRoot(), 1);
    EXPECT_EQ(manager->get_CurrentEntryObject()->GetComponent<RecordingEntry>()->serial, 2);
    EXPECT_EQ(manager->get_CurrentEntryObject()->transform()->parent(), root->transform());
}

TEST_F(TutorialManagerTest, TheReportsRaiseTheirEventsAndConfirmingEndsTheReportingStep) {
    Run(std::string(R"({"steps": [{"prefab": ")") + StepPrefab + R"("}, {"prefab": ")" + StepPrefab + R"("}]})");
    manager->ShowCurrentStep();
    Ref<TutorialEntry> first = manager->get_CurrentEntryObject()->GetComponent<TutorialEntry>();
    std::vector<std::string> events;
    // Events are noted by name, with \" none\" added when the entry is empty. The plain names in
    // the final comparison therefore also show that every report passed an entry on.
    auto note = [&](const char* name) {
        return [&events, name](const Ref<TutorialEntry>& entry) {
            events.push_back(std::string(name) + (entry ? "" : " none"));
        };
    };
    manager->add_StepStarted(note("started"));
    manager->add_StepTriggered(note("triggered"));
    manager->add_StepAdvanced(note("advanced"));
    manager->add_StepCompleted(note("completed"));
    manager->add_StepConfirmed(note("confirmed"));
    manager->RaiseStepStarted(first);
    manager->RaiseStepTriggered(first);
    manager->RaiseStepAdvanced(first);
    // Started, triggered and advanced are only reports, so the index has not moved. Completing is
    // what moves it.
    EXPECT_EQ(manager->get_CurrentStepIndex(), 0);

    // Completing moves on; confirming afterwards still ends the step that reported it.
    manager->RaiseStepCompleted(first);
    EXPECT_EQ(manager->get_CurrentStepIndex(), 1);
    // Completing began the second step, which wrote to the log as well. Clearing it leaves just
    // what confirming causes.
    RecordingEntry::log.clear();
    manager->RaiseStepConfirmed(first);
    // The current step is now instance 2, yet the call goes to instance 1, the entry that was
    // passed in. No frame has run since, so that instance still exists although it has been
    // replaced.
    EXPECT_EQ(RecordingEntry::log, std::vector<std::string>{"advance 1"});
    EXPECT_EQ(events, (std::vector<std::string>{"started", "triggered", "advanced", "completed", "confirmed"}));
}

TEST_F(TutorialManagerTest, BadAssetsAndPrefabsStopTheTutorial) {
    // A text that does not parse, one without steps, one whose steps are not an array.
    for (const char* json : {"{\"steps\": [", "{}", R"({"steps": {"prefab": "x"}})"}) {
        SCOPED_TRACE(json);
        EXPECT_FALSE(manager->LoadSteps(json));
        EXPECT_EQ(manager->get_StepCount(), 0);
    }
    manager->StartTutorial("tutorial/none_such", 0);
    // An asset that cannot be found is not treated as an empty tutorial: nothing finishes and the
    // flag stays on, unlike a text with an empty step list.
    EXPECT_EQ(finishes, 0);
    EXPECT_TRUE(GameConfig::get_TutorialActive());

    // A prefab without an entry stays under the root; an unknown prefab stops there.
    for (const char* prefab : {BarePrefab, "Tests/NoneSuch"}) {
        SCOPED_TRACE(prefab);
        Run(std::string(R"({"steps": [{"prefab": ")") + prefab + R"("}, {"prefab": ")" + StepPrefab + R"("}]})");
        manager->ShowCurrentStep();
        // The second step names a working prefab, so a count of 0 shows that the manager did not
        // skip ahead past the bad one.
        EXPECT_EQ(instances, 0);
        EXPECT_EQ(finishes, 0);
    }
    // An unknown prefab after a shown step: that step is let go all the same, and nothing follows.
    Run(std::string(R"({"steps": [{"prefab": ")") + StepPrefab + R"("}, {"prefab": "Tests/NoneSuch"}, {"prefab": ")" +
        StepPrefab + R"("}]})");
    manager->ShowCurrentStep();
    Ref<engine::GameObject> shown = manager->get_CurrentEntryObject();
    manager->NextStep();
    world.Step();
    EXPECT_FALSE(shown);
    // The error names the prefab, so a misspelt step can be traced from the log.
    EXPECT_TRUE(world.Logged(engine::LogType::Error, "Tests/NoneSuch"));
    // Still only the first step's instance: the third step was not made in place of the failing
    // second one.
    EXPECT_EQ(instances, 1);
    EXPECT_EQ(finishes, 0);
    // An empty name with no step object shows nothing.
    PersistentSingleton<TutorialManager>::ResetForTesting();
    manager = TutorialManager::get_Instance();
    Run(R"({"steps": [{}]})");
    manager->ShowCurrentStep();
    EXPECT_FALSE(manager->get_CurrentEntryObject());
}

}  // namespace
