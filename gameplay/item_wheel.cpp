#include "gameplay/item_wheel.h"

#include "engine/math/quaternion.h"

engine::Ref<ItemWheel> ItemWheel::Instance;

void ItemWheel::Awake() { Instance = this; }

void ItemWheel::Init() {
    if (initialised_) return;
    initialised_ = true;
    if (wheel && backdrop) SetAngle(angle_);
}

void ItemWheel::RotateBy(float degrees) {
    angle_ += degrees;
    SetAngle(angle_);
}

void ItemWheel::SetAngle(float degrees) {
    wheel->set_localRotation(engine::Quaternion::Euler(rotationAxis * (-degrees)));
    backdrop->set_localRotation(engine::Quaternion::Euler(rotationAxis * (-degrees * BackdropFactor)));
    UpdateSlotIndex(degrees);
}

void ItemWheel::UpdateSlotIndex(float degrees) {
    const int newStep = degrees > 0.0f ? static_cast<int>(degrees / SlotDegrees + 0.5f)
                                       : static_cast<int>(degrees / SlotDegrees - 0.5f);
    if (newStep == currentStep_) return;
    currentStep_ = newStep;
}
