// ItemWheel: the wheel of items in the middle of the stage.
//
//   ItemWheel::Instance->Init();        // once, from the music player's Start
//   wheel->Drag(40.0f);                 // a drag movement of 40 pixels: +5 degrees at most
//   wheel->Fling(-50.0f);               // coasts for half a second along the inertia curve
//   wheel->RotateBy(0.04f);             // the idle spin's step
//
// Sixteen slots, 30 degrees apart: slot 0 is the stage object (one of five stage looks), slots
// 1 to 15 the items the player buys. Each slot has a signed position p(i) = 0, 1, -1, 2, -2,
// ..., -7, 8, so the slots make a virtual circle of 480 degrees, more than one turn; only a
// window of five positions is on the wheel at a time. As the wheel turns by a slot the slot at
// the far edge leaves (hidden once its animator rests) and the one at the near edge enters in
// its place. A slot at position q is drawn at wheel angle (q - start index) x 30 degrees.
//
// Slot objects are made from prefabs in the resources the first time they are needed (the
// item path plus the slot number; the stage path plus stage look + 1), and only activated and
// deactivated afterwards. A locked item (level 0) is placed but stays hidden.
//
// The angle (degrees) starts at 0 in every run; the step the wheel stands at is angle / 30
// rounded half away from zero. The window's index (the position at the window's centre) is
// saved after every step, so the wheel shows the same items after a restart of the app; a
// saved index outside -7..8 reads as its wrapped position.
//
// A change of step by more than one (a fast drag to the negative side, which is not capped)
// walks the window one step at a time, so every slot in between enters and leaves in turn.
// A slot that could not be made (no prefab) or has no Animator is logged once with its
// number; the window goes on without it.
#pragma once

#include "engine/core/transform.h"
#include "engine/math/animation_curve.h"
#include "engine/math/vector3.h"
#include "engine/scene/animator.h"
#include "engine/script/mono_behaviour.h"

#include <array>
#include <map>
#include <string_view>
#include <vector>

class SharedHighlight;

// The states of a slot's Animator; the controller's states carry these names.
enum class WheelSlotAnim : int { Rest = 0, Unlock = 1, Idle = 2, StageSwap = 3, Tutorial = 5 };
const char* WheelSlotAnimName(WheelSlotAnim state);

class ItemWheel : public engine::MonoBehaviour {
    BW_OBJECT(ItemWheel, engine::MonoBehaviour)
public:
    static constexpr int SlotCount = 16;
    static constexpr float SlotDegrees = 30.0f;
    static constexpr int HighestPosition = 8;
    static constexpr int LowestPosition = -7;
    // Positions of the window relative to the current step: lower edge first, upper edge last.
    static constexpr std::array<int, 5> WindowOffsets = {-2, -1, 0, 1, 2};
    // The backdrop turns by this share of the wheel's angle.
    static constexpr float BackdropFactor = 0.2f;
    // Degrees per pixel of drag; a step to the positive side is capped at MaxPositiveStep.
    static constexpr float DragFactor = 0.2f;
    static constexpr float MaxPositiveStep = 5.0f;
    // A fling slower than this (pixels of the last movement) does not coast.
    static constexpr float MinFlingVelocity = 10.0f;
    // The coasting of a fling: InertiaDuration / InertiaStep steps, one every InertiaStep.
    static constexpr float InertiaDuration = 0.5f;
    static constexpr float InertiaStep = 0.02f;
    // The start window stands frozen this long, then drags wait DragUnlockSeconds more.
    static constexpr float StartFreezeSeconds = 0.5f;
    static constexpr float DragUnlockSeconds = 3.0f;
    // Resource paths of the slot prefabs: the item path plus 1..15, the stage path plus 1..5.
    static constexpr std::string_view ItemPrefabPath = "Wheel/Item";
    static constexpr std::string_view StagePrefabPath = "Wheel/Stage";
    static constexpr int StageLookCount = 5;

    // The scene's instance, published in Awake.
    static engine::Ref<ItemWheel> Instance;

    // Wired by the scene. The slot parent turns with the wheel (it sits under it); the body's
    // renderer gives the radius.
    engine::Ref<engine::Transform> slotParent;
    engine::Ref<engine::Transform> wheel;
    engine::Ref<engine::Transform> backdrop;
    engine::Ref<engine::Transform> wheelBody;
    float radiusInset = 0.0f;
    // Share of the fling step applied at each inertia step, over 0..1.
    engine::AnimationCurve inertiaCurve = engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
    engine::Vector3 rotationAxis{0.0f, 0.0f, 1.0f};

