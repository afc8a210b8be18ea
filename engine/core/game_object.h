// GameObject: a named node of the scene that holds components. Its Transform is always its
// first component. The scene owns game objects; game code keeps Ref<GameObject>.
#pragma once

#include "engine/core/component.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class Transform;

class GameObject final : public Object {
    BW_OBJECT(GameObject, Object)
public:
    // A new active root object with a Transform, in the current scene.
    static Ref<GameObject> Create(std::string name = "New Game Object");
    // The same, then adds the components in order; a Transform subclass given first (a
    // RectTransform) takes the place of the plain Transform.
    template <class First, class... More>
    static Ref<GameObject> Create(std::string name);

    ~GameObject() override;

    std::string name() const override { return name_; }
    void set_name(std::string name) override { name_ = std::move(name); }
    const std::string& rawName() const { return name_; }

    // The object's own flag.
    bool activeSelf() const { return activeSelf_; }
    // Its own flag and every parent's.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activation and deactivation run OnEnable / OnDisable on the components of every object
    // whose activeInHierarchy changes (and Awake on first activation); deactivation stops
    // the coroutines of its scripts.
    void SetActive(bool value);

    int layer() const { return layer_; }
    void set_layer(int value) { layer_ = value; }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string value) { tag_ = std::move(value); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    Ref<Transform> transform() const;
    Transform* rawTransform() const { return transform_; }

    // Adds a component: with RequireComponent its requirements first; runs Awake and OnEnable
    // inside the call when the object is active (and no scene or prefab is being built).
    template <class T>
    Ref<T> AddComponent();

    // Lookups match the exact class or any subclass, first in component order.
    template <class T>
    Ref<T> GetComponent() const;
    template <class T>
    std::vector<Ref<T>> GetComponents() const;
    // This object first, then its children depth first; inactive objects only when asked.
    template <class T>
    Ref<T> GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const;
    // This object first, then each parent.
    template <class T>
    Ref<T> GetComponentInParent() const;
    // By run-time class name (the class or a base class so named).
    Ref<Component> GetComponent(std::string_view className) const;

    int componentCount() const { return static_cast<int>(components_.size()); }
    Component* rawComponent(int index) const { return components_[static_cast<size_t>(index)].get(); }

    // Calls `method` on every component of this object whose class has it in its method table.
    // Inactive objects get no messages. A missing receiver is an error unless not required.
    void SendMessage(std::string_view method, const MethodArg& arg = {},
                     SendMessageOptions options = SendMessageOptions::RequireReceiver) const;
    void SendMessage(std::string_view method, SendMessageOptions options) const {
        SendMessage(method, MethodArg(), options);
    }
    // The same on this object and every active descendant.
    void BroadcastMessage(std::string_view method, const MethodArg& arg = {},
                          SendMessageOptions options = SendMessageOptions::RequireReceiver) const;
    void BroadcastMessage(std::string_view method, SendMessageOptions options) const {
        BroadcastMessage(method, MethodArg(), options);
    }

    // The first active object with this name; a name with '/' is a path from a root object.
    static Ref<GameObject> Find(std::string_view name);
    // The first active object with this tag.
    static Ref<GameObject> FindWithTag(std::string_view tag);

    // Engine internals ------------------------------------------------------------------
    using ComponentMatch = bool (*)(const Component*);
    Component* FindComponent(ComponentMatch match) const;
    void FindComponents(ComponentMatch match, std::vector<Component*>& out) const;
    Component* FindComponentInChildren(ComponentMatch match, bool includeInactive) const;
    void FindComponentsInChildren(ComponentMatch match, bool includeInactive, std::vector<Component*>& out) const;
    Component* FindComponentInParent(ComponentMatch match) const;
    bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }
    bool isAsset() const { return isAsset_; }
    bool destroyPending() const { return destroyPending_; }

private:
    explicit GameObject(std::string name);
    GameObject(const GameObject&) = delete;

    Component* AttachComponent(std::unique_ptr<Component> component);
    Transform* ReplaceTransform(std::unique_ptr<Transform> transform);

    std::string name_;
    std::string tag_ = "Untagged";
    std::vector<std::unique_ptr<Component>> components_;
    Transform* transform_ = nullptr;
    std::size_t sceneIndex_ = 0;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool dontDestroyOnLoad_ = false;
    bool destroyPending_ = false;
    bool destroyed_ = false;
    bool isAsset_ = false;
    friend struct ObjectAccess;
};

namespace detail {

// The answers of one class test ("is a component of this run-time type a T?") by type, so that
// a type is tested once and each later component of it costs a table look-up: a type check
// walks the class graph and compares type names, some hundreds of instructions each. Main
// thread only, as the scene is.
class ClassTestMemo {
public:
    // 1 or 0 once known, -1 before.
    int Find(const std::type_info* type) const {
        if (slots_.empty()) return -1;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = Hash(type) & mask;; i = (i + 1) & mask) {
            if (slots_[i].type == type) return slots_[i].answer ? 1 : 0;
            if (!slots_[i].type) return -1;
        }
    }
    // Keeps the answer for `type` (not yet known) and returns it.
    bool Remember(const std::type_info* type, bool answer);

private:
    struct Slot {
        const std::type_info* type = nullptr;
        bool answer = false;
    };
    static std::size_t Hash(const std::type_info* type) {
        return std::size_t((reinterpret_cast<std::uintptr_t>(type) >> 3) * 0x9E3779B97F4A7C15ull >> 40);
    }
    std::vector<Slot> slots_;  // open addressing, a power of two in size, at most half full
    std::size_t used_ = 0;
};

