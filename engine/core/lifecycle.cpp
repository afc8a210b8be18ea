// Creation, activation and destruction of scripts and game objects.
#include "engine/core/internal.h"
#include "engine/log/log.h"
#include "engine/time/time.h"

#include <algorithm>

namespace engine::detail {

void RegisterScript(MonoBehaviour* m) {
    auto& s = State();
    ObjectAccess::LoopIndex(m) = static_cast<std::uint32_t>(s.scripts.size());
    s.scripts.push_back(m);
    const unsigned calls = m->GetClass().loopCalls();
    for (int list = 0; list < 3; ++list) {
        // Bit n of loopCalls() selects call list n: a value of 5 (binary 101) enters lists 0 and 2
        // and skips list 1.
        if (!(calls & (1u << list))) continue;
        ObjectAccess::CallIndex(m, list) = static_cast<std::uint32_t>(s.callLists[list].size());
        s.callLists[list].push_back(m);
    }
    RefreshRunning(m);
}

// Entries become null instead of being erased, because a frame pass may be walking the same list
// by index and an erase would make it skip a script. CompactLists closes the holes later.
void UnregisterScript(MonoBehaviour* m) {
    auto& s = State();
    ObjectAccess::Running(m) = false;
    for (int list = 0; list < 3; ++list) {
        std::uint32_t& at = ObjectAccess::CallIndex(m, list);
        if (at < s.callLists[list].size() && s.callLists[list][at] == m) s.callLists[list][at] = nullptr;
        at = UINT32_MAX;
    }
    std::uint32_t& index = ObjectAccess::LoopIndex(m);
    // UINT32_MAX marks a script that is not registered, so a second call ends here.
    if (index == UINT32_MAX) return;
    if (index < s.scripts.size() && s.scripts[index] == m) {
        s.scripts[index] = nullptr;
        s.scriptHoles = true;
    }
    index = UINT32_MAX;
}

// The result is stored so that ForEachRunning tests one flag per script. An unregistered script
// has the index UINT32_MAX and cannot be running, whatever its other flags say.
void RefreshRunning(MonoBehaviour* m) {
    ObjectAccess::Running(m) = ObjectAccess::LoopIndex(m) != UINT32_MAX && ObjectAccess::Started(m) &&
                               ObjectAccess::Enabled(m) && !ObjectAccess::ScriptDestroyed(m) && m->owner() &&
                               m->owner()->activeInHierarchy();
}

void RefreshRunningOf(GameObject* go) {
    for (auto& c : ObjectAccess::Components(go))
        if (auto* m = AsScript(c.get())) RefreshRunning(m);
}

void QueueStart(MonoBehaviour* m) {
    if (ObjectAccess::Started(m) || ObjectAccess::StartQueued(m)) return;
    ObjectAccess::StartQueued(m) = true;
    State().startQueue.emplace_back(m);
}

// Runs Awake, then OnEnable, then queues Start. AwakeDone is set before the first call, so a
// script that destroys itself in Awake still gets its OnDestroy, and a nested RefreshActive does
// not wake it twice. An exception in either callback is logged and the sequence goes on.
void AwakeAndEnable(MonoBehaviour* m) {
    Ref<MonoBehaviour> ref(m);
    ObjectAccess::AwakeDone(m) = true;
    CallSafely(m, "Awake", [m] { m->Awake(); });
    if (!ref || ObjectAccess::ScriptDestroyed(m)) return;
    // Both conditions are read after Awake, which may have changed them. Start is queued even for
    // a disabled script; StartPass holds it back until the script is enabled and active.
    if (ObjectAccess::Enabled(m) && m->owner()->activeInHierarchy()) {
        CallSafely(m, "OnEnable", [m] { m->OnEnable(); });
        if (!ref || ObjectAccess::ScriptDestroyed(m)) return;
    }
    QueueStart(m);
}

void FlushAwakeQueue() {
    auto& s = State();
    // Taking the queue away first lets Awake build further objects: their scripts land in the
    // emptied awakeQueue, where a nested flush or the next turn of this loop picks them up.
    while (!s.awakeQueue.empty()) {
        std::vector<Ref<MonoBehaviour>> queue;
        queue.swap(s.awakeQueue);
        for (auto& ref : queue) {
            MonoBehaviour* m = ref.get();
            if (!m || !ObjectAccess::AwakePending(m)) continue;
            ObjectAccess::AwakePending(m) = false;
            if (ObjectAccess::ScriptDestroyed(m)) continue;
            // A script on an inactive object loses its pending mark without waking. RefreshActive
            // wakes it when the object becomes active, because AwakeDone is still false.
            if (m->owner()->activeInHierarchy()) AwakeAndEnable(m);
        }
    }
}

namespace {

void CollectChanged(GameObject* go, bool parentActive, std::vector<Ref<GameObject>>& changed) {
    bool now = go->activeSelf() && parentActive;
    // Ancestors affect a child only through this value, so an unchanged object ends the descent. A
    // child switched off by itself is already false, so turning its parent off leaves its subtree
    // untouched.
    if (now == go->activeInHierarchy()) return;
    ObjectAccess::SetActiveInHierarchy(go, now);
    RefreshRunningOf(go);
    changed.emplace_back(go);
    for (Transform* child : go->rawTransform()->rawChildren()) CollectChanged(child->owner(), now, changed);
}

void ScriptsOf(GameObject* go, std::vector<Ref<MonoBehaviour>>& out) {
    out.clear();
    for (int i = 0; i < go->componentCount(); ++i)
        if (auto* m = AsScript(go->rawComponent(i))) out.emplace_back(m);
}

void CollectTree(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (Transform* child : go->rawTransform()->rawChildren()) CollectTree(child->owner(), out);
}

}  // namespace

void RefreshActive(GameObject* go) {
    Transform* parent = go->rawTransform()->rawParent();
    bool parentActive = parent ? parent->owner()->activeInHierarchy() : true;
    std::vector<Ref<GameObject>> changed;
    // The flags of the whole changed subtree are set before the first callback runs, so callbacks
    // do not see a half-updated hierarchy.
    CollectChanged(go, parentActive, changed);
    if (changed.empty() || go->isAsset()) return;
    bool nowActive = go->activeInHierarchy();
    std::vector<Ref<MonoBehaviour>> scripts;
    for (auto& ref : changed) {
        GameObject* g = ref.get();
        // An earlier callback may have destroyed this object or switched it back. A nested
        // RefreshActive has then dealt with the newer state, so the outdated change is dropped.
        if (!g || g->activeInHierarchy() != nowActive) continue;
        ScriptsOf(g, scripts);
        for (auto& sref : scripts) {
            MonoBehaviour* m = sref.get();
            if (!m || ObjectAccess::ScriptDestroyed(m) || ObjectAccess::AwakePending(m)) continue;
            if (g->activeInHierarchy() != nowActive) break;
            if (nowActive) {
                if (!ObjectAccess::AwakeDone(m)) {
                    AwakeAndEnable(m);
                } else if (ObjectAccess::Enabled(m)) {
                    CallSafely(m, "OnEnable", [m] { m->OnEnable(); });
                }
            } else {
                if (ObjectAccess::AwakeDone(m) && ObjectAccess::Enabled(m))
                    CallSafely(m, "OnDisable", [m] { m->OnDisable(); });
                if (sref) StopCoroutinesOf(m);
            }
        }
    }
}

void DestroyNow(Object* object) {
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        DestroyGameObjectNow(go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        DestroyComponentNow(c);
    }
}

namespace {

// OnDisable, stop, OnDestroy for a list of scripts being destroyed.
void RunDestroyCallbacks(const std::vector<Ref<MonoBehaviour>>& scripts) {
    // Marking every script first makes a nested destroy of the same scripts pass over them, so
    // their callbacks do not run twice. The passes below each cover the whole list, so all
    // OnDisable calls end before the first OnDestroy.
    std::vector<Ref<MonoBehaviour>> live;
    for (auto& ref : scripts) {
        MonoBehaviour* m = ref.get();
        if (!m || ObjectAccess::ScriptDestroyed(m)) continue;
        ObjectAccess::ScriptDestroyed(m) = true;
        ObjectAccess::Running(m) = false;
        live.push_back(ref);
    }
    for (auto& ref : live) {
        MonoBehaviour* m = ref.get();
        if (!m) continue;
        if (ObjectAccess::AwakeDone(m) && ObjectAccess::Enabled(m) && m->owner()->activeInHierarchy())
            CallSafely(m, "OnDisable", [m] { m->OnDisable(); });
    }
    for (auto& ref : live) {
        if (MonoBehaviour* m = ref.get()) {
            StopCoroutinesOf(m);
            CancelInvokesOf(m);
        }
    }
    for (auto& ref : live) {
        MonoBehaviour* m = ref.get();
        if (m && ObjectAccess::AwakeDone(m)) CallSafely(m, "OnDestroy", [m] { m->OnDestroy(); });
    }
}

void Unlink(Transform* t) {
    Transform*& parent = ObjectAccess::Parent(t);
    if (!parent) return;
    auto& siblings = ObjectAccess::Children(parent);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), t), siblings.end());
    parent = nullptr;
}

}  // namespace

