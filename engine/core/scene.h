// Scenes and prefabs: C++ functions registered by name that build an object tree and wire the
// fields between its objects. While such a function runs, Awake and OnEnable wait; they run
// for the whole tree, object by object, once the function returns (so Awake sees the wired
// fields), and every Start comes after every Awake of the scene.
//
//   engine::Scenes::Register("Main", [] {
//       auto root = engine::GameObject::Create("Root");
//       auto flow = root->AddComponent<GameFlow>();
//       flow->popupPrefab = engine::Prefabs::Find("Popups/Confirm");
//   });
//   engine::Prefabs::Register("Popups/Confirm", [] {
//       auto go = engine::GameObject::Create("Confirm");
//       go->AddComponent<ConfirmPopup>();
//       return go;
//   });
//   auto popup = engine::Object::Instantiate(engine::Prefabs::Find("Popups/Confirm"));
#pragma once

#include "engine/core/async_operation.h"
#include "engine/core/game_object.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using SceneFunction = std::function<void()>;
using PrefabFunction = std::function<Ref<GameObject>()>;

class Scenes {
public:
    // Registers (or replaces) a scene.
    static void Register(std::string name, SceneFunction build);
    static bool Has(std::string_view name);

    // Replaces the scene at the start of the next frame: every object not kept by
    // DontDestroyOnLoad is destroyed (OnDisable, OnDestroy), then the scene's function runs.
    // The caller goes on. An unknown name is logged and nothing changes.
    static void LoadLevel(std::string_view name);
    // The same, as an operation a coroutine can wait on; done once the new scene is built.
    static std::shared_ptr<AsyncOperation> LoadLevelAsync(std::string_view name);
    // Loads at once (the loop and tests use it).
    static void LoadLevelNow(std::string_view name);

    static const std::string& loadedLevelName();
    // Scaled time since the last level load.
    static float timeSinceLevelLoad();
};

// A prefab: a named function that builds an object tree. Held by std::shared_ptr like assets.
class Prefab {
public:
    Prefab(std::string path, PrefabFunction build);

    // The last part of the path, as the copies are named ("Confirm" -> "Confirm(Clone)").
    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }

    // Builds a new copy (Object::Instantiate calls this).
    Ref<GameObject> Build() const;
    // A template tree built once for inspection (its sizes, its components): not part of any
    // scene, never awake, never found by Find, kept across loads. Instantiate of it copies it.
    Ref<GameObject> gameObject() const;

private:
    std::string path_;
    std::string name_;
    PrefabFunction build_;
    mutable Ref<GameObject> template_;
};

class Prefabs {
public:
    static void Register(std::string path, PrefabFunction build);
    // Null when none is registered under this path.
    static std::shared_ptr<Prefab> Find(std::string_view path);
};

}  // namespace engine
