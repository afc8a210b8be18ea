/*
 * Takes both readings once in Awake, so later camera or target movement leaves them unchanged.
 */
#include "foundation/screen_anchor.h"

engine::Ref<ScreenAnchor> ScreenAnchor::instance;

void ScreenAnchor::Awake() {
    instance = this;
    screenPosition = anchorCamera->WorldToScreenPoint(target->position());
    worldOrigin = anchorCamera->ScreenToWorldPoint(engine::Vector3(0.0f, 0.0f, 0.0f));
}
