/*
 * Paints a full-screen box with two centred, wrapped labels on it in immediate mode, so it stays
 * visible only while the caller repeats the call; the query looks for the message's label in the
 * GUI draw list.
 */
#include "foundation/game_data_error_screen.h"

#include "engine/core/application.h"
#include "engine/gui/gui.h"

#include <string>

void GameDataErrorScreen::Draw(std::string_view message, std::string_view detail) {
    const float width = static_cast<float>(engine::Screen::width());
    const float height = static_cast<float>(engine::Screen::height());
    engine::GUI::set_depth(-1000);  // above whatever else draws
    engine::GUI::Box(engine::Rect(0.0f, 0.0f, width, height), engine::GUIContent::none());
    engine::GUIStyle style = engine::GUI::skin().label;
    style.wordWrap = true;
    style.alignment = engine::TextAnchor::MiddleCenter;
    style.fontSize = 28;
    // On a screen 1000 high the message takes 250 to 450 and the detail 470 to 770, so the blocks
    // do not overlap.
    engine::GUI::Label(engine::Rect(width * 0.08f, height * 0.25f, width * 0.84f, height * 0.2f),
                       engine::GUIContent(message), style);
    style.fontSize = 18;
    engine::GUI::Label(engine::Rect(width * 0.08f, height * 0.47f, width * 0.84f, height * 0.3f),
                       engine::GUIContent(detail), style);
}

bool GameDataErrorScreen::WasDrawn(std::string_view message) {
    return engine::GUIDrawList::Find(message, engine::GUIControlKind::Label) != nullptr;
}
