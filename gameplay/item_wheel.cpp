/*
 * Keeps a ring of sixteen slots on a wheel that shows five of them at a time, by switching slot
 * objects on and off as the angle changes. Drags, coasting, small turns and spins all change
 * angle_ and then call SetAngle, which rotates the transforms and has UpdateSlotIndex walk the
 * window through MoveWindow, one slot per step. Init must run before the window can move, since it
 * fills the position maps, the unlock table and the slot objects that the other methods look up.
 * Coroutines pace the motion, and a spin ends in FinishSpin, which reveals a bought item, adds
 * characters and plays bursts. visibleSlots_ ties the window to the rest: it decides which slots
 * the tap pulse deforms and which must not be hidden late.
 */
#include "gameplay/item_wheel.h"

#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/prefs/player_prefs.h"
#include "engine/scene/renderer.h"
#include "foundation/game_config.h"
#include "gameplay/character_crowd.h"
#include "foundation/number_util.h"
#include "foundation/player_progress.h"
#include "foundation/pref_keys.h"
#include "ui/shared_highlight.h"

#include <algorithm>
#include <cmath>
#include <string>

using engine::Ref;
using engine::Transform;

// Empty until Awake has run, so code that may run earlier has to test it first.
Ref<ItemWheel> ItemWheel::Instance;

// The returned text has to match the state names in the Animator controller, since both CrossFade
// and IsName look states up by it. The enum has no value 4; a number outside the cases falls back
// to "Rest".
const char* WheelSlotAnimName(WheelSlotAnim state) {
    switch (state) {
        case WheelSlotAnim::Rest: return "Rest";
        case WheelSlotAnim::Unlock: return "Unlock";
        case WheelSlotAnim::Idle: return "Idle";
        case WheelSlotAnim::StageSwap: return "StageSwap";
        case WheelSlotAnim::Tutorial: return "Tutorial";
    }
    return "Rest";
}

void ItemWheel::Awake() { Instance = this; }

void ItemWheel::Init() {
    if (built_) return;
    // A second Build would drop the references to the objects already made and append the window's
    // slots to visibleSlots_ again, so the flag lets it run once.
    built_ = true;
    Build();
}

// ---- Positions ------------------------------------------------------------------------

int ItemWheel::WrapPosition(int value) {
    // The remainder lies in -15..15, so a single correction is enough. For example 9 becomes -7,
    // -8 becomes 8, and -23 leaves -7, which stays.
    int r = value % SlotCount;  // the sign of the value, as the positions need
    if (r > HighestPosition) r -= SlotCount;
    if (r < LowestPosition) r += SlotCount;
    return r;
}

// Expects a slot from 0 to 15. Slot 15 gives 8 and slot 14 gives -7, the two ends of the range
// WrapPosition produces, so each wrapped position belongs to exactly one slot.
int ItemWheel::PositionOfSlot(int slot) {
    // 0, 1, -1, 2, -2, ...: odd slots above the stage, even slots below it.
    return slot % 2 == 1 ? (slot + 1) / 2 : -(slot / 2);
}

// Wrapping on read keeps a stored value from outside the range usable: a stored 20 reads as 4.
int ItemWheel::GetFirstIndex() { return WrapPosition(engine::PlayerPrefs::GetInt(PrefKeys::WheelFirstIndex, 0)); }

void ItemWheel::SetFirstIndex(int index) { engine::PlayerPrefs::SetInt(PrefKeys::WheelFirstIndex, index); }

// Gives -1 for an unknown position, which includes every position before BuildPositionMaps has
// run. The slot accessors accept that -1 and return an empty reference or false.
int ItemWheel::SlotAtPosition(int position) const {
    auto it = positionToSlot_.find(position);
    return it == positionToSlot_.end() ? -1 : it->second;
}

bool ItemWheel::IsUnlocked(int slot) const {
    auto it = unlocked_.find(slot);
    return it != unlocked_.end() && it->second;
}

// The range test makes any slot number acceptable, so callers need to check only the returned
// reference.
Ref<Transform> ItemWheel::GetSlotObject(int slot) const {
    return slot >= 0 && slot < SlotCount ? slotObjects_[static_cast<size_t>(slot)] : Ref<Transform>();
}

