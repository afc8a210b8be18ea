// The main scene for the gameplay tests: the start-up managers, the game clock, the queue, the
// screen controller with the HUD and boost panels, the music player with eight silent built-in clips (playing on
// the null audio output), and the real wheel stage (wheel, judge, wheel input, event system),
// on a preference store of the test's own (the music tests' fixture). Scenes "Loader" and "Main" are registered as the
// app registers them, so a level load goes through the same start sequence.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/resources/resources.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "foundation/game_clock.h"
#include "foundation/game_config.h"
#include "foundation/game_data_tables.h"
#include "foundation/player_progress.h"
#include "gameplay/bonus/bonus_event_spawner.h"
#include "gameplay/character_crowd.h"
#include "platform/kits/social.h"
#include "gameplay/game_flow.h"
#include "gameplay/missions/mission_manager.h"
#include "gameplay/presentation_queue.h"
#include "gameplay/rewards/reward_manager.h"
#include "gameplay/scene_loader.h"
#include "gameplay/screen_controller.h"
#include "gameplay/tutorial/tutorial_manager.h"
#include "gameplay/wheel_stage.h"
#include "music/music_player.h"
#include "music/sound_effect_manager.h"
#include "services/achievement_tracker.h"
#include "services/economy_manager.h"
#include "services/facebook_manager.h"
#include "services/game_center_stats.h"
#include "services/sdk_manager.h"
#include "music/music_fixture.h"
#include "ui/ambient/idle_particle_emitters.h"
#include "ui/effects/floating_text_spawner.h"
#include "ui/locators/hud_locator.h"
#include "ui/navigation/menu_button.h"
#include "ui/navigation/screen_navigator.h"
#include "ui/shared_highlight.h"
#include "ui/tweens/graphic_color_fade.h"
#include "ui/tweens/local_slide_tween.h"

#include <fstream>
#include <string>

namespace bwtest {

// A tutorial step that notes which tutorial placed it (its descriptor's "which").
class TutorialProbe : public TutorialEntry {
    BW_OBJECT(TutorialProbe, TutorialEntry)
public:
    std::string which;
    void set_Descriptor(JsonNodePtr descriptor) override {
        which = descriptor->get_ItemByKey("which")->get_Value().value_or("");
    }
    void Begin() override {}
    void Advance() override { TutorialManager::get_Instance()->NextStep(); }
    void PlayIntro() override {}
    void Finish() override {}
    void OnTargetClicked() override {}
};

// On the music tests' ground: its preference store, data folder, offline network, empty music
// folder and reset player state.
class GameplayTest : public MusicTest {
protected:
    static constexpr const char* ProbePrefab = "Tests/TutorialProbe";

    void SetUp() override {
        MusicTest::SetUp();
        engine::Screen::SetResolution(640, 1136);
        ResetGameplayState();
        WheelStage::RegisterPrefabs();
        engine::Prefabs::Register(ProbePrefab, [] {
            auto go = engine::GameObject::Create("TutorialProbe");
            go->AddComponent<TutorialProbe>();
            return go;
        });
        engine::Scenes::Register(GameFlow::LoaderSceneName,
                                 [] { engine::GameObject::Create<SceneLoader>("SceneLoader"); });
        engine::Scenes::Register(GameFlow::MainSceneName, [this] { BuildMainScene(); });
    }
    void TearDown() override {
        ResetGameplayState();
        engine::Resources::ResetRoots();
        MusicTest::TearDown();
    }

    static void ResetGameplayState() {
        GameFlow::set_IsGameStarted(false);
        GameFlow::set_SceneLoaded(false);
        ScreenController::HudTargetsCallback = {};
        SharedHighlight::highlightOn = false;
        MenuButton::set_IsNavigationLocked(false);
        PersistentSingleton<TutorialManager>::ResetForTesting();
        platform::SocialKit::Reset();
    }

    // Both tutorials become one probe step each, telling which one started.
    void UseProbeTutorials() {
        std::filesystem::create_directories(dir.path() / "res" / "tutorial");
        for (const char* which : {"first_run", "after_restart"}) {
            std::ofstream(dir.path() / "res" / "tutorial" / (std::string(which) + ".json"))
                << R"({"steps": [{"prefab": ")" << ProbePrefab << R"(", "which": ")" << which << R"("}]})";
        }
        std::vector<std::string> roots = engine::Resources::roots();
        roots.insert(roots.begin(), (dir.path() / "res").string());
        engine::Resources::set_roots(roots);
    }

    // The main scene as the loader would open it, run up to its first Update.
    void StartMain() {
        GameFlow::set_SceneLoaded(true);
        world.LoadScene(GameFlow::MainSceneName);
        world.Step();
    }

    // No tutorial and no song at start: the main screen comes at once, and no song's special
    // character turns the wheel.
    static void StartQuietly() {
        GameConfig::set_TutorialActive(false);
        GameConfig::set_MusicOn(0);
    }
    // The main scene through its start-up items, before the clock's first tick; from then on
    // the clock's own ticks are held back (they wait for the game to have started), so a test
    // raises them itself.
    void StartThroughStartUp() {
        StartMain();
        world.RunFor(0.5f);
        GameFlow::set_IsGameStarted(false);
    }

