/*
 * Finds 2D colliders under a point or along a ray, treating each as a flat shape at its
 * transform's z. Colliders enter a shared list when constructed, and queries scan it, filtering by
 * Counts and by depth or distance before the shape test. OverlapPoint normally brings the world
 * point into local space and asks the shape's ContainsLocal; the circle replaces it with a test in
 * world space. LocalCorners gives bounds() the points to enclose. Where depth or distance is
 * equal, the higher list index wins.
 */
#include "engine/scene/physics_2d.h"

#include "engine/core/transform.h"
#include "engine/runtime/errors.h"
#include "engine/scene/tracked.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

using Colliders = detail::Tracked<Collider2D>;

bool Counts(const Collider2D* c, int layerMask) {
    return c->enabled() && detail::ActiveInScene(c) && (layerMask & (1 << (c->owner()->layer() & 31))) != 0;
}

float Depth(const Collider2D* c) { return c->owner()->rawTransform()->position().z; }

// Candidates by preference: lowest depth first, then the one added last.
void SortByPreference(std::vector<std::pair<Collider2D*, std::size_t>>& found) {
    // The list index settles equal depths, so the result is fully determined although std::sort is
    // not stable.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        float da = Depth(a.first), db = Depth(b.first);
        if (da != db) return da < db;
        return a.second > b.second;
    });
}

// Even-odd test: counts the edges that cross p's height to the right of p, and an odd count means
// inside. For a unit square around zero and p at the centre, only the right edge counts.
bool InsidePath(const std::vector<Vector2>& path, Vector2 p) {
    bool inside = false;
    std::size_t n = path.size();
    // j starts at the last point, so the closing edge is tested too. An empty path never enters
    // the loop, so the wrapped n - 1 is not used.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        Vector2 a = path[i], b = path[j];
        // A point exactly at p's height counts as not above, so a corner shared by two edges is
        // not counted twice. Level edges fail the test, which keeps the division below from being
        // by zero.
        if ((a.y > p.y) != (b.y > p.y)) {
            float x = (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x;
            if (p.x < x) inside = !inside;
        }
    }
    return inside;
}

}  // namespace

Ref<Transform> RaycastHit2D::transform() const { return collider ? collider->transform() : Ref<Transform>(); }

Collider2D::Collider2D() { Colliders::Add(this); }
// A copy is registered in its own right, so both colliders can be found by queries.
Collider2D::Collider2D(const Collider2D& other) : Behaviour(other), offset_(other.offset_), isTrigger_(other.isTrigger_) {
    Colliders::Add(this);
}
Collider2D::~Collider2D() { Colliders::Remove(this); }

bool Collider2D::OverlapPoint(Vector2 point) const {
    Transform* t = owner()->rawTransform();
    // Taking the object's own z puts the point in its plane. On a tilted object another z would
    // shift the local x and y.
    Vector3 local = t->InverseTransformPoint(Vector3(point.x, point.y, t->position().z));
    return ContainsLocal(Vector2(local.x, local.y));
}

Bounds Collider2D::bounds() const {
    Transform* t = owner()->rawTransform();
    std::vector<Vector2> corners;
    LocalCorners(corners);
    // The box grows from the offset point, so a shape without corners gives a box of zero size
    // there.
    Bounds b(t->TransformPoint(Vector3(offset_)), Vector3::zero());
    for (Vector2 c : corners) b.Encapsulate(t->TransformPoint(Vector3(c)));
    return b;
}

bool BoxCollider2D::ContainsLocal(Vector2 p) const {
    Vector2 h = size_ * 0.5f, c = offset();
    // Points on the edge count as inside.
    return p.x >= c.x - h.x && p.x <= c.x + h.x && p.y >= c.y - h.y && p.y <= c.y + h.y;
}

void BoxCollider2D::LocalCorners(std::vector<Vector2>& out) const {
    Vector2 h = size_ * 0.5f, c = offset();
    out = {c + Vector2(-h.x, -h.y), c + Vector2(h.x, -h.y), c + Vector2(h.x, h.y), c + Vector2(-h.x, h.y)};
}

