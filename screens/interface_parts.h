// The small pieces every interface built in code is made of: the build's sprites by name,
// rect-transform nodes placed at an anchor, pictures, labels, scroll lists and root canvases
// scaled from the design size. The main interface, the bonus events' parts and the dialogs share them.
//
//   auto panel = MainInterface::Picture("Panel", canvas, InterfaceSprites::Panel)->rectTransform();
//   MainInterface::Place(panel, {0.5f, 0.5f}, {0.0f, 0.0f}, {800.0f, 600.0f});
//   auto title = MainInterface::Label("Title", panel, 40, engine::Color::white());
#pragma once

#include "engine/core/game_object.h"
#include "engine/graphics/sprite.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/lists/recycling_list_view.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace MainInterface {

// The build's sprites (both atlases), loaded once for the process.
const std::vector<std::shared_ptr<engine::Sprite>>& ShippedSprites();
// The shipped sprite of that name, or none.
std::shared_ptr<engine::Sprite> SpriteNamed(std::string_view name);

// A rect-transform object under `parent` (at the root without one).
engine::Ref<engine::RectTransform> Node(const std::string& name, const engine::Ref<engine::RectTransform>& parent);
// Anchors and pivot at one point of the parent, then the position and size.
void Place(const engine::Ref<engine::RectTransform>& rect, engine::Vector2 anchor, engine::Vector2 position,
           engine::Vector2 size, engine::Vector2 pivot);
void Place(const engine::Ref<engine::RectTransform>& rect, engine::Vector2 anchor, engine::Vector2 position,
           engine::Vector2 size);
// Fills the parent.
void Stretch(const engine::Ref<engine::RectTransform>& rect);
// An image of the named sprite at its native size (sliced when the sprite has a border).
engine::Ref<engine::Image> Picture(const std::string& name, const engine::Ref<engine::RectTransform>& parent,
                                   const char* sprite);
// A centred label that takes no presses.
engine::Ref<engine::Text> Label(const std::string& name, const engine::Ref<engine::RectTransform>& parent, int size,
                                engine::Color colour);
// A label showing the localised text of `key`, following the language.
engine::Ref<engine::Text> KeyedLabel(const std::string& name, const engine::Ref<engine::RectTransform>& parent,
                                     int size, engine::Color colour, const char* key);
// Lets a text longer than its rect (in some language) shrink onto one line, down to `minSize`,
// instead of breaking or being cut; a text that fits keeps its font size.
void ShrinkToFit(const engine::Ref<engine::Text>& text, int minSize);
// A vertical scroll list of `size` at the top centre of `parent`: a masked scroll view whose
// content stacks its rows `spacing` apart, with the recycling list view on it.
engine::Ref<RecyclingListView> ScrollList(const std::string& name, const engine::Ref<engine::RectTransform>& parent,
                                          engine::Vector2 size, float spacing);
// A root canvas scaling the design width to the screen's.
engine::Ref<engine::RectTransform> Canvas(const std::string& name, int sortingOrder);

}  // namespace MainInterface
