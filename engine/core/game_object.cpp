/*
 * Builds game objects and their component lists, switches them on and off, and finds or messages
 * them. State() holds the scene list that owns the objects; each object owns its components, with
 * the Transform in slot 0. Attaching a script to a scene object registers it, then wakes it,
 * queues its Awake or leaves it for a later activation. Component lookups test each component with
 * a match function or a class name, while messages gather Refs first and then call the methods
 * found in the class tables. Behaviour turns changes of its flag into OnEnable and OnDisable.
 */
#include "engine/core/game_object.h"

#include "engine/core/internal.h"
#include "engine/log/log.h"

#include <algorithm>

namespace engine {

using detail::State;

// An object made while assetDepth is above zero is marked as an asset, which the scene lookups
// skip. Without withTransform the caller must attach a Transform before anything else.
GameObject* ObjectAccess::NewGameObject(std::string name, bool withTransform) {
    auto& s = State();
    std::unique_ptr<GameObject> go(new GameObject(std::move(name)));
    GameObject* raw = go.get();
    raw->isAsset_ = s.assetDepth > 0;
    // Read before the push: with three entries in the list the new object gets index 3, its own
    // slot.
    raw->sceneIndex_ = s.objects.size();
    s.objects.push_back(std::move(go));
    if (withTransform) raw->AttachComponent(std::make_unique<Transform>());
    return raw;
}

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

// std::vector does not specify the order in which it destroys its elements, hence the explicit
// loop.
GameObject::~GameObject() {
    // Components go in reverse order, the Transform last.
    while (!components_.empty()) components_.pop_back();
}

Ref<GameObject> GameObject::Create(std::string name) { return Ref<GameObject>(ObjectAccess::NewGameObject(std::move(name))); }

Ref<Transform> GameObject::transform() const { return Ref<Transform>(transform_); }

// The first component attached is cast to Transform unchecked, so it must be one.
Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    ObjectAccess::SetOwner(c, this);
    // Has to be read before the push, after which the list is never empty.
    bool isTransform = components_.empty();
    components_.push_back(std::move(component));
    if (isTransform) {
        transform_ = static_cast<Transform*>(c);
        return c;
    }
    // Scripts on assets are neither registered nor woken.
    if (isAsset_) return c;
    auto* script = detail::AsScript(c);
    if (!script) return c;
    detail::RegisterScript(script);
    auto& s = State();
    // During a build Awake is put off through the queue, so it does not run on a half-built tree.
    if (s.buildDepth > 0) {
        ObjectAccess::AwakePending(script) = true;
        s.awakeQueue.emplace_back(script);
    } else if (activeInHierarchy_) {
        // Runs game code inside this call; the component is already in the list, so its Awake can
        // look it up.
        detail::AwakeAndEnable(script);
    }
    return c;
}

// Needs an existing Transform in slot 0. The old one is still alive while AdoptTransform works
// from it, and only then is it swapped out. Its handle is released at once, but the memory goes to
// the graveyard instead of being freed here, so raw pointers still in use up the call stack do not
// dangle at this point.
Transform* GameObject::ReplaceTransform(std::unique_ptr<Transform> fresh) {
    Transform* old = transform_;
    Transform* t = fresh.get();
    ObjectAccess::SetOwner(t, this);
    detail::AdoptTransform(t, old);
    std::unique_ptr<Component> oldOwned = std::move(components_[0]);
    components_[0] = std::move(fresh);
    transform_ = t;
    detail::ReleaseHandle(oldOwned->handleId());
    State().graveyard.push_back(std::move(oldOwned));
    return t;
}

// Setting the same value again does nothing, so the callbacks do not repeat. Under an inactive
// parent, SetActive(true) changes only the object's own flag, and activeInHierarchy stays false.
void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    detail::RefreshActive(this);
}

Component* GameObject::FindComponent(ComponentMatch match) const {
    for (auto& c : components_)
        if (match(c.get())) return c.get();
    return nullptr;
}

void GameObject::FindComponents(ComponentMatch match, std::vector<Component*>& out) const {
    for (auto& c : components_)
        if (match(c.get())) out.push_back(c.get());
}