bool CircleCollider2D::OverlapPoint(Vector2 point) const {
    Transform* t = owner()->rawTransform();
    Vector3 s = t->lossyScale();
    // The larger of the x and y scales keeps the shape a circle, where the local test would
    // stretch it to an ellipse. Radius 0.5 at scale (2, 1) reaches 1 in every direction; the z
    // scale plays no part.
    float r = radius_ * std::max(std::fabs(s.x), std::fabs(s.y));
    Vector3 c = t->TransformPoint(Vector3(offset()));
    return (Vector2(point.x, point.y) - Vector2(c.x, c.y)).sqrMagnitude() <= r * r;
}

bool CircleCollider2D::ContainsLocal(Vector2 p) const { return (p - offset()).sqrMagnitude() <= radius_ * radius_; }

void CircleCollider2D::LocalCorners(std::vector<Vector2>& out) const {
    Vector2 c = offset();
    out = {c + Vector2(-radius_, -radius_), c + Vector2(radius_, radius_)};
}

PolygonCollider2D::PolygonCollider2D() { paths_ = {{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}}; }

// Replaces the first path and leaves the others. front() needs at least one path, which the
// constructor, set_pathCount and CreatePrimitive each provide.
void PolygonCollider2D::set_points(std::vector<Vector2> value) { paths_.front() = std::move(value); }

// Shrinking drops the last paths; growing adds empty ones, which ContainsLocal passes over. Counts
// below 1 become 1.
void PolygonCollider2D::set_pathCount(int count) { paths_.resize(static_cast<std::size_t>(std::max(1, count))); }

const std::vector<Vector2>& PolygonCollider2D::GetPath(int index) const {
    if (index < 0 || index >= pathCount())
        throw ArgumentOutOfRangeError("Path " + std::to_string(index) + " does not exist.");
    // The reference points into paths_, so changing the number of paths can leave it dangling.
    return paths_[static_cast<std::size_t>(index)];
}

void PolygonCollider2D::SetPath(int index, std::vector<Vector2> points) {
    if (index < 0) throw ArgumentOutOfRangeError("Path index must not be negative.");
    // Setting path 4 of a polygon with two paths makes five, with paths 2 and 3 empty.
    if (index >= pathCount()) set_pathCount(index + 1);
    paths_[static_cast<std::size_t>(index)] = std::move(points);
}

int PolygonCollider2D::GetTotalPointCount() const {
    int n = 0;
    for (auto& p : paths_) n += static_cast<int>(p.size());
    return n;
}

void PolygonCollider2D::CreatePrimitive(int sides, Vector2 scale, Vector2 offset) {
    if (sides < 3) throw ArgumentOutOfRangeError("A polygon needs at least 3 sides.");
    std::vector<Vector2> pts;
    for (int i = 0; i < sides; ++i) {
        // The added quarter turn puts the first point at the top, and the rest follow
        // counter-clockwise. Four sides therefore give a diamond, not an upright square.
        float a = Mathf::PI * 2.0f * static_cast<float>(i) / static_cast<float>(sides) + Mathf::PI * 0.5f;
        // The factor 0.5 makes scale the full width rather than the radius. The offset argument
        // becomes part of the points and adds to the collider's own offset().
        pts.emplace_back(std::cos(a) * 0.5f * scale.x + offset.x, std::sin(a) * 0.5f * scale.y + offset.y);
    }
    paths_ = {std::move(pts)};
}

bool PolygonCollider2D::ContainsLocal(Vector2 p) const {
    // Stored points do not include the offset, so it is taken from p once instead of being added
    // to each point.
    Vector2 q = p - offset();
    int crossings = 0;
    for (auto& path : paths_)
        if (path.size() >= 3 && InsidePath(path, q)) ++crossings;
    // A point inside an outer path and a second path within it counts two and is outside, so
    // nested paths cut holes.
    return crossings % 2 == 1;
}

