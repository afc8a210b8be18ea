// The shipped tutorials in the app's own main scene: both assets read through the manager
// and name registered step prefabs, the coin steps stand where the coin step counts, and a
// first run begins the tutorial at its first step instead of finishing it at once. Then both
// tutorials walked by touches alone, and relaunches before and after the checkpoint.
#include "app/scenes.h"
#include "app/tutorial_prefabs.h"
#include "app/main_scene_fixture.h"

#include "engine/core/scene.h"
#include "engine/resources/resources.h"
#include "foundation/game_config.h"
#include "foundation/json_parser.h"
#include "gameplay/game_flow.h"
#include "gameplay/tutorial/tutorial_coin_step.h"
#include "gameplay/tutorial/tutorial_manager.h"
#include "gameplay/tutorial/tutorial_mascot_step.h"
#include "gameplay/tutorial/rhythm_tutorial_step.h"
#include "gameplay/tutorial/mascot_scene.h"
#include "gameplay/rhythm/rhythm_judge.h"
#include "foundation/game_data_tables.h"
#include "foundation/player_progress.h"
#include "foundation/localization.h"
#include "foundation/localization_keys.h"
#include "foundation/scene_util.h"
#include "services/economy_manager.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/render/scene_renderer.h"
#include "engine/ui/canvas.h"
#include "gameplay/screen_controller.h"
#include "music/music_player.h"
#include "ui/locators/hud_locator.h"
#include "ui/tweens/graphic_color_fade.h"
#include "ui/tweens/local_slide_tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

using engine::Ref;

namespace {

class TutorialAssetsTest : public bwtest::AppScenesTest {};

TEST_F(TutorialAssetsTest, BothAssetsNameRegisteredPrefabsAndTheCoinStepsStandAtNineAndFourteen) {
    for (const char* asset : {TutorialManager::FirstRunTutorial, TutorialManager::AfterRestartTutorial}) {
        SCOPED_TRACE(asset);
        std::shared_ptr<engine::TextAsset> text = engine::Resources::LoadTextAsset(asset);
        ASSERT_TRUE(text);
        Ref<TutorialManager> manager = TutorialManager::get_Instance();
        ASSERT_TRUE(manager->LoadSteps(text->text()));
        ASSERT_GT(manager->get_StepCount(), 0);
        EXPECT_TRUE(manager->StepUsesPrefab(0));
        std::vector<int> coinSteps;
        JsonNodePtr steps = JsonParser::Parse(text->text())->get_ItemByKey(TutorialManager::StepsKey);
        for (int i = 0; i < manager->get_StepCount(); ++i) {
            if (!manager->StepUsesPrefab(i)) continue;
            const std::string prefab =
                steps->get_ItemByIndex(i)->get_ItemByKey(TutorialEntry::PrefabKey)->get_Value().value_or("");
            std::shared_ptr<engine::Prefab> found = engine::Prefabs::Find(prefab);
            ASSERT_TRUE(found) << prefab;
            Ref<engine::GameObject> made = engine::Object::Instantiate(found);
            EXPECT_TRUE(made->GetComponent<TutorialEntry>()) << prefab;
            if (made->GetComponent<TutorialCoinStep>()) coinSteps.push_back(i);
            engine::Object::DestroyImmediate(made);
        }
        // A step shows its message as it is: a blank in it would stay on screen unfilled.
        for (int i = 0; i < manager->get_StepCount(); ++i) {
            const std::string key = steps->get_ItemByIndex(i)->get_ItemByKey("message")->get_Value().value_or("");
            EXPECT_EQ(Localization::Get(key).find("{0}"), std::string::npos) << "step " << i << ": " << key;
        }
        if (std::string(asset) == TutorialManager::FirstRunTutorial) {
            EXPECT_EQ(manager->get_StepCount(), 16);
            EXPECT_EQ(coinSteps, (std::vector<int>{TutorialCoinStep::FirstCoinStepIndex, TutorialCoinStep::SecondCoinStepIndex}));
        }
    }
}

TEST_F(TutorialAssetsTest, AFirstRunBeginsTheTutorialAtTheMascotAndWaitsForThePlayer) {
    GameConfig::set_TutorialActive(true);
    GameConfig::set_TutorialCheckpoint(false);
    GameConfig::set_MusicOn(0);
    GameFlow::set_SceneLoaded(true);
    world.LoadScene(kMainScene);
    world.RunFor(2.0f);
    Ref<TutorialManager> manager = TutorialManager::get_Instance();
    EXPECT_TRUE(GameConfig::get_TutorialActive());
    EXPECT_EQ(manager->get_CurrentStepIndex(), 0);
    ASSERT_TRUE(manager->get_CurrentEntryObject());
    EXPECT_TRUE(manager->get_CurrentEntryObject()->GetComponent<TutorialMascotStep>());
    EXPECT_EQ(manager->get_CurrentEntryObject()->transform()->parent()->gameObject()->name(),
              std::string(TutorialManager::StepRootName));
    EXPECT_EQ(manager->get_TutorialFinishedHandlerCount(), 1);
}

}  // namespace

