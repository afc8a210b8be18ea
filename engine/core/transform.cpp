/*
 * Keeps position, rotation and scale relative to the parent and works out world values on demand
 * by walking up the parent chain. World setters convert into the parent's space first, and changes
 * to the values mark the whole subtree as changed. The hierarchy is held on both sides, as a
 * parent pointer and an ordered child list, and the two must be edited together. SetParent does
 * this through DetachFromParent and AttachTo, in that order, adding the checks, the world-value
 * conversion and the active-state refresh.
 */
#include "engine/core/transform.h"

#include "engine/core/internal.h"
#include "engine/log/log.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A zero scale gives 0 instead of infinity, so inverse transforms through a flattened axis stay
// finite.
float SafeInverse(float v) { return v == 0.0f ? 0.0f : 1.0f / v; }

Vector3 InverseScale(Vector3 v) { return {SafeInverse(v.x), SafeInverse(v.y), SafeInverse(v.z)}; }

// Result lies in [0, 360): 725 gives 5, and -90 gives 270. The last check is for tiny negative
// angles, where adding 360 rounds to exactly 360.
float WrapDegrees(float a) {
    float r = std::fmod(a, 360.0f);
    if (r < 0.0f) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

Vector3 Wrap(Vector3 e) { return {WrapDegrees(e.x), WrapDegrees(e.y), WrapDegrees(e.z)}; }

}  // namespace

// Copies the local values but not the parent or children, which still belong to the original's
// tree; CloneTree links the copies itself.
Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

// Puts fresh in old's place in the tree, at the same sibling position, and leaves old with neither
// parent nor children. The caller must pass a fresh Transform that is not yet linked to a parent,
// since no earlier link is removed.
void detail::AdoptTransform(Transform* fresh, Transform* old) {
    fresh->set_localPosition(old->localPosition());
    fresh->set_localRotation(old->localRotation());
    fresh->set_localScale(old->localScale());
    // A reference to old's own parent field, so assigning null below unlinks old; fresh has to
    // take the value before that.
    Transform*& parent = ObjectAccess::Parent(old);
    if (parent) {
        auto& siblings = ObjectAccess::Children(parent);
        std::replace(siblings.begin(), siblings.end(), old, fresh);
        ObjectAccess::Parent(fresh) = parent;
        parent = nullptr;
    }
    auto& children = ObjectAccess::Children(fresh);
    children = std::move(ObjectAccess::Children(old));
    ObjectAccess::Children(old).clear();
    for (Transform* c : children) ObjectAccess::Parent(c) = fresh;
}

// Hierarchy ------------------------------------------------------------------------------

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

// Links both sides but removes no earlier link, so the Transform must already be detached. An
// index that is negative or past the end appends.
void Transform::AttachTo(Transform* parent, int index) {
    parent_ = parent;
    if (!parent) return;
    auto& siblings = parent->children_;
    if (index < 0 || index > static_cast<int>(siblings.size())) index = static_cast<int>(siblings.size());
    siblings.insert(siblings.begin() + index, this);
}

void Transform::SetParent(const Ref<Transform>& parentRef, bool worldPositionStays) {
    Transform* parent = parentRef.get();
    if (parent == parent_) {
        // Setting the same parent again still has an effect: the Transform moves to the end of its
        // siblings.
        if (parent) SetAsLastSibling();
        return;
    }
    // The walk begins at the new parent itself, so making a Transform its own parent is refused
    // too. A cycle would make the recursive world-value methods run without end.
    for (Transform* p = parent; p; p = p->parent_) {
        if (p == this) {
            Debug::LogError("cannot make '" + name() + "' a child of its own descendant '" + parent->name() + "'");
            return;
        }
    }
    if (parent && parent->owner()->isAsset() != owner()->isAsset()) {
        Debug::LogError("cannot parent '" + name() + "' across a prefab template and the scene");
        return;
    }
    OnParentChanging();
    // World values must be read before detaching, because they are computed through the old
    // parent.
    Vector3 worldPos{}, worldScale{};
    Quaternion worldRot{};
    if (worldPositionStays) {
        worldPos = position();
        worldRot = rotation();
        worldScale = lossyScale();
    }
    DetachFromParent();
    AttachTo(parent, -1);
    if (worldPositionStays) {
        if (parent) {
            // Re-expresses the saved world values in the new parent's space. With an unrotated
            // parent at x = 4 and scale 2, world x = 10 becomes local (10 - 4) / 2 = 3, and world
            // scale 1 becomes local 0.5.
            localPosition_ = parent->InverseTransformPoint(worldPos);
            localRotation_ = Quaternion::Inverse(parent->rotation()) * worldRot;
            localScale_ = Vector3::Scale(worldScale, InverseScale(parent->lossyScale()));
        } else {
            localPosition_ = worldPos;
            localRotation_ = worldRot;
            localScale_ = worldScale;
        }
    }
    MarkChanged();
    OnParentChanged(worldPositionStays);
    // Comes after relinking because the active state depends on the new parent.
    detail::RefreshActive(owner());
}

Ref<Transform> Transform::GetChild(int index) const {
    if (index < 0 || index >= static_cast<int>(children_.size()))
        throw ArgumentOutOfRangeError("child index " + std::to_string(index) + " is out of range");
    return Ref<Transform>(children_[static_cast<size_t>(index)]);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) {
        // Roots are ordered by creation among the scene's roots.
        int i = 0;
        for (auto& go : detail::State().objects) {
            if (!go || go->isAsset() || go->rawTransform()->rawParent()) continue;
            if (go->rawTransform() == this) return i;
            ++i;
        }
        // Reached by the root of a prefab template, which the loop above skips.
        return 0;
    }
    auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