void PolygonCollider2D::LocalCorners(std::vector<Vector2>& out) const {
    out.clear();
    for (auto& path : paths_)
        for (Vector2 v : path) out.push_back(v + offset());
}

std::vector<Ref<Collider2D>> Physics2D::OverlapPointAll(Vector2 point, int layerMask, float minDepth, float maxDepth) {
    std::vector<std::pair<Collider2D*, std::size_t>> found;
    auto& all = Colliders::All();
    for (std::size_t i = 0; i < all.size(); ++i) {
        Collider2D* c = all[i];
        if (!Counts(c, layerMask)) continue;
        float z = Depth(c);
        // Both depth limits are inclusive. This cheap test comes before the shape test.
        if (z < minDepth || z > maxDepth) continue;
        if (c->OverlapPoint(point)) found.emplace_back(c, i);
    }
    SortByPreference(found);
    std::vector<Ref<Collider2D>> out;
    out.reserve(found.size());
    for (auto& f : found) out.emplace_back(f.first);
    return out;
}

Ref<Collider2D> Physics2D::OverlapPoint(Vector2 point, int layerMask, float minDepth, float maxDepth) {
    Collider2D* best = nullptr;
    std::size_t bestIndex = 0;
    auto& all = Colliders::All();
    for (std::size_t i = 0; i < all.size(); ++i) {
        Collider2D* c = all[i];
        if (!Counts(c, layerMask)) continue;
        float z = Depth(c);
        if (z < minDepth || z > maxDepth || !c->OverlapPoint(point)) continue;
        // Must order candidates as SortByPreference does, so that this single pass returns the
        // first entry of OverlapPointAll without building a list.
        if (!best || z < Depth(best) || (z == Depth(best) && i > bestIndex)) {
            best = c;
            bestIndex = i;
        }
    }
    return Ref<Collider2D>(best);
}

std::vector<RaycastHit2D> Physics2D::GetRayIntersectionAll(const Ray& ray, float distance, int layerMask) {
    std::vector<std::pair<RaycastHit2D, std::size_t>> hits;
    auto& all = Colliders::All();
    // A ray parallel to the x-y plane has no single crossing with a collider's plane, and the
    // division below would blow up.
    if (std::fabs(ray.direction.z) < 1e-12f) return {};
    for (std::size_t i = 0; i < all.size(); ++i) {
        Collider2D* c = all[i];
        if (!Counts(c, layerMask)) continue;
        // Solves for where the ray reaches the collider's depth: from z = -10 with direction z 1,
        // a collider at z = 2 gives s = 12. A negative s lies behind the origin.
        float s = (Depth(c) - ray.origin.z) / ray.direction.z;
        if (s < 0.0f || s > distance) continue;
        Vector3 p = ray.GetPoint(s);
        if (!c->OverlapPoint(Vector2(p.x, p.y))) continue;
        RaycastHit2D h;
        h.point = Vector2(p.x, p.y);
        // The ray pierces the flat shape rather than meeting an edge, so the normal is left at
        // zero.
        h.normal = Vector2(0.0f, 0.0f);
        h.distance = s;
        h.collider = Ref<Collider2D>(c);
        hits.emplace_back(h, i);
    }
    // Order follows distance along the ray, not depth: a ray towards -z meets the highest z first.
    // Equal distances go to the higher list index.
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
        if (a.first.distance != b.first.distance) return a.first.distance < b.first.distance;
        return a.second > b.second;
    });
    std::vector<RaycastHit2D> out;
    out.reserve(hits.size());
    for (auto& h : hits) out.push_back(h.first);
    return out;
}

RaycastHit2D Physics2D::GetRayIntersection(const Ray& ray, float distance, int layerMask) {
    auto all = GetRayIntersectionAll(ray, distance, layerMask);
    // A miss returns a default hit rather than failing.
    return all.empty() ? RaycastHit2D{} : all.front();
}

}  // namespace engine
