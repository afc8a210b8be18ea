// Method tables: the methods of a script class that the engine may call by name
// (SendMessage, BroadcastMessage, Invoke, coroutines started by name, native messages, and
// listeners that scenes wire by name). A method takes no argument or one text, int, float or
// object argument, and returns void or an engine::Coroutine.
//
// A class declares its table once, in a static function named Methods; a derived class
// inherits every entry of its bases and may add or override entries:
//
//   class Popup : public engine::MonoBehaviour {
//       BW_OBJECT(Popup, engine::MonoBehaviour)
//   public:
//       static void Methods(engine::MethodTable<Popup>& t) {
//           t.Add("Close", &Popup::Close);          // void Close()
//           t.Add("SetTitle", &Popup::SetTitle);    // void SetTitle(const std::string&)
//           t.Add("FadeIn", &Popup::FadeIn);        // engine::Coroutine FadeIn(float)
//       }
//       ...
//   };
#pragma once

#include "engine/core/ref.h"
#include "engine/runtime/errors.h"
#include "engine/script/coroutine.h"

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Object;

// The one argument of a call by name.
class MethodArg {
public:
    enum class Kind : std::uint8_t { None, Text, Int, Float, Object };

    MethodArg() = default;
    MethodArg(std::string text) : kind_(Kind::Text), text_(std::move(text)) {}
    MethodArg(const char* text) : kind_(Kind::Text), text_(text ? text : "") {}
    MethodArg(std::string_view text) : kind_(Kind::Text), text_(text) {}
    MethodArg(int value) : kind_(Kind::Int), int_(value) {}
    MethodArg(float value) : kind_(Kind::Float), float_(value) {}
    MethodArg(double value) : kind_(Kind::Float), float_(static_cast<float>(value)) {}
    template <class T>
    MethodArg(const Ref<T>& object) : kind_(Kind::Object), object_(object) {}
    MethodArg(Object* object) : kind_(Kind::Object), object_(object) {}
    MethodArg(bool) = delete;

    Kind kind() const { return kind_; }
    const std::string& text() const { return text_; }
    int intValue() const { return int_; }
    float floatValue() const { return kind_ == Kind::Int ? static_cast<float>(int_) : float_; }
    const Ref<Object>& object() const { return object_; }

private:
    Kind kind_ = Kind::None;
    std::string text_;
    int int_ = 0;
    float float_ = 0.0f;
    Ref<Object> object_;
};

const char* MethodArgKindName(MethodArg::Kind kind);

struct MethodEntry {
    std::string name;
    MethodArg::Kind parameter = MethodArg::Kind::None;
    bool isCoroutine = false;
    // Calls the method on `self` (an object of the declaring class or a subclass). Returns the
    // routine for a coroutine method, an empty Coroutine otherwise. Throws ArgumentError when
    // the argument does not fit the parameter.
    std::function<Coroutine(Object& self, const MethodArg& arg)> call;
};

namespace detail {

[[noreturn]] void ThrowArgumentMismatch(const std::string& method, MethodArg::Kind wanted, MethodArg::Kind given);

template <class P>
using Bare = std::remove_cvref_t<P>;

template <class... A>
struct OnlyParam;
template <class A>
struct OnlyParam<A> {
    using type = std::remove_cvref_t<A>;
};

template <class P>
struct ParamTraits {
    static constexpr bool supported = false;
};
template <>
struct ParamTraits<std::string> {
    static constexpr bool supported = true;
    static constexpr MethodArg::Kind kind = MethodArg::Kind::Text;
    static const std::string& Get(const MethodArg& a) { return a.text(); }
};
template <>
struct ParamTraits<std::string_view> {
    static constexpr bool supported = true;
    static constexpr MethodArg::Kind kind = MethodArg::Kind::Text;
    static std::string_view Get(const MethodArg& a) { return a.text(); }
};
template <>
struct ParamTraits<int> {
    static constexpr bool supported = true;
    static constexpr MethodArg::Kind kind = MethodArg::Kind::Int;
    static int Get(const MethodArg& a) { return a.intValue(); }
};
template <>
struct ParamTraits<float> {
    static constexpr bool supported = true;
    static constexpr MethodArg::Kind kind = MethodArg::Kind::Float;
    static float Get(const MethodArg& a) { return a.floatValue(); }
};
template <class U>
struct ParamTraits<Ref<U>> {
    static constexpr bool supported = true;
    static constexpr MethodArg::Kind kind = MethodArg::Kind::Object;
    static Ref<U> Get(const MethodArg& a);  // defined in object.h
};
template <class U>
struct ParamTraits<U*> {
    static constexpr bool supported = std::is_base_of_v<Object, U> || std::is_same_v<U, Object>;
    static constexpr MethodArg::Kind kind = MethodArg::Kind::Object;
    static U* Get(const MethodArg& a);  // defined in object.h
};

inline bool ArgFits(MethodArg::Kind wanted, MethodArg::Kind given) {
    if (wanted == given) return true;
    if (wanted == MethodArg::Kind::Float && given == MethodArg::Kind::Int) return true;
    // An object parameter may be called with no argument: it receives null.
    return wanted == MethodArg::Kind::Object && given == MethodArg::Kind::None;
}

}  // namespace detail

template <class Self>
class MethodTable {
public:
    // Adds `fn` (a member of Self or of one of its bases) under `name`.
    template <class C, class R, class... A>
        requires std::is_base_of_v<C, Self>
    void Add(std::string name, R (C::*fn)(A...)) {
        AddImpl<C, R, A...>(std::move(name), fn);
    }
    template <class C, class R, class... A>
        requires std::is_base_of_v<C, Self>
    void Add(std::string name, R (C::*fn)(A...) const) {
        AddImpl<const C, R, A...>(std::move(name), fn);
    }