// Callbacks for the whole tree come first, then the teardown of links, handles and ownership. The
// destroyed mark is set before the callbacks, so one that destroys this object again returns at
// once.
void DestroyGameObjectNow(GameObject* go) {
    if (ObjectAccess::Destroyed(go)) return;
    ObjectAccess::Destroyed(go) = true;
    auto& s = State();
    Ref<GameObject> rootRef(go);

    if (!go->isAsset()) {
        std::vector<GameObject*> tree;
        CollectTree(go, tree);
        std::vector<Ref<MonoBehaviour>> scripts, all;
        for (GameObject* g : tree) {
            ScriptsOf(g, scripts);
            all.insert(all.end(), scripts.begin(), scripts.end());
        }
        RunDestroyCallbacks(all);
    }

    // The tree as it stands now (a callback may have moved children out or destroyed them).
    Unlink(go->rawTransform());
    std::vector<GameObject*> tree;
    CollectTree(go, tree);
    for (GameObject* g : tree) {
        ObjectAccess::Destroyed(g) = true;
        for (auto& c : ObjectAccess::Components(g)) {
            if (auto* m = AsScript(c.get())) {
                // Scripts that a callback has just attached to the tree are caught here too; they
                // are marked and unregistered without callbacks of their own.
                ObjectAccess::ScriptDestroyed(m) = true;
                UnregisterScript(m);
                StopCoroutinesOf(m);
                CancelInvokesOf(m);
            }
            // Refs read null from here on, although the memory stays until the graveyard is
            // emptied.
            ReleaseHandle(c->handleId());
        }
        ReleaseHandle(g->handleId());
        std::size_t index = ObjectAccess::SceneIndex(g);
        if (index < s.objects.size() && s.objects[index].get() == g) {
            s.graveyard.push_back(std::move(s.objects[index]));
            s.objectHoles = true;
        }
    }
}

