/*
 * Finds scene objects by name and moves them between parents, holding no state and working only on
 * the transforms passed in.
 */
#include "foundation/scene_util.h"

using engine::Ref;
using engine::Transform;
using engine::Vector3;

Ref<Transform> SceneUtil::FindDescendant(const Ref<Transform>& root, std::string_view name) {
    for (int i = 0; i < root->childCount(); ++i) {
        Ref<Transform> child = root->GetChild(i);
        if (child->name() == name) return child;
        Ref<Transform> found = FindDescendant(child, name);
        if (found) return found;
    }
    return nullptr;
}

void SceneUtil::SetParentKeepScale(const Ref<Transform>& child, const Ref<Transform>& parent) {
    // All scales are read before the move, since set_parent changes what the child inherits. Child
    // 6, parent 4, root 2: k is 2, so the local scale becomes 3.
    Vector3 world = child->lossyScale();
    Vector3 parentScale = parent->lossyScale();
    Vector3 rootScale = parent->root()->lossyScale();
    Vector3 k(parentScale.x / rootScale.x, parentScale.y / rootScale.y, parentScale.z / rootScale.z);
    child->set_parent(parent);
    child->set_localScale(Vector3(world.x / k.x, world.y / k.y, world.z / k.z));
}