Ref<engine::Animator> ItemWheel::GetSlotAnimator(int slot) const {
    return slot >= 0 && slot < SlotCount ? slotAnimators_[static_cast<size_t>(slot)] : Ref<engine::Animator>();
}

// ---- Building -------------------------------------------------------------------------

void ItemWheel::Build() {
    slotObjects_ = {};
    Ref<engine::Renderer> body = wheelBody ? wheelBody->GetComponent<engine::Renderer>() : Ref<engine::Renderer>();
    const float height = body ? body->bounds().size().y : 0.0f;
    // The slots sit on a circle of half the body's height less the inset: a height of 10 with an
    // inset of 0.5 gives a radius of 4.5. It is needed before the first PlaceSlot and before
    // CreateBursts.
    radius_ = height * 0.5f - radiusInset;
    slotOffset_ = {0.0f, radius_, 0.0f};
    // Fixed from here on: step 0 stands for this index, and later positions are counted as step +
    // startIndex_. The saved index moves on with the wheel, this one does not.
    startIndex_ = GetFirstIndex();
    currentStep_ = 0;
    // The next calls depend on their order. The unlock table also empties slotAnimators_ and
    // slotBaseScales_, so it must precede the first CreateSlot; the window needs both tables;
    // CreateUnlockedSlots then makes just the slots the window did not.
    BuildUnlockTable();
    BuildPositionMaps(SlotCount);
    ShowStartWindow();
    CreateUnlockedSlots();
    CreateBursts();
}

void ItemWheel::BuildUnlockTable() {
    unlocked_.clear();
    unlocked_[0] = true;
    // The levels are read once here. An item bought later stays locked in this table until
    // FinishSpin marks it, which is how a first purchase is told from a later one.
    for (int i = 1; i < SlotCount; ++i) unlocked_[i] = PlayerProgress::GetItemLevel(i) > 0;
    slotAnimators_ = {};
    slotBaseScales_ = {};
}

void ItemWheel::BuildPositionMaps(int count) {
    positionToSlot_.clear();
    slotToPosition_.clear();
    for (int i = 0; i < count; ++i) {
        positionToSlot_[PositionOfSlot(i)] = i;
        slotToPosition_[i] = PositionOfSlot(i);
    }
    totalAngle_ = static_cast<float>(count) * SlotDegrees;
}

void ItemWheel::ShowStartWindow() {
    const bool tutorial = GameConfig::get_TutorialActive();
    for (int offset : WindowOffsets) {
        // Only the lookup is wrapped, not the drawing angle. With a start index of 7, offset 2
        // gives position 9, wrapped to -7, which is slot 14, yet it is drawn at 60 degrees beside
        // its neighbour at 30.
        const int slot = SlotAtPosition(WrapPosition(offset + startIndex_));
        if (slot < 0 || !IsUnlocked(slot)) continue;
        ShowSlot(slot, true);
        PlaceSlot(slot, static_cast<float>(offset) * SlotDegrees);
        SetSlotState(slot, tutorial ? WheelSlotAnim::Tutorial : WheelSlotAnim::Idle);
        // Speed 0 holds the animation at its start until StartRoutine sets it back to 1, which is
        // why these slots are also noted in startSlots_.
        if (Ref<engine::Animator> animator = GetSlotAnimator(slot)) animator->set_speed(0.0f);
        startSlots_.push_back(slot);
        visibleSlots_.push_back(slot);
    }
    StartCoroutine(StartRoutine(StartFreezeSeconds));
}

// The two waits add up: the animations run after 0.5 s and dragging is enabled 3 s later, 3.5 s
// after the window was shown.
engine::Coroutine ItemWheel::StartRoutine(float delay) {
    co_yield engine::WaitForSeconds(delay);
    for (int slot : startSlots_)
        if (Ref<engine::Animator> animator = GetSlotAnimator(slot)) animator->set_speed(1.0f);
    co_yield engine::WaitForSeconds(DragUnlockSeconds);
    canDrag_ = true;
}

// Makes the remaining unlocked slots ahead of time and hides them, so that MoveWindow normally has
// only to place and activate an object when a slot enters.
void ItemWheel::CreateUnlockedSlots() {
    for (int i = 0; i < SlotCount; ++i)
        if (IsUnlocked(i) && !slotObjects_[static_cast<size_t>(i)]) ShowSlot(i, false);
}

