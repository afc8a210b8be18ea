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
//
// On behalf of the game (not the finger):
//   wheel->SpinToItem(7, true, -1);   // a purchase: turn to item 7, then unlock, crowd, burst
//   wheel->ShowStage(2);              // a stage upgrade's new look for slot 0
//   wheel->PlayTapPulse();            // every stage tap
// A spin turns the shorter way round the virtual circle (at most 240 degrees) in
// min(30, 2 x ceil(|delta| / 30)) steps of 0.04 s along the spin curve, dragging off while it
// runs. When it ends: a first purchase shows the item with its unlock animation and a
// character; a later purchase adds a character when the item's level is one of
// GameConfig::CharacterLevels and plays a burst at the item; a spin to the stage (item 0)
// plays its burst and adds the song's character, when it carries one. A new spin cuts a
// running one short and finishes it first with its own item, burst, character and the level
// the item had when that spin began, so no character or milestone is lost or doubled.
// Five bursts are made with the wheel and more on demand; one is free again once its Animator
// reaches BurstDoneState (RefreshSlotAnimators). The tap pulse swells the wheel body and the
// pulsed extras along the pulse scale curve and squashes the visible slots along the squash
// curve, in five steps of 0.04 s; a tap during a pulse sets the curves' mid values at once and
// starts over.
#pragma once

#include "engine/core/transform.h"
#include "engine/math/animation_curve.h"
#include "engine/math/vector3.h"
#include "engine/scene/animator.h"
#include "engine/script/mono_behaviour.h"

#include <array>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {
class Prefab;
class Sprite;
class SpriteRenderer;
}  // namespace engine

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
    // Spins: one step every SpinStepSeconds, at most MaxSpinSteps; never further than half the
    // virtual circle of SlotCount x SlotDegrees.
    static constexpr float SpinStepSeconds = 0.04f;
    static constexpr int MaxSpinSteps = 30;
    static constexpr float VirtualCircle = SlotCount * SlotDegrees;
    // Bursts: made with the wheel, their effect this far beyond the wheel's radius; the burst
    // Animator's playing and finished states.
    static constexpr int BurstCount = 5;
    static constexpr float BurstLift = 1.2f;
    static constexpr std::string_view BurstName = "Burst";
    static constexpr const char* BurstState = "Burst";
    static constexpr const char* BurstDoneState = "BurstDone";
    // The tap pulse: ceil(PulseDuration / PulseStep) steps; a cut pulse jumps to the curves at
    // PulseResetTime.
    static constexpr float PulseDuration = 0.2f;
    static constexpr float PulseStep = 0.04f;
    static constexpr float PulseResetTime = 0.5f;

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
    // Share of a spin done at each step, over 0..1.
    engine::AnimationCurve spinCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    // The burst effect: its first Animator among its children plays BurstState.
    std::shared_ptr<engine::Prefab> burstPrefab;
    // The pulse: the wheel body's scale and the slots' squash over 0..1 (1: unchanged).
    engine::AnimationCurve pulseScaleCurve = engine::AnimationCurve({engine::Keyframe(0.0f, 1.0f)});
    engine::AnimationCurve pulseSquashCurve = engine::AnimationCurve({engine::Keyframe(0.0f, 1.0f)});
    // Scaled with the wheel body by the pulse.
    std::vector<engine::Ref<engine::Transform>> pulsedExtras;
    // Shows the wheel's skin (SetSkinSprite).
    engine::Ref<engine::SpriteRenderer> skinRenderer;

    ItemWheel() = default;
    // A copy takes the wiring, not the built slots or the angle.
    ItemWheel(const ItemWheel& other)
        : MonoBehaviour(other), slotParent(other.slotParent), wheel(other.wheel), backdrop(other.backdrop),
          wheelBody(other.wheelBody), radiusInset(other.radiusInset), inertiaCurve(other.inertiaCurve),
          rotationAxis(other.rotationAxis), spinCurve(other.spinCurve), burstPrefab(other.burstPrefab),
          pulseScaleCurve(other.pulseScaleCurve), pulseSquashCurve(other.pulseSquashCurve),
          pulsedExtras(other.pulsedExtras), skinRenderer(other.skinRenderer) {}

    static void Methods(engine::MethodTable<ItemWheel>& t) {
        t.Add("RefreshSlotAnimators", &ItemWheel::RefreshSlotAnimators);
        t.Add("PlayFirstSlotAnimation", &ItemWheel::PlayFirstSlotAnimation);
        t.Add("SpinToFirstItem", &ItemWheel::SpinToFirstItem);
        t.Add("PlayTapPulse", &ItemWheel::PlayTapPulse);
    }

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

    // Turns to `item` (0 to 15; others do nothing) and finishes as the header says. The
    // character is the song's character a spin to the stage brings, or -1.
    void SpinToItem(int item, bool burst, int character);
    void SpinToFirstItem() { SpinToItem(0, false, -1); }
    // Slot 0 becomes stage look 0 to 4 (stored); nothing for another look or the current one.
    void ShowStage(int look);
    void PlayTapPulse();
    // Frees the bursts whose Animator has reached BurstDoneState.
    void RefreshSlotAnimators();
    // Slot 0's Animator to Idle.
    void PlayFirstSlotAnimation();
    void SetSkinSprite(std::shared_ptr<engine::Sprite> sprite);

    bool get_IsSpinning() const { return spinning_; }
    float get_SpinTarget() const { return spinTarget_; }
    // The item of the latest spin; -1 once a spin unlocked its item.
    int get_LastSpunItem() const { return lastSpunItem_; }
    bool get_IsPulsing() const { return pulsing_; }
    int get_BurstCount() const { return static_cast<int>(bursts_.size()); }
    engine::Ref<engine::Transform> GetBurst(int index) const;
    bool IsBurstFree(int index) const;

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
    // A spin and what it finishes with.
    struct Spin {
        int item = 0;
        bool burst = false;
        int character = -1;
        int level = 0;  // the item's level when the spin began
        float target = 0.0f;
    };
    struct Burst {
        engine::Ref<engine::Transform> object;
        engine::Ref<engine::Animator> animator;
        bool free = true;
    };

    void Build();
    engine::Coroutine SpinRoutine(Spin spin, int steps, float delta);
    void FinishSpin(const Spin& spin);
    void CreateBursts();
    Burst MakeBurst(int number);
    void PlayBurst(float angle);
    engine::Coroutine PulseRoutine();
    void ApplyPulse(float t);
    void ResetPulse();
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
    Spin spin_;
    bool spinning_ = false;
    int lastSpunItem_ = 0;
    float spinTarget_ = 0.0f;
    engine::CoroutineHandle spinRoutine_;
    std::vector<Burst> bursts_;
    bool burstPrefabReported_ = false;
    bool pulsing_ = false;
    engine::CoroutineHandle pulseRoutine_;
};