namespace {

// Returning at an inactive object skips its whole subtree, which loses nothing: no descendant of
// an inactive object is active in the hierarchy.
Component* FindBelow(const GameObject* go, GameObject::ComponentMatch match, bool includeInactive) {
    if (!includeInactive && !go->activeInHierarchy()) return nullptr;
    if (Component* c = go->FindComponent(match)) return c;
    for (Transform* child : go->rawTransform()->rawChildren())
        if (Component* c = FindBelow(child->owner(), match, includeInactive)) return c;
    return nullptr;
}

// Visits in the same order as FindBelow, but appends every match to `out` without clearing it.
void CollectBelow(const GameObject* go, GameObject::ComponentMatch match, bool includeInactive,
                  std::vector<Component*>& out) {
    if (!includeInactive && !go->activeInHierarchy()) return;
    go->FindComponents(match, out);
    for (Transform* child : go->rawTransform()->rawChildren()) CollectBelow(child->owner(), match, includeInactive, out);
}

void CollectActiveTree(const GameObject* go, std::vector<Ref<GameObject>>& out) {
    if (!go->activeInHierarchy()) return;
    out.emplace_back(const_cast<GameObject*>(go));
    for (Transform* child : go->rawTransform()->rawChildren()) CollectActiveTree(child->owner(), out);
}

// Called methods may destroy objects or components, so targets and receivers are held as Refs and
// resolved again just before use. Receivers are listed when their object's turn comes: a component
// added to that object by one of its own receivers misses this message.
bool DeliverTo(const std::vector<Ref<GameObject>>& targets, std::string_view method, const MethodArg& arg) {
    bool received = false;
    std::vector<Ref<Component>> receivers;
    for (const auto& goRef : targets) {
        GameObject* go = goRef.get();
        if (!go) continue;
        receivers.clear();
        for (int i = 0; i < go->componentCount(); ++i) receivers.emplace_back(go->rawComponent(i));
        for (const auto& r : receivers) {
            Component* c = r.get();
            if (!c) continue;
            const MethodEntry* entry = c->GetClass().FindMethod(method);
            if (!entry) continue;
            // Having the method is what counts as receiving, whatever comes of the call.
            received = true;
            detail::CallMethod(c, *entry, arg, entry->name.c_str());
        }
    }
    return received;
}

}  // namespace

Component* GameObject::FindComponentInChildren(ComponentMatch match, bool includeInactive) const {
    return FindBelow(this, match, includeInactive);
}

void GameObject::FindComponentsInChildren(ComponentMatch match, bool includeInactive,
                                          std::vector<Component*>& out) const {
    CollectBelow(this, match, includeInactive, out);
}

// An inactive object is passed over but the climb goes on, since its parent may be active: from a
// hidden button under an active panel, the panel's component is found.
Component* GameObject::FindComponentInParent(ComponentMatch match) const {
    for (Transform* t = transform_; t; t = t->rawParent()) {
        GameObject* go = t->owner();
        if (!go->activeInHierarchy()) continue;
        if (Component* c = go->FindComponent(match)) return c;
    }
    return nullptr;
}

Ref<Component> GameObject::GetComponent(std::string_view className) const {
    for (auto& c : components_)
        if (c->GetClass().IsA(className)) return Ref<Component>(c.get());
    return {};
}

// On an inactive object this returns quietly, even when a receiver is required.
void GameObject::SendMessage(std::string_view method, const MethodArg& arg, SendMessageOptions options) const {
    if (!activeInHierarchy_) return;
    std::vector<Ref<GameObject>> targets{Ref<GameObject>(const_cast<GameObject*>(this))};
    if (!DeliverTo(targets, method, arg) && options == SendMessageOptions::RequireReceiver)
        Debug::LogError("SendMessage " + std::string(method) + " has no receiver on '" + name_ + "'");
}

// The whole active tree is gathered before the first call, so reparenting by a receiver does not
// change who is visited. The list is empty only when this object is inactive, and then no error is
// logged.
void GameObject::BroadcastMessage(std::string_view method, const MethodArg& arg, SendMessageOptions options) const {
    std::vector<Ref<GameObject>> targets;
    CollectActiveTree(this, targets);
    if (targets.empty()) return;
    if (!DeliverTo(targets, method, arg) && options == SendMessageOptions::RequireReceiver)
        Debug::LogError("BroadcastMessage " + std::string(method) + " has no receiver below '" + name_ + "'");
}

// With "/Canvas/Panel/Title", `first` is "Canvas", `rest` is "Panel/Title" and only a root Canvas
// will do. Without the leading slash, an active Canvas at any depth can start the path. "Menu/"
// leaves `rest` empty and gives Menu itself.
Ref<GameObject> GameObject::Find(std::string_view name) {
    auto& s = State();
    std::string_view path = name;
    std::size_t slash = path.find('/');
    if (slash == std::string_view::npos) {
        for (auto& go : s.objects)
            if (go && !go->isAsset_ && go->activeInHierarchy_ && go->name_ == name) return Ref<GameObject>(go.get());
        return {};
    }
    bool absolute = path.front() == '/';
    if (absolute) path.remove_prefix(1);
    // Searched again because dropping the leading slash has shifted the positions.
    slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    for (auto& go : s.objects) {
        if (!go || go->isAsset_ || !go->activeInHierarchy_ || go->name_ != first) continue;
        if (absolute && go->transform_->rawParent()) continue;
        if (rest.empty()) return Ref<GameObject>(go.get());
        Ref<Transform> t = go->transform_->Find(rest);
        // If the path fails below this object, the search goes on with the next one of the same
        // name.
        if (t && t->owner()->activeInHierarchy()) return t->gameObject();
    }
    return {};
}

