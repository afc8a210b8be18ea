// Multicast events and the delegates they hold.
//
//   engine::Event<void(double, int)> CoinsChanged;
//   CoinsChanged.Add({this, &Hud::OnCoins});        // object plus member function
//   CoinsChanged.Add(&LogCoins);                    // free function
//   auto token = CoinsChanged.Add([](double, int) {});   // a lambda: keep the token
//   CoinsChanged.Add(this, [this](double, int) {});      // a lambda owned by a component
//   CoinsChanged.Raise(10.0, 2);
//   CoinsChanged.Remove({this, &Hud::OnCoins});
//   CoinsChanged.Remove(token);
//
// Handlers run in the order added; one added twice runs twice and one Remove takes one (the
// latest). Removing one never added changes nothing. Raising walks a snapshot of the list, so
// handlers may add and remove during a raise. A handler whose target (an engine Object, or
// the owner given with a lambda) has been destroyed is skipped and dropped. An error escaping
// a handler is logged and the next handler runs. Copying an event gives an empty one (a copied
// component does not inherit the listeners of the original).
#pragma once

#include "engine/core/object.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
std::uint64_t NextDelegateId();
void LogHandlerFailure(const Object* target, const std::exception* error);
}  // namespace detail

template <class Sig>
class Delegate;

template <class R, class... A>
class Delegate<R(A...)> {
public:
    Delegate() = default;
    Delegate(std::nullptr_t) {}
    Delegate(R (*fn)(A...)) {
        if (!fn) return;
        kind_ = Kind::Free;
        target_ = reinterpret_cast<const void*>(fn);
        fn_ = fn;
    }
    template <class T, class C>
        requires std::is_base_of_v<C, T>
    Delegate(T* target, R (C::*method)(A...)) {
        BindMember(target, method);
    }
    template <class T, class C>
        requires std::is_base_of_v<C, T>
    Delegate(T* target, R (C::*method)(A...) const) {
        BindMember(target, method);
    }
    template <class T, class C>
        requires std::is_base_of_v<C, T>
    Delegate(const Ref<T>& target, R (C::*method)(A...)) {
        BindMember(target.get(), method);
    }
    // A callable, equal only to its copies.
    template <class F>
        requires(std::is_invocable_r_v<R, F&, A...> && !std::is_same_v<std::decay_t<F>, Delegate> &&
                 !std::is_pointer_v<std::decay_t<F>> && !std::is_same_v<std::decay_t<F>, std::nullptr_t>)
    Delegate(F f) : kind_(Kind::Callable), id_(detail::NextDelegateId()), fn_(std::move(f)) {}
    // A callable that belongs to `owner`: dropped once the owner is destroyed.
    template <class T, class F>
        requires(std::is_base_of_v<Object, T> && std::is_invocable_r_v<R, F&, A...> &&
                 !std::is_member_function_pointer_v<F>)
    Delegate(T* owner, F f) : kind_(Kind::Callable), id_(detail::NextDelegateId()), fn_(std::move(f)) {
        Track(owner);
    }

    explicit operator bool() const { return kind_ != Kind::Empty; }
    // The target is not an engine object, or is one that has not been destroyed.
    bool targetAlive() const { return !tracked_ || detail::ResolveHandle(owner_) != nullptr; }
    // The engine object the delegate calls into, if any (for logs).
    const Object* targetObject() const { return tracked_ ? detail::ResolveHandle(owner_) : nullptr; }

    R operator()(A... args) const {
        if (kind_ == Kind::Empty) throw NullReferenceError("the delegate is empty");
        if (!targetAlive()) throw NullReferenceError("the delegate's target has been destroyed");
        return fn_(std::forward<A>(args)...);
    }
    R Invoke(A... args) const { return (*this)(std::forward<A>(args)...); }

    bool operator==(const Delegate& other) const {
        if (kind_ != other.kind_) return false;
        switch (kind_) {
            case Kind::Empty: return true;
            case Kind::Free: return target_ == other.target_;
            case Kind::Member:
                return target_ == other.target_ && *methodType_ == *other.methodType_ &&
                       std::memcmp(method_, other.method_, sizeof(method_)) == 0;
            case Kind::Callable: return id_ == other.id_;
        }
        return false;
    }

private:
    enum class Kind : std::uint8_t { Empty, Free, Member, Callable };

    template <class T, class M>
    void BindMember(T* target, M method) {
        if (!target || !method) return;
        static_assert(sizeof(M) <= sizeof(method_));
        kind_ = Kind::Member;
        target_ = static_cast<const void*>(target);
        std::memcpy(method_, &method, sizeof(M));
        methodType_ = &typeid(M);
        fn_ = [target, method](A... args) -> R { return (target->*method)(std::forward<A>(args)...); };
        if constexpr (std::is_base_of_v<Object, T>) Track(target);
    }
    void Track(const Object* owner) {
        if (!owner) return;
        tracked_ = true;
        owner_ = detail::HandleOf(owner);
    }

    Kind kind_ = Kind::Empty;
    bool tracked_ = false;
    detail::HandleId owner_;
    const void* target_ = nullptr;
    unsigned char method_[2 * sizeof(void*)] = {};
    const std::type_info* methodType_ = nullptr;
    std::uint64_t id_ = 0;
    std::function<R(A...)> fn_;
};

template <class Sig>
class Event;

template <class... A>
class Event<void(A...)> {
public:
    using Handler = Delegate<void(A...)>;

    Event() = default;
    Event(const Event&) {}
    Event& operator=(const Event&) = delete;

    // Returns the handler, the token that removes it.
    Handler Add(Handler handler) {
        if (!handler) return handler;
        auto next = std::make_shared<std::vector<Handler>>(handlers_ ? *handlers_ : std::vector<Handler>{});
        next->push_back(handler);
        handlers_ = std::move(next);
        return handler;
    }
    // A lambda owned by an engine object: dropped once the owner is destroyed.
    template <class T, class F>
        requires(std::is_base_of_v<Object, T> && !std::is_member_function_pointer_v<F>)
    Handler Add(T* owner, F f) {
        return Add(Handler(owner, std::move(f)));
    }
    // Takes out the latest handler equal to this one.
    void Remove(const Handler& handler) {
        if (!handlers_) return;
        for (std::size_t i = handlers_->size(); i-- > 0;) {
            if ((*handlers_)[i] == handler) {
                auto next = std::make_shared<std::vector<Handler>>(*handlers_);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                handlers_ = std::move(next);
                return;
            }
        }
    }
    void Clear() { handlers_.reset(); }
    int count() const { return handlers_ ? static_cast<int>(handlers_->size()) : 0; }
    bool empty() const { return count() == 0; }

    void Raise(A... args) {
        if (!handlers_) return;
        std::shared_ptr<const std::vector<Handler>> snapshot = handlers_;
        bool sawDead = false;
        for (const Handler& h : *snapshot) {
            if (!h.targetAlive()) {
                sawDead = true;
                continue;
            }
            try {
                h(args...);
            } catch (const std::exception& e) {
                detail::LogHandlerFailure(h.targetObject(), &e);
            } catch (...) {
                detail::LogHandlerFailure(h.targetObject(), nullptr);
            }
        }
        if (sawDead) DropDead();
    }
    void operator()(A... args) { Raise(args...); }

private:
    void DropDead() {
        if (!handlers_) return;
        auto next = std::make_shared<std::vector<Handler>>();
        for (const Handler& h : *handlers_)
            if (h.targetAlive()) next->push_back(h);
        handlers_ = std::move(next);
    }

    std::shared_ptr<const std::vector<Handler>> handlers_;
};

}  // namespace engine