namespace {

// The tutorials walked as a player would answer each step: every press is a touch injected
// at a screen point of its target, found from the target's rect, where nothing lies over it.
class TutorialWalkTest : public TutorialAssetsTest {
protected:
    // The tutorial's metronome beat, as a player keeps it.
    static constexpr float kBeat = 0.484f;

    Ref<TutorialManager> Manager() { return TutorialManager::get_Instance(); }
    Ref<TutorialStep> Step() { return Manager()->get_CurrentEntryObject()->GetComponent<TutorialStep>(); }
    int StepIndex() { return Manager()->get_CurrentStepIndex(); }

    // The app started on the main scene with these flags stored, music off.
    void Launch(bool tutorial, bool checkpoint = false, bool reload = false) {
        GameConfig::set_TutorialActive(tutorial);
        GameConfig::set_TutorialCheckpoint(checkpoint);
        GameConfig::set_ReloadPending(reload);
        GameConfig::set_MusicOn(0);
        Relaunch();
    }
    // The app started again with the flags as they are stored: the manager and the started
    // state begin anew, as in a new process.
    void Relaunch() {
        PersistentSingleton<TutorialManager>::ResetForTesting();
        GameFlow::set_IsGameStarted(false);
        GameFlow::set_SceneLoaded(true);
        world.LoadScene(kMainScene);
        world.RunFor(2.0f);
    }

