// Object: the base of everything that lives in a scene (game objects and components).
// Assets (text assets, clips, textures, sprites, prefabs) are plain classes held by
// std::shared_ptr and are not Objects.
//
// Every class derived from Object declares itself once with BW_OBJECT(Self, Base). That gives
// it a run-time class name (logs and object names use it), its method table (see
// engine/script/method_table.h) and the copy that Instantiate makes (each component copies
// its own fields through its copy constructor).
#pragma once

#include "engine/core/ref.h"
#include "engine/script/method_table.h"

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace engine {

class GameObject;
class Component;
class Prefab;
struct Vector3;
struct Quaternion;

namespace detail {
template <class Self>
Object* CloneOf(const Self* self);
}  // namespace detail

#define BW_OBJECT(Self, Base)                                                                 \
public:                                                                                       \
    using ThisClass [[maybe_unused]] = Self;                                                  \
    using BaseClass [[maybe_unused]] = Base;                                                  \
    static const ::engine::ClassInfo& StaticClass() {                                         \
        static const ::engine::ClassInfo info(#Self, &Base::StaticClass(),                    \
                                              ::engine::ClassInfo::CollectOwn<Self, Base>(),  \
                                              ::engine::ClassInfo::LoopCallsOf<Self>());      \
        return info;                                                                          \
    }                                                                                         \
    const ::engine::ClassInfo& GetClass() const override { return StaticClass(); }            \
    ::engine::Object* CloneObject() const override { return ::engine::detail::CloneOf<Self>(this); } \
                                                                                              \
private:

class Object {
public:
    using ThisClass = Object;
    static const ClassInfo& StaticClass() {
        static const ClassInfo info("Object", nullptr, {});
        return info;
    }
    virtual const ClassInfo& GetClass() const { return StaticClass(); }
    const char* ClassName() const { return GetClass().name(); }

    virtual ~Object();

    virtual std::string name() const = 0;
    virtual void set_name(std::string name) = 0;
    int GetInstanceID() const { return instanceId_; }

    // Destroys the object at the end of this frame (or after `delay` seconds of scaled time).
    // Destroying a game object destroys its components and children.
    static void Destroy(const Ref<Object>& object, float delay = 0.0f);
    // Destroys the object now: OnDisable and OnDestroy run inside the call and every Ref to it
    // reads null on return.
    static void DestroyImmediate(const Ref<Object>& object);
    // Keeps the object's root game object across level loads.
    static void DontDestroyOnLoad(const Ref<Object>& object);

    // The first (every) component of class T on a loaded, active game object, in scene order.
    template <class T>
    static Ref<T> FindObjectOfType();
    template <class T>
    static std::vector<Ref<T>> FindObjectsOfType();

    // Copies `original` (a game object or a component, with its game object's whole tree);
    // Refs inside the copied tree point to the copies. The copy's root is named like the
    // original plus "(Clone)". Returns the copy of `original`.
    template <class T>
    static Ref<T> Instantiate(const Ref<T>& original);
    template <class T>
    static Ref<T> Instantiate(const Ref<T>& original, const Vector3& position, const Quaternion& rotation);
    // Builds a prefab by running its function.
    static Ref<GameObject> Instantiate(const std::shared_ptr<Prefab>& prefab);
    static Ref<GameObject> Instantiate(const std::shared_ptr<Prefab>& prefab, const Vector3& position,
                                       const Quaternion& rotation);

    // The copy that Instantiate makes of this object alone (declared by BW_OBJECT).
    virtual Object* CloneObject() const = 0;

    detail::HandleId handleId() const { return handle_; }

protected:
    Object();
    // A copy is a new object: it gets its own handle and instance id.
    Object(const Object&);
    Object& operator=(const Object&) = delete;

private:
    detail::HandleId handle_;
    int instanceId_;
    friend class Engine;
    friend struct ObjectAccess;
};

namespace detail {

inline HandleId HandleOf(const Object* object) { return object->handleId(); }

template <class Self>
Object* CloneOf(const Self* self) {
    if constexpr (std::is_copy_constructible_v<Self> && !std::is_abstract_v<Self>) {
        return new Self(*self);
    } else {
        throw InvalidOperationError(std::string(Self::StaticClass().name()) + " cannot be copied");
    }
}

template <class U>
Ref<U> ParamTraits<Ref<U>>::Get(const MethodArg& a) {
    return Ref<U>(dynamic_cast<U*>(const_cast<Object*>(a.object().get())));
}
template <class U>
U* ParamTraits<U*>::Get(const MethodArg& a) {
    return dynamic_cast<U*>(a.object().get());
}

}  // namespace detail

}  // namespace engine
