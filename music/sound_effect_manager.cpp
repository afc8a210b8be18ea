#include "music/sound_effect_manager.h"

#include "engine/resources/resources.h"
#include "foundation/game_config.h"
#include "foundation/scene_util.h"

#include <exception>

void SoundEffectManager::Awake() {
    instance = this;
    clips.clear();
    loops.clear();
    audio = GetComponent<engine::AudioSource>();
    LoadClip(SoundEffects::ComboHundred);
}

void SoundEffectManager::Play(const std::string& name, bool loop) {
    if (GameConfig::get_SoundOn() == 0) return;
    if (!clips.count(name) && !LoadClip(name)) return;
    if (loop) {
        if (loops.count(name)) return;  // one loop per name
        // The routine runs up to its first wait inside StartCoroutine and looks for its name.
        loops[name] = engine::CoroutineHandle();
        engine::CoroutineHandle handle = StartCoroutine(PlayLoop(name));
        if (loops.count(name)) loops[name] = handle;
        return;
    }
    const std::shared_ptr<engine::AudioClip>& clip = clips[name];
    if (clip) audio->PlayOneShot(clip);
}

bool SoundEffectManager::LoadClip(const std::string& name) {
    try {
        std::shared_ptr<engine::AudioClip> clip = engine::Resources::Load<engine::AudioClip>(folder + "/" + name);
        clips[name] = std::move(clip);
        return true;
    } catch (const std::exception& e) {
        SceneUtil::Log(std::string("SoundEffectManager.LoadClip ") + name + ": " + e.what());
        return false;
    }
}

engine::Coroutine SoundEffectManager::PlayLoop(std::string name) {
    while (loops.count(name)) {
        auto found = clips.find(name);
        if (found == clips.end() || !found->second) co_return;
        std::shared_ptr<engine::AudioClip> clip = found->second;
        audio->PlayOneShot(clip);
        co_yield engine::WaitForSeconds(clip->length());
    }
}

void SoundEffectManager::StopAll() {
    audio->Stop();
    // The routines end now rather than at their next wake-up, so that a loop started again
    // before then cannot run twice.
    for (auto& [name, handle] : loops) StopCoroutine(handle);
    loops.clear();
}