    // The topmost object a touch at `at` reaches, or none.
    static Ref<engine::GameObject> TopmostAt(engine::Vector2 at) {
        engine::PointerEventData data(engine::EventSystem::current().get());
        data.set_position(at);
        std::vector<engine::RaycastResult> hits;
        engine::EventSystem::current()->RaycastAll(data, hits);
        return hits.empty() ? Ref<engine::GameObject>() : hits.front().gameObject;
    }
    static bool IsWithin(Ref<engine::Transform> hit, const Ref<engine::GameObject>& target) {
        for (; hit; hit = hit->parent())
            if (hit->gameObject() == target) return true;
        return false;
    }
    // A screen point of the target's rect where a touch reaches the target (or a child of
    // it): the centre if free, else the first free point of a grid over the rect.
    static std::optional<engine::Vector2> PointOn(const Ref<engine::GameObject>& target) {
        auto corners = target->GetComponent<engine::RectTransform>()->GetWorldCorners();
        for (float fy : {0.5f, 0.3f, 0.7f, 0.1f, 0.9f}) {
            for (float fx : {0.5f, 0.3f, 0.7f, 0.1f, 0.9f}) {
                const engine::Vector2 at{corners[0].x + (corners[2].x - corners[0].x) * fx,
                                         corners[0].y + (corners[2].y - corners[0].y) * fy};
                Ref<engine::GameObject> hit = TopmostAt(at);
                if (hit && IsWithin(hit->transform(), target)) return at;
            }
        }
        return std::nullopt;
    }
    static engine::Vector2 CentreOf(const Ref<engine::GameObject>& target) {
        auto corners = target->GetComponent<engine::RectTransform>()->GetWorldCorners();
        return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    }
    // A finger down for `held` seconds, then lifted; `after` seconds pass before the next.
    void Tap(engine::Vector2 at, float held = engine::testing::World::kStep, float after = engine::testing::World::kStep) {
        engine::InputFeed::TouchDown(0, at);
        world.Step(held);
        engine::InputFeed::TouchUp(0, at);
        // Frames no longer than the usual one, so a longer wait is not cut to the longest frame.
        const int frames = std::max(1, static_cast<int>(std::ceil(after / engine::testing::World::kStep - 1e-3f)));
        world.Steps(frames, after / static_cast<float>(frames));
    }
    // A touch on the target, failing when something else lies over the whole of it.
    void Press(const Ref<engine::GameObject>& target, float after = engine::testing::World::kStep) {
        ASSERT_TRUE(target);
        ASSERT_TRUE(target->activeInHierarchy()) << target->name() << " at step " << StepIndex();
        std::optional<engine::Vector2> at = PointOn(target);
        Ref<engine::GameObject> over = TopmostAt(CentreOf(target));
        ASSERT_TRUE(at) << target->name() << " at step " << StepIndex() << " lies under "
                        << (over ? over->name() : std::string("nothing"));
        Tap(*at, engine::testing::World::kStep, after);
    }
    // Waits for the step's intro, then presses its target.
    void PressTarget() {
        world.RunFor(0.5f);
        Ref<engine::Button> button = Step()->get_TargetButton();
        ASSERT_TRUE(button) << "step " << StepIndex();
        Press(button->gameObject());
        world.RunFor(0.3f);
    }
    // The name typed into the mascot step's field: the field pressed, then the keys.
    void TypeName(const std::string& name) {
        world.RunFor(0.5f);
        Ref<engine::InputField> field = Manager()->get_CurrentEntryObject()->GetComponent<TutorialMascotStep>()->nameInput;
        Press(field->gameObject());
        EXPECT_TRUE(field->isFocused());
        engine::InputFeed::TypeText(name);
        world.Step();
    }
    void Continue(const Ref<RhythmTutorialStep>& rhythm) {
        Press(rhythm->transform()->Find(TutorialPrefabs::ContinueButton)->gameObject());
        world.RunFor(0.3f);
    }
    static Ref<engine::GameObject> Stage() { return engine::GameObject::Find("WheelInput"); }
    // Taps on the stage, a few frames apart so none is a run of hits, until the coins paid
    // reach `coins` (each tap's coin is paid when it lands on the counter).
    void TapStageTo(double coins) {
        world.RunFor(0.5f);
        std::optional<engine::Vector2> at = PointOn(Stage());
        ASSERT_TRUE(at) << "the stage lies under something at step " << StepIndex();
        for (int taps = 0; taps < 2000 && GameDataTables::Instance->get_Coins() < coins; ++taps) {
            Tap(*at, engine::testing::World::kStep, 0.1f);
            if (taps % 10 == 9) world.RunFor(1.0f);  // the coins in flight land
        }
        world.RunFor(1.5f);
        ASSERT_GE(GameDataTables::Instance->get_Coins(), coins) << "step " << StepIndex();
    }
    // The rhythm step, from its intro to the main screen: the pointer on the stage's target rect
    // (pressed or passed over), the song list and its first song, the metronome, five presses
    // on the beat (four hits in a row), the main screen.
    void PlayRhythmStep(bool pressTargetRect) {
        world.RunFor(1.0f);
        Ref<RhythmTutorialStep> rhythm = Manager()->get_CurrentEntryObject()->GetComponent<RhythmTutorialStep>();
        ASSERT_TRUE(rhythm);
        EXPECT_TRUE(GameConfig::get_TutorialCheckpoint());
        if (pressTargetRect) Press(rhythm->highlightButton->gameObject());  // the target rect pointed at
        Continue(rhythm);  // phase 0: the song list opens
        world.RunFor(2.0f * RhythmTutorialStep::WaitForButtonPeriod);
        ASSERT_TRUE(rhythm->get_RhythmTarget()) << "no " << RhythmTutorialStep::MusicControlName;
        EXPECT_EQ(rhythm->get_RhythmTarget()->gameObject()->name(), std::string(RhythmTutorialStep::MusicControlName));
        Press(rhythm->highlightButton->gameObject());  // the music control pointed at
        world.RunFor(0.5f);
        ASSERT_TRUE(MusicPlayer::instance->IsPlaying());
        EXPECT_EQ(MusicPlayer::instance->get_CurrentIndex(), 0);
        EXPECT_FALSE(rhythm->hand->gameObject()->activeSelf());
        Continue(rhythm);  // phase 1 -> 2
        Continue(rhythm);  // the metronome
        EXPECT_FLOAT_EQ(RhythmJudge::Instance->get_BeatPeriod(), RhythmJudge::BeatPeriod);
        std::optional<engine::Vector2> wheel = PointOn(Stage());
        ASSERT_TRUE(wheel) << "the wheel lies under " << TopmostAt(CentreOf(Stage()))->name();
        for (int press = 0; press < 5; ++press) Tap(*wheel, engine::testing::World::kStep, kBeat - engine::testing::World::kStep);
        EXPECT_EQ(RhythmJudge::Instance->get_Combo(), 4);
        EXPECT_TRUE(rhythm->get_PracticeFinished());
        world.RunFor(2.0f);  // the lamps blink, then stop
        EXPECT_EQ(rhythm->get_Phase(), RhythmTutorialStep::LastPhase);
        Continue(rhythm);  // the main screen, and a second later the next step
        world.RunFor(1.5f);
        EXPECT_TRUE(GameFlow::get_IsGameStarted());
    }
    // The first four steps answered: the greeting, the name, the name shown, the wheel.
    void WalkToTheRhythmStep() {
        PressTarget();
        TypeName("Ana");
        PressTarget();
        PressTarget();
        PressTarget();
        ASSERT_EQ(StepIndex(), 4);
    }
    static bool AtHome(const Ref<engine::Component>& panel) {
        Ref<engine::Transform> t = panel->transform();
        return t->localPosition() == t->GetComponent<LocalSlideTween>()->home;
    }
};

TEST_F(TutorialWalkTest, TheFirstRunGoesFromTheMascotToTheMainScreen) {
    Launch(true);
    ASSERT_EQ(StepIndex(), 0);

    // The name field and its confirm button show at the step that asks for the name only.
    const auto nameAsked = [&] {
        world.RunFor(0.5f);
        Ref<TutorialMascotStep> mascot = Manager()->get_CurrentEntryObject()->GetComponent<TutorialMascotStep>();
        Ref<engine::Transform> confirm = SceneUtil::FindDescendant(mascot->transform(), Mascot::NameConfirmButton);
        const bool field = mascot->nameInput->gameObject()->activeInHierarchy();
        EXPECT_EQ(field, confirm && confirm->gameObject()->activeInHierarchy()) << "step " << StepIndex();
        return field;
    };
    EXPECT_FALSE(nameAsked());
    PressTarget();  // the greeting
    ASSERT_EQ(StepIndex(), 1);
    EXPECT_TRUE(nameAsked());
    TypeName("Ana");
    // The player sees the name typed in the field and the confirm button's caption.
    Ref<TutorialMascotStep> mascot = Manager()->get_CurrentEntryObject()->GetComponent<TutorialMascotStep>();
    ASSERT_TRUE(mascot->nameInput->textComponent());
    EXPECT_EQ(mascot->nameInput->textComponent()->text(), "Ana");
    Ref<engine::Transform> caption =
        SceneUtil::FindDescendant(SceneUtil::FindDescendant(mascot->transform(), Mascot::NameConfirmButton), "Caption");
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->GetComponent<engine::Text>()->text(), Localization::Get(L10nKeys::ButtonOk));
    PressTarget();  // the name
    EXPECT_EQ(PlayerProgress::get_PlayerName(), "Ana");
    EXPECT_FALSE(nameAsked());
    // The next step shows it under the mascot, on the step's canvas.
    ASSERT_TRUE(mascot->nameLabel);
    EXPECT_TRUE(mascot->nameLabel->gameObject()->activeInHierarchy());
    EXPECT_EQ(mascot->nameLabel->text(), "Hey Ana!");
    PressTarget();  // the name shown, the characters cheer
    EXPECT_FALSE(nameAsked());
    PressTarget();  // the wheel
    ASSERT_EQ(StepIndex(), 4);

