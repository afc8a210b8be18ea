#include "app/scenes.h"

#include "app/tutorial_prefabs.h"

#include "devtools/dev_console.h"
#include "devtools/dev_console_commands.h"
#include "engine/audio/audio_source.h"
#include "engine/core/application.h"
#include "engine/core/scene.h"
#include "engine/graphics/texture2d.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "foundation/game_clock.h"
#include "foundation/game_data_tables.h"
#include "foundation/localization.h"
#include "gameplay/bonus/bonus_event_spawner.h"
#include "gameplay/bonus/bonus_stage.h"
#include "gameplay/character_crowd.h"
#include "gameplay/game_flow.h"
#include "gameplay/missions/mission_manager.h"
#include "gameplay/presentation_queue.h"
#include "gameplay/rewards/reward_manager.h"
#include "gameplay/scene_loader.h"
#include "gameplay/screen_controller.h"
#include "gameplay/wheel_stage.h"
#include "music/music_player.h"
#include "music/online/backend_song_catalogue.h"
#include "music/online/online_song_list_manager.h"
#include "music/song_data_request.h"
#include "music/sound_effect_manager.h"
#include "services/achievement_tracker.h"
#include "services/ad_colony_ad_manager.h"
#include "services/local_notification_scheduler.h"
#include "services/economy_manager.h"
#include "screens/hud/restart_offer_panel.h"
#include "services/facebook_manager.h"
#include "services/game_center_manager.h"
#include "services/game_center_stats.h"
#include "services/purchase_event_handler.h"
#include "screens/dialogs/dialog_prefabs.h"
#include "screens/interface_parts.h"
#include "services/social/social_prefabs.h"
#include "screens/main_interface.h"
#include "services/sdk_manager.h"
#include "ui/ambient/idle_particle_emitters.h"
#include "ui/ambient/ambient_scene_controller.h"
#include "ui/art/interface_sprites.h"
#include "ui/effects/floating_text_spawner.h"
#include "ui/locators/hud_locator.h"
#include "ui/popup_manager.h"
#include "ui/tweens/graphic_color_fade.h"
#include "ui/tweens/local_slide_tween.h"

namespace {

// A panel of the HUD canvas that slides away by `offset` (its LocalSlideTween) and is found
// through its locator.
template <class Locator>
engine::Ref<engine::RectTransform> SlidingPanel(const char* name, const engine::Ref<engine::RectTransform>& canvas,
                                                engine::Vector2 anchor, engine::Vector3 offset) {
    auto go = engine::GameObject::Create<engine::RectTransform, engine::Image, Locator, LocalSlideTween>(name);
    auto rect = go->template GetComponent<engine::RectTransform>();
    rect->SetParent(canvas, false);
    rect->set_anchorMin({0.0f, anchor.y});
    rect->set_anchorMax({1.0f, anchor.y});
    rect->set_pivot(anchor);
    rect->set_sizeDelta({0.0f, 120.0f});
    go->template GetComponent<engine::Image>()->set_sprite(MainInterface::SpriteNamed(InterfaceSprites::HudPanel));
    go->template GetComponent<engine::Image>()->set_type(engine::Image::Type::Sliced);
    go->template GetComponent<engine::Image>()->set_color(engine::Color(1.0f, 1.0f, 1.0f, 0.92f));
    go->template GetComponent<LocalSlideTween>()->offset = offset;
    return rect;
}

// The artwork of an online song whose picture does not load: plain grey.
std::shared_ptr<engine::Texture2D> DefaultSongArtwork() {
    constexpr int side = OnlineSongListManager::DefaultArtworkSide;
    auto texture = std::make_shared<engine::Texture2D>(side, side, engine::TextureFormat::RGB24, false);
    const std::vector<engine::Color> grey(static_cast<std::size_t>(side * side), engine::Color(0.35f, 0.35f, 0.4f, 1.0f));
    texture->SetPixels(grey);
    texture->Apply();
    return texture;
}

// A counter of the HUD panel: where the floating texts fly to, showing its currency's icon.
engine::Ref<engine::RectTransform> Counter(const char* name, const engine::Ref<engine::RectTransform>& panel, float x,
                                           const char* icon) {
    auto go = engine::GameObject::Create<engine::RectTransform>(name);
    auto rect = go->GetComponent<engine::RectTransform>();
    rect->SetParent(panel, false);
    rect->set_anchoredPosition({x, 0.0f});
    MainInterface::Picture("Icon", rect, icon)->set_raycastTarget(false);
    return rect;
}

// The coin counter's glow, behind its icon: clear until coins arrive.
engine::Ref<engine::Graphic> CounterGlow(const engine::Ref<engine::RectTransform>& counter) {
    auto glow = MainInterface::Picture("Glow", counter, InterfaceSprites::Sparkle);
    glow->rectTransform()->set_sizeDelta({140.0f, 140.0f});
    glow->rectTransform()->SetAsFirstSibling();
    glow->set_raycastTarget(false);
    glow->set_color(engine::Color(1.0f, 1.0f, 1.0f, 0.0f));
    return glow;
}

// The restart offer: a button on the HUD panel, shown from the tenth wheel item on.
void RestartOffer(const engine::Ref<engine::RectTransform>& hud) {
    auto go = engine::GameObject::Create<engine::RectTransform, engine::Image, engine::Button, RestartOfferPanel>("RestartOffer");
    auto rect = go->GetComponent<engine::RectTransform>();
    rect->SetParent(hud, false);
    rect->set_anchorMin({0.5f, 0.0f});
    rect->set_anchorMax({0.5f, 0.0f});
    rect->set_pivot({0.5f, 1.0f});
    rect->set_sizeDelta({180.0f, 48.0f});
    go->GetComponent<engine::Image>()->set_sprite(MainInterface::SpriteNamed(InterfaceSprites::ButtonAccent));
    go->GetComponent<engine::Image>()->set_type(engine::Image::Type::Sliced);
    auto panel = go->GetComponent<RestartOfferPanel>();
    panel->root = go;
    go->GetComponent<engine::Button>()->onClick.AddPersistentListener(panel, "ShowOffer");
}

}  // namespace

