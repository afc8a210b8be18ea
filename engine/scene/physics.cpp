/*
 * Answers ray queries by testing every registered collider in turn. Colliders join the shared list
 * in their constructors and leave it in the destructor. The Physics queries skip those that Counts
 * rejects, call each remaining shape's own Raycast, and keep the nearest hit or sort them all.
 * Shapes read their transform on each call, so a moved object needs no update here.
 */
#include "engine/scene/physics.h"

#include "engine/core/transform.h"
#include "engine/scene/tracked.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

using Colliders = detail::Tracked<Collider>;

bool Counts(const Collider* c, int layerMask) {
    // The mask with 31 keeps the shift within an int's bits, so layer 33 would test bit 1.
    return c->enabled() && detail::ActiveInScene(c) && (layerMask & (1 << (c->owner()->layer() & 31))) != 0;
}

}  // namespace

Ref<Transform> RaycastHit::transform() const { return collider ? collider->transform() : Ref<Transform>(); }

Collider::Collider() { Colliders::Add(this); }
Collider::Collider(const Collider& other) : Component(other), enabled_(other.enabled_), isTrigger_(other.isTrigger_) {
    Colliders::Add(this);
}
Collider::~Collider() { Colliders::Remove(this); }

Bounds BoxCollider::bounds() const {
    Transform* t = owner()->rawTransform();
    Vector3 h = size_ * 0.5f;
    Bounds b(t->TransformPoint(center_), Vector3::zero());
    // The low three bits of i choose the side on each axis: i = 5 gives +x, -y, +z. All eight
    // corners are needed because under rotation any of them may be the outermost.
    for (int i = 0; i < 8; ++i) {
        Vector3 corner(center_.x + ((i & 1) ? h.x : -h.x), center_.y + ((i & 2) ? h.y : -h.y),
                       center_.z + ((i & 4) ? h.z : -h.z));
        b.Encapsulate(t->TransformPoint(corner));
    }
    return b;
}

bool BoxCollider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    Transform* t = owner()->rawTransform();
    // In local space the box is axis-aligned; a point of the local ray at s is the world
    // ray's point at s, so distances carry over.
    Vector3 o = t->InverseTransformPoint(ray.origin);
    // d is not normalised: at scale 2 a unit world direction becomes 0.5 long here, which keeps s
    // in world units.
    Vector3 d = t->InverseTransformPoint(ray.origin + ray.direction) - o;
    Vector3 lo = center_ - size_ * 0.5f, hi = center_ + size_ * 0.5f;
    // The ray is inside the box where its spans between the three pairs of faces overlap; tMin and
    // tMax narrow to that overlap.
    float tMin = -Mathf::Infinity, tMax = Mathf::Infinity;
    int enterAxis = -1;
    float enterSign = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to a pair of faces never crosses them, so it misses unless it starts
        // between them. This also avoids dividing by zero.
        if (std::fabs(d[axis]) < 1e-12f) {
            if (o[axis] < lo[axis] || o[axis] > hi[axis]) return false;
            continue;
        }
        float t1 = (lo[axis] - o[axis]) / d[axis], t2 = (hi[axis] - o[axis]) / d[axis];
        float sign = -1.0f;  // entering through the low face
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1.0f;
        }
        // The last pair of faces entered is where the ray meets the box, so it supplies the
        // normal.
        if (t1 > tMin) {
            tMin = t1;
            enterAxis = axis;
            enterSign = sign;
        }
        tMax = std::min(tMax, t2);
        if (tMin > tMax) return false;
    }
    // A negative tMin means the box is behind the origin or around it. For a unit box at zero and
    // a ray from z = -3 along +z, tMin is 2.5 and the normal is -z.
    if (enterAxis < 0 || tMin < 0.0f || tMin > maxDistance) return false;
    Vector3 n;
    n[enterAxis] = enterSign;
    hit.distance = tMin;
    hit.point = ray.GetPoint(tMin);
    hit.normal = t->TransformDirection(n).normalized();
    hit.collider = Ref<Collider>(const_cast<BoxCollider*>(this));
    return true;
}

Bounds SphereCollider::bounds() const {
    Transform* t = owner()->rawTransform();
    Vector3 s = t->lossyScale();
    // Absolute values keep the radius positive under mirrored scales. Raycast uses the same
    // formula, so box and hits agree.
    float r = radius_ * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    return Bounds(t->TransformPoint(center_), Vector3(2 * r, 2 * r, 2 * r));
}

bool SphereCollider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    Transform* t = owner()->rawTransform();
    Vector3 s = t->lossyScale();
    float r = radius_ * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    Vector3 c = t->TransformPoint(center_);
    Vector3 oc = ray.origin - c;
    // Solves the quadratic for the distance with a leading factor of 1, which requires a direction
    // of unit length.
    float b = Vector3::Dot(oc, ray.direction);
    float cc = Vector3::Dot(oc, oc) - r * r;
    if (cc <= 0.0f) return false;  // starts inside
    float disc = b * b - cc;
    if (disc < 0.0f) return false;
    // The smaller root is the near side. For a centre 5 ahead and radius 1, b is -5, cc 24 and
    // disc 1, so dist is 4.
    float dist = -b - std::sqrt(disc);
    if (dist < 0.0f || dist > maxDistance) return false;
    hit.distance = dist;
    hit.point = ray.GetPoint(dist);
    hit.normal = (hit.point - c).normalized();
    hit.collider = Ref<Collider>(const_cast<SphereCollider*>(this));
    return true;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
    std::vector<RaycastHit> hits;
    for (Collider* c : Colliders::All()) {
        if (!Counts(c, layerMask)) continue;
        RaycastHit h;
        if (c->Raycast(ray, h, maxDistance)) hits.push_back(h);
    }
    // The stable sort leaves hits at equal distance in list order.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    bool found = false;
    for (Collider* c : Colliders::All()) {
        if (!Counts(c, layerMask)) continue;
        RaycastHit h;
        // The strict comparison keeps the earlier collider on a tie, matching the first entry of
        // RaycastAll. On a miss the caller's hit stays unchanged.
        if (c->Raycast(ray, h, maxDistance) && (!found || h.distance < hit.distance)) {
            hit = h;
            found = true;
        }
    }
    return found;
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask) {
    RaycastHit hit;
    return Raycast(ray, hit, maxDistance, layerMask);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask) {
    return Raycast(Ray(origin, direction), hit, maxDistance, layerMask);
}

}  // namespace engine