    PlayRhythmStep(true);
    ASSERT_EQ(StepIndex(), 5);

    for (int i = 5; i <= 8; ++i) PressTarget();
    ASSERT_EQ(StepIndex(), 9);
    TapStageTo(TutorialCoinStep::FirstCoinGoal);
    ASSERT_EQ(StepIndex(), 10);
    for (int i = 10; i <= 13; ++i) PressTarget();
    ASSERT_EQ(StepIndex(), 14);
    TapStageTo(TutorialCoinStep::SecondCoinGoal);
    ASSERT_EQ(StepIndex(), 15);

    // The farewell: the main fade starts over from its first colour when the tutorial ends.
    world.RunFor(1.0f);
    Ref<GraphicColorFade> fade = ScreenController::Instance->mainFade;
    fade->target->set_color(engine::Color(fade->from));
    PressTarget();
    world.RunFor(1.0f);
    EXPECT_FALSE(GameConfig::get_TutorialActive());
    EXPECT_EQ(Manager()->get_TutorialFinishedHandlerCount(), 0);
    EXPECT_TRUE(fade->gameObject()->activeSelf());
    EXPECT_EQ(engine::Color32(fade->target->color()), fade->to);
    EXPECT_TRUE(AtHome(HudLocator::Instance));
    EXPECT_TRUE(AtHome(BoostPanelLocator::Instance));
    EXPECT_EQ(PlayerProgress::get_PlayerName(), "Ana");
    EXPECT_TRUE(GameConfig::get_TutorialCheckpoint());
    EXPECT_TRUE(GameFlow::get_IsGameStarted());
}

}  // namespace