Ref<GameObject> GameObject::FindWithTag(std::string_view tag) {
    // Entries of the scene list can be null, so each is tested before use.
    for (auto& go : State().objects)
        if (go && !go->isAsset_ && go->activeInHierarchy_ && go->tag_ == tag) return Ref<GameObject>(go.get());
    return {};
}

namespace detail {

// Grows before the table would pass half full, so a probe always meets an empty slot and ends. The
// first entry makes 32 slots; the 17th, as 2 * 17 > 32, makes 64. Sizes stay powers of two, which
// the mask relies on. The old entries are placed anew through this same method, without a second
// growth.
bool ClassTestMemo::Remember(const std::type_info* type, bool answer) {
    if (2 * (used_ + 1) > slots_.size()) {
        std::vector<Slot> old(std::max<std::size_t>(32, 2 * slots_.size()));
        old.swap(slots_);
        used_ = 0;
        for (const Slot& slot : old)
            if (slot.type) Remember(slot.type, slot.answer);
    }
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = Hash(type) & mask;
    while (slots_[i].type) i = (i + 1) & mask;
    slots_[i] = Slot{type, answer};
    ++used_;
    return answer;
}

// Disabled components are included, as only the object's active state is tested.
void CollectSceneComponents(GameObject::ComponentMatch match, bool firstOnly, std::vector<Component*>& out) {
    for (auto& go : State().objects) {
        if (!go || go->isAsset() || !go->activeInHierarchy()) continue;
        for (int i = 0; i < go->componentCount(); ++i) {
            Component* c = go->rawComponent(i);
            if (match(c)) {
                out.push_back(c);
                if (firstOnly) return;
            }
        }
    }
}

}  // namespace detail

// Component -------------------------------------------------------------------------------

Ref<GameObject> Component::gameObject() const { return Ref<GameObject>(gameObject_); }
Ref<Transform> Component::transform() const { return Ref<Transform>(gameObject_->rawTransform()); }
// The name accessors allow for a component without a game object. The forwarding calls below
// dereference gameObject_, which is set on attaching, after the constructor has run, so they
// cannot be used from a component's constructor.
std::string Component::name() const { return gameObject_ ? gameObject_->name() : std::string(); }
void Component::set_name(std::string name) {
    if (gameObject_) gameObject_->set_name(std::move(name));
}
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }
Ref<Component> Component::GetComponent(std::string_view className) const { return gameObject_->GetComponent(className); }
void Component::SendMessage(std::string_view method, const MethodArg& arg, SendMessageOptions options) const {
    gameObject_->SendMessage(method, arg, options);
}
void Component::SendMessage(std::string_view method, SendMessageOptions options) const {
    gameObject_->SendMessage(method, MethodArg(), options);
}
void Component::BroadcastMessage(std::string_view method, const MethodArg& arg, SendMessageOptions options) const {
    gameObject_->BroadcastMessage(method, arg, options);
}
void Component::BroadcastMessage(std::string_view method, SendMessageOptions options) const {
    gameObject_->BroadcastMessage(method, MethodArg(), options);
}

// Behaviour -------------------------------------------------------------------------------

bool Behaviour::isActiveAndEnabled() const { return enabled_ && owner() && owner()->activeInHierarchy(); }

// The flag is stored before any callback, so OnEnable and OnDisable see the new value, and setting
// that value again inside them returns at once. Components that are not scripts only change the
// flag.
void Behaviour::set_enabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    auto* script = detail::AsScript(this);
    if (!script || !owner() || owner()->isAsset()) return;
    detail::RefreshRunning(script);
    // Before Awake no callback is due here, and on an inactive object the flag just waits for the
    // next activation.
    if (!ObjectAccess::AwakeDone(script) || ObjectAccess::ScriptDestroyed(script)) return;
    if (!owner()->activeInHierarchy()) return;
    if (value) {
        detail::CallSafely(script, "OnEnable", [script] { script->OnEnable(); });
    } else {
        detail::CallSafely(script, "OnDisable", [script] { script->OnDisable(); });
    }
}

}  // namespace engine