    std::vector<MethodEntry> Take() { return std::move(entries_); }

private:
    template <class C, class R, class... A, class F>
    void AddImpl(std::string name, F fn) {
        static_assert(std::is_void_v<R> || std::is_same_v<R, Coroutine>,
                      "a method reached by name returns void or engine::Coroutine");
        static_assert(sizeof...(A) <= 1, "a method reached by name takes at most one argument");
        MethodEntry e;
        e.name = name;
        e.isCoroutine = std::is_same_v<R, Coroutine>;
        if constexpr (sizeof...(A) == 0) {
            e.parameter = MethodArg::Kind::None;
            e.call = [fn](Object& self, const MethodArg&) -> Coroutine {
                auto& target = static_cast<C&>(static_cast<Self&>(self));
                if constexpr (std::is_void_v<R>) {
                    (target.*fn)();
                    return Coroutine();
                } else {
                    return (target.*fn)();
                }
            };
        } else {
            using P = typename detail::OnlyParam<A...>::type;
            using Traits = detail::ParamTraits<P>;
            static_assert(Traits::supported, "the argument must be text, int, float or an object");
            e.parameter = Traits::kind;
            e.call = [fn, name](Object& self, const MethodArg& arg) -> Coroutine {
                if (!detail::ArgFits(Traits::kind, arg.kind()))
                    detail::ThrowArgumentMismatch(name, Traits::kind, arg.kind());
                auto& target = static_cast<C&>(static_cast<Self&>(self));
                if constexpr (std::is_void_v<R>) {
                    (target.*fn)(Traits::Get(arg));
                    return Coroutine();
                } else {
                    return (target.*fn)(Traits::Get(arg));
                }
            };
        }
        for (auto& existing : entries_) {
            if (existing.name == e.name) {
                existing = std::move(e);
                return;
            }
        }
        entries_.push_back(std::move(e));
    }

    std::vector<MethodEntry> entries_;
};

// The frame calls a script class may define; the player loop calls each only on scripts
// whose class (or a base below the script root) overrides it.
enum LoopCall : unsigned { kLoopUpdate = 1, kLoopLateUpdate = 2, kLoopOnGUI = 4 };

// The run-time description of a class: its name, its base, its method table and the frame
// calls it overrides.
class ClassInfo {
public:
    ClassInfo(const char* name, const ClassInfo* base, std::vector<MethodEntry> methods, unsigned loopCalls = 0)
        : name_(name), base_(base), methods_(std::move(methods)), loopCalls_(loopCalls) {}
    ClassInfo(const ClassInfo&) = delete;
    ClassInfo& operator=(const ClassInfo&) = delete;

    const char* name() const { return name_; }
    const ClassInfo* base() const { return base_; }
    // The entry of this class or, failing that, of the nearest base that has one.
    const MethodEntry* FindMethod(std::string_view method) const {
        for (const ClassInfo* c = this; c; c = c->base_)
            for (const auto& e : c->methods_)
                if (e.name == method) return &e;
        return nullptr;
    }
    // This class or one of its bases is named `className`.
    bool IsA(std::string_view className) const {
        for (const ClassInfo* c = this; c; c = c->base_)
            if (className == c->name_) return true;
        return false;
    }
    const std::vector<MethodEntry>& ownMethods() const { return methods_; }
    // The LoopCall bits of the frame calls this class overrides.
    unsigned loopCalls() const { return loopCalls_; }

    template <class Self, class Base>
    static std::vector<MethodEntry> CollectOwn() {
        if constexpr (requires { &Self::Methods; }) {
            if constexpr (std::is_same_v<decltype(&Self::Methods), void (*)(MethodTable<Self>&)>) {
                MethodTable<Self> table;
                Self::Methods(table);
                return table.Take();
            }
        }
        return {};
    }

    // The frame calls Self overrides, below the class that names itself LoopCallRoot (the
    // script base, whose own calls do nothing). A call that cannot be told apart (overloaded
    // or not accessible here) counts as overridden, which only costs a call.
    template <class Self>
    static constexpr unsigned LoopCallsOf() {
        if constexpr (requires { typename Self::LoopCallRoot; }) {
            using Root = typename Self::LoopCallRoot;
            if constexpr (!std::is_same_v<Self, Root>) {
                unsigned calls = 0;
                if constexpr (requires { &Self::Update; }) {
                    if constexpr (!std::is_same_v<decltype(&Self::Update), void (Root::*)()>) calls |= kLoopUpdate;
                } else {
                    calls |= kLoopUpdate;
                }
                if constexpr (requires { &Self::LateUpdate; }) {
                    if constexpr (!std::is_same_v<decltype(&Self::LateUpdate), void (Root::*)()>) calls |= kLoopLateUpdate;
                } else {
                    calls |= kLoopLateUpdate;
                }
                if constexpr (requires { &Self::OnGUI; }) {
                    if constexpr (!std::is_same_v<decltype(&Self::OnGUI), void (Root::*)()>) calls |= kLoopOnGUI;
                } else {
                    calls |= kLoopOnGUI;
                }
                return calls;
            }
        }
        return 0;
    }

private:
    const char* name_;
    const ClassInfo* base_;
    std::vector<MethodEntry> methods_;
    unsigned loopCalls_;
};

}  // namespace engine
