/*
 * Keeps the table of sorting layers shared by all renderers, and each renderer's layer, material
 * and world bounds. A layer's id is its index in names and stays the same once given, while order
 * holds the ids by drawing position, so renderers store ids and a new order needs no change to
 * them. NameToID adds a name it does not know, so setting a renderer's layer by name can extend
 * the table.
 */
#include "engine/scene/renderer.h"

#include "engine/core/transform.h"
#include "engine/graphics/sprite.h"

#include <algorithm>

namespace engine {
namespace {

struct Layers {
    std::vector<std::string> names{"Default"};  // by id
    std::vector<int> order{0};                   // ids in drawing order
};

Layers& L() {
    static Layers layers;
    return layers;
}

}  // namespace

const std::vector<std::string>& SortingLayer::layers() {
    // Each call refills this one vector, so a reference kept from an earlier call shows the later
    // contents.
    static std::vector<std::string> ordered;
    ordered.clear();
    for (int id : L().order) ordered.push_back(L().names[static_cast<size_t>(id)]);
    return ordered;
}

void SortingLayer::SetLayers(std::vector<std::string> names) {
    Layers& l = L();
    if (std::find(names.begin(), names.end(), "Default") == names.end()) names.insert(names.begin(), "Default");
    l.order.clear();
    for (auto& n : names) {
        // NameToID has already appended a new name's id to order, so the search below keeps it
        // from going in twice, as it does for repeated names. From Default alone, {"Back",
        // "Default"} gives Back id 1 and the order {1, 0}.
        int id = NameToID(n);
        if (std::find(l.order.begin(), l.order.end(), id) == l.order.end()) l.order.push_back(id);
    }
    // Layers known before but not named keep their place after the named ones.
    for (int id = 0; id < static_cast<int>(l.names.size()); ++id)
        if (std::find(l.order.begin(), l.order.end(), id) == l.order.end()) l.order.push_back(id);
}

int SortingLayer::NameToID(std::string_view name) {
    Layers& l = L();
    for (size_t i = 0; i < l.names.size(); ++i)
        if (l.names[i] == name) return static_cast<int>(i);
    l.names.emplace_back(name);
    int id = static_cast<int>(l.names.size() - 1);
    l.order.push_back(id);
    return id;
}

const std::string& SortingLayer::IDToName(int id) {
    Layers& l = L();
    if (id < 0 || id >= static_cast<int>(l.names.size())) return l.names[0];
    return l.names[static_cast<size_t>(id)];
}

int SortingLayer::GetLayerValueFromID(int id) {
    auto& order = L().order;
    auto it = std::find(order.begin(), order.end(), id);
    return it == order.end() ? 0 : static_cast<int>(it - order.begin());
}

// ownsMaterial_ is not copied and starts false, so the copy's first material() call clones the
// material it shares with the source.
Renderer::Renderer(const Renderer& other)
    : Component(other),
      enabled_(other.enabled_),
      sortingLayerId_(other.sortingLayerId_),
      sortingOrder_(other.sortingOrder_),
      material_(other.material_) {}

Renderer::~Renderer() = default;

const std::string& Renderer::sortingLayerName() const { return SortingLayer::IDToName(sortingLayerId_); }
void Renderer::set_sortingLayerName(std::string_view name) { sortingLayerId_ = SortingLayer::NameToID(name); }
void Renderer::set_sortingLayerID(int id) {
    sortingLayerId_ = (id >= 0 && id < static_cast<int>(L().names.size())) ? id : 0;
}

void Renderer::set_sharedMaterial(std::shared_ptr<Material> value) {
    material_ = std::move(value);
    ownsMaterial_ = false;
}

const std::shared_ptr<Material>& Renderer::material() {
    if (!ownsMaterial_) {
        auto own = material_ ? std::make_shared<Material>(*material_) : std::make_shared<Material>();
        own->set_name(own->name() + " (Instance)");
        material_ = std::move(own);
        ownsMaterial_ = true;
    }
    return material_;
}

void Renderer::set_material(std::shared_ptr<Material> value) {
    material_ = std::move(value);
    // A material given here is returned by material() uncopied; after null, the next call makes a
    // default one.
    ownsMaterial_ = material_ != nullptr;
}

Bounds Renderer::bounds() const { return Bounds(owner()->rawTransform()->position(), Vector3::zero()); }

Bounds SpriteRenderer::bounds() const {
    Transform* t = owner()->rawTransform();
    if (!sprite_) return Bounds(t->position(), Vector3::zero());
    Bounds local = sprite_->bounds();
    Vector3 lo = local.min(), hi = local.max();
    // Flipping mirrors the picture about the pivot.
    if (flipX_) std::swap(lo.x, hi.x), lo.x = -lo.x, hi.x = -hi.x;
    // Swapping before negating keeps lo below hi: -1 to 3 becomes -3 to 1.
    if (flipY_) std::swap(lo.y, hi.y), lo.y = -lo.y, hi.y = -hi.y;
    Bounds b(t->TransformPoint(lo), Vector3::zero());
    // The bits of i pick the other three corners; under rotation two opposite corners would not
    // span the box.
    for (int i = 1; i < 4; ++i) b.Encapsulate(t->TransformPoint(Vector3((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, 0)));
    return b;
}

}  // namespace engine
