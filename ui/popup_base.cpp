/*
 * Takes a popup from showing to deactivation. ShowWithOptions stores what Close needs later: the
 * animate flag, the on-closed callback and the back-key handle. Close reaches Deactivate directly,
 * or through OnHidden once the hide animation ends, and Deactivate finishes with OnClosed.
 */
#include "ui/popup_base.h"

#include "engine/log/log.h"
#include "music/sound_effect_manager.h"
#include "music/sound_effect_names.h"
#include "ui/back_button_handler.h"
#include "ui/tweens/tween_steps.h"

#include <exception>

void PopupBase::Awake() { scalePop = GetComponent<ScalePopTween>(); }

void PopupBase::Show() {
    state = StateShown;
    SoundEffectManager::instance->Play(SoundEffects::PopupOpen, false);
    gameObject()->SetActive(true);
    ShowWithOptions(*options);
}

void PopupBase::ShowWithOptions(const PopupOptions& o) {
    engine::Debug::Log("Popup: " + gameObject()->name() + " shown");
    closing_ = false;
    if (scalePop) scalePop->PlayShow(Callback(this, &PopupBase::OnShown));
    if (o.closable) backKeyId = BackButtonHandler::Register(Callback(this, &PopupBase::Close));
    animate = o.animate;
    onClosed = o.onClosed;
}

void PopupBase::Close() {
    if (closing_ || !gameObject()->activeSelf()) return;
    // Set before the callback runs, so a callback that calls Close again returns at once.
    closing_ = true;
    engine::Debug::Log("Popup: " + gameObject()->name() + " closed");
    SoundEffectManager::instance->Play(SoundEffects::PopupClose, false);
    // A failing callback is reported, but the popup still closes.
    std::exception_ptr failure;
    try {
        tweens::Invoke(onClosed);
    } catch (...) {
        failure = std::current_exception();
    }
    if (scalePop && animate) {
        scalePop->PlayHide(Callback(this, &PopupBase::OnHidden));
    } else {
        Deactivate();
    }
    if (failure) std::rethrow_exception(failure);
}

void PopupBase::OnHidden() { Deactivate(); }

void PopupBase::OnClosed() { state = StateDone; }

void PopupBase::Deactivate() {
    closing_ = false;
    // Registration looked at the options passed to ShowWithOptions, while this reads the stored
    // ones, so both must agree on closable.
    if (options && options->closable) BackButtonHandler::Unregister(backKeyId);
    gameObject()->SetActive(false);
    OnClosed();
}
