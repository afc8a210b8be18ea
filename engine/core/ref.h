// engine::Ref<T>: the handle game code keeps to a game object or a component.
//
// A Ref names its object by a slot in the engine's handle table plus the slot's generation.
// Destroying an object bumps the generation, so every Ref to it (and to the components of a
// destroyed game object) reads as null from then on; a Ref never dangles. Using a null Ref
// through -> or * throws engine::NullReferenceError.
#pragma once

#include "engine/runtime/errors.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

namespace engine {

class Object;

namespace detail {

struct HandleId {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
};

struct HandleSlot {
    Object* object = nullptr;
    std::uint32_t generation = 0;
};

// Slot 0 is never handed out, so a zero HandleId is null. Main thread only.
inline std::vector<HandleSlot> g_handleSlots(1);

inline Object* ResolveHandle(HandleId id) {
    const HandleSlot& s = g_handleSlots[id.slot];
    return s.generation == id.generation ? s.object : nullptr;
}

// While the engine copies an object tree, Refs copied into the new components are pointed at
// the copies of their targets (see Instantiate). Null outside a copy.
struct CloneRemap;
inline const CloneRemap* g_cloneRemap = nullptr;
HandleId RemapForClone(HandleId id);

// Defined in object.h (needs the complete Object).
inline HandleId HandleOf(const Object* object);

[[noreturn]] void ThrowNullRef(const char* what);

}  // namespace detail

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {
        if (object) id_ = detail::HandleOf(object);
    }
    Ref(const Ref& other) : id_(other.id_) {
        if (detail::g_cloneRemap) [[unlikely]] id_ = detail::RemapForClone(id_);
    }
    template <class U>
        requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
    Ref(const Ref<U>& other) : id_(other.handleId()) {
        if (detail::g_cloneRemap) [[unlikely]] id_ = detail::RemapForClone(id_);
    }
    Ref& operator=(const Ref& other) = default;
    Ref& operator=(std::nullptr_t) {
        id_ = {};
        return *this;
    }

    // The object, or nullptr once destroyed.
    T* get() const {
        Object* o = detail::ResolveHandle(id_);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const {
        T* p = get();
        if (!p) [[unlikely]] detail::ThrowNullRef(nullptr);
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    bool alive() const { return get() != nullptr; }

    // The same object seen as another class: null when it is not one.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

    detail::HandleId handleId() const { return id_; }

    friend bool operator==(const Ref& r, std::nullptr_t) { return !r.get(); }
    // Two Refs are equal when they name the same live object; two dead Refs are both null
    // and so equal, as destroyed objects compare in game code.
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return static_cast<const Object*>(RawObject()) == static_cast<const Object*>(other.RawObject());
    }
    bool operator==(const T* other) const { return get() == other; }

    const Object* RawObject() const { return detail::ResolveHandle(id_); }

private:
    detail::HandleId id_;
};

}  // namespace engine

template <class T>
struct std::hash<engine::Ref<T>> {
    std::size_t operator()(const engine::Ref<T>& r) const noexcept {
        auto id = r.handleId();
        return std::hash<std::uint64_t>()((std::uint64_t(id.slot) << 32) | id.generation);
    }
};
