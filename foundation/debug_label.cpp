/*
 * Draws a constant text in a 200 by 30 field, centred horizontally and 50 from the top, using the
 * skin's style.
 */
#include "foundation/debug_label.h"

#include "engine/core/application.h"
#include "engine/gui/gui.h"
#include "engine/math/rect.h"
#include "engine/runtime/errors.h"

void DebugLabel::OnGUI() {
    if (!skin) throw engine::NullReferenceError("DebugLabel has no skin");
    engine::Rect area(static_cast<float>(engine::Screen::width() / 2 - 100), 50.0f, 200.0f, 30.0f);
    engine::GUI::TextField(area, Text, skin->textField);
}