// ---- Slot objects ---------------------------------------------------------------------

std::shared_ptr<engine::Prefab> ItemWheel::LoadItemPrefab(int slot) const {
    return engine::Prefabs::Find(std::string(ItemPrefabPath) + std::to_string(slot));
}

std::shared_ptr<engine::Prefab> ItemWheel::LoadStagePrefab(int number) const {
    return engine::Prefabs::Find(std::string(StagePrefabPath) + std::to_string(number));
}

void ItemWheel::CreateSlot(int slot) {
    const auto index = static_cast<size_t>(slot);
    const int stageLook = GameConfig::get_WheelStage();
    // Stage looks count from 0 and their prefabs from 1, so look 2 loads the stage prefab numbered
    // 3. Items use their slot number unchanged.
    std::shared_ptr<engine::Prefab> prefab = slot > 0 ? LoadItemPrefab(slot) : LoadStagePrefab(stageLook + 1);
    if (!prefab) {
        if (!reported_[index])
            engine::Debug::LogError("Wheel slot " + std::to_string(slot) + " has no prefab; it is left out");
        reported_[index] = true;
        return;
    }
    Ref<engine::GameObject> go = engine::Object::Instantiate(prefab);
    go->transform()->SetParent(slotParent, true);
    if (slot == 0 && stageLook > 0) stageHighlight_ = go->GetComponentInChildren<SharedHighlight>(true);
    slotObjects_[index] = go->transform();
    slotAnimators_[index] = go->GetComponentInChildren<engine::Animator>(true);
    if (!slotAnimators_[index] && !reported_[index]) {
        engine::Debug::Log("Wheel slot " + std::to_string(slot) + " has no Animator");
        reported_[index] = true;
    }
    // ApplyPulse scales from this stored value and not from the current scale, so repeated pulses
    // do not add up.
    slotBaseScales_[index] = go->transform()->localScale();
}

void ItemWheel::ShowSlot(int slot, bool visible) {
    if (slot < 0 || slot >= SlotCount) return;
    if (Ref<Transform> existing = slotObjects_[static_cast<size_t>(slot)]) {
        existing->gameObject()->SetActive(visible);
        return;
    }
    CreateSlot(slot);
    Ref<Transform> created = slotObjects_[static_cast<size_t>(slot)];
    if (created && !visible) created->gameObject()->SetActive(false);
}

void ItemWheel::PlaceSlot(int slot, float degrees) {
    Ref<Transform> t = GetSlotObject(slot);
    if (!t) return;
    // At 0 degrees the slot lies straight up from the centre at the radius. Turning the position
    // and the object by the same angle keeps its foot towards the centre all the way round.
    t->set_localPosition(NumberUtil::RotateVector({slotOffset_.x, slotOffset_.y}, slotOffset_.z, degrees));
    t->set_localRotation(engine::Quaternion::Euler(0.0f, 0.0f, degrees));
}

void ItemWheel::HideSlot(int slot) {
    if (Ref<Transform> t = GetSlotObject(slot)) t->gameObject()->SetActive(false);
}

void ItemWheel::SetSlotState(int slot, WheelSlotAnim state) {
    if (Ref<engine::Animator> animator = GetSlotAnimator(slot)) animator->CrossFade(WheelSlotAnimName(state), 0.0f);
}

// A slot without an Animator counts as not resting, and so does a slot number out of range.
bool ItemWheel::IsResting(int slot) const {
    Ref<engine::Animator> animator = GetSlotAnimator(slot);
    return animator && animator->GetCurrentAnimatorStateInfo(0).IsName(WheelSlotAnimName(WheelSlotAnim::Rest));
}

// ---- Motion ---------------------------------------------------------------------------

void ItemWheel::Drag(float delta) {
    // Without this the running InertiaRoutine would go on adding its own steps to angle_ between
    // the drag's steps.
    StopInertia();
    // The cap works on one side only: 40 pixels would be 8 degrees and become 5, while -40 pixels
    // turn the full -8.
    angle_ += std::min(MaxPositiveStep, DragFactor * delta);
    SetAngle(angle_);
}

void ItemWheel::Fling(float velocity) {
    StopInertia();
    // The test follows the stop, so a slow release still halts a wheel that was coasting.
    if (std::fabs(velocity) < MinFlingVelocity) return;
    coasting_ = true;
    inertiaRoutine_ = StartCoroutine(InertiaRoutine(velocity));
}

