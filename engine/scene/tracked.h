// Lists of the live components of one class (cameras, colliders, animators, particle
// systems), kept by their constructors and destructors, for the queries and frame passes
// that visit every one of them.
#pragma once

#include "engine/core/game_object.h"

#include <algorithm>
#include <vector>

namespace engine::detail {

template <class T>
class Tracked {
public:
    static std::vector<T*>& All() {
        static std::vector<T*> all;
        return all;
    }
    static void Add(T* c) { All().push_back(c); }
    static void Remove(T* c) {
        auto& all = All();
        auto it = std::find(all.begin(), all.end(), c);
        if (it != all.end()) all.erase(it);
    }
};

// A component of the running scene: attached, not destroyed, not part of a prefab template.
inline bool InScene(const Component* c) {
    if (!c || !c->owner() || c->owner()->isAsset()) return false;
    return Ref<Component>(const_cast<Component*>(c)).alive();
}

// In the scene and on an active game object.
inline bool ActiveInScene(const Component* c) { return InScene(c) && c->owner()->activeInHierarchy(); }

}  // namespace engine::detail