// Whether `c` is a T or derives from one (an interface T included).
template <class T>
bool MatchesClass(const Component* c) {
    static ClassTestMemo& memo = *new ClassTestMemo();  // never freed: components may outlive statics
    const std::type_info* type = &typeid(*c);
    const int known = memo.Find(type);
    if (known >= 0) return known != 0;
    return memo.Remember(type, dynamic_cast<const T*>(c) != nullptr);
}

// `c`, known to be a T, as one.
template <class T>
T* AsMatched(Component* c) {
    if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(c);
    else return dynamic_cast<T*>(c);
}

template <class T>
Ref<T> AsRef(Component* c) {
    return c ? Ref<T>(AsMatched<T>(c)) : Ref<T>();
}

template <class T>
std::vector<Ref<T>> AsRefs(const std::vector<Component*>& found) {
    std::vector<Ref<T>> out;
    out.reserve(found.size());
    for (Component* c : found) out.emplace_back(AsMatched<T>(c));
    return out;
}

template <class... Cs>
void RequireAll(GameObject& go) {
    (
        [&go] {
            if (!go.GetComponent<Cs>()) go.AddComponent<Cs>();
        }(),
        ...);
}

}  // namespace detail

template <class First, class... More>
Ref<GameObject> GameObject::Create(std::string name) {
    Ref<GameObject> go = Create(std::move(name));
    go->AddComponent<First>();
    (go->AddComponent<More>(), ...);
    return go;
}

template <class T>
Ref<T> GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a component class");
    static_assert(std::is_same_v<typename T::ThisClass, T>, "declare BW_OBJECT(T, Base) in the class");
    if constexpr (requires(GameObject& g) { T::RequireComponents(g); }) T::RequireComponents(*this);
    if constexpr (std::is_base_of_v<Transform, T>) {
        auto made = std::make_unique<T>();
        Ref<T> ref(made.get());
        ReplaceTransform(std::move(made));
        return ref;
    } else {
        auto made = std::make_unique<T>();
        Ref<T> ref(made.get());
        AttachComponent(std::move(made));
        return ref;
    }
}

template <class T>
Ref<T> GameObject::GetComponent() const {
    return detail::AsRef<T>(FindComponent(&detail::MatchesClass<T>));
}
template <class T>
std::vector<Ref<T>> GameObject::GetComponents() const {
    std::vector<Component*> found;
    FindComponents(&detail::MatchesClass<T>, found);
    return detail::AsRefs<T>(found);
}
template <class T>
Ref<T> GameObject::GetComponentInChildren(bool includeInactive) const {
    return detail::AsRef<T>(FindComponentInChildren(&detail::MatchesClass<T>, includeInactive));
}
template <class T>
std::vector<Ref<T>> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<Component*> found;
    FindComponentsInChildren(&detail::MatchesClass<T>, includeInactive, found);
    return detail::AsRefs<T>(found);
}
template <class T>
Ref<T> GameObject::GetComponentInParent() const {
    return detail::AsRef<T>(FindComponentInParent(&detail::MatchesClass<T>));
}

template <class T>
Ref<T> Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
std::vector<Ref<T>> Component::GetComponents() const {
    return gameObject_->GetComponents<T>();
}
template <class T>
Ref<T> Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<Ref<T>> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
Ref<T> Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

namespace detail {
// Every component of a loaded, active game object, in scene order (engine internals).
void CollectSceneComponents(GameObject::ComponentMatch match, bool firstOnly, std::vector<Component*>& out);
// Copies the tree of `original`'s game object; returns the copy of `original`.
Object* CloneTree(Object* original, const Vector3* position, const Quaternion* rotation);
}  // namespace detail

template <class T>
Ref<T> Object::FindObjectOfType() {
    std::vector<Component*> found;
    detail::CollectSceneComponents(&detail::MatchesClass<T>, true, found);
    return found.empty() ? Ref<T>() : Ref<T>(detail::AsMatched<T>(found.front()));
}
template <class T>
std::vector<Ref<T>> Object::FindObjectsOfType() {
    std::vector<Component*> found;
    detail::CollectSceneComponents(&detail::MatchesClass<T>, false, found);
    return detail::AsRefs<T>(found);
}
template <class T>
Ref<T> Object::Instantiate(const Ref<T>& original) {
    T* source = original.operator->();
    return Ref<T>(static_cast<T*>(detail::CloneTree(source, nullptr, nullptr)));
}
template <class T>
Ref<T> Object::Instantiate(const Ref<T>& original, const Vector3& position, const Quaternion& rotation) {
    T* source = original.operator->();
    return Ref<T>(static_cast<T*>(detail::CloneTree(source, &position, &rotation)));
}

}  // namespace engine