void DestroyComponentNow(Component* c) {
    GameObject* go = c->owner();
    if (!go || c == go->rawTransform()) return;
    if (auto* m = AsScript(c)) {
        if (ObjectAccess::ScriptDestroyed(m)) return;
        if (!go->isAsset()) RunDestroyCallbacks({Ref<MonoBehaviour>(m)});
        ObjectAccess::ScriptDestroyed(m) = true;
        UnregisterScript(m);
        StopCoroutinesOf(m);
        CancelInvokesOf(m);
    }
    // Searched after the callbacks, since they may have changed the component list.
    auto& comps = ObjectAccess::Components(go);
    for (auto it = comps.begin(); it != comps.end(); ++it) {
        if (it->get() == c) {
            ReleaseHandle(c->handleId());
            State().graveyard.push_back(std::move(*it));
            comps.erase(it);
            return;
        }
    }
}

// Closes the holes in order and rewrites the stored positions, which the destroy functions look
// up. When [A, null, C] shrinks, C moves from index 2 to 1; with the old number, UnregisterScript
// would no longer find it.
void CompactLists() {
    auto& s = State();
    if (s.objectHoles) {
        s.objects.erase(std::remove(s.objects.begin(), s.objects.end(), nullptr), s.objects.end());
        for (std::size_t i = 0; i < s.objects.size(); ++i) ObjectAccess::SceneIndex(s.objects[i].get()) = i;
        s.objectHoles = false;
    }
    if (s.scriptHoles) {
        s.scripts.erase(std::remove(s.scripts.begin(), s.scripts.end(), nullptr), s.scripts.end());
        for (std::size_t i = 0; i < s.scripts.size(); ++i)
            ObjectAccess::LoopIndex(s.scripts[i]) = static_cast<std::uint32_t>(i);
        for (int list = 0; list < 3; ++list) {
            auto& calls = s.callLists[list];
            calls.erase(std::remove(calls.begin(), calls.end(), nullptr), calls.end());
            for (std::size_t i = 0; i < calls.size(); ++i)
                ObjectAccess::CallIndex(calls[i], list) = static_cast<std::uint32_t>(i);
        }
        s.scriptHoles = false;
    }
}

