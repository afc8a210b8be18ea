// CharacterCrowd: the player's skeletal-animated characters around the item wheel. It is a
// start-up item of the presentation queue: Initialize builds the crowd from the saved
// character counts and reports done at once. Then it adds a character whenever the wheel asks,
// lets the free characters stand or walk every few seconds, switches everyone to the combo's
// animation, lends a character to the flying bonus and brings it back, squashes the crowd on
// every stage tap, and plays the lead's poses for the tutorial and the level reload.
//
//   crowd->SpawnCharacter(7, false, wheel->get_Angle());   // item 7 reached a character level
//   crowd->SetComboLevel(2);                                // everyone cheers, nobody walks
//   float angle = crowd->PickCarrier();                     // -1 when nobody is free
//   crowd->StartCarryRoutine(onCarried, 12.0f, 40.0f);
//   crowd->EndCarry(false);                                 // the bonus calls its carrier back
//
// What callers rely on:
// - Build: the lead (index 0), then the characters of the saved counts by tier, unless they
//   are more than the cap (CharacterCaps[min(restarts, 3)]): then the lead, one of every owned
//   tier, and cap - m - 1 more drawn by the counts beyond the first (m the lead and the tiers
//   so far; none when that is 0 or less). They stand alternately on the outer and the inner
//   ring: the lead at 0 degrees (outer, order 1), then pairs at +15 and -15 (inner, order 2),
//   +30 and -30 (outer, order 0), and so on.
// - A spawned character stands on the outer ring at the angle it is given, with a burst, and
//   is counted in the player's progress; the next random actions wait at least 3 seconds.
// - Random actions come at the 3rd second, then every 5th: each free character (not the
//   carrier, not away, not the lead once posed) stands or walks a random way at 10 degrees a
//   second; none while the combo level is 1 or 2.
// - Every animation is set on track 0, looping, by its CharacterAnimation name; a name the
//   skeleton data lacks raises the kit's not-found error at the caller's boundary.
// - The carry: PickCarrier chooses one of the characters that are not away (never the lead).
//   StartCarryRoutine is ignored while a carry runs; the carrier waits CarryWaitSeconds, then
//   rises and turns to the bonus in 25 steps; at the end it is sent away for AwaySeconds,
//   counted down by the five-second ticks, and drops back from DropHeight at the wheel's angle
//   of that moment. EndCarry(false) brings it back down to where it stood instead.
// - IsOwned answers for character indices that are away (carried off, not yet landed).
#pragma once

#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/math/animation_curve.h"
#include "engine/scene/particle_emitter.h"
#include "engine/scene/renderer.h"
#include "engine/script/mono_behaviour.h"
#include "foundation/callbacks.h"
#include "ui/presentation_item.h"

#include <memory>
#include <string_view>
#include <vector>

class ItemFlyEffect;

namespace platform {
class SkeletonAnimation;
}

// The characters' animations; each name is an animation of the character skeleton data.
enum class CharacterAnimation : int { Stand = 0, Walk = 1, Dance = 2, Cheer = 3, Fly = 6 };
const char* CharacterAnimationName(CharacterAnimation animation);

class CharacterCrowd : public PresentationItem {
    BW_OBJECT(CharacterCrowd, PresentationItem)
public:
    // Every motion of the crowd steps by this many seconds (hop, carry, return, drop-back,
    // squash).
    static constexpr float HopStepSeconds = 0.04f;
    // In reload mode the hop stops for this long the first time its progress reaches
    // ReloadHopPauseAt.
    static constexpr float ReloadHopWaitSeconds = 1.5f;
    static constexpr double ReloadHopPauseAt = 0.4;
    // The squash lasts AppearSeconds; a squash cut by the next tap jumps to AppearResetTime.
    static constexpr float AppearSeconds = 0.2f;
    static constexpr float AppearResetTime = 0.5f;
    // The carrier waits this long before it rises; a character sent away is away this long.
    static constexpr float CarryWaitSeconds = 1.0f;
    static constexpr int AwaySeconds = 20;
    static constexpr int TickSeconds = 5;
    // A character coming back drops from this height above the wheel's centre.
    static constexpr float DropHeight = 15.0f;
    // Degrees between neighbouring places on the rings.
    static constexpr float PlaceDegrees = 15.0f;
    // The ring a spawned character stands on (its resting height).
    static constexpr float SpawnRestingHeight = 6.21f;
    // Skins are a prefix and the character's name (its tier as two digits); a song's special
    // character wears the alternate prefix.
    static constexpr const char* SkinPrefix = "tier_";
    static constexpr const char* AlternateSkinPrefix = "special_";
    // Sorting layers: the crowd's, and the lead's while it hops in reload mode.
    static constexpr const char* SortingLayerName = "Characters";
    static constexpr const char* HopSortingLayerName = "CharacterHop";
    // Random actions: a walker turns one way when a draw in [0, WalkDirectionDraw) is even.
    static constexpr int WalkDirectionDraw = 100;

    // The scene's instance, published in Awake.
    static engine::Ref<CharacterCrowd> Instance;

