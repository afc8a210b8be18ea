/*
 * Builds object trees in two ways: by running registered scene and prefab functions, and by
 * copying an existing tree. A level request only records a name; RunPendingLevelLoad later takes
 * it, LoadLevelNow destroys the old roots and runs the scene function, and then the waiting
 * operations are marked done. CloneTree works in passes: collect the tree, reserve handles, copy
 * the objects while Refs are remapped, link the hierarchy, then set the active flags. Scenes,
 * prefabs and the pending load share one registry.
 */
#include "engine/core/scene.h"

#include "engine/core/internal.h"
#include "engine/log/log.h"
#include "engine/time/time.h"

#include <map>
#include <typeinfo>
#include <unordered_map>

namespace engine {
namespace detail {

// Keyed by the slot of an original; the pair holds the original's full handle, then the handle
// reserved for its copy.
struct CloneRemap {
    std::unordered_map<std::uint32_t, std::pair<HandleId, HandleId>> bySlot;
};

// A Ref to an object outside the tree keeps its id, and so does a stale one: if slot 5 is mapped
// for generation 3, a Ref holding slot 5, generation 2 names an object already destroyed and must
// not come alive as the copy.
HandleId RemapForClone(HandleId id) {
    auto it = g_cloneRemap->bySlot.find(id.slot);
    if (it == g_cloneRemap->bySlot.end() || it->second.first.generation != id.generation) return id;
    return it->second.second;
}

namespace {

// Clears the remap on scope exit, also when a component's copy throws; left set, later Ref copies
// elsewhere would be redirected into this clone.
struct RemapGuard {
    explicit RemapGuard(const CloneRemap* map) { g_cloneRemap = map; }
    ~RemapGuard() { g_cloneRemap = nullptr; }
};

// Pre-order: the root lands at index 0 and children follow in sibling order, which the linking
// pass in CloneTree relies on.
void CollectTree(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (Transform* child : go->rawTransform()->rawChildren()) CollectTree(child->owner(), out);
}

// The result for a parent is passed down, so an object whose own flag is on still ends up inactive
// below an inactive one.
void SetHierarchyFlags(GameObject* go, bool parentActive) {
    bool active = go->activeSelf() && parentActive;
    ObjectAccess::SetActiveInHierarchy(go, active);
    RefreshRunningOf(go);
    for (Transform* child : go->rawTransform()->rawChildren()) SetHierarchyFlags(child->owner(), active);
}

}  // namespace

Object* CloneTree(Object* original, const Vector3* position, const Quaternion* rotation) {
    GameObject* srcRoot = dynamic_cast<GameObject*>(original);
    auto* srcComponent = dynamic_cast<Component*>(original);
    if (!srcRoot && srcComponent) srcRoot = srcComponent->owner();
    if (!srcRoot) throw ArgumentError("Instantiate needs a game object or a component");

    BuildScope scope;
    EngineState& s = State();
    std::vector<GameObject*> tree;
    CollectTree(srcRoot, tree);

    // Every copy gets its handle before any field is copied, so a Ref to any object of the
    // tree can be pointed at its copy while the components copy themselves.
    CloneRemap map;
    std::vector<HandleId> goHandles;
    std::vector<std::vector<HandleId>> componentHandles(tree.size());
    for (std::size_t i = 0; i < tree.size(); ++i) {
        GameObject* go = tree[i];
        HandleId h = AllocateHandle(nullptr);
        goHandles.push_back(h);
        map.bySlot[go->handleId().slot] = {go->handleId(), h};
        for (int j = 0; j < go->componentCount(); ++j) {
            Component* c = go->rawComponent(j);
            HandleId ch = AllocateHandle(nullptr);
            componentHandles[i].push_back(ch);
            map.bySlot[c->handleId().slot] = {c->handleId(), ch};
        }
    }

    std::vector<GameObject*> copies;
    Object* result = nullptr;
    for (std::size_t i = 0; i < tree.size(); ++i) {
        GameObject* src = tree[i];
        // Set right before construction so the new object takes the handle reserved for it, the
        // one that remapped Refs already name.
        s.reservedHandle = goHandles[i];
        GameObject* copy = ObjectAccess::NewGameObject(src->name(), false);
        ObjectAccess::SetActiveFlags(copy, src->activeSelf());
        ObjectAccess::SetLayerTag(copy, src->layer(), src->tag());
        copies.push_back(copy);
        if (src == original) result = copy;
        for (int j = 0; j < src->componentCount(); ++j) {
            Component* c = src->rawComponent(j);
            Object* made = nullptr;
            try {
                RemapGuard guard(&map);
                s.reservedHandle = componentHandles[i][static_cast<size_t>(j)];
                made = c->CloneObject();
            } catch (const std::exception& e) {
                // The failed copy may not have used the reservation; clearing it keeps the next
                // object created from taking this handle.
                s.reservedHandle = {};
                LogScriptFailure(c, "Instantiate", &e);
            }
            if (made && typeid(*made) != typeid(*c)) {
                Debug::LogError(std::string("Instantiate: a class derived from ") + made->ClassName() +
                                " lacks its own BW_OBJECT declaration; its copy is incomplete");
            }
            if (!made) {
                ReleaseHandle(componentHandles[i][static_cast<size_t>(j)]);
                if (j == 0) made = new Transform();  // a game object always has a Transform
                else continue;
            }
            auto* madeComponent = static_cast<Component*>(made);
            if (c == original) result = madeComponent;
            ObjectAccess::Attach(copy, std::unique_ptr<Component>(madeComponent));
        }
    }
    // The hierarchy, in the original's child order.
    for (std::size_t i = 1; i < tree.size(); ++i) {
        // Copied Transforms carry no links, so the source parent is looked up by its index in
        // tree, and the same index in copies gives the new parent. Starting at 1 leaves the copied
        // root without a parent, even when the original had one.
        Transform* srcParent = tree[i]->rawTransform()->rawParent();
        std::size_t p = 0;
        while (p < tree.size() && tree[p]->rawTransform() != srcParent) ++p;
        Transform* child = copies[i]->rawTransform();
        Transform* parent = copies[p]->rawTransform();
        ObjectAccess::Parent(child) = parent;
        ObjectAccess::Children(parent).push_back(child);
    }
    SetHierarchyFlags(copies[0], true);
    copies[0]->set_name(srcRoot->name() + "(Clone)");
    // With no parent, the copied root's world values are its local ones. If none are given it
    // keeps the source's local values: a source at local (1, 0, 0) under an unrotated, unscaled
    // parent at (5, 0, 0) is copied to world (1, 0, 0), not (6, 0, 0).
    if (position) copies[0]->rawTransform()->set_position(*position);
    if (rotation) copies[0]->rawTransform()->set_rotation(*rotation);
    return result;
}

// Scenes -----------------------------------------------------------------------------------

namespace {

class LevelLoad : public AsyncOperation {
public:
    bool isDone() const override { return done; }
    bool done = false;
};

struct SceneRegistry {
    std::map<std::string, SceneFunction, std::less<>> scenes;
    std::map<std::string, std::shared_ptr<Prefab>, std::less<>> prefabs;
    std::string loaded;
    std::string pending;
    std::vector<std::shared_ptr<LevelLoad>> pendingOps;
    double loadTime = 0.0;
};

SceneRegistry& R() {
    static auto* r = new SceneRegistry();
    return *r;
}

}  // namespace

void RunPendingLevelLoad() {
    SceneRegistry& r = R();
    if (r.pending.empty()) return;
    // Name and operations are taken out before the load, so a LoadLevel called while the new scene
    // is being built stays pending for the next run instead of being wiped.
    std::string name = std::exchange(r.pending, {});
    auto ops = std::move(r.pendingOps);
    r.pendingOps.clear();
    Scenes::LoadLevelNow(name);
    for (auto& op : ops) op->done = true;
}

// Registered scenes and prefabs stay; only the state of the current and the pending level is
// dropped.
void ResetScenes() {
    SceneRegistry& r = R();
    r.loaded.clear();
    r.pending.clear();
    r.pendingOps.clear();
    r.loadTime = 0.0;
}

}  // namespace detail

void Scenes::Register(std::string name, SceneFunction build) { detail::R().scenes[std::move(name)] = std::move(build); }

bool Scenes::Has(std::string_view name) { return detail::R().scenes.find(name) != detail::R().scenes.end(); }

void Scenes::LoadLevel(std::string_view name) {
    if (!Has(name)) {
        Debug::LogError("level '" + std::string(name) + "' is not registered");
        return;
    }
    // A second request before the load replaces the first: asking for A and then B loads only B.
    detail::R().pending = std::string(name);
}

std::shared_ptr<AsyncOperation> Scenes::LoadLevelAsync(std::string_view name) {
    auto op = std::make_shared<detail::LevelLoad>();
    if (!Has(name)) {
        Debug::LogError("level '" + std::string(name) + "' is not registered");
        // Marked done at once, so a coroutine waiting on an unknown level is not held forever.
        op->done = true;
        return op;
    }
    detail::R().pending = std::string(name);
    // Operations add up while the pending name is replaced, so two requests made before the load
    // both finish once the last-named scene is built.
    detail::R().pendingOps.push_back(op);
    return op;
}

void Scenes::LoadLevelNow(std::string_view name) {
    auto& r = detail::R();
    auto it = r.scenes.find(name);
    if (it == r.scenes.end()) {
        Debug::LogError("level '" + std::string(name) + "' is not registered");
        return;
    }
    // A copy, because the build function may register the same name again, which would replace the
    // stored function while it runs.
    SceneFunction build = it->second;
    auto& s = detail::State();
    // Roots are gathered as Refs before anything is destroyed: destruction can run script code
    // that changes the object list or destroys another root, and such a root then reads as null
    // and is skipped.
    std::vector<Ref<GameObject>> doomed;
    for (auto& go : s.objects)
        if (go && !go->isAsset() && !go->dontDestroyOnLoad() && !go->rawTransform()->rawParent())
            doomed.emplace_back(go.get());
    for (auto& ref : doomed)
        if (GameObject* go = ref.get()) detail::DestroyGameObjectNow(go);
    // Set before the build function runs, so scene code that asks for the level name or the time
    // since the load already sees the new level.
    r.loaded = std::string(name);
    r.loadTime = detail::TimeControl::timeExact();
    detail::BuildScope scope;
    std::string what = "scene " + r.loaded;
    detail::CallSafely(nullptr, what.c_str(), build);
}

const std::string& Scenes::loadedLevelName() { return detail::R().loaded; }

float Scenes::timeSinceLevelLoad() {
    // Subtracted as doubles and narrowed afterwards, which keeps small differences precise late in
    // a long run.
    return static_cast<float>(detail::TimeControl::timeExact() - detail::R().loadTime);
}

// Prefabs ----------------------------------------------------------------------------------

Prefab::Prefab(std::string path, PrefabFunction build) : path_(std::move(path)), build_(std::move(build)) {
    std::size_t slash = path_.find_last_of('/');
    name_ = slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

Ref<GameObject> Prefab::Build() const {
    Ref<GameObject> root;
    std::string what = "prefab " + path_;
    // The root is assigned inside the callback, so a build function that does not return normally
    // leaves a null Ref for the callers to test.
    detail::CallSafely(nullptr, what.c_str(), [&] { root = build_(); });
    return root;
}

Ref<GameObject> Prefab::gameObject() const {
    // Tests the Ref, not a flag, so a build that gave no root, or a template destroyed since,
    // leads to a new build on the next call.
    if (!template_) {
        detail::AssetScope asset;
        template_ = Build();
        if (template_) template_->set_name(name_);
    }
    return template_;
}

void Prefabs::Register(std::string path, PrefabFunction build) {
    // The path is copied here because it is moved into the map key on the next line. Registering a
    // path again swaps the map entry, while holders of the earlier prefab keep theirs.
    auto prefab = std::make_shared<Prefab>(path, std::move(build));
    detail::R().prefabs[std::move(path)] = std::move(prefab);
}

std::shared_ptr<Prefab> Prefabs::Find(std::string_view path) {
    auto& prefabs = detail::R().prefabs;
    auto it = prefabs.find(path);
    return it == prefabs.end() ? nullptr : it->second;
}

namespace {

Ref<GameObject> BuildPrefab(const std::shared_ptr<Prefab>& prefab, const Vector3* position, const Quaternion* rotation) {
    if (!prefab) throw NullReferenceError("Instantiate of a null prefab");
    // Opened around the naming and placing as well as the build, so Awake waits until the root has
    // its final name, position and rotation.
    detail::BuildScope scope;
    Ref<GameObject> root = prefab->Build();
    if (!root) return root;
    root->set_name(prefab->name() + "(Clone)");
    if (position) root->transform()->set_position(*position);
    if (rotation) root->transform()->set_rotation(*rotation);
    return root;
}

}  // namespace

Ref<GameObject> Object::Instantiate(const std::shared_ptr<Prefab>& prefab) { return BuildPrefab(prefab, nullptr, nullptr); }

Ref<GameObject> Object::Instantiate(const std::shared_ptr<Prefab>& prefab, const Vector3& position,
                                    const Quaternion& rotation) {
    return BuildPrefab(prefab, &position, &rotation);
}

}  // namespace engine
