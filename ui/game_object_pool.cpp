/*
 * Hands out copies of prefabs and reuses idle ones before making more. Spawn finds a group by the
 * prefab's handle, while the other group calls go by the name the prefab had at its first spawn
 * and act on every group with that name. A copy is in use while it is active or held, so it
 * becomes reusable once it is deactivated and its holds are released. All calls share one
 * PoolState without locking.
 */
#include "ui/game_object_pool.h"

#include "engine/core/transform.h"
#include "engine/runtime/errors.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace {

using engine::GameObject;
using engine::Ref;

// A handle names one object for its whole life and is never reused for another, so it can
// key the groups and the holds even after its object is gone.
std::uint64_t KeyOf(engine::detail::HandleId id) { return (std::uint64_t(id.slot) << 32) | id.generation; }

struct Group {
    std::string name;
    std::vector<Ref<GameObject>> copies;
};

struct PoolState {
    // Groups in the order they were made, keyed by their prefab's handle.
    std::vector<std::uint64_t> order;
    std::unordered_map<std::uint64_t, Group> groups;
    // Hold counts by object handle. An entry is erased when its count reaches 0, so being present
    // means being held.
    std::unordered_map<std::uint64_t, int> holds;
};

PoolState& State() {
    static PoolState* state = new PoolState();  // lives for the whole run
    return *state;
}

// A copy waiting for destruction still has a live Ref, so it must be ruled out here or Spawn could
// hand it out.
bool Gone(const Ref<GameObject>& copy) { return !copy || copy->destroyPending(); }

bool Held(const Ref<GameObject>& copy) {
    const auto& holds = State().holds;
    return holds.find(KeyOf(copy.handleId())) != holds.end();
}

// Dereferences the copy, so callers check Gone first.
bool InUse(const Ref<GameObject>& copy) { return copy->activeSelf() || Held(copy); }

// Goes on past the first match, since different prefabs may share a name. f may change a group's
// copies, but not order or groups, which are being walked.
template <class F>
bool ForEachNamed(std::string_view name, F&& f) {
    PoolState& s = State();
    bool found = false;
    for (std::uint64_t key : s.order) {
        // at() relies on order and groups holding the same keys; change them together.
        Group& g = s.groups.at(key);
        if (g.name != name) continue;
        found = true;
        f(g);
    }
    return found;
}

void Place(const Ref<GameObject>& copy, engine::Vector3 position, engine::Quaternion rotation) {
    Ref<engine::Transform> t = copy->transform();
    t->set_position(position);
    t->set_rotation(rotation);
}

}  // namespace

Ref<GameObject> GameObjectPool::Spawn(const Ref<GameObject>& prefab, engine::Vector3 position,
                                      engine::Quaternion rotation) {
    if (!prefab) throw engine::NullReferenceError("GameObjectPool.Spawn: the prefab is null");
    PoolState& s = State();
    std::uint64_t key = KeyOf(prefab.handleId());
    auto it = s.groups.find(key);
    if (it == s.groups.end()) {
        it = s.groups.emplace(key, Group{prefab->name(), {}}).first;
        s.order.push_back(key);
    }
    std::vector<Ref<GameObject>>& copies = it->second.copies;
    for (std::size_t i = 0; i < copies.size();) {
        if (Gone(copies[i])) {
            // i stays put because the next copy slides into this slot. Entries after a reused copy
            // are not reached, so gone ones there wait for a later call.
            copies.erase(copies.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (!InUse(copies[i])) {
            Ref<GameObject> copy = copies[i];
            // Placed while still inactive, so the copy does not become active at its old position.
            Place(copy, position, rotation);
            copy->SetActive(true);
            return copy;
        }
        ++i;
    }
    Ref<GameObject> copy = engine::Object::Instantiate(prefab, position, rotation);
    copies.push_back(copy);
    // A copy of an inactive prefab starts inactive; it is handed out, so it is in use.
    if (!copy->activeSelf()) copy->SetActive(true);
    return copy;
}

Ref<GameObject> GameObjectPool::Spawn(const std::shared_ptr<engine::Prefab>& prefab, engine::Vector3 position,
                                      engine::Quaternion rotation) {
    if (!prefab) throw engine::NullReferenceError("GameObjectPool.Spawn: the prefab is null");
    return Spawn(prefab->gameObject(), position, rotation);
}

bool GameObjectPool::DestroyPooled(std::string_view name, bool keepActive) {
    return ForEachNamed(name, [keepActive](Group& g) {
        // Walks backwards so that erasing an entry does not shift those still to be visited.
        for (std::size_t i = g.copies.size(); i-- > 0;) {
            Ref<GameObject> copy = g.copies[i];
            if (!Gone(copy)) {
                // keepActive also spares inactive copies that are held; without it, copies in use
                // are destroyed too.
                if (keepActive && InUse(copy)) continue;
                engine::Object::Destroy(copy);
            }
            g.copies.erase(g.copies.begin() + static_cast<std::ptrdiff_t>(i));
        }
    });
}

// Forgets the copies without destroying them. The group stays, so HasPool remains true and the
// next Spawn makes a new copy.
bool GameObjectPool::ClearPool(std::string_view name) {
    return ForEachNamed(name, [](Group& g) { g.copies.clear(); });
}

bool GameObjectPool::RemovePool(std::string_view name) {
    if (!ClearPool(name)) return false;
    PoolState& s = State();
    // Erases the group along with its key to keep both containers in step. Like ClearPool, this
    // leaves the copies themselves alive.
    std::erase_if(s.order, [&s, name](std::uint64_t key) {
        auto it = s.groups.find(key);
        if (it->second.name != name) return false;
        s.groups.erase(it);
        return true;
    });
    return true;
}

void GameObjectPool::Hold(const Ref<GameObject>& copy) {
    if (copy.handleId().slot == 0) return;
    // Holds nest: two calls to Hold need two to Release before the copy can be reused.
    ++State().holds[KeyOf(copy.handleId())];
}

void GameObjectPool::Release(const Ref<GameObject>& copy) {
    auto& holds = State().holds;
    // Looks up the handle without testing the object, so a hold can be dropped after its object is
    // gone. An unmatched Release does nothing.
    auto it = holds.find(KeyOf(copy.handleId()));
    if (it == holds.end()) return;
    if (--it->second <= 0) holds.erase(it);
}

bool GameObjectPool::IsHeld(const Ref<GameObject>& copy) { return copy && Held(copy); }

std::vector<Ref<GameObject>> GameObjectPool::Pooled(std::string_view name) {
    std::vector<Ref<GameObject>> out;
    ForEachNamed(name, [&out](Group& g) {
        // Lists idle and used copies alike; gone ones are skipped but stay in the group.
        for (const Ref<GameObject>& c : g.copies)
            if (!Gone(c)) out.push_back(c);
    });
    return out;
}

bool GameObjectPool::HasPool(std::string_view name) {
    // An empty group still counts as a pool.
    return ForEachNamed(name, [](Group&) {});
}
