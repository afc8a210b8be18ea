// GameObjectPool: copies of prefabs kept for reuse. Spawn hands out a copy that is not in use
// (placed, rotated and activated) or makes a new one; whoever uses a copy gives it back simply
// by deactivating it.
//
// Copies are grouped by the prefab object they were made from, so two prefabs that happen to
// share a name never stand in for each other. The operations by name act on every group whose
// prefab had that name when the group was made.
//
// A copy is in use while its own active flag is on, or while someone holds it: the
// presentation queue holds the objects of the items waiting in its list, so a queued popup
// that waits inactive is not handed out again. Copies that the engine has destroyed (with
// their scene, for example) are dropped when met.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

#include <memory>
#include <string_view>
#include <vector>

class GameObjectPool {
public:
    GameObjectPool() = delete;

    // A free copy of the prefab, or a new one, at the world position and rotation and
    // active. A null prefab is a null-reference failure.
    static engine::Ref<engine::GameObject> Spawn(const engine::Ref<engine::GameObject>& prefab,
                                                 engine::Vector3 position, engine::Quaternion rotation);
    // The same for a registered prefab (its template object is the group's prefab).
    static engine::Ref<engine::GameObject> Spawn(const std::shared_ptr<engine::Prefab>& prefab,
                                                 engine::Vector3 position, engine::Quaternion rotation);

    // Destroys the copies of that prefab name (at the end of the frame), last to first, and
    // takes them out of their group; with keepActive the copies in use stay. False when no
    // group has that name.
    static bool DestroyPooled(std::string_view name, bool keepActive);
    // Empties the groups of that name without destroying anything; false when there are none.
    static bool ClearPool(std::string_view name);
    // ClearPool, and when it found groups, forgets them.
    static bool RemovePool(std::string_view name);

    // Marks a copy as in use while it is inactive; every Hold needs one Release.
    static void Hold(const engine::Ref<engine::GameObject>& copy);
    static void Release(const engine::Ref<engine::GameObject>& copy);
    static bool IsHeld(const engine::Ref<engine::GameObject>& copy);

    // The live copies of that prefab name, in creation order (diagnostics and tests).
    static std::vector<engine::Ref<engine::GameObject>> Pooled(std::string_view name);
    // Whether some group has that name.
    static bool HasPool(std::string_view name);
};