// The index counts positions after removal: in [A, B, C], moving A to 1 gives [B, A, C]. Roots
// have no stored order to change, so they are left alone.
void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (!parent_) return;
    // The full size is one too many once this child is removed; SetSiblingIndex clamps it to the
    // end.
    SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

void Transform::DetachChildren() {
    // Iterates over a copy because SetParent erases from children_ on each call.
    std::vector<Transform*> children = children_;
    for (Transform* c : children) c->SetParent(nullptr, true);
}

// Descends one name per path part, taking the first matching child and not trying later ones with
// the same name. An empty path gives this Transform, and a trailing slash is ignored, so "A/"
// finds the same as "A".
Ref<Transform> Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (Transform* c : at->children_) {
            if (c->owner()->rawName() == part) {
                next = c;
                break;
            }
        }
        if (!next) return {};
        at = next;
    }
    return Ref<Transform>(const_cast<Transform*>(at));
}

// A Transform counts as a child of itself, since the walk starts here; a null ancestor gives
// false.
bool Transform::IsChildOf(const Ref<Transform>& ancestor) const {
    const Transform* a = ancestor.get();
    if (!a) return false;
    for (const Transform* t = this; t; t = t->parent_)
        if (t == a) return true;
    return false;
}

Ref<Transform> Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return Ref<Transform>(const_cast<Transform*>(t));
}

// Values ---------------------------------------------------------------------------------

void Transform::MarkChanged() {
    // Descendants are marked too, because their world values follow from this one even though
    // their local values stay the same.
    hasChanged_ = true;
    for (Transform* c : children_) c->MarkChanged();
}

void Transform::set_localPosition(Vector3 value) {
    localPosition_ = value;
    MarkChanged();
}

void Transform::set_localRotation(Quaternion value) {
    localRotation_ = value;
    MarkChanged();
}

void Transform::set_localScale(Vector3 value) {
    localScale_ = value;
    MarkChanged();
}

Vector3 Transform::localEulerAngles() const { return Wrap(localRotation_.eulerAngles()); }

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::set_position(Vector3 value) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(value) : value;
    MarkChanged();
}

Quaternion Transform::rotation() const {
    // The parent's rotation goes on the left, so the local one is applied first; set_rotation
    // undoes it with the inverse on the same side.
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::set_rotation(Quaternion value) {
    localRotation_ = parent_ ? Quaternion::Inverse(parent_->rotation()) * value : value;
    MarkChanged();
}

Vector3 Transform::eulerAngles() const { return Wrap(rotation().eulerAngles()); }

// Multiplies scales axis by axis and ignores the rotations between levels, so it is only
// approximate when a rotated child sits under an unevenly scaled parent.
Vector3 Transform::lossyScale() const {
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

// Scales, rotates, then moves, and hands the result up to the parent. For an unrotated root at x =
// 1 with scale 2, point x = 3 becomes 1 + 2 * 3 = 7.
Vector3 Transform::TransformPoint(Vector3 point) const {
    Vector3 local = localPosition_ + localRotation_ * Vector3::Scale(localScale_, point);
    return parent_ ? parent_->TransformPoint(local) : local;
}

// Undoes TransformPoint in reverse, outermost ancestor first: for the same root, 7 becomes (7 - 1)
// / 2 = 3. An axis with zero scale comes back as 0.
Vector3 Transform::InverseTransformPoint(Vector3 point) const {
    Vector3 inParent = parent_ ? parent_->InverseTransformPoint(point) : point;
    Vector3 unrotated = Quaternion::Inverse(localRotation_) * (inParent - localPosition_);
    return Vector3::Scale(unrotated, InverseScale(localScale_));
}

void Transform::Rotate(Vector3 euler, Space relativeTo) {
    Quaternion q = Quaternion::Euler(euler);
    // Multiplying on the right turns about the Transform's own axes; on the left, applied to the
    // world rotation, it turns about the world axes.
    if (relativeTo == Space::Self) {
        set_localRotation(localRotation_ * q);
    } else {
        set_rotation(q * rotation());
    }
}

void Transform::Rotate(Vector3 axis, float angle, Space relativeTo) {
    Quaternion q = Quaternion::AngleAxis(angle, axis);
    if (relativeTo == Space::Self) {
        set_localRotation(localRotation_ * q);
    } else {
        set_rotation(q * rotation());
    }
}

void Transform::Translate(Vector3 translation, Space relativeTo) {
    // Only the direction is converted, after which both cases add in world space, so a parent's
    // scale does not stretch the distance moved.
    if (relativeTo == Space::Self) translation = TransformDirection(translation);
    set_position(position() + translation);
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
    Vector3 forward = target - position();
    // A target at this very position gives no direction to face, so the rotation is kept.
    if (forward.sqrMagnitude() == 0.0f) return;
    set_rotation(Quaternion::LookRotation(forward, worldUp));
}

// A null or destroyed target throws NullReferenceError through the Ref.
void Transform::LookAt(const Ref<Transform>& target, Vector3 worldUp) { LookAt(target->position(), worldUp); }

}  // namespace engine
