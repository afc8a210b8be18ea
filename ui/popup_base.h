// PopupBase: the base of every popup dialog. A popup is a presentation item: the popup manager
// shows it at once (ShowWithOptions), or queues it and the presentation queue shows it in turn
// (Show: state 1, the open sound, activation, ShowWithOptions). It opens with its scale-pop
// animation when its object has one, and ends with Close: the close sound, the on-closed
// callback, the hide animation (or none), deactivation and state 2.
//
// Every show takes the on-closed callback from the options, none included, so a pooled popup
// never runs the callback of the feature that showed it before. Close acts once per show: a
// second Close while the popup hides, or on a popup that is not active, does nothing.
//
// Dialogs override ShowWithOptions to fill their texts and call the base first or last, as
// they like; Awake overrides call the base first.
#pragma once

#include "foundation/callbacks.h"
#include "ui/popup_options.h"
#include "ui/presentation_item.h"
#include "ui/tweens/scale_pop_tween.h"

#include <memory>

class PopupBase : public PresentationItem {
    BW_OBJECT(PopupBase, PresentationItem)
public:
    // Invoked at the start of Close; kept after it runs.
    Callback onClosed;
    // The scale-pop animation of this game object, if any (taken in Awake).
    engine::Ref<ScalePopTween> scalePop;
    // The options the popup was last shown with; the popup manager sets them before a show.
    // Never null.
    std::shared_ptr<PopupOptions> options = std::make_shared<PopupOptions>();
    // Whether Close plays the hide animation.
    bool animate = true;
    // The handle of the back-key registration.
    int backKeyId = -1;

    PopupBase() = default;
    // A copy takes nothing of the original's running state.
    PopupBase(const PopupBase& other) : PresentationItem(other) {}

    // Queued popups: state 1, the open sound, activation, ShowWithOptions with `options`.
    void Show() override;
    // state := 2, so that the presentation queue moves on.
    void OnClosed() override;
    void Awake() override;
    virtual void Close();
    // The show animation (OnShown at its end), the back-key registration when closable, and
    // the animate flag and on-closed callback of `o`. It does not store `o`.
    virtual void ShowWithOptions(const PopupOptions& o);
    // The show animation has ended; dialogs start their work here.
    virtual void OnShown() {}
    // The hide animation has ended: unregisters the back key, deactivates, OnClosed.
    virtual void OnHidden();

    static void Methods(engine::MethodTable<PopupBase>& t) { t.Add("Close", &PopupBase::Close); }

    // Drops the on-closed callback (a confirm closes without running it).
    void ClearClosedCallback() { onClosed = {}; }
    void FinishClosing() { OnClosed(); }

    // Between a Close that started the hide and the end of the hide.
    bool get_IsClosing() const { return closing_; }

private:
    void Deactivate();

    bool closing_ = false;
};
