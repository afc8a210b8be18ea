/*
 * Gives the tutorial's mascot its sounds, looping animations and name handling as free functions
 * that keep no state of their own. They reach the rest of the game through singletons and stored
 * settings, and each singleton is tested before use, so a scene lacking one simply skips that
 * effect. The confirmed name travels through PlayerProgress: ConfirmName stores it and
 * ShowPlayerName reads it back, so confirming has to come first for the new name to be shown.
 */
#include "gameplay/tutorial/mascot.h"

#include "engine/log/log.h"
#include "engine/random/random.h"
#include "engine/ui/graphic.h"
#include "foundation/game_config.h"
#include "foundation/localization.h"
#include "foundation/number_util.h"
#include "foundation/player_progress.h"
#include "gameplay/character_crowd.h"
#include "gameplay/item_wheel.h"
#include "gameplay/screen_controller.h"
#include "music/sound_effect_manager.h"

#include <string>

namespace Mascot {

namespace {
void Play(const std::string& sound) {
    if (SoundEffectManager::instance) SoundEffectManager::instance->Play(sound, false);
}
}  // namespace

float Scale() { return NumberUtil::LerpByAspect(NarrowScale, WideScale); }

float DrawVoiceInterval() { return engine::Random::Range(VoiceIntervalMin, VoiceIntervalMax); }

engine::Coroutine RandomVoices(float interval) {
    while (GameConfig::get_TutorialActive()) {
        // The upper bound of the integer range is exclusive, hence the + 1: with five voices the
        // draw is from 1 to 5, matching sound names numbered from 1.
        const int voice = engine::Random::Range(1, SoundEffects::MascotVoiceCount + 1);
        // The flag is not read again after this wait, so a voice whose wait has begun still plays
        // if the tutorial ends meanwhile.
        co_yield engine::WaitForSeconds(interval);
        Play(SoundEffects::MascotVoicePrefix + std::to_string(voice));
    }
}

void PlayAnimation(const engine::Ref<platform::SkeletonAnimation>& mascot, int value) {
    if (!mascot) return;
    // Tested as a signed value before the cast, because -1 turned into size_t would become a huge
    // index.
    if (value < 0 || value >= static_cast<int>(AnimationNames.size())) {
        engine::Debug::LogError("The mascot has no animation " + std::to_string(value));
        return;
    }
    try {
        mascot->state().SetAnimation(0, AnimationNames[static_cast<size_t>(value)], true);
    } catch (const platform::SkeletonNotFoundError& error) {
        engine::Debug::LogError(std::string("The mascot's animation: ") + error.what());
    }
}

void Greet() { Play(SoundEffects::MascotGreeting); }

bool ConfirmName(const engine::Ref<engine::InputField>& input, const engine::Ref<engine::GameObject>& hint) {
    // A missing input counts as an empty one, so the caller needs no check of its own.
    if (!input || input->text().empty()) return false;
    PlayerProgress::set_PlayerName(input->text());
    if (hint)
        if (engine::Ref<engine::Graphic> graphic = hint->GetComponent<engine::Graphic>())
            graphic->set_color({1.0f, 1.0f, 1.0f, 0.0f});
    return true;
}

void ShowPlayerName(const engine::Ref<engine::TextMesh>& text, const engine::Ref<engine::Text>& label) {
    if (text || label) {
        std::string format = Localization::Get(NameFormatKey);
        const std::string name = PlayerProgress::get_PlayerName();
        // The name fills the format's one placeholder; its own text is never read as a format.
        const size_t at = format.find("{0}");
        // With the format "Hi {0}!" and the name "Ann" this gives "Hi Ann!"; a format without the
        // placeholder gets the name appended, so a translation lacking it still shows the name.
        const std::string shown = at == std::string::npos ? format + name : format.replace(at, 3, name);
        if (text) text->set_text(shown);
        if (label) label->set_text(shown);
    }
    Play(SoundEffects::MascotName);
}

void CheerCharacters() {
    if (CharacterCrowd::Instance) CharacterCrowd::Instance->PlayCheer();
}

void AnimateWheel() {
    if (ItemWheel::Instance) ItemWheel::Instance->PlayFirstSlotAnimation();
}

void ShowMainPanels() {
    if (ScreenController::Instance) ScreenController::Instance->ShowMainPanels();
}

}  // namespace Mascot
