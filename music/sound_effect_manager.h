// SoundEffectManager: plays the game's short sound effects by name (music/sound_effect_names.h
// lists them). A clip is loaded from the resources on its first use and kept; it plays once
// over whatever already plays, or in a loop, one loop per name, on the audio source of the
// manager's game object. Nothing loads or plays while the player has switched sound effects
// off; loops already running go on until StopAll.
//
// A name without a clip is remembered as such: later plays of it play nothing and try no new
// load. A load that fails with an error stores nothing, so the next play tries again.
//
// The manager is a scene component; the last one woken is the static instance callers use:
//     SoundEffectManager::instance->Play(SoundEffects::Click);
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/script/mono_behaviour.h"
#include "music/sound_effect_names.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

class SoundEffectManager : public engine::MonoBehaviour {
    BW_OBJECT(SoundEffectManager, engine::MonoBehaviour)
public:
    static inline engine::Ref<SoundEffectManager> instance;

    // The resource folder under which the clips lie.
    std::string folder = SoundEffects::Folder;
    // Clips loaded so far, by name; an entry may hold no clip (the name has none).
    std::unordered_map<std::string, std::shared_ptr<engine::AudioClip>> clips;
    // The loop routine running for each name.
    std::unordered_map<std::string, engine::CoroutineHandle> loops;
    // Plays every effect: the audio source of this game object.
    engine::Ref<engine::AudioSource> audio;

    // Publishes the instance, takes the audio source and preloads the hundred-combo clip.
    void Awake() override;

    void Play(const std::string& name, bool loop = false);
    // Loads the clip into clips: true on success (also when the name has no clip), false when
    // loading failed with an error.
    bool LoadClip(const std::string& name);
    // The loop routine of one name: the clip once, a wait of its length, again, while the name
    // is in loops.
    engine::Coroutine PlayLoop(std::string name);
    // Stops the audio source (the clip and every one-shot) and ends every loop.
    void StopAll();

    const std::unordered_map<std::string, std::shared_ptr<engine::AudioClip>>& get_Clips() const { return clips; }
};
