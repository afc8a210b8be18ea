// MonoBehaviour: the base of every script component.
//
// Lifecycle, as the player loop calls it:
//   Awake      once, when the object is first active (inside AddComponent, or after a scene or
//              prefab function has built and wired the whole tree)
//   OnEnable   after Awake, and on every enable or activation
//   Start      once, before the component's first Update (after every Awake of its scene)
//   Update, LateUpdate, OnGUI   every frame while enabled and active (only called where the
//              class overrides them; the order among scripts is creation order either way)
//   OnDisable  on every disable, deactivation and destruction
//   OnDestroy  once, when destroyed (only if Awake ran)
//   OnApplicationPause(bool), OnApplicationQuit   on every live script
//
// An error escaping any of these, a coroutine step, an Invoke or a message is caught by the
// engine, logged at error level with the class and object name, and the frame goes on.
//
//   class Spinner : public engine::MonoBehaviour {
//       BW_OBJECT(Spinner, engine::MonoBehaviour)
//   public:
//       static void Methods(engine::MethodTable<Spinner>& t) {
//           t.Add("Spin", &Spinner::Spin);
//           t.Add("SpinFor", &Spinner::SpinFor);
//       }
//       void Update() override { ... }
//       void Spin();
//       engine::Coroutine SpinFor(float seconds);
//   };
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/script/coroutine.h"
#include "engine/script/method_table.h"

#include <cstdint>
#include <string_view>

namespace engine {

class MonoBehaviour : public Behaviour {
    BW_OBJECT(MonoBehaviour, Behaviour)
public:
    ~MonoBehaviour() override;
    // The loop calls Update, LateUpdate and OnGUI only on scripts whose class overrides them.
    using LoopCallRoot = MonoBehaviour;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationQuit() {}

    // Coroutines --------------------------------------------------------------------------
    // Runs the routine at once up to its first co_yield, then from the player loop. Refused
    // (logged, null handle) when the game object is inactive or this component is destroyed.
    CoroutineHandle StartCoroutine(Coroutine routine);
    // A coroutine method from the method table, with no argument or one.
    CoroutineHandle StartCoroutine(std::string_view methodName, const MethodArg& arg = {});
    // Stopping a finished, stopped or null handle does nothing. A routine stopped from inside
    // itself ends at its next co_yield.
    void StopCoroutine(const CoroutineHandle& handle);
    // Every routine of that name started by name on this component.
    void StopCoroutine(std::string_view methodName);
    void StopAllCoroutines();

    // Delayed calls of table methods, in scaled time (a delay of 0: the next frame). They run
    // while the object is inactive too, and end when the component is destroyed.
    void Invoke(std::string_view methodName, float delay);
    // First call after `delay`, then every `period` seconds.
    void InvokeRepeating(std::string_view methodName, float delay, float period);
    void CancelInvoke();
    void CancelInvoke(std::string_view methodName);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view methodName) const;

protected:
    MonoBehaviour() = default;
    // A copy starts fresh: not awake, not started, no coroutines or invokes.
    MonoBehaviour(const MonoBehaviour& other) : Behaviour(other) {}

private:
    // Started, enabled, not destroyed and on an object active in the hierarchy: the frame
    // calls reach it (kept as each of those changes). First, near the object's start, which
    // the loop reads anyway for the call.
    bool running_ = false;
    std::uint32_t loopIndex_ = UINT32_MAX;  // place in the loop's list of scripts
    std::uint32_t callIndex_[3] = {UINT32_MAX, UINT32_MAX, UINT32_MAX};  // places in its call lists
    bool awakeDone_ = false;
    bool awakePending_ = false;  // queued until the scene or prefab being built is wired
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyed_ = false;
    friend struct ObjectAccess;
};

}  // namespace engine
