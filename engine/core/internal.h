// Engine internals shared by the core and script sources (not for game code).
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/script/mono_behaviour.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct ObjectAccess {
    static GameObject* NewGameObject(std::string name, bool withTransform = true);
    static void SetLayerTag(GameObject* go, int layer, const std::string& tag) {
        go->layer_ = layer;
        go->tag_ = tag;
    }
    static void SetOwner(Component* c, GameObject* go) { c->gameObject_ = go; }
    static std::vector<std::unique_ptr<Component>>& Components(GameObject* go) { return go->components_; }
    static void SetTransform(GameObject* go, Transform* t) { go->transform_ = t; }
    static void SetActiveFlags(GameObject* go, bool self) { go->activeSelf_ = self; }
    static void SetActiveInHierarchy(GameObject* go, bool v) { go->activeInHierarchy_ = v; }
    static void SetDontDestroyOnLoad(GameObject* go, bool v) { go->dontDestroyOnLoad_ = v; }
    static void SetDestroyPending(GameObject* go) { go->destroyPending_ = true; }
    static bool& Destroyed(GameObject* go) { return go->destroyed_; }
    static std::size_t& SceneIndex(GameObject* go) { return go->sceneIndex_; }
    static Component* Attach(GameObject* go, std::unique_ptr<Component> c) { return go->AttachComponent(std::move(c)); }

    static std::vector<Transform*>& Children(Transform* t) { return t->children_; }
    static Transform*& Parent(Transform* t) { return t->parent_; }

    static bool& AwakeDone(MonoBehaviour* m) { return m->awakeDone_; }
    static bool& AwakePending(MonoBehaviour* m) { return m->awakePending_; }
    static bool& Started(MonoBehaviour* m) { return m->started_; }
    static bool& StartQueued(MonoBehaviour* m) { return m->startQueued_; }
    static bool& ScriptDestroyed(MonoBehaviour* m) { return m->destroyed_; }
    static std::uint32_t& LoopIndex(MonoBehaviour* m) { return m->loopIndex_; }
    static std::uint32_t& CallIndex(MonoBehaviour* m, int list) { return m->callIndex_[list]; }
    static bool& Running(MonoBehaviour* m) { return m->running_; }
    static bool Enabled(const Behaviour* b) { return b->enabled_; }

    static void SetHandle(Object* o, detail::HandleId id) { o->handle_ = id; }
};

namespace detail {

// The component as a script, or null when it is none.
inline MonoBehaviour* AsScript(Component* c) {
    return MatchesClass<MonoBehaviour>(c) ? static_cast<MonoBehaviour*>(c) : nullptr;
}

struct DelayedDestroy {
    Ref<Object> object;
    float delay;
    float elapsed;
    std::uint64_t frame;
};

struct EngineState {
    // Every game object in creation (scene) order; destroyed ones leave null holes until the
    // end of the frame.
    std::vector<std::unique_ptr<GameObject>> objects;
    bool objectHoles = false;
    // Every registered script, in creation order; null holes likewise.
    std::vector<MonoBehaviour*> scripts;
    bool scriptHoles = false;
    // The scripts whose class overrides Update, LateUpdate and OnGUI (one list each, in
    // creation order, null holes likewise).
    std::vector<MonoBehaviour*> callLists[3];
    std::vector<Ref<MonoBehaviour>> startQueue;
    std::vector<Ref<MonoBehaviour>> startKeep;  // scratch of the Start pass
    // Scripts waiting for the scene or prefab being built.
    std::vector<Ref<MonoBehaviour>> awakeQueue;
    int buildDepth = 0;
    int assetDepth = 0;
    std::vector<Ref<Object>> destroyQueue;
    std::vector<DelayedDestroy> delayedDestroys;
    // Objects destroyed this frame: freed at its end, so code still running inside a
    // destroyed object's method never touches freed memory.
    std::vector<std::unique_ptr<Object>> graveyard;
    std::vector<std::uint32_t> freeSlots;
    int nextInstanceId = 1;
    HandleId reservedHandle;  // taken by the next Object constructed (Instantiate)
};

EngineState& State();

HandleId AllocateHandle(Object* object);
void ReleaseHandle(HandleId id);

// Runs fn, catching and logging what escapes, naming the object and the call.
template <class F>
bool CallSafely(const Object* target, const char* what, F&& fn);
void LogScriptFailure(const Object* target, const char* what, const std::exception* error);

void RegisterScript(MonoBehaviour* m);
void UnregisterScript(MonoBehaviour* m);
// Recomputes whether the frame calls reach the script (or the scripts of `go`); called
// wherever started, enabled, destroyed or active in the hierarchy changes.
void RefreshRunning(MonoBehaviour* m);
void RefreshRunningOf(GameObject* go);
void AwakeAndEnable(MonoBehaviour* m);
void QueueStart(MonoBehaviour* m);
// Recomputes activeInHierarchy below (and including) `go` and runs the callbacks.
void RefreshActive(GameObject* go);
void DestroyNow(Object* object);
void DestroyGameObjectNow(GameObject* go);
void DestroyComponentNow(Component* c);
// Runs the end-of-frame destruction pass and frees the graveyard.
void RunDestructionPass();
void CompactLists();
// Destroys every object (the loop's reset and quit).
void DestroyAllObjects();
void FlushAwakeQueue();
// A level load asked for by LoadLevel (the loop runs it at the start of a frame).
void RunPendingLevelLoad();
void ResetScenes();

// While alive, Awake and OnEnable of new scripts wait for the end of the outermost scope.
struct BuildScope {
    BuildScope() { ++State().buildDepth; }
    ~BuildScope() {
        if (--State().buildDepth == 0) FlushAwakeQueue();
    }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
};
// While alive, new game objects are assets (prefab templates).
struct AssetScope {
    AssetScope() { ++State().assetDepth; }
    ~AssetScope() { --State().assetDepth; }
    AssetScope(const AssetScope&) = delete;
    AssetScope& operator=(const AssetScope&) = delete;
};

// Coroutines and Invokes (engine/script).
void StopCoroutinesOf(MonoBehaviour* host);
void CancelInvokesOf(MonoBehaviour* host);
void RunCoroutinePass();
void RunEndOfFramePass();
void RunInvokePass();
void ResetScheduler();
// Calls a table method (a coroutine method is started on `target`).
bool CallMethod(Component* target, const MethodEntry& entry, const MethodArg& arg, const char* what);

std::uint64_t FrameNumber();

template <class F>
bool CallSafely(const Object* target, const char* what, F&& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        LogScriptFailure(target, what, &e);
    } catch (...) {
        LogScriptFailure(target, what, nullptr);
    }
    return false;
}

}  // namespace detail
}  // namespace engine

namespace engine::detail {
// Moves the hierarchy and local values of `old` to `fresh` (a Transform subclass taking its
// place) and fixes the parent's and the children's links.
void AdoptTransform(Transform* fresh, Transform* old);
}  // namespace engine::detail