void ItemWheel::StopInertia() {
    if (!coasting_) return;
    coasting_ = false;
    StopCoroutine(inertiaRoutine_);
    inertiaRoutine_ = {};
}

engine::Coroutine ItemWheel::InertiaRoutine(float velocity) {
    const int steps = static_cast<int>(InertiaDuration / InertiaStep);
    // The cap applies to the first, largest step. A velocity of 50 gives 5 degrees and -50 gives
    // -10. Over the 25 steps the default falling curve sums to 13, so these flings travel 65 and
    // -130 degrees.
    const float step = std::min(MaxPositiveStep, velocity * DragFactor);
    for (int n = 0; n < steps; ++n) {
        co_yield engine::WaitForSeconds(InertiaStep);
        angle_ += step * inertiaCurve.Evaluate(static_cast<float>(n) / static_cast<float>(steps));
        SetAngle(angle_);
    }
    coasting_ = false;
}

void ItemWheel::RotateBy(float degrees) {
    angle_ += degrees;
    SetAngle(angle_);
}

void ItemWheel::SetAngle(float degrees) {
    // The wheel turns against the angle, so a slot placed at +90 on it comes to the top when the
    // angle reaches 90. The wheel and the backdrop both have to be wired before the first call.
    wheel->set_localRotation(engine::Quaternion::Euler(rotationAxis * (-degrees)));
    backdrop->set_localRotation(engine::Quaternion::Euler(rotationAxis * (-degrees * BackdropFactor)));
    UpdateSlotIndex(degrees);
}

void ItemWheel::UpdateSlotIndex(float degrees) {
    // The cast cuts towards zero, so half a slot is added on the side of the sign. 44 degrees stay
    // at step 1, 45 reach step 2, and -15 reach step -1.
    const int newStep = degrees > 0.0f ? static_cast<int>(degrees / SlotDegrees + 0.5f)
                                       : static_cast<int>(degrees / SlotDegrees - 0.5f);
    if (newStep == currentStep_) return;
    if (!built_) {  // no window to move yet
        currentStep_ = newStep;
        return;
    }
    // One slot in and one out per step, however far the angle jumped.
    while (currentStep_ != newStep) MoveWindow(currentStep_ + (newStep > currentStep_ ? 1 : -1));
}

void ItemWheel::MoveWindow(int step) {
    const bool down = step < currentStep_;
    const int edge = down ? WindowOffsets.front() : WindowOffsets.back();
    const int farEdge = down ? WindowOffsets.back() : WindowOffsets.front();
    // Worked through from start index 0, moving from step 0 to 1: position 1 + 2 = 3 enters, which
    // is slot 5, drawn at 90 degrees, and position -2 leaves, which is slot 4.
    enteringPosition_ = WrapPosition(step + edge + startIndex_);
    // The saved index is still the centre before this move, so the far edge is counted from it. It
    // must therefore be read before SetFirstIndex at the end of this method.
    leavingPosition_ = WrapPosition(farEdge + GetFirstIndex());

    // Runs before the leaving slot is handled, because it recomputes hidePending_ and would
    // otherwise judge a slot that is only now going out.
    if (hidePending_) HidePendingSlot();

    const int entering = SlotAtPosition(enteringPosition_);
    const float degrees = static_cast<float>(edge + step) * SlotDegrees;
    // An existing object is moved while it is still hidden, so it does not show up at the angle
    // where it last left the wheel.
    PlaceSlot(entering, degrees);
    if (IsUnlocked(entering)) {
        const bool existed = static_cast<bool>(GetSlotObject(entering));
        visibleSlots_.push_back(entering);
        ShowSlot(entering, true);
        if (!existed) PlaceSlot(entering, degrees);  // made just now, after the placing
    }

    const int leaving = SlotAtPosition(leavingPosition_);
    // A locked slot has no Animator and lands in the second branch too. That costs one extra pass
    // at the next move, where HidePendingSlot passes over locked slots.
    if (IsResting(leaving))
        HideSlot(leaving);
    else
        hidePending_ = true;  // it stays visible until a later move finds it resting
    RemoveVisible(leaving);

    currentStep_ = step;
    SetFirstIndex(WrapPosition(step + startIndex_));
}

