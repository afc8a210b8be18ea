#include "app/scenes.h"

#include "devtools/dev_console.h"
#include "devtools/dev_console_commands.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/script/mono_behaviour.h"
#include "foundation/game_clock.h"
#include "foundation/game_data_tables.h"
#include "foundation/localization.h"
#include "gameplay/presentation_queue.h"
#include "music/music_player.h"
#include "music/sound_effect_manager.h"
#include "services/economy_manager.h"
#include "services/sdk_manager.h"
#include "ui/popup_manager.h"

namespace {

// Hands the data tables to the presentation queue as its first item once every manager of
// the scene is awake, and starts the queue.
class MainSceneStart : public engine::MonoBehaviour {
    BW_OBJECT(MainSceneStart, engine::MonoBehaviour)
public:
    engine::Ref<GameDataTables> tables;

    void Start() override {
        PresentationQueue::EnqueueItem(tables);
        PresentationQueue::StartPresenting();
    }
};

}  // namespace

void RegisterScenes() {
    engine::Scenes::Register(kMainScene, [] {
        // The services hub first: the data tables ask it for the store's product prices.
        engine::GameObject::Create<SdkManager>("SdkManager");
        engine::GameObject::Create<EconomyManager>("EconomyManager");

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

        auto tables = engine::GameObject::Create<GameDataTables>("GameDataTables");
        engine::GameObject::Create<GameClock>("GameClock");
        engine::GameObject::Create<PresentationQueue>("PresentationQueue");
        engine::GameObject::Create<PopupManager>("PopupManager");
        // The developer console and its interpreter share one object, which the file browser
        // and the diagnostics window join when first asked for.
        engine::GameObject::Create<DevConsole, DevConsoleCommands>("DevConsole");

        auto start = engine::GameObject::Create<MainSceneStart>("MainSceneStart");
        start->GetComponent<MainSceneStart>()->tables = tables->GetComponent<GameDataTables>();
    });
}