    ItemWheel() = default;
    // A copy takes the wiring, not the built slots or the angle.
    ItemWheel(const ItemWheel& other)
        : MonoBehaviour(other), slotParent(other.slotParent), wheel(other.wheel), backdrop(other.backdrop),
          wheelBody(other.wheelBody), radiusInset(other.radiusInset), inertiaCurve(other.inertiaCurve),
          rotationAxis(other.rotationAxis) {}

    void Awake() override;

    // Builds the wheel the first time; later calls do nothing.
    void Init();

    // A drag movement of `delta` pixels: stops a coasting fling and turns by
    // min(MaxPositiveStep, DragFactor x delta) degrees.
    void Drag(float delta);
    // Stops a coasting fling; from |velocity| >= MinFlingVelocity coasts anew.
    void Fling(float velocity);
    void StopInertia();
    // Turns the transforms to `degrees` and moves the window; it does not store the angle
    // (callers update it first).
    void SetAngle(float degrees);
    // angle += degrees, then SetAngle with the new angle.
    void RotateBy(float degrees);
    // Moves the window to the step of `degrees`.
    void UpdateSlotIndex(float degrees);

    // Activates or deactivates slot i, creating its object first when it does not exist.
    void ShowSlot(int slot, bool visible);
    // Places slot i at `degrees` on the wheel (nothing when its object does not exist).
    void PlaceSlot(int slot, float degrees);
    void HideSlot(int slot);
    // An immediate cross-fade of slot i's Animator to the state (nothing without one).
    void SetSlotState(int slot, WheelSlotAnim state);

    // v mod 16 into -7..8.
    static int WrapPosition(int value);
    // p(i) of slot i.
    static int PositionOfSlot(int slot);
    // The saved window index (wrapped into -7..8), and its setter.
    static int GetFirstIndex();
    static void SetFirstIndex(int index);

    bool get_CanDrag() const { return canDrag_; }
    int get_SlotCount() const { return SlotCount; }
    float get_Radius() const { return radius_; }
    float get_Angle() const { return angle_; }
    int get_CurrentStep() const { return currentStep_; }
    int get_StartIndex() const { return startIndex_; }
    bool get_IsBuilt() const { return built_; }
    bool get_IsInitialised() const { return built_; }
    bool get_IsCoasting() const { return coasting_; }
    const std::vector<int>& get_VisibleSlots() const { return visibleSlots_; }
    const engine::Ref<SharedHighlight>& get_Highlight() const { return stageHighlight_; }
    engine::Ref<engine::Transform> GetSlotObject(int slot) const;
    engine::Ref<engine::Animator> GetSlotAnimator(int slot) const;
    bool IsUnlocked(int slot) const;
    // The slot at a position (-7..8).
    int SlotAtPosition(int position) const;

private:
    void Build();
    void BuildUnlockTable();
    void BuildPositionMaps(int count);
    void ShowStartWindow();
    engine::Coroutine StartRoutine(float delay);
    void CreateUnlockedSlots();
    void CreateSlot(int slot);
    std::shared_ptr<engine::Prefab> LoadItemPrefab(int slot) const;
    std::shared_ptr<engine::Prefab> LoadStagePrefab(int number) const;
    engine::Coroutine InertiaRoutine(float velocity);
    // One step of the window to `step` (one above or below the current step).
    void MoveWindow(int step);
    void HidePendingSlot();
    bool IsResting(int slot) const;
    void RemoveVisible(int slot);

    std::array<engine::Ref<engine::Transform>, SlotCount> slotObjects_{};
    std::array<engine::Ref<engine::Animator>, SlotCount> slotAnimators_{};
    std::array<engine::Vector3, SlotCount> slotBaseScales_{};
    // A slot whose missing prefab or Animator was logged (it is logged once).
    std::array<bool, SlotCount> reported_{};
    std::vector<int> visibleSlots_;
    std::vector<int> startSlots_;
    std::map<int, int> positionToSlot_;
    std::map<int, int> slotToPosition_;
    std::map<int, bool> unlocked_;
    engine::Ref<SharedHighlight> stageHighlight_;
    engine::Vector3 slotOffset_{};
    float radius_ = 0.0f;
    float totalAngle_ = 0.0f;
    float angle_ = 0.0f;
    int startIndex_ = 0;
    int currentStep_ = 0;
    int enteringPosition_ = 0;
    int leavingPosition_ = 0;
    bool built_ = false;
    bool canDrag_ = false;
    bool coasting_ = false;
    bool hidePending_ = false;
    engine::CoroutineHandle inertiaRoutine_;
};
