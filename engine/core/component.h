// Component: the base of everything attached to a game object (Transform, Behaviour and the
// scripts). Each component belongs to exactly one game object for its whole life.
#pragma once

#include "engine/core/object.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class Transform;

enum class SendMessageOptions { RequireReceiver, DontRequireReceiver };

class Component : public Object {
    BW_OBJECT(Component, Object)
public:
    Ref<GameObject> gameObject() const;
    Ref<Transform> transform() const;
    // The owner without a handle (engine code; never null while this component lives).
    GameObject* owner() const { return gameObject_; }

    // A component's name is its game object's name.
    std::string name() const override;
    void set_name(std::string name) override;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    // The same lookups as on the game object (see game_object.h).
    template <class T>
    Ref<T> GetComponent() const;
    template <class T>
    std::vector<Ref<T>> GetComponents() const;
    template <class T>
    Ref<T> GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    Ref<T> GetComponentInParent() const;
    Ref<Component> GetComponent(std::string_view className) const;

    void SendMessage(std::string_view method, const MethodArg& arg = {},
                     SendMessageOptions options = SendMessageOptions::RequireReceiver) const;
    void SendMessage(std::string_view method, SendMessageOptions options) const;
    void BroadcastMessage(std::string_view method, const MethodArg& arg = {},
                          SendMessageOptions options = SendMessageOptions::RequireReceiver) const;
    void BroadcastMessage(std::string_view method, SendMessageOptions options) const;

protected:
    Component() = default;
    // The copy is not attached to any game object until the engine attaches it.
    Component(const Component& other) : Object(other) {}

private:
    GameObject* gameObject_ = nullptr;
    friend struct ObjectAccess;
};

namespace detail {
template <class... Cs>
void RequireAll(GameObject& go);
template <class B>
void RequireOfBase(GameObject& go) {
    if constexpr (requires { B::RequireComponents(go); }) B::RequireComponents(go);
}
}  // namespace detail

// Inside a component class (after BW_OBJECT): adding the component first adds each of these
// that the game object lacks, as a base class's requirements are.
#define BW_REQUIRE_COMPONENT(...)                                                   \
public:                                                                             \
    static void RequireComponents(::engine::GameObject& go) {                       \
        ::engine::detail::RequireOfBase<BaseClass>(go);                             \
        ::engine::detail::RequireAll<__VA_ARGS__>(go);                              \
    }                                                                               \
                                                                                    \
private:

}  // namespace engine

#include "engine/core/game_object.h"
