// Transform: position, rotation and scale of a game object, and the hierarchy. Children keep
// their order (the sibling index). Local values are relative to the parent; world values are
// computed through the chain of parents.
#pragma once

#include "engine/core/component.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

#include <string_view>
#include <vector>

namespace engine {

enum class Space { World, Self };

class Transform : public Component {
    BW_OBJECT(Transform, Component)
public:
    Transform() = default;
    // Copies the local position, rotation and scale; the copy has no parent and no children.
    Transform(const Transform& other);

    // Hierarchy ---------------------------------------------------------------------------
    Ref<Transform> parent() const { return Ref<Transform>(parent_); }
    Transform* rawParent() const { return parent_; }
    // Keeps the world position, as SetParent(parent, true).
    void set_parent(const Ref<Transform>& parent) { SetParent(parent, true); }
    // Moves this transform to the end of `parent`'s children (null: makes it a root). With
    // worldPositionStays the world position, rotation and scale are kept, else the local ones.
    // Activation follows the new parent (OnEnable / OnDisable run as needed).
    void SetParent(const Ref<Transform>& parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    // Throws ArgumentOutOfRangeError when out of range.
    Ref<Transform> GetChild(int index) const;
    const std::vector<Transform*>& rawChildren() const { return children_; }
    int GetSiblingIndex() const;
    // Clamped to the range of the siblings.
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Makes every child a root, keeping world positions.
    void DetachChildren();
    // A child by name, or a path of names joined by '/'.
    Ref<Transform> Find(std::string_view path) const;
    bool IsChildOf(const Ref<Transform>& ancestor) const;
    Ref<Transform> root() const;

    // Local values ------------------------------------------------------------------------
    Vector3 localPosition() const { return localPosition_; }
    void set_localPosition(Vector3 value);
    Quaternion localRotation() const { return localRotation_; }
    void set_localRotation(Quaternion value);
    // Degrees, each in [0, 360).
    Vector3 localEulerAngles() const;
    void set_localEulerAngles(Vector3 value) { set_localRotation(Quaternion::Euler(value)); }
    Vector3 localScale() const { return localScale_; }
    void set_localScale(Vector3 value);

    // World values ------------------------------------------------------------------------
    Vector3 position() const;
    void set_position(Vector3 value);
    Quaternion rotation() const;
    void set_rotation(Quaternion value);
    Vector3 eulerAngles() const;
    void set_eulerAngles(Vector3 value) { set_rotation(Quaternion::Euler(value)); }
    // The world scale as the product of the local scales up the chain.
    Vector3 lossyScale() const;

    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 forward() const { return rotation() * Vector3::forward(); }

    // Local point to world point, and back. A zero scale maps back to 0 on that axis.
    Vector3 TransformPoint(Vector3 point) const;
    Vector3 InverseTransformPoint(Vector3 point) const;
    Vector3 TransformDirection(Vector3 direction) const { return rotation() * direction; }
    Vector3 InverseTransformDirection(Vector3 direction) const {
        return Quaternion::Inverse(rotation()) * direction;
    }
    // Rotates by Euler angles (degrees) or about an axis, in local or world space.
    void Rotate(Vector3 eulerAngles, Space relativeTo = Space::Self);
    void Rotate(float x, float y, float z, Space relativeTo = Space::Self) { Rotate(Vector3{x, y, z}, relativeTo); }
    void Rotate(Vector3 axis, float angle, Space relativeTo = Space::Self);
    void Translate(Vector3 translation, Space relativeTo = Space::Self);
    // Turns the forward axis to `target`, the up axis towards `worldUp`.
    void LookAt(Vector3 target, Vector3 worldUp = Vector3::up());
    void LookAt(const Ref<Transform>& target, Vector3 worldUp = Vector3::up());

    // Set by every change of this transform or of a parent; cleared by game code.
    bool hasChanged() const { return hasChanged_; }
    void set_hasChanged(bool value) { hasChanged_ = value; }

protected:
    // Called just before the parent changes and after it changed (RectTransform uses them).
    virtual void OnParentChanging() {}
    virtual void OnParentChanged(bool worldPositionStays) { (void)worldPositionStays; }

private:
    void MarkChanged();
    void DetachFromParent();
    void AttachTo(Transform* parent, int index);

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{};
    Quaternion localRotation_ = Quaternion::identity();
    Vector3 localScale_ = Vector3::one();
    bool hasChanged_ = true;
    friend struct ObjectAccess;
};

}  // namespace engine
