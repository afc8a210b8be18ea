// PopupOptions: how one popup is to be shown: which prefab, which texts, which callbacks.
// Callers create a record, set what they need and reuse it; a popup keeps the record it was
// last shown with.
#pragma once

#include "engine/core/game_object.h"
#include "engine/graphics/sprite.h"
#include "foundation/callbacks.h"

#include <any>
#include <memory>
#include <string>

class PopupOptions {
public:
    // The prefab the popup manager spawns for this popup.
    engine::Ref<engine::GameObject> prefab;
    // Localisation key of the title.
    std::string titleKey;
    // A localisation key, or ready text (text that is no key is shown as it stands).
    std::string message;
    // Caption keys of the dismiss and confirm buttons; the dialogs use default captions when
    // they are empty.
    std::string closeCaptionKey;
    std::string confirmCaptionKey;
    // Dialog-specific data (the song record of the song information dialog, for example).
    std::any payload;
    // An optional icon; the message dialog shows its icon layout only when it is set.
    std::shared_ptr<engine::Sprite> icon;
    // Run when the popup is dismissed. The popup takes it over at every show, none included.
    Callback onClosed;
    // Run by the two-button dialog's confirm button, then onConfirmInt with intArgument.
    Callback onConfirm;
    IntCallback onConfirmInt;
    int intArgument = -1;
    // Extra height of the message dialog's body in interface units; -1 for none.
    float extraHeight = -1.0f;
    // The popup registers a back-key handler, and the message dialog shows its close button.
    bool closable = true;
    // The popup closes with its hide animation (the show animation plays regardless).
    bool animate = true;
};
