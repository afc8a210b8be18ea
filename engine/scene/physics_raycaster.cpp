/*
 * Casts a ray from a pointer position through the camera on the same game object and appends a
 * result for each collider it meets. Both Raycast overrides first get the ray and its reach from
 * ComputeRay, then query the 3D or 2D physics with finalEventMask().
 */
#include "engine/scene/physics_raycaster.h"


#include "engine/scene/physics.h"
#include "engine/scene/physics_2d.h"
#include "engine/scene/renderer.h"

namespace engine {

// A layer must be in both masks: culling mask 6 and event mask 3 leave 2. Without a camera the
// event mask stands alone.
int PhysicsRaycaster::finalEventMask() const {
    Camera* cam = eventCamera();
    return cam ? cam->cullingMask() & eventMask_ : eventMask_;
}

Camera* PhysicsRaycaster::eventCamera() const { return GetComponent<Camera>().get(); }

float PhysicsRaycaster::eventCameraDepth() const {
    Camera* cam = eventCamera();
    return cam ? cam->depth() : 0.0f;
}

// On false, ray and distance are not written, so callers return before reading them.
bool PhysicsRaycaster::ComputeRay(Vector2 screenPoint, Ray& ray, float& distance) const {
    Camera* cam = eventCamera();
    if (!cam || !cam->pixelRect().Contains(screenPoint)) return false;
    ray = cam->ScreenPointToRay(Vector3(screenPoint.x, screenPoint.y, 0.0f));
    distance = cam->farClipPlane() - cam->nearClipPlane();
    return true;
}

void PhysicsRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
    Ray ray;
    float distance;
    if (!ComputeRay(eventData.position(), ray, distance)) return;
    auto hits = Physics::RaycastAll(ray, distance, finalEventMask());
    for (std::size_t i = 0; i < hits.size(); ++i) {
        RaycastResult r;
        r.gameObject = hits[i].collider->gameObject();
        r.module = Ref<BaseRaycaster>(this);
        r.distance = hits[i].distance;
        // Counts on from the results already in the list: with 3 there, the first hit gets 3.
        r.index = static_cast<float>(results.size());
        r.worldPosition = hits[i].point;
        r.worldNormal = hits[i].normal;
        r.screenPosition = eventData.position();
        results.push_back(r);
    }
}

void Physics2DRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
    Ray ray;
    float distance;
    if (!ComputeRay(eventData.position(), ray, distance)) return;
    auto hits = Physics2D::GetRayIntersectionAll(ray, distance, finalEventMask());
    for (const RaycastHit2D& hit : hits) {
        RaycastResult r;
        r.gameObject = hit.collider->gameObject();
        r.module = Ref<BaseRaycaster>(this);
        r.distance = hit.distance;
        r.index = static_cast<float>(results.size());
        if (auto sprite = r.gameObject->GetComponent<SpriteRenderer>()) {
            // The layer's drawing position, not its id, so that results compare in the order
            // sprites draw.
            r.sortingLayer = SortingLayer::GetLayerValueFromID(sprite->sortingLayerID());
            r.sortingOrder = sprite->sortingOrder();
        }
        // The 2D hit point has no z, so the collider's transform supplies the depth of its plane.
        r.worldPosition = Vector3(hit.point.x, hit.point.y, hit.collider->transform()->position().z);
        r.worldNormal = -ray.direction;
        r.screenPosition = eventData.position();
        results.push_back(r);
    }
}

}  // namespace engine