void ItemWheel::HidePendingSlot() {
    // Every slot that left the window while its animation ran is hidden once it rests; the
    // flag stays while one of them is still showing.
    bool stillShowing = false;
    for (const auto& [slot, isUnlocked] : unlocked_) {
        Ref<Transform> t = GetSlotObject(slot);
        if (!isUnlocked || !t || !t->gameObject()->activeSelf() || !GetSlotAnimator(slot)) continue;
        // A slot can leave during its animation and come back before it rests. It is then listed
        // as visible again and must stay on.
        if (std::find(visibleSlots_.begin(), visibleSlots_.end(), slot) != visibleSlots_.end()) continue;
        if (IsResting(slot))
            HideSlot(slot);
        else
            stillShowing = true;
    }
    hidePending_ = stillShowing;
}

void ItemWheel::RemoveVisible(int slot) {
    auto it = std::find(visibleSlots_.begin(), visibleSlots_.end(), slot);
    if (it != visibleSlots_.end()) visibleSlots_.erase(it);
}

// ---- Spins ----------------------------------------------------------------------------

void ItemWheel::SpinToItem(int item, bool burst, int character) {
    if (item < 0 || item >= SlotCount) return;
    if (spinning_) {
        // The running spin ends here, with what it was started for.
        StopCoroutine(spinRoutine_);
        // Uses the old spin_ and so has to run before spin_ is overwritten below. It also has to
        // precede the setting of lastSpunItem_, which it may set to -1. The angle stays where the
        // cut spin stopped, and the new one starts from there.
        FinishSpin(spin_);
    }
    // at() throws when the maps are empty, so the wheel must have been built before a spin.
    const int q = slotToPosition_.at(item);
    // Both terms are taken on the 480-degree circle. With start index 0 and the angle at 450, item
    // 1 gives 30 - 450 = -420; the line below adds 480, leaving +60. The target becomes 510, the
    // same place as 30, in 2 x 2 = 4 steps.
    float delta = static_cast<float>(q - startIndex_) * SlotDegrees - std::fmod(angle_, VirtualCircle);
    if (std::fabs(delta) > VirtualCircle / 2.0f) delta += delta > 0.0f ? -VirtualCircle : VirtualCircle;
    spinTarget_ = angle_ + delta;
    const int steps = std::min(MaxSpinSteps, 2 * static_cast<int>(std::ceil(std::fabs(delta) / SlotDegrees)));
    spin_ = Spin{item, burst, character, item != 0 ? PlayerProgress::GetItemLevel(item) : 0, spinTarget_};
    lastSpunItem_ = item;
    spinRoutine_ = StartCoroutine(SpinRoutine(spin_, steps, delta));
}

// The spin is passed by value because the coroutine outlives the call and spin_ may be replaced
// meanwhile. With a delta of 0 there are no steps, and it finishes without waiting.
engine::Coroutine ItemWheel::SpinRoutine(Spin spin, int steps, float delta) {
    canDrag_ = false;
    spinning_ = true;
    const float start = angle_;
    for (int i = 1; i <= steps; ++i) {
        co_yield engine::WaitForSeconds(SpinStepSeconds);
        // Each angle is computed from the start and not added to the last one, so rounding does
        // not build up. The curve has to reach 1 at its end for the wheel to stop on the target.
        angle_ = start + delta * spinCurve.Evaluate(static_cast<float>(i) / static_cast<float>(steps));
        SetAngle(angle_);
    }
    FinishSpin(spin);
    canDrag_ = true;
    spinning_ = false;
}

