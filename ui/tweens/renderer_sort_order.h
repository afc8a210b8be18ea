// RendererSortOrder: puts its game object's renderer in front of the other sprites.
#pragma once

#include "engine/scene/renderer.h"
#include "engine/script/mono_behaviour.h"

class RendererSortOrder : public engine::MonoBehaviour {
    BW_OBJECT(RendererSortOrder, engine::MonoBehaviour)
public:
    static constexpr int FrontOrder = 999;

    engine::Ref<engine::Renderer> renderer;

    RendererSortOrder() = default;
    RendererSortOrder(const RendererSortOrder& other) : MonoBehaviour(other) {}

    // Takes the renderer and sets its sorting order to FrontOrder.
    void Awake() override;
};