    // ---- set by the scene ------------------------------------------------------------------
    // One character: its children hold the skeleton component and the renderer.
    std::shared_ptr<engine::Prefab> characterPrefab;
    // Position fraction over t in [0, 1] (hop, carry, return, drop-back).
    engine::AnimationCurve moveCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    // Scale factor over t (hop, carry, return): 1 throughout unless the scene sets one.
    engine::AnimationCurve scaleCurve = engine::AnimationCurve({engine::Keyframe(0.0f, 1.0f)});
    // The vertical stretch of the tap squash over its progress: none unless the scene sets one.
    engine::AnimationCurve scaleInCurve = engine::AnimationCurve({engine::Keyframe(0.0f, 0.0f)});
    engine::Ref<ItemFlyEffect> itemFlyEffect;
    // With it, every character added is a source of the item fly effect (its sprites pop up
    // over that character, the source's item id being the character's index, so a character
    // that is away gets none); a rebuild of the crowd drops the sources of the old one.
    std::shared_ptr<engine::Prefab> itemFlySpritePrefab;
    // Shown where a character arrives; made under the crowd on first use.
    std::shared_ptr<engine::Prefab> burstPrefab;

    // ---- the crowd, parallel lists by character index (0 is the lead) ----------------------
    std::vector<engine::Ref<engine::Transform>> characters;
    std::vector<engine::Ref<platform::SkeletonAnimation>> skeletons;
    std::vector<engine::Ref<engine::Renderer>> renderers;
    std::vector<int> actions;  // the CharacterAnimation value each plays (1: walking)
    std::vector<float> restingHeights;
    std::vector<int> directions;

    int idlePeriod = 5;
    int idleCountdown = 3;
    float walkSpeed = 10.0f;
    engine::Vector3 innerRingOffset{0.0f, 5.84f, 0.0f};
    engine::Vector3 outerRingOffset{0.0f, 6.21f, 0.0f};
    engine::Vector3 walkAxis{0.0f, 0.0f, 1.0f};

    CharacterCrowd() = default;
    // A copy takes the scene's wiring and settings, not the built crowd.
    CharacterCrowd(const CharacterCrowd& other);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // The queue's turn: state 1, the crowd built, then done.
    void Show() override { Initialize(); }
    void OnClosed() override { FinishInitialize(); }
    void Initialize();
    void FinishInitialize() { state = StateDone; }
    void Build();

    // The clock's ticks.
    void OnSecondTick();
    void OnFiveSecondTick();

    // Called by the wheel: `tier` is the item id, `angle` the wheel's angle.
    void SpawnCharacter(int tier, bool alternate, float angle);
    void SetComboLevel(int level);
    int get_ComboLevel() const { return comboLevel_; }
    bool get_ComboBusy() const { return comboBusy_; }
    void PlayRandomActions();

    float PickCarrier();
    void StartCarryRoutine(Callback done, float height, float angle);
    void EndCarry(bool sendAway);
    bool IsOwned(int index) const;
    int get_Carrier() const { return carrier_; }
    bool get_CarryRunning() const { return carryRunning_; }
    const std::vector<int>& get_AwayIndices() const { return awayIndices_; }
    const std::vector<int>& get_AwaySeconds() const { return awaySeconds_; }

    // Every stage tap: the item fly effect and the squash.
    void PlayAppear();
    bool get_IsAppearing() const { return appearRunning_; }

    void PlayCheer();
    // The lead stops its own actions and turns to the wheel's current angle, with a burst.
    void PlayWheelPose();
    bool get_LeadPosed() const { return leadPosed_; }
    // The lead hops to the world position (x, y, z), then hides and `done` runs. In reload
    // mode (the level reload after a bonus) it cheers, draws in front, and stops for
    // ReloadHopWaitSeconds the first time its progress reaches ReloadHopPauseAt.
    void PlayHop(Callback done, float x, float y, float z);
    void PlayHop(Callback done, engine::Vector3 position) { PlayHop(done, position.x, position.y, position.z); }
    bool get_IsHopping() const { return hopRoutine_.isRunning(); }

    // Plays an animation on one character (track 0, looping).
    void Play(int index, CharacterAnimation animation);
    int get_BurstCount() const { return bursts_; }

private:
    // Makes a character of `id` with the skin prefix; returns its index.
    int AddCharacter(int id, const char* skinPrefix);
    void PlayBurst(float x, float y, float z);
    void StartSpawnBack(int index);
    engine::Coroutine SpawnBackRoutine(int index);
    engine::Coroutine HopRoutine(Callback done, engine::Vector3 target, bool reloadMode);
    engine::Coroutine CarryRoutine(Callback done, float height, float angle);
    engine::Coroutine ReturnRoutine();
    engine::Coroutine AppearRoutine();
    void ResetAppearScale() { SetAppearScale(AppearResetTime); }
    void SetAppearScale(float t);
    bool IsAway(int index) const { return IsOwned(index); }

    float walkStep_ = 0.0f;
    bool comboBusy_ = false;
    int comboLevel_ = 0;
    int carrier_ = -1;
    std::vector<int> awayIndices_;
    std::vector<int> awaySeconds_;
    bool carryRunning_ = false;
    engine::CoroutineHandle carryRoutine_;
    engine::Vector3 carryStartPosition_{};
    engine::Ref<engine::Transform> carrierSkeleton_;
    float carryProgress_ = 0.0f;
    bool appearRunning_ = false;
    engine::CoroutineHandle appearRoutine_;
    bool leadPosed_ = false;
    engine::CoroutineHandle hopRoutine_;
    engine::Ref<engine::Transform> burstInstance_;
    engine::Ref<engine::ParticleEmitter> burstEmitter_;
    int bursts_ = 0;
};
