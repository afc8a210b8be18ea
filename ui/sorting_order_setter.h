// SortingOrderSetter: puts a renderer on a sorting layer at an order in one call.
//
//   SortingOrderSetter::Apply(renderer, "Characters", 2);
//
// Nothing happens when the renderer is missing (null or destroyed).
#pragma once

#include "engine/scene/renderer.h"

#include <string_view>

class SortingOrderSetter {
public:
    static void Apply(const engine::Ref<engine::Renderer>& renderer, std::string_view layer, int order) {
        if (!renderer) return;
        renderer->set_sortingLayerName(layer);
        renderer->set_sortingOrder(order);
    }
};
