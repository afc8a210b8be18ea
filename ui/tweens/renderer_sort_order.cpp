/*
 * Fetches the renderer on Awake and overwrites its sorting order.
 */
#include "ui/tweens/renderer_sort_order.h"

void RendererSortOrder::Awake() {
    renderer = GetComponent<engine::Renderer>();
    renderer->set_sortingOrder(FrontOrder);
}