namespace {

// A player who goes on at once, without pressing the target rect the step points at first:
// the overlay darkening it goes with the step, leaving nothing dark over the main screen.
TEST_F(TutorialWalkTest, GoingOnWithoutPressingTheTargetRectLeavesNoOverlayAfterTheRhythmStep) {
    Launch(true);
    WalkToTheRhythmStep();
    PlayRhythmStep(false);
    ASSERT_EQ(StepIndex(), 5);
    Ref<engine::GameObject> target = engine::GameObject::Find(RhythmTutorialStep::TargetRectName);
    if (target) {
        EXPECT_FALSE(target->activeInHierarchy() && target->GetComponent<engine::Graphic>()->color().a > 0.0f)
            << "the rhythm step's overlay is still drawn at step " << StepIndex();
    }
}

TEST_F(TutorialWalkTest, AfterARestartTheFarewellClearsTheReloadFlagAndOpensTheMainScreen) {
    Launch(false, false, true);
    ASSERT_EQ(StepIndex(), 0);
    ASSERT_TRUE(Manager()->get_CurrentEntryObject()->GetComponent<MascotScene>());
    EXPECT_FALSE(GameConfig::get_ReloadPending());  // the start clears it
    GameConfig::set_ReloadPending(true);  // as if the start had not cleared it: the farewell does
    PressTarget();
    EXPECT_FALSE(GameConfig::get_ReloadPending());
    EXPECT_TRUE(GameFlow::get_IsGameStarted());
    ASSERT_EQ(StepIndex(), 1);
    PressTarget();  // the pointer on the copied menu button
    EXPECT_EQ(StepIndex(), 2);
}

TEST_F(TutorialWalkTest, ARelaunchAfterTheCheckpointOpensTheMainScreenAndBeforeItStartsAgain) {
    for (bool checkpoint : {false, true}) {
        SCOPED_TRACE(checkpoint);
        Launch(true, checkpoint);
        EXPECT_EQ(GameConfig::get_TutorialActive(), !checkpoint);
        EXPECT_EQ(static_cast<bool>(Manager()->get_CurrentEntryObject()), !checkpoint);
        EXPECT_EQ(GameFlow::get_IsGameStarted(), checkpoint);
    }
}

// Stopped partway the tutorial starts over; stopped past the rhythm step's checkpoint the
// next launch opens the main screen.
TEST_F(TutorialWalkTest, ARelaunchPartwayStartsAtTheFirstStepAndOnePastTheCheckpointAtTheMainScreen) {
    Launch(true);
    PressTarget();
    TypeName("Ana");
    PressTarget();
    ASSERT_EQ(StepIndex(), 2);
    Relaunch();
    EXPECT_TRUE(GameConfig::get_TutorialActive());
    EXPECT_FALSE(GameFlow::get_IsGameStarted());
    EXPECT_EQ(StepIndex(), 0);
    ASSERT_TRUE(Manager()->get_CurrentEntryObject());
    EXPECT_TRUE(Manager()->get_CurrentEntryObject()->GetComponent<TutorialMascotStep>());

    for (int i = 0; i <= 3; ++i) {
        if (i == 1) TypeName("Ana");
        PressTarget();
    }
    world.RunFor(1.0f);
    ASSERT_EQ(StepIndex(), 4);
    ASSERT_TRUE(GameConfig::get_TutorialCheckpoint());
    Relaunch();
    EXPECT_FALSE(GameConfig::get_TutorialActive());
    EXPECT_FALSE(Manager()->get_CurrentEntryObject());
    EXPECT_TRUE(GameFlow::get_IsGameStarted());
}

}  // namespace

