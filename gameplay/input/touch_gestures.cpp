/*
 * Turns the raw touch list into finger events, with one record per finger id as the shared state.
 * Update first stores the touches, then takes each one through press, move and end; a press also
 * starts a coroutine that later looks at the same records to tell a tap from a hold. The hit tests
 * read the stored touch, so they find nothing for a finger without a record.
 */
#include "gameplay/input/touch_gestures.h"

using engine::Ref;
using engine::TouchPhase;

Ref<TouchGestures> TouchGestures::Instance;

void TouchGestures::Awake() {
    camera_ = engine::Camera::main();
    cameraTransform_ = camera_ ? camera_->transform() : Ref<engine::Transform>();
    Instance = this;
    fingers_.clear();
}

void TouchGestures::EnsureCamera() {
    if (camera_ && cameraTransform_) return;
    camera_ = engine::Camera::main();
    cameraTransform_ = camera_ ? camera_->transform() : Ref<engine::Transform>();
}

void TouchGestures::Update() {
    const std::vector<engine::Touch>& touches = engine::Input::touches();
    if (touches.empty()) return;
    // The touches are stored before an event is raised, so a handler for one finger already finds
    // the others' current positions.
    for (const engine::Touch& touch : touches) fingers_[touch.fingerId].touch = touch;

    for (const engine::Touch& touch : touches) {
        auto it = fingers_.find(touch.fingerId);
        if (it == fingers_.end()) continue;
        FingerRecord& record = it->second;
        const int id = touch.fingerId;
        if (!record.down && touch.phase == TouchPhase::Began) {
            record.down = true;
            FingerDown.Raise(id);
            StartCoroutine("TapCheckRoutine", engine::MethodArg(id));
            continue;
        }
        switch (touch.phase) {
            case TouchPhase::Moved: {
                const engine::Vector3 world = ScreenToWorld(record);
                // Shifted before the event, so handlers read this move from get_Delta: (1, 2) then
                // (3, 2) gives (2, 0).
                record.previousWorld = record.currentWorld;
                record.currentWorld = {world.x, world.y};
                if (record.moving) {
                    Dragged.Raise(id);
                } else {
                    record.moving = true;
                    DragStarted.Raise(id);
                }
                break;
            }
            case TouchPhase::Ended:
            case TouchPhase::Canceled:  // taken away by the system: it ends all the same
                // The erase comes last: handlers can still look the finger up by id, and record
                // refers into the map.
                EndFinger(id, record);
                fingers_.erase(id);
                break;
            default:
                break;
        }
    }
}

void TouchGestures::EndFinger(int fingerId, FingerRecord& record) {
    record.down = false;
    // FingerUp handlers still see the last world points; DragEnded handlers find them zeroed.
    FingerUp.Raise(fingerId);
    if (!record.moving) return;
    record.moving = false;
    record.previousWorld = {};
    record.currentWorld = {};
    DragEnded.Raise(fingerId);
}

engine::Vector3 TouchGestures::ScreenToWorld(const FingerRecord& record) {
    EnsureCamera();
    if (!camera_) return {};
    const engine::Ray ray =
        camera_->ScreenPointToRay({record.touch.position.x, record.touch.position.y, camera_->nearClipPlane()});
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(ray, hit)) return {};
    return hit.point;
}

Ref<engine::Collider> TouchGestures::RaycastAt(int fingerId) {
    auto it = fingers_.find(fingerId);
    EnsureCamera();
    if (it == fingers_.end() || !camera_) return nullptr;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(camera_->ScreenPointToRay(it->second.get_ScreenPosition()), hit)) return nullptr;
    return hit.collider;
}

Ref<engine::Collider2D> TouchGestures::OverlapAt(int fingerId) {
    auto it = fingers_.find(fingerId);
    if (it == fingers_.end()) return nullptr;
    const engine::Vector3 world = ScreenToWorld(it->second);
    return engine::Physics2D::OverlapPoint({world.x, world.y});
}

engine::Coroutine TouchGestures::TapCheckRoutine(int fingerId) {
    int count = 1;
    co_yield engine::WaitForSeconds(TapCheckSeconds);
    for (;;) {
        // Looked up afresh at each look, as the record is erased when the touch ends; a missing
        // record counts as released.
        auto it = fingers_.find(fingerId);
        if (it == fingers_.end() || !it->second.down) {
            Tapped.Raise(fingerId);
            co_return;
        }
        // At the 20th look before is 20, and 20 > 19 ends the check after at least 0.2 seconds.
        const int before = count++;
        if (before > TapCheckLimit - 1) co_return;  // held too long: no tap
        co_yield engine::WaitForSeconds(TapCheckSeconds);
    }
}
