// ItemWheel: the wheel of items on the stage. Its angle (degrees, 0 at the start of every run)
// turns the wheel's transform and, a fifth as far, the backdrop behind it; the step the wheel
// stands at is the angle in whole slots of 30 degrees, rounded half away from zero.
#pragma once

#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "engine/script/mono_behaviour.h"

class ItemWheel : public engine::MonoBehaviour {
    BW_OBJECT(ItemWheel, engine::MonoBehaviour)
public:
    static constexpr float SlotDegrees = 30.0f;
    // The backdrop turns by this share of the wheel's angle.
    static constexpr float BackdropFactor = 0.2f;

    // The scene's instance, published in Awake.
    static engine::Ref<ItemWheel> Instance;

    // Wired by the scene: what turns with the wheel, and the backdrop behind it.
    engine::Ref<engine::Transform> wheel;
    engine::Ref<engine::Transform> backdrop;
    engine::Vector3 rotationAxis{0.0f, 0.0f, 1.0f};

    ItemWheel() = default;
    // A copy takes the wiring, not the angle.
    ItemWheel(const ItemWheel& other)
        : MonoBehaviour(other), wheel(other.wheel), backdrop(other.backdrop), rotationAxis(other.rotationAxis) {}

    void Awake() override;

    // Builds the wheel on the first call (it stands at its angle, step 0); later calls do
    // nothing. The music player calls it before it builds the song list.
    void Init();
    bool get_IsInitialised() const { return initialised_; }

    // angle += degrees, then SetAngle with the new angle.
    void RotateBy(float degrees);
    // Turns the transforms to `degrees` and moves the current step; it does not store the
    // angle (callers update it first).
    void SetAngle(float degrees);
    void UpdateSlotIndex(float degrees);

    float get_Angle() const { return angle_; }
    int get_CurrentStep() const { return currentStep_; }

private:
    float angle_ = 0.0f;
    int currentStep_ = 0;
    bool initialised_ = false;
};