void ItemWheel::FinishSpin(const Spin& spin) {
    const Ref<CharacterCrowd>& crowd = CharacterCrowd::Instance;
    const auto spawn = [&crowd](int tier, bool alternate, float angle) {
        if (crowd)
            crowd->SpawnCharacter(tier, alternate, angle);
        else
            engine::Debug::LogError("Wheel: no character crowd to add a character of tier " + std::to_string(tier) + " to");
    };
    // A burst is rotated on the real circle, while the target may lie beyond a full turn: 510
    // becomes 150.
    const float burstAngle = std::fmod(spin.target, 360.0f);
    if (spin.item == 0) {
        if (spin.burst) PlayBurst(burstAngle);
        if (spin.character != -1) spawn(spin.character, true, spin.target);
        return;
    }
    // The table still shows the item as locked during its first purchase, whatever its stored
    // level is by now. That sends the first purchase past this block to the unlocking below.
    if (IsUnlocked(spin.item)) {
        const auto& levels = GameConfig::CharacterLevels;
        if (std::find(levels.begin(), levels.end(), spin.level) != levels.end()) spawn(spin.item, false, spin.target);
        if (spin.burst) PlayBurst(burstAngle);
        return;
    }
    // The first purchase: the item appears with its unlock animation and a character, no burst.
    ShowSlot(spin.item, true);
    // RemoveVisible erases one entry per call, so a duplicate would keep the slot listed after it
    // had left the window.
    if (std::find(visibleSlots_.begin(), visibleSlots_.end(), spin.item) == visibleSlots_.end())
        visibleSlots_.push_back(spin.item);
    // MoveWindow placed nothing for this slot while it was locked and had no object, so it gets
    // its place on the wheel here.
    PlaceSlot(spin.item, spin.target);
    SetSlotState(spin.item, WheelSlotAnim::Unlock);
    spawn(spin.item, false, spin.target);
    // From now on MoveWindow shows this slot whenever it enters, and the next spin to it takes the
    // later-purchase branch.
    unlocked_[spin.item] = true;
    lastSpunItem_ = -1;
}

// ---- Bursts ---------------------------------------------------------------------------

ItemWheel::Burst ItemWheel::MakeBurst(int number) {
    Ref<engine::GameObject> go = engine::Object::Instantiate(burstPrefab);
    go->transform()->SetParent(wheelBody ? wheelBody : transform(), true);
    go->set_name(std::string(BurstName) + std::to_string(number));
    go->transform()->set_localScale({1.0f, 1.0f, 1.0f});
    go->transform()->set_localPosition({0.0f, 0.0f, 0.0f});
    return Burst{go->transform(), go->GetComponentInChildren<engine::Animator>(true), true};
}

void ItemWheel::CreateBursts() {
    bursts_.clear();
    if (!burstPrefab) return;
    for (int n = 0; n < BurstCount; ++n) {
        Burst burst = MakeBurst(n);
        // The burst's root stays at the centre and only its first child is raised beyond the rim.
        // Rotating the root in PlayBurst then carries the effect round to the wanted angle.
        if (burst.object->childCount() > 0)
            burst.object->GetChild(0)->set_localPosition({0.0f, radius_ + BurstLift, 0.0f});
        burst.object->gameObject()->SetActive(false);
        bursts_.push_back(burst);
    }
}

void ItemWheel::PlayBurst(float angle) {
    if (!burstPrefab) {
        if (!burstPrefabReported_) engine::Debug::LogError("Wheel: no burst prefab is wired; bursts are left out");
        burstPrefabReported_ = true;
        return;
    }
    // An entry whose object no longer exists is passed over even when it is marked free.
    auto it = std::find_if(bursts_.begin(), bursts_.end(), [](const Burst& b) { return b.free && b.object; });
    if (it == bursts_.end()) {
        // All in use: one more, in use at once (its effect stays where the prefab has it).
        bursts_.push_back(MakeBurst(static_cast<int>(bursts_.size())));
        // Appending may move the vector's storage, so the iterator has to be taken again.
        it = std::prev(bursts_.end());
    } else {
        it->object->gameObject()->SetActive(true);
    }
    it->free = false;
    it->object->set_localRotation(engine::Quaternion::Euler(0.0f, 0.0f, angle));
    if (it->animator) it->animator->Play(BurstState);
}

// Returns finished bursts to the pool that PlayBurst draws from. Between calls a finished burst
// still counts as in use, so PlayBurst makes another one when no free burst is left.
void ItemWheel::RefreshSlotAnimators() {
    for (Burst& burst : bursts_) {
        if (burst.free || !burst.object || !burst.animator) continue;
        if (!burst.animator->GetCurrentAnimatorStateInfo(0).IsName(BurstDoneState)) continue;
        burst.free = true;
        burst.object->gameObject()->SetActive(false);
    }
}

Ref<Transform> ItemWheel::GetBurst(int index) const {
    return index >= 0 && index < get_BurstCount() ? bursts_[static_cast<size_t>(index)].object : Ref<Transform>();
}