void RegisterScenes() {
    RegisterAnalysisScene();
    AmbientSceneController::RegisterScene();
    WheelStage::RegisterPrefabs();
    MainInterface::RegisterPrefabs();
    DialogPrefabs::RegisterPrefabs();
    SocialPrefabs::RegisterPrefabs();
    TutorialPrefabs::RegisterPrefabs();

    // The loader: marks that it ran and loads the main scene.
    engine::Scenes::Register(kLoaderScene, [] { engine::GameObject::Create<SceneLoader>("SceneLoader"); });

    engine::Scenes::Register(kMainScene, [] {
        // The services hub first: the data tables ask it for the store's product prices.
        engine::GameObject::Create<SdkManager>("SdkManager");

        auto localization = engine::GameObject::Create<Localization>("Localization");
        localization->GetComponent<Localization>()->languageAssets = Localization::LoadShippedLanguageAssets();

        auto sounds = engine::GameObject::Create<engine::AudioSource, SoundEffectManager>("SoundEffects");
        sounds->GetComponent<engine::AudioSource>()->set_playOnAwake(false);
        sounds->GetComponent<SoundEffectManager>()->audio = sounds->GetComponent<engine::AudioSource>();

        // The music player and its built-in songs (decoded on first play).
        auto music = engine::GameObject::Create<engine::AudioSource, MusicPlayer>("MusicPlayer");
        music->GetComponent<engine::AudioSource>()->set_playOnAwake(false);
        music->GetComponent<MusicPlayer>()->builtInClips = MusicPlayer::LoadShippedClips();
        music->GetComponent<MusicPlayer>()->builtInArtwork = MusicPlayer::LoadShippedArtwork();
        // The online lists, the backend catalogue and the song data request of the song-data
        // service.
        auto online = engine::GameObject::Create<OnlineSongListManager>("OnlineSongLists");
        online->GetComponent<OnlineSongListManager>()->defaultArtwork = DefaultSongArtwork();
        engine::GameObject::Create<BackendSongCatalogue>("BackendSongCatalogue");
        engine::GameObject::Create<SongDataRequest>("SongDataRequest");

        // The clock and the economy before the start-up items, which follow their events from
        // OnEnable (the crowd the clock's ticks, the missions the economy's events).
        engine::GameObject::Create<GameClock>("GameClock");
        engine::GameObject::Create<IdleParticleEmitters>("IdleParticles");  // what idle mode switches on
        // After the clock, whose second tick it follows from its OnEnable.
        engine::GameObject::Create<EconomyManager>("EconomyManager");
        engine::GameObject::Create<PurchaseEventHandler>("PurchaseEventHandler");

        // The start-up items, queued by the game flow in this order.
        engine::GameObject::Create<GameDataTables>("GameDataTables");
        engine::GameObject::Create<MissionManager>("MissionManager");
        // The leaderboard centre's sign-in and the counters it shows; both outlive the scene.
        engine::GameObject::Create<GameCenterManager>("GameCenterManager");
        engine::GameObject::Create<GameCenterStats>("GameCenterStats");
        // The reminders and the video ad network; both outlive the scene.
        engine::GameObject::Create<LocalNotificationScheduler>("LocalNotificationScheduler");
        engine::GameObject::Create<AdColonyAdManager>("AdColonyAdManager");
        engine::GameObject::Create<AchievementTracker>("AchievementTracker");
        engine::GameObject::Create<CharacterCrowd>("CharacterCrowd");
        engine::GameObject::Create<BonusEventSpawner>("BonusEventSpawner");

        engine::GameObject::Create<PresentationQueue>("PresentationQueue");
        // On a canvas of its own over the interface, with the message popups as its prefabs.
        DialogPrefabs::BuildPopupManager();
        // The developer console and its interpreter share one object, which the file browser
        // and the diagnostics window join when first asked for.
        engine::GameObject::Create<DevConsole, DevConsoleCommands>("DevConsole");
        engine::GameObject::Create<RewardManager>("RewardManager");
        engine::GameObject::Create<FacebookManager>("FacebookManager")->GetComponent<FacebookManager>()->popupPrefab =
            SocialPrefabs::PopupPrefab();
        SocialPrefabs::BuildShareBanner();  // what a screenshot share shows over the game
        TutorialPrefabs::BuildSceneObjects();  // the step root

        // The stage: the wheel, the rhythm judge and the wheel's input; the bonus events over
        // it (after the spawner, which they are wired to).
        const WheelStage::Objects stage = WheelStage::Build();
        BonusStage::Build(stage);

        // The HUD over it: the top panel with the counters, the boost panel at the bottom,
        // each sliding off screen and back; the main fade over the whole screen.
        auto hudCanvasGo = engine::GameObject::Create<engine::RectTransform, engine::Canvas, engine::GraphicRaycaster>("Hud");
        hudCanvasGo->GetComponent<engine::Canvas>()->set_sortingOrder(10);
        auto hudCanvas = hudCanvasGo->GetComponent<engine::RectTransform>();
        auto hud = SlidingPanel<HudLocator>("HudPanel", hudCanvas, {0.5f, 1.0f}, {0.0f, -200.0f, 0.0f});
        auto locator = hud->gameObject()->GetComponent<HudLocator>();
        auto coins = Counter("Coins", hud, -160.0f, InterfaceSprites::CoinIcon);
        locator->coinCounter = coins;
        locator->secondCounter = Counter("Premium", hud, 160.0f, InterfaceSprites::PremiumIcon);
        locator->coinCounterPart = coins;
        locator->glowGraphic = CounterGlow(coins);
        auto boost = SlidingPanel<BoostPanelLocator>("BoostPanel", hudCanvas, {0.5f, 0.0f}, {0.0f, 200.0f, 0.0f});
        boost->set_anchoredPosition({0.0f, MainInterface::BarHeight * float(engine::Screen::width()) / MainInterface::DesignWidth});
        // The strip draws nothing of its own: the boost panels stand in it (placed by the
        // interface below); its image stays as the tap blocker over the wheel, fully clear.
        boost->gameObject()->GetComponent<engine::Image>()->set_color(engine::Color(1.0f, 1.0f, 1.0f, 0.0f));
        WheelStage::BuildFloatingTexts(hudCanvas);
        RestartOffer(hud);
        DialogPrefabs::BuildMissionPanel(hud);  // the current mission, under the counters

        auto fadeGo = engine::GameObject::Create<engine::RectTransform, engine::Image, GraphicColorFade>("MainFade");
        auto fadeRect = fadeGo->GetComponent<engine::RectTransform>();
        fadeRect->SetParent(hudCanvas, false);
        fadeRect->set_anchorMin({0.0f, 0.0f});
        fadeRect->set_anchorMax({1.0f, 1.0f});
        fadeRect->set_sizeDelta({0.0f, 0.0f});
        auto fadeImage = fadeGo->GetComponent<engine::Image>();
        fadeImage->set_raycastTarget(false);  // the wheel's input lies below it
        fadeImage->set_color(engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
        auto fade = fadeGo->GetComponent<GraphicColorFade>();
        fade->target = fadeImage;
        fade->SetColors({0, 0, 0, 160}, {0, 0, 0, 0}, 0.4f);

        auto screens = engine::GameObject::Create<ScreenController>("ScreenController");
        screens->GetComponent<ScreenController>()->mainFade = fade;

        // The interface over the stage: pages, menu, boost panels, the reload screen and the
        // bar (which the first main scene keeps for the process).
        MainInterface::Build();

        // Last: its Start runs the start sequence once every manager above is awake.
        engine::GameObject::Create<GameFlow>("GameFlow");
    });
}