namespace {

// A rect's box on the screen, from its world corners (the canvases draw in screen pixels).
struct ScreenBox {
    float left, bottom, right, top;
    bool Meets(const ScreenBox& o) const { return left < o.right && o.left < right && bottom < o.top && o.bottom < top; }
};
ScreenBox BoxOf(const Ref<engine::Transform>& t) {
    auto corners = t->GetComponent<engine::RectTransform>()->GetWorldCorners();
    return {std::min(corners[0].x, corners[2].x), std::min(corners[0].y, corners[2].y),
            std::max(corners[0].x, corners[2].x), std::max(corners[0].y, corners[2].y)};
}

// The rhythm step's continue button stands clear of the navigation bar (its strip, its tabs
// and its store button) and on the screen, on the phone's screen and on a taller and wider one,
// and a touch on it reaches it.
TEST_F(TutorialWalkTest, TheRhythmStepsContinueButtonLiesClearOfTheBarAtEverySize) {
    struct Size { int width, height; };
    for (Size size : {Size{640, 1136}, Size{720, 1560}, Size{768, 1024}, Size{1536, 2048}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        engine::Screen::SetResolution(size.width, size.height);
        Launch(true);
        WalkToTheRhythmStep();
        world.RunFor(1.0f);
        Ref<RhythmTutorialStep> rhythm = Manager()->get_CurrentEntryObject()->GetComponent<RhythmTutorialStep>();
        ASSERT_TRUE(rhythm);
        Ref<engine::Transform> next = rhythm->transform()->Find(TutorialPrefabs::ContinueButton);
        ASSERT_TRUE(next);
        const ScreenBox button = BoxOf(next);
        EXPECT_GE(button.left, 0.0f);
        EXPECT_GE(button.bottom, 0.0f);
        EXPECT_LE(button.right, float(size.width));
        EXPECT_LE(button.top, float(size.height));

        Ref<engine::GameObject> bar = engine::GameObject::Find("NavigationBar");
        ASSERT_TRUE(bar);
        ASSERT_GT(bar->transform()->childCount(), 0);
        for (int i = 0; i < bar->transform()->childCount(); ++i) {
            Ref<engine::Transform> part = bar->transform()->GetChild(i);
            if (!part->gameObject()->activeInHierarchy()) continue;
            EXPECT_FALSE(button.Meets(BoxOf(part))) << "the continue button meets the bar's " << part->name();
        }
        EXPECT_EQ(TopmostAt(CentreOf(next->gameObject())), next->gameObject());
    }
}

// While the step points at the wheel, the overlay dims the screen beside it by its own colour
// and leaves the wheel inside the frame as it is drawn without the overlay.
TEST_F(TutorialWalkTest, TheRhythmStepDimsTheScreenAroundTheWheelAndLeavesTheWheelAsItIs) {
    Launch(true);
    WalkToTheRhythmStep();
    world.RunFor(1.0f);  // the overlay faded in, the frame on the target rect
    Ref<RhythmTutorialStep> rhythm = Manager()->get_CurrentEntryObject()->GetComponent<RhythmTutorialStep>();
    ASSERT_TRUE(rhythm);
    ASSERT_TRUE(rhythm->targetRect);
    ASSERT_TRUE(rhythm->highlight->gameObject()->activeSelf());
    const auto render = [] {
        engine::Canvas::ForceUpdateCanvases();
        engine::render::FrameBuffer frame;
        engine::render::SceneRenderer().Render(frame);
        return frame;
    };
    const ScreenBox window = BoxOf(rhythm->targetRect);
    const engine::render::FrameBuffer dimmed = render();
    Press(rhythm->highlightButton->gameObject());  // the target rect pressed: the overlay goes
    world.RunFor(0.3f);
    EXPECT_FALSE(rhythm->targetRect->gameObject()->activeSelf());
    const engine::render::FrameBuffer clear = render();

    const auto pixel = [](const engine::render::FrameBuffer& frame, engine::Vector2 at) {
        return frame.GetPixel(int(at.x), int(at.y));  // its rows counted from the bottom, as the screen's
    };
    const float middle = (window.bottom + window.top) * 0.5f;
    const float width = float(engine::Screen::width());
    // On the wheel's rings, clear of the frame's border and of the texts.
    const engine::Vector2 inside{window.left + (window.right - window.left) * 0.15f, middle};
    EXPECT_NEAR(pixel(dimmed, inside).r, pixel(clear, inside).r, 2);
    EXPECT_NEAR(pixel(dimmed, inside).g, pixel(clear, inside).g, 2);
    EXPECT_NEAR(pixel(dimmed, inside).b, pixel(clear, inside).b, 2);
    const float kept = 1.0f - float(rhythm->overlayFade->to.a) / 255.0f;
    for (engine::Vector2 beside : {engine::Vector2{window.left * 0.5f, middle},
                                   engine::Vector2{(window.right + width) * 0.5f, middle}}) {
        SCOPED_TRACE(beside.x);
        const engine::Color32 lit = pixel(clear, beside), dim = pixel(dimmed, beside);
        ASSERT_GT(int(lit.r) + lit.g + lit.b, 120) << "a point too dark to show the dimming";
        EXPECT_NEAR(dim.r, lit.r * kept, 3);
        EXPECT_NEAR(dim.g, lit.g * kept, 3);
        EXPECT_NEAR(dim.b, lit.b * kept, 3);
    }
}

}  // namespace
