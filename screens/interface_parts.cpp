/*
 * Assembles interface objects in code from engine components. Node makes the bare rect-transform
 * object, Picture and Label add a graphic to one, and ScrollList builds a view and its content
 * from two; Place or Stretch then fixes where a rect sits. Canvas creates its own root object,
 * since it needs the canvas components from the start. Pictures find their sprites by name in one
 * vector that lives as long as the process.
 */
#include "screens/interface_parts.h"

#include "engine/ui/canvas.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/scroll_rect.h"
#include "foundation/localized_label.h"
#include "screens/main_interface.h"
#include "ui/art/sprite_registry.h"

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Ref;
using engine::Text;
using engine::Vector2;

namespace MainInterface {

// The build's sprites, loaded once for the process; the registry and the prefabs share them.
const std::vector<std::shared_ptr<engine::Sprite>>& ShippedSprites() {
    // Loading runs on the first call only; later calls return the same vector, so references into
    // it stay valid.
    static const std::vector<std::shared_ptr<engine::Sprite>> sprites = SpriteRegistry::LoadShippedSprites();
    return sprites;
}

// A linear scan that skips null entries; if two sprites share a name, the first loaded wins.
std::shared_ptr<engine::Sprite> SpriteNamed(std::string_view name) {
    for (const auto& sprite : ShippedSprites())
        if (sprite && sprite->name() == name) return sprite;
    return nullptr;
}

Ref<RectTransform> Node(const std::string& name, const Ref<RectTransform>& parent) {
    auto rect = GameObject::Create<RectTransform>(name)->GetComponent<RectTransform>();
    // With false the node keeps its local values under the new parent instead of being adjusted to
    // hold its world position.
    if (parent) rect->SetParent(parent, false);
    return rect;
}

// Anchors and pivot at one point of the parent, then the position and size.
void Place(const Ref<RectTransform>& rect, Vector2 anchor, Vector2 position, Vector2 size, Vector2 pivot) {
    rect->set_anchorMin(anchor);
    rect->set_anchorMax(anchor);
    rect->set_pivot(pivot);
    // The position runs from the anchor to the pivot, so pivot and position together decide which
    // edge is being placed.
    rect->set_anchoredPosition(position);
    // Both anchors coincide, so the size delta is the rect's actual size and doesn't vary with the
    // parent.
    rect->set_sizeDelta(size);
}
void Place(const Ref<RectTransform>& rect, Vector2 anchor, Vector2 position, Vector2 size) {
    // The anchor doubles as pivot, so an edge is measured from the same edge of the parent: anchor
    // {1, 0.5}, x -140 and width 220 put the right edge 140 inside the parent's right edge and the
    // left edge 360 inside it.
    Place(rect, anchor, position, size, anchor);
}

void Stretch(const Ref<RectTransform>& rect) {
    rect->set_anchorMin({0.0f, 0.0f});
    rect->set_anchorMax({1.0f, 1.0f});
    // With the anchors at opposite corners the size delta is the difference from the parent's
    // size, so zero means exactly as large, and it follows later resizing.
    rect->set_sizeDelta({0.0f, 0.0f});
    rect->set_anchoredPosition({0.0f, 0.0f});
}

Ref<Image> Picture(const std::string& name, const Ref<RectTransform>& parent, const char* sprite) {
    auto image = Node(name, parent)->gameObject()->AddComponent<Image>();
    image->set_sprite(SpriteNamed(sprite));
    // Only the left border is tested, and an image whose sprite wasn't found keeps its default
    // type.
    if (image->sprite() && image->sprite()->border().x > 0.0f) image->set_type(Image::Type::Sliced);
    image->SetNativeSize();
    return image;
}

Ref<Text> Label(const std::string& name, const Ref<RectTransform>& parent, int size, Color colour) {
    auto text = Node(name, parent)->gameObject()->AddComponent<Text>();
    text->set_fontSize(size);
    text->set_color(colour);
    text->set_alignment(engine::TextAnchor::MiddleCenter);
    // A caption often covers its button; as a raycast target it would be hit in the button's
    // place.
    text->set_raycastTarget(false);
    return text;
}

Ref<Text> KeyedLabel(const std::string& name, const Ref<RectTransform>& parent, int size, Color colour,
                     const char* key) {
    auto text = Label(name, parent, size, colour);
    text->gameObject()->AddComponent<LocalizedLabel>()->key = key;
    return text;
}

void ShrinkToFit(const Ref<Text>& text, int minSize) {
    text->set_horizontalOverflow(engine::HorizontalWrapMode::Overflow);
    text->set_resizeTextForBestFit(true);
    // The current font size becomes the upper limit, so set the font size before calling this: a
    // label of 40 with a minimum of 16 is drawn between 16 and 40.
    text->set_resizeTextMaxSize(text->fontSize());
    text->set_resizeTextMinSize(minSize);
}

// A root canvas scaling the design width to the screen's.
Ref<RectTransform> Canvas(const std::string& name, int sortingOrder) {
    auto go = GameObject::Create<RectTransform, engine::Canvas, engine::CanvasScaler, engine::GraphicRaycaster>(name);
    go->GetComponent<engine::Canvas>()->set_sortingOrder(sortingOrder);
    auto scaler = go->GetComponent<engine::CanvasScaler>();
    scaler->set_uiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->set_referenceResolution({DesignWidth, DesignHeight});
    // Zero matches the width alone: a screen twice DesignWidth wide scales by 2 whatever its
    // height, so the height in canvas units varies with the screen's shape.
    scaler->set_matchWidthOrHeight(0.0f);
    return go->GetComponent<RectTransform>();
}

Ref<RecyclingListView> ScrollList(const std::string& name, const Ref<RectTransform>& parent, Vector2 size,
                                  float spacing) {
    auto view = Node(name, parent);
    Place(view, {0.5f, 1.0f}, {0.0f, 0.0f}, size, {0.5f, 1.0f});
    auto go = view->gameObject();
    // The mask's graphic, not drawn itself; it also takes the drags.
    go->AddComponent<Image>();
    go->AddComponent<engine::Mask>()->set_showMaskGraphic(false);
    auto content = Node("Content", view);
    content->set_anchorMin({0.0f, 1.0f});
    content->set_anchorMax({1.0f, 1.0f});
    // Pivoted at its top edge, the content grows downwards and the first row stays at the top.
    content->set_pivot({0.5f, 1.0f});
    content->set_sizeDelta({0.0f, 0.0f});
    auto layout = content->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
    layout->set_spacing(spacing);
    layout->set_childForceExpandHeight(false);
    auto scroll = go->AddComponent<engine::ScrollRect>();
    scroll->set_content(content);
    scroll->set_horizontal(false);
    // Added last, when the scroll rect beside it already has its content.
    return go->AddComponent<RecyclingListView>();
}

}  // namespace MainInterface
