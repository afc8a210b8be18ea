// What the developer overlays share: the screen size they lay out by, the single instance of
// each class, and the width of the skin's vertical scrollbar in their scroll views.
//
//   screenSize_ = DevScreenSize();
//   if (!ClaimSingleInstance(TheBrowser(), this)) return;   // a later one removes itself
//   SetScrollbarWidth(w * 0.1f);
#pragma once

#include "engine/core/application.h"
#include "engine/core/object.h"
#include "engine/gui/gui.h"
#include "engine/math/vector2.h"

// The screen's size in pixels now.
inline engine::Vector2 DevScreenSize() {
    return engine::Vector2(static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()));
}

// Makes `self` the single one of its class when there is none yet (or it already is). A later
// one destroys its own component (at the end of the frame) and gets false.
template <class T>
bool ClaimSingleInstance(engine::Ref<T>& single, T* self) {
    if (single && single.get() != self) {
        engine::Object::Destroy(engine::Ref<T>(self));
        return false;
    }
    single = engine::Ref<T>(self);
    return true;
}

// The built-in skin's vertical scrollbar and its thumb take this fixed width.
inline void SetScrollbarWidth(float width) {
    engine::GUISkin& skin = engine::GUI::skin();
    skin.verticalScrollbar.fixedWidth = width;
    skin.verticalScrollbarThumb.fixedWidth = width;
}