bool ItemWheel::IsBurstFree(int index) const {
    return index >= 0 && index < get_BurstCount() && bursts_[static_cast<size_t>(index)].free;
}

// ---- Stage looks, the first slot and the skin ------------------------------------------

void ItemWheel::ShowStage(int look) {
    if (look < 0 || look >= StageLookCount || look == GameConfig::get_WheelStage()) return;
    // The prefab is looked up before anything changes, so a failure leaves the stored look and the
    // old object as they were.
    std::shared_ptr<engine::Prefab> prefab = LoadStagePrefab(look + 1);
    if (!prefab) {
        engine::Debug::LogError("Wheel: stage look " + std::to_string(look) + " has no prefab; the stage stays as it is");
        return;
    }
    GameConfig::set_WheelStage(look);
    Ref<Transform> old = slotObjects_[0];
    // The place is copied from the old object because PlaceSlot is called for slot 0 only when it
    // enters the window, and the new object would otherwise sit wherever its prefab puts it.
    const engine::Vector3 position = old ? old->localPosition() : engine::Vector3{};
    const engine::Quaternion rotation = old ? old->localRotation() : engine::Quaternion::identity();
    if (old) engine::Object::Destroy(old->gameObject());
    Ref<engine::GameObject> go = engine::Object::Instantiate(prefab);
    go->transform()->SetParent(slotParent, true);
    slotObjects_[0] = go->transform();
    stageHighlight_ = go->GetComponentInChildren<SharedHighlight>(true);
    go->SetActive(true);
    slotAnimators_[0] = go->GetComponentInChildren<engine::Animator>(true);
    go->transform()->set_localPosition(position);
    go->transform()->set_localRotation(rotation);
    // The base scale stays the first stage object's.
    SetSlotState(0, WheelSlotAnim::StageSwap);
}

void ItemWheel::PlayFirstSlotAnimation() { SetSlotState(0, WheelSlotAnim::Idle); }

void ItemWheel::SetSkinSprite(std::shared_ptr<engine::Sprite> sprite) {
    if (skinRenderer) skinRenderer->set_sprite(std::move(sprite));
}

// ---- The tap pulse --------------------------------------------------------------------

void ItemWheel::PlayTapPulse() {
    // The old routine has to stop first, or two of them would write scales in turn and the older
    // one would clear pulsing_ too early.
    if (pulsing_) {
        StopCoroutine(pulseRoutine_);
        ResetPulse();
    }
    pulsing_ = true;
    pulseRoutine_ = StartCoroutine(PulseRoutine());
    if (CharacterCrowd::Instance) CharacterCrowd::Instance->PlayAppear();
}

engine::Coroutine ItemWheel::PulseRoutine() {
    const int steps = static_cast<int>(std::ceil(PulseDuration / PulseStep));
    // Five steps give 0.2 each, so the curves are read at 0.2, 0.4, 0.6, 0.8 and 1. The first
    // change shows 0.04 s after the tap, and the values at 1 are the ones that remain.
    const float dt = 1.0f / static_cast<float>(steps);
    float t = 0.0f;
    for (int n = 0; n < steps; ++n) {
        co_yield engine::WaitForSeconds(PulseStep);
        t += dt;
        ApplyPulse(t);
    }
    pulsing_ = false;
}

void ItemWheel::ApplyPulse(float t) {
    const float s = pulseScaleCurve.Evaluate(t);
    if (wheelBody) wheelBody->set_localScale({s, s, s});
    for (const Ref<Transform>& extra : pulsedExtras)
        if (extra) extra->set_localScale({s, s, s});
    const float k = pulseSquashCurve.Evaluate(t);
    // A slot that has left the window but is still finishing its animation is no longer listed, so
    // the pulse does not touch it.
    for (int slot : visibleSlots_) {
        Ref<Transform> object = GetSlotObject(slot);
        if (!object || !object->gameObject()->activeSelf()) continue;
        const engine::Vector3 base = slotBaseScales_[static_cast<size_t>(slot)];
        // Width and height change in opposite directions, which keeps the area: a k of 1.25 gives
        // 0.8 of the base width and 1.25 of its height. The squash curve must stay away from 0,
        // because k divides.
        object->set_localScale({base.x / k, base.y * k, 0.0f});
    }
}

void ItemWheel::ResetPulse() { ApplyPulse(PulseResetTime); }