    // Every item at level 1, so the whole wheel can show.
    static void UnlockAllItems() {
        for (int i = 1; i < ItemWheel::SlotCount; ++i) PlayerProgress::RaiseItemLevel(i);
    }

    void BuildMainScene() {
        engine::GameObject::Create<SdkManager>("SdkManager");
        // As in the app: the clock, then the economy, then the start-up items, each following the
        // events of those before it from OnEnable.
        clock = engine::GameObject::Create<GameClock>("GameClock")->GetComponent<GameClock>();
        engine::GameObject::Create<IdleParticleEmitters>("IdleParticles");  // what idle mode switches on
        economy = engine::GameObject::Create<EconomyManager>("EconomyManager")->GetComponent<EconomyManager>();
        auto sounds = engine::GameObject::Create<engine::AudioSource, SoundEffectManager>("SoundEffects");
        sounds->GetComponent<engine::AudioSource>()->set_playOnAwake(false);
        sounds->GetComponent<SoundEffectManager>()->audio = sounds->GetComponent<engine::AudioSource>();

        auto musicGo = engine::GameObject::Create<engine::AudioSource, MusicPlayer>("MusicPlayer");
        musicGo->GetComponent<engine::AudioSource>()->set_playOnAwake(false);
        player = musicGo->GetComponent<MusicPlayer>();
        for (int i = 0; i < 8; ++i)
            player->builtInClips.push_back(
                engine::AudioClip::Create("song" + std::to_string(i), 180 * kClipRate, 1, kClipRate));

        // The clock before the start-up items: the crowd follows its ticks from OnEnable.
        tables = engine::GameObject::Create<GameDataTables>("GameDataTables")->GetComponent<GameDataTables>();
        missions = engine::GameObject::Create<MissionManager>("MissionManager")->GetComponent<MissionManager>();
        stats = engine::GameObject::Create<GameCenterStats>("GameCenterStats")->GetComponent<GameCenterStats>();
        achievements = engine::GameObject::Create<AchievementTracker>("AchievementTracker")->GetComponent<AchievementTracker>();
        crowd = engine::GameObject::Create<CharacterCrowd>("CharacterCrowd")->GetComponent<CharacterCrowd>();
        bonus = engine::GameObject::Create<BonusEventSpawner>("BonusEventSpawner")->GetComponent<BonusEventSpawner>();
        queue = engine::GameObject::Create<PresentationQueue>("PresentationQueue")->GetComponent<PresentationQueue>();
        engine::GameObject::Create<RewardManager>("RewardManager");
        social = engine::GameObject::Create<FacebookManager>("FacebookManager")->GetComponent<FacebookManager>();
        navigator = engine::GameObject::Create<ScreenNavigator>("ScreenNavigator")->GetComponent<ScreenNavigator>();
        engine::GameObject::Create("TutorialRoot");

        stage = WheelStage::Build();

        auto hudGo = engine::GameObject::Create<HudLocator, LocalSlideTween>("Hud");
        hudGo->GetComponent<LocalSlideTween>()->offset = {0.0f, -200.0f, 0.0f};
        hud = hudGo->GetComponent<HudLocator>();
        hud->coinCounter = engine::GameObject::Create("Coins")->transform();
        hud->coinCounter->SetParent(hudGo->transform(), false);
        hud->secondCounter = engine::GameObject::Create("Premium")->transform();
        auto boostGo = engine::GameObject::Create<BoostPanelLocator, LocalSlideTween>("Boosts");
        boostGo->GetComponent<LocalSlideTween>()->offset = {0.0f, 200.0f, 0.0f};
        spawner = WheelStage::BuildFloatingTexts({});

        auto fadeGo = engine::GameObject::Create<engine::RectTransform, engine::Image, GraphicColorFade>("MainFade");
        fade = fadeGo->GetComponent<GraphicColorFade>();
        fade->target = fadeGo->GetComponent<engine::Image>();
        fade->SetColors({0, 0, 0, 160}, {0, 0, 0, 0}, 0.2f);
        screens = engine::GameObject::Create<ScreenController>("ScreenController")->GetComponent<ScreenController>();
        screens->mainFade = fade;

        flow = engine::GameObject::Create<GameFlow>("GameFlow")->GetComponent<GameFlow>();
    }

    engine::Ref<EconomyManager> economy;
    engine::Ref<MusicPlayer> player;
    engine::Ref<GameDataTables> tables;
    engine::Ref<MissionManager> missions;
    engine::Ref<GameCenterStats> stats;
    engine::Ref<AchievementTracker> achievements;
    engine::Ref<CharacterCrowd> crowd;
    engine::Ref<BonusEventSpawner> bonus;
    engine::Ref<PresentationQueue> queue;
    engine::Ref<FacebookManager> social;
    engine::Ref<ScreenNavigator> navigator;
    WheelStage::Objects stage;
    engine::Ref<HudLocator> hud;
    engine::Ref<FloatingTextSpawner> spawner;
    engine::Ref<GraphicColorFade> fade;
    engine::Ref<ScreenController> screens;
    engine::Ref<GameClock> clock;
    engine::Ref<GameFlow> flow;
};

}  // namespace bwtest
