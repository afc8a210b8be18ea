// Renderers: what draws a game object, and in which order. Sprites draw by sorting layer
// (in the order of SortingLayer::layers()), then by sortingOrder, lowest first.
//
// Renderer::material() gives this renderer its own copy of its material the first time it is
// asked for (named "<name> (Instance)"), so changing it changes no other renderer;
// sharedMaterial() is the material as shared.
#pragma once

#include "engine/core/component.h"
#include "engine/math/bounds.h"
#include "engine/math/color.h"
#include "engine/scene/material.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Sprite;

// The named sorting layers, in drawing order. "Default" (id 0) always exists; a name first
// used by a renderer is added at the end.
class SortingLayer {
public:
    static const std::vector<std::string>& layers();
    // Replaces the order (the app's scene set-up); "Default" is kept, first if not named.
    static void SetLayers(std::vector<std::string> names);
    static int NameToID(std::string_view name);
    static const std::string& IDToName(int id);
    // The drawing position of a layer (0 first).
    static int GetLayerValueFromID(int id);
};

class Renderer : public Component {
    BW_OBJECT(Renderer, Component)
public:
    Renderer() = default;
    Renderer(const Renderer& other);
    ~Renderer() override;

    bool enabled() const { return enabled_; }
    void set_enabled(bool value) { enabled_ = value; }

    const std::string& sortingLayerName() const;
    void set_sortingLayerName(std::string_view name);
    int sortingLayerID() const { return sortingLayerId_; }
    void set_sortingLayerID(int id);
    int sortingOrder() const { return sortingOrder_; }
    void set_sortingOrder(int value) { sortingOrder_ = value; }

    const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
    void set_sharedMaterial(std::shared_ptr<Material> value);
    // This renderer's own material (see above); a renderer without one gets a new default one.
    const std::shared_ptr<Material>& material();
    void set_material(std::shared_ptr<Material> value);

    // The world-space box of what it draws (a point at the object for a plain renderer).
    virtual Bounds bounds() const;

private:
    bool enabled_ = true;
    int sortingLayerId_ = 0;
    int sortingOrder_ = 0;
    std::shared_ptr<Material> material_;
    bool ownsMaterial_ = false;
};

// Draws the shape the game object's other components give (skeletons, meshes of kits).
class MeshRenderer : public Renderer {
    BW_OBJECT(MeshRenderer, Renderer)
public:
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer&) = default;
};

// Draws a sprite at the game object, tinted by `color`, mirrored by flipX / flipY.
class SpriteRenderer : public Renderer {
    BW_OBJECT(SpriteRenderer, Renderer)
public:
    SpriteRenderer() = default;
    SpriteRenderer(const SpriteRenderer&) = default;

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void set_sprite(std::shared_ptr<Sprite> value) { sprite_ = std::move(value); }
    Color color() const { return color_; }
    void set_color(Color value) { color_ = value; }
    bool flipX() const { return flipX_; }
    void set_flipX(bool value) { flipX_ = value; }
    bool flipY() const { return flipY_; }
    void set_flipY(bool value) { flipY_ = value; }

    // The sprite's rectangle through the transform (a point without a sprite).
    Bounds bounds() const override;

private:
    std::shared_ptr<Sprite> sprite_;
    Color color_ = Color::white();
    bool flipX_ = false;
    bool flipY_ = false;
};

}  // namespace engine
