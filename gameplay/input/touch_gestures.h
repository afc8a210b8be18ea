// TouchGestures: a stand-alone reader of the touch list. Each frame it follows every finger,
// turns touch points into world points by a ray from the main camera, and raises six finger
// events; it also offers two hit tests for a finger.
//
//   TouchGestures::Tapped.Add([](int finger) { ... });
//   Ref<engine::Collider> hit = TouchGestures::Instance->RaycastAt(finger);
//
// Per finger: a record from its first touch until it ends; FingerDown at Began (with a tap
// check), DragStarted at the first Moved and Dragged at later ones, FingerUp at Ended (and
// DragEnded when it had moved), then the record goes. A cancelled touch ends like an ended
// one, so a finger id the system took away is seen afresh when it lands again. A tap is a
// touch that ends before the tap check's TapCheckLimit-th look (one every 0.01 s, each at least
// a frame). A world point with nothing under it is (0, 0, 0).
#pragma once

#include "engine/core/event.h"
#include "engine/input/input.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/scene/camera.h"
#include "engine/scene/physics.h"
#include "engine/scene/physics_2d.h"
#include "engine/script/mono_behaviour.h"

#include <map>

class TouchGestures : public engine::MonoBehaviour {
    BW_OBJECT(TouchGestures, engine::MonoBehaviour)
public:
    static constexpr float TapCheckSeconds = 0.01f;
    static constexpr int TapCheckLimit = 20;

    using FingerHandler = engine::Delegate<void(int)>;

    struct FingerRecord {
        engine::Vector2 previousWorld;
        engine::Vector2 currentWorld;
        bool down = false;
        bool moving = false;
        engine::Touch touch;

        engine::Vector3 get_ScreenPosition() const { return {touch.position.x, touch.position.y, 0.0f}; }
        engine::Vector2 get_Delta() const { return currentWorld - previousWorld; }
    };

    static engine::Ref<TouchGestures> Instance;
    static inline engine::Event<void(int)> FingerDown;
    static inline engine::Event<void(int)> FingerUp;
    static inline engine::Event<void(int)> DragStarted;
    static inline engine::Event<void(int)> Dragged;
    static inline engine::Event<void(int)> DragEnded;
    static inline engine::Event<void(int)> Tapped;

    static void Methods(engine::MethodTable<TouchGestures>& t) {
        t.Add("TapCheckRoutine", &TouchGestures::TapCheckRoutine);
    }

    TouchGestures() = default;
    TouchGestures(const TouchGestures& other) : MonoBehaviour(other) {}

    void Awake() override;
    void Update() override;

    engine::Vector3 ScreenToWorld(const FingerRecord& record);
    engine::Ref<engine::Collider> RaycastAt(int fingerId);
    engine::Ref<engine::Collider2D> OverlapAt(int fingerId);
    const std::map<int, FingerRecord>& get_Fingers() const { return fingers_; }
    engine::Coroutine TapCheckRoutine(int fingerId);

private:
    void EnsureCamera();
    void EndFinger(int fingerId, FingerRecord& record);

    std::map<int, FingerRecord> fingers_;
    engine::Ref<engine::Camera> camera_;
    engine::Ref<engine::Transform> cameraTransform_;
};
