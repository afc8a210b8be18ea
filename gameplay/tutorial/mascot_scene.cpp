/*
 * Runs the mascot's conversation in a standalone scene, driven by outside calls to its entry
 * points. Two independent counters hold the progress: the talk state picks the animator state and
 * sound, while the message index walks through the texts. Talk does nothing until ResetTalk or
 * SetTalkFarewell has armed it, and it falls back to idle once a closing or farewell has played.
 */
#include "gameplay/tutorial/mascot_scene.h"

#include "engine/log/log.h"
#include "foundation/game_config.h"
#include "foundation/localization.h"
#include "gameplay/screen_controller.h"
#include "music/sound_effect_manager.h"

void MascotScene::Start() {
    transform()->set_localScale(engine::Vector3::one() * Mascot::Scale());
    // The interval is drawn once here and handed over, so the gap between voices stays the same
    // for the life of the coroutine.
    StartCoroutine(Mascot::RandomVoices(Mascot::DrawVoiceInterval()));
    Mascot::Greet();
}

void MascotScene::CrossFade(const char* state) {
    if (animator) animator->CrossFade(state, 0.0f);
}

void MascotScene::Talk() {
    const char* state = nullptr;
    // Idle is the default outcome, so the closing and farewell cases end the conversation without
    // setting it themselves.
    int next = Idle;
    const char* sound = SoundEffects::MascotTalk;
    switch (talkState_) {
    case 0:
        if (GameConfig::get_TutorialActive()) {
            state = TalkState;
            next = 1;
        } else {
            state = ClosingState;
        }
        break;
    case 1:
    case 2:
        state = TalkState;
        // State 1 leads to 2 and 2 to 3; inside the tutorial, three talks from state 0 are
        // therefore followed by a closing on the fourth call.
        next = talkState_ + 1;
        break;
    case 3: state = ClosingState; break;
    case Farewell:
        state = FarewellState;
        sound = SoundEffects::Click;
        break;
    // An idle mascot leaves here, before the fade and the sound, so extra calls are silent.
    default: return;
    }
    CrossFade(state);
    talkState_ = next;
    if (SoundEffectManager::instance) SoundEffectManager::instance->Play(sound, false);
}

void MascotScene::ShowNextMessage() {
    if (messageIndex_ >= static_cast<int>(MessageKeys.size())) {
        engine::Debug::LogError("The mascot has no message after the third; ignored");
        return;
    }
    Localization::SetText(MessageKeys[static_cast<size_t>(messageIndex_)], messageText);
    ++messageIndex_;
}

void MascotScene::ConfirmName() {
    if (Mascot::ConfirmName(nameInput, nameHint)) CrossFade(NameConfirmedState);
}

void MascotScene::Continue() {
    if (GameConfig::get_TutorialActive()) {
        if (nextObject) nextObject->SetActive(true);
        gameObject()->SetActive(false);
        return;
    }
    GameConfig::set_ReloadPending(false);
    if (ScreenController::Instance) ScreenController::Instance->ShowMainScreen();
}
