// BaseRaycaster: finds what a pointer is over, for the event system. The graphic raycaster of a
// canvas finds its graphics; a physics raycaster (engine/scene) finds sprites with colliders.
// Enabled raycasters register themselves; EventSystem::RaycastAll asks them all and sorts the
// results, topmost first.
#pragma once

#include "engine/ui/event_data.h"
#include "engine/ui/ui_behaviour.h"

#include <climits>
#include <vector>

namespace engine {

class Camera;

class BaseRaycaster : public UIBehaviour {
    BW_OBJECT(BaseRaycaster, UIBehaviour)
public:
    // Appends what lies under eventData.position(), in any order; `index` and `depth` order
    // results of one raycaster.
    virtual void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) = 0;

    // The camera this raycaster sees through (null: the screen itself, as overlay canvases).
    virtual Camera* eventCamera() const { return nullptr; }
    // The camera's depth: of two raycasters with cameras, the deeper camera's results come first.
    virtual float eventCameraDepth() const { return 0.0f; }
    // Results of a raycaster with a higher sort order come first (overlay canvases use their
    // sorting order; others the lowest value).
    virtual int sortOrderPriority() const { return INT_MIN; }
    virtual int renderOrderPriority() const { return INT_MIN; }

    void OnEnable() override;
    void OnDisable() override;

    // The enabled raycasters, in the order they were enabled.
    static std::vector<Ref<BaseRaycaster>> All();

protected:
    BaseRaycaster() = default;
    BaseRaycaster(const BaseRaycaster& other) : UIBehaviour(other) {}
};

// The order of RaycastAll: true when `a` lies above `b`.
bool RaycastComesFirst(const RaycastResult& a, const RaycastResult& b);

}  // namespace engine