void RunDestructionPass() {
    auto& s = State();
    if (!s.delayedDestroys.empty()) {
        float dt = Time::deltaTime();
        std::uint64_t frame = FrameNumber();
        std::vector<DelayedDestroy> keep;
        std::vector<Ref<Object>> due;
        for (auto& d : s.delayedDestroys) {
            if (!d.object) continue;
            // Time counts from the frame after the request. With a delay of 0.5 and frames of 0.25
            // seconds, a request made in frame 10 stands at 0.25 in frame 11 and falls due in
            // frame 12.
            if (frame > d.frame) d.elapsed += dt;
            if (frame > d.frame && d.elapsed >= d.delay) {
                due.push_back(d.object);
            } else {
                keep.push_back(d);
            }
        }
        s.delayedDestroys.swap(keep);
        for (auto& o : due) Object::Destroy(o);
    }
    // Each round takes what callbacks of the round before asked to destroy. After 64 rounds the
    // rest waits for the next frame, so objects that keep spawning and destroying others cannot
    // hang this one.
    for (int round = 0; round < 64 && !s.destroyQueue.empty(); ++round) {
        std::vector<Ref<Object>> queue;
        queue.swap(s.destroyQueue);
        for (auto& ref : queue)
            if (Object* o = ref.get()) DestroyNow(o);
    }
    std::vector<std::unique_ptr<Object>> dead;
    dead.swap(s.graveyard);
    dead.clear();
    CompactLists();
}

void DestroyAllObjects() {
    auto& s = State();
    // Callbacks may create new objects, so the search for roots repeats, up to 16 times. Children
    // go with their roots, and objects marked by DontDestroyOnLoad are not spared.
    for (int round = 0; round < 16; ++round) {
        std::vector<Ref<GameObject>> roots;
        for (auto& go : s.objects)
            if (go && !go->rawTransform()->rawParent()) roots.emplace_back(go.get());
        if (roots.empty()) break;
        for (auto& r : roots)
            if (GameObject* g = r.get()) DestroyGameObjectNow(g);
        CompactLists();
    }
    s.destroyQueue.clear();
    s.delayedDestroys.clear();
    s.awakeQueue.clear();
    s.startQueue.clear();
    std::vector<std::unique_ptr<Object>> dead;
    dead.swap(s.graveyard);
    dead.clear();
    CompactLists();
}

}  // namespace engine::detail
