/*
 * Fills the stage with a crowd made from the player's saved character counts and moves it through
 * idle poses, walks, combo reactions, carries and hops. The state lives in parallel lists that
 * share one index, with index 0 as the lead, so entries are added in step by AddCharacter. The
 * clock's second tick draws the idle actions and Update turns the walkers. A carry runs from
 * PickCarrier through StartCarryRoutine to EndCarry, which either sends the character away, to be
 * dropped back in later by the five-second tick, or returns it to its height.
 */
#include "gameplay/character_crowd.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/runtime/errors.h"
#include "engine/random/random.h"
#include "engine/time/time.h"
#include "foundation/game_clock.h"
#include "foundation/game_config.h"
#include "foundation/number_util.h"
#include "foundation/player_progress.h"
#include "gameplay/item_wheel.h"
#include "platform/kits/skeleton_animation.h"
#include "ui/effects/item_fly_effect.h"
#include "ui/reload/level_reload_screen.h"
#include "ui/sorting_order_setter.h"
#include "ui/tweens/tween_steps.h"

#include <algorithm>
#include <cstdio>
#include <string>

using engine::Ref;
using engine::Vector3;

// The strings are the names looked up in the skeleton's data, so they must match it exactly. A
// value outside the enum falls through to Stand.
const char* CharacterAnimationName(CharacterAnimation animation) {
    switch (animation) {
        case CharacterAnimation::Stand: return "Stand";
        case CharacterAnimation::Walk: return "Walk";
        case CharacterAnimation::Dance: return "Dance";
        case CharacterAnimation::Cheer: return "Cheer";
        case CharacterAnimation::Fly: return "Fly";
    }
    return "Stand";
}

namespace {

// The entry of a crowd list, or the runtime's index error (no character there).
template <class T>
T& At(std::vector<T>& list, int index) {
    // The size is cast to int so that a negative index compares as negative and is refused too.
    if (index < 0 || index >= static_cast<int>(list.size()))
        throw engine::IndexOutOfRangeError("the crowd has no character " + std::to_string(index));
    return list[static_cast<std::size_t>(index)];
}

// A character's name: its tier as two digits.
std::string CharacterName(int id) {
    // Pads to two digits, so 7 becomes "07". AddCharacter appends this name to the skin prefix, so
    // its form decides which skin is found.
    char name[16];
    std::snprintf(name, sizeof name, "%02d", id);
    return name;
}

}  // namespace

Ref<CharacterCrowd> CharacterCrowd::Instance;

// Copies the configured values only. The character lists, running routines and carry state are
// left out, as they belong to the crowd that built them.
CharacterCrowd::CharacterCrowd(const CharacterCrowd& other)
    : PresentationItem(other),
      characterPrefab(other.characterPrefab),
      moveCurve(other.moveCurve),
      scaleCurve(other.scaleCurve),
      scaleInCurve(other.scaleInCurve),
      itemFlyEffect(other.itemFlyEffect),
      itemFlySpritePrefab(other.itemFlySpritePrefab),
      burstPrefab(other.burstPrefab),
      idlePeriod(other.idlePeriod),
      idleCountdown(other.idleCountdown),
      walkSpeed(other.walkSpeed),
      innerRingOffset(other.innerRingOffset),
      outerRingOffset(other.outerRingOffset),
      walkAxis(other.walkAxis) {}

void CharacterCrowd::Awake() { Instance = this; }

void CharacterCrowd::OnEnable() {
    // Both ticks are taken here and given back in OnDisable with the same object and method, so a
    // disabled crowd gets no ticks and enabling it again does not subscribe twice.
    GameClock::Instance->add_SecondTick({this, &CharacterCrowd::OnSecondTick});
    GameClock::Instance->add_FiveSecondTick({this, &CharacterCrowd::OnFiveSecondTick});
}

void CharacterCrowd::OnDisable() {
    // The clock may already be gone when the scene closes.
    if (!GameClock::Instance) return;
    GameClock::Instance->remove_SecondTick({this, &CharacterCrowd::OnSecondTick});
    GameClock::Instance->remove_FiveSecondTick({this, &CharacterCrowd::OnFiveSecondTick});
}

// ---- building --------------------------------------------------------------------------------

void CharacterCrowd::Initialize() {
    state = StateShown;
    // A crowd that cannot be built still lets the start go on.
    RunGuarded("CharacterCrowd: the crowd could not be built", [this] { Build(); });
    FinishInitialize();
}

void CharacterCrowd::Build() {
    if (itemFlyEffect && itemFlySpritePrefab) itemFlyEffect->SetItems({});
    characters.clear();
    skeletons.clear();
    renderers.clear();
    actions.clear();
    restingHeights.clear();
    directions.clear();

    // The cap depends on the number of restarts; from the third restart on, the entry at index 3
    // is used.
    const int cap = GameConfig::CharacterCaps[static_cast<std::size_t>(std::min(PlayerProgress::get_RestartCount(), 3))];
    const int tiers = std::max(PlayerProgress::get_HighestTier(), PlayerProgress::get_KeptHighestTier());
    // Id 0 is the lead. It comes first and regardless of the counts, because the poses, the hop
    // and PickCarrier take index 0 to be the lead.
    std::vector<int> ids{0};
    if (cap < PlayerProgress::get_KeptCharacters() + PlayerProgress::get_RunCharacters()) {
        // More than the crowd holds: one of every owned tier, then extras drawn by the counts
        // beyond the first.
        for (int tier = 1; tier <= tiers; ++tier)
            if (PlayerProgress::GetCharacterCount(tier) >= 1) ids.push_back(tier);
        const int m = static_cast<int>(ids.size());
        std::vector<WeightedChoice> extras;
        for (int tier = 1; tier <= tiers; ++tier) {
            const int count = PlayerProgress::GetCharacterCount(tier);
            // The first of a tier is already in the list, so only the surplus weighs: a tier owned
            // 4 times enters the draw with weight 3, and one owned once does not enter.
            if (count >= 2) extras.emplace_back(tier, static_cast<float>(count - 1));
        }
        // With many owned tiers nothing may be left to draw, and the count passed on must not be
        // zero or negative.
        if (cap - m - 1 > 0)
            for (int tier : NumberUtil::DrawTickets(extras, cap - m - 1)) ids.push_back(tier);
    } else {
        for (int tier = 1; tier <= tiers; ++tier)
            for (int n = PlayerProgress::GetCharacterCount(tier); n > 0; --n) ids.push_back(tier);
    }
    for (int id : ids) AddCharacter(id, SkinPrefix);

    // Alternate sides, stepping out by PlaceDegrees at every odd index.
    float angle = 0.0f;
    int side = 1;
    // Pairs mirror each other around the lead and alternate between the rings. Index 0 stands on
    // the outer ring at 0; 1 and 2 stand on the inner ring at plus and minus one PlaceDegrees; 3
    // and 4 on the outer ring at plus and minus two.
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const bool odd = i % 2 == 1;
        if (odd) {
            side = -side;
            angle += PlaceDegrees;
        }
        const bool outer = side == 1;
        skeletons[i]->transform()->set_localPosition(outer ? outerRingOffset : innerRingOffset);
        // The inner ring is drawn at order 2, above the outer ring at 0; the lead gets 1 so that
        // it covers its outer neighbours.
        SortingOrderSetter::Apply(renderers[i], SortingLayerName, outer ? (i == 0 ? 1 : 0) : 2);
        characters[i]->Rotate(Vector3{0.0f, 0.0f, odd ? angle : -angle});
    }
}

// Creates one figure and appends it to the lists, returning its index. The pushes come after the
// skeleton has initialised, so a throw leaves the lists as they were. Placing, turning and sorting
// are left to the caller.
int CharacterCrowd::AddCharacter(int id, const char* skinPrefix) {
    auto go = engine::Object::Instantiate(characterPrefab);
    auto character = go->transform();
    character->SetParent(transform(), false);
    go->set_name(CharacterName(id));
    character->set_localScale(Vector3::one());
    character->set_localPosition(Vector3::zero());
    auto skeleton = go->GetComponentInChildren<platform::SkeletonAnimation>(true);
    auto renderer = go->GetComponentInChildren<engine::Renderer>(true);
    try {
        // The skin name has to be set before Initialize, which builds the skeleton with it.
        skeleton->initialSkinName = skinPrefix + go->name();
        skeleton->Initialize(true);
    } catch (...) {
        // A character that cannot be shown is not added, so the lists stay parallel.
        engine::Object::Destroy(engine::Ref<engine::Object>(go));
        throw;
    }
    characters.push_back(character);
    renderers.push_back(renderer);
    skeletons.push_back(skeleton);
    restingHeights.push_back(skeleton->transform()->localPosition().y);
    actions.push_back(0);
    directions.push_back(0);
    const int index = static_cast<int>(characters.size()) - 1;
    if (itemFlyEffect && itemFlySpritePrefab) {
        // Made under the character, so they turn with it (and go with it).
        auto source = std::make_shared<ItemFlySource>();
        source->spritePrefab = itemFlySpritePrefab;
        source->Init(skeleton->transform(), skeleton->transform(), character, index);
        itemFlyEffect->AddSource(std::move(source));
    }
    return index;
}

void CharacterCrowd::SpawnCharacter(int tier, bool alternate, float angle) {
    // Counted first: a character whose figure cannot be made is still the player's.
    PlayerProgress::AddCharacter(tier);
    const int i = AddCharacter(tier, alternate ? AlternateSkinPrefix : SkinPrefix);
    skeletons[static_cast<std::size_t>(i)]->transform()->set_localPosition(outerRingOffset);
    // SpawnBackRoutine lands the character at this height, so it replaces the one AddCharacter
    // read from the prefab.
    restingHeights[static_cast<std::size_t>(i)] = SpawnRestingHeight;
    // Keeps the newcomer's pose for a while: with the countdown at 3, two second ticks pass and
    // the third draws new actions.
    idleCountdown = std::max(3, idleCountdown);
    SortingOrderSetter::Apply(renderers[static_cast<std::size_t>(i)], SortingLayerName, 0);
    characters[static_cast<std::size_t>(i)]->set_localEulerAngles({0.0f, 0.0f, angle});
    PlayBurst(0.0f, 0.0f, angle);
}

void CharacterCrowd::PlayBurst(float x, float y, float z) {
    // The burst is made on first use and then kept, so later calls only turn it and emit again.
    if (!burstInstance_) {
        auto burst = engine::Object::Instantiate(burstPrefab);
        burstInstance_ = burst->transform();
        burstInstance_->SetParent(transform(), false);
        burstInstance_->set_localScale(Vector3::one());
        burstInstance_->set_localPosition(Vector3::zero());
        burstInstance_->set_localEulerAngles(Vector3::zero());
        burstEmitter_ = burst->GetComponentInChildren<engine::ParticleEmitter>(true);
    }
    burstInstance_->set_localEulerAngles({x, y, z});
    burstEmitter_->Emit();
    ++bursts_;
}

void CharacterCrowd::Play(int index, CharacterAnimation animation) {
    // Track 0 with looping on: the animation repeats until the next Play replaces it.
    At(skeletons, index)->state().SetAnimation(0, CharacterAnimationName(animation), true);
}

// ---- idle actions and walking ----------------------------------------------------------------

void CharacterCrowd::OnSecondTick() {
    // The value before the decrement is tested, so a countdown of 1 acts on this tick. With an
    // idlePeriod of 5 the crowd acts on every fifth tick.
    const int before = idleCountdown--;
    if (before > 1) return;
    PlayRandomActions();
    idleCountdown = idlePeriod;
}

void CharacterCrowd::PlayRandomActions() {
    // During a combo the draw is skipped, but OnSecondTick still restarts the countdown, so idling
    // resumes up to one idlePeriod after the combo ends.
    if (comboBusy_) return;
    for (int i = 0; i < static_cast<int>(characters.size()); ++i) {
        // The carrier is moved by its routine and a posed lead must stay at the wheel's angle, so
        // neither may be given a walk. With no carry, carrier_ is -1 and matches no index.
        if (i == carrier_ || IsAway(i) || (i == 0 && leadPosed_)) continue;
        // Range leaves out its upper end, so c is 0 or 1 and the combo and flight animations are
        // not drawn here.
        const int c = engine::Random::Range(0, 2);
        At(actions, i) = c;
        if (c == static_cast<int>(CharacterAnimation::Walk)) {
            // One draw sets both the direction and the mirroring, so the figure's facing stays
            // tied to the way it walks.
            const bool even = engine::Random::Range(0, WalkDirectionDraw) % 2 == 0;
            At(directions, i) = even ? 1 : -1;
            At(skeletons, i)->skeleton().set_flipX(even);
        }
        Play(i, static_cast<CharacterAnimation>(c));
    }
}

void CharacterCrowd::Update() {
    // Scaled by the frame time to keep the pace independent of the frame rate: a walkSpeed of 10
    // at 0.02 s gives a step of 0.2.
    walkStep_ = walkSpeed * engine::Time::deltaTime();
    const std::size_t count = std::min({characters.size(), actions.size(), directions.size()});
    for (std::size_t i = 0; i < count; ++i)
        if (actions[i] == static_cast<int>(CharacterAnimation::Walk))
            characters[i]->Rotate(walkAxis, walkStep_ * static_cast<float>(directions[i]));
}

// ---- combo -----------------------------------------------------------------------------------

void CharacterCrowd::SetComboLevel(int level) {
    if (level == comboLevel_) return;
    comboLevel_ = level;
    CharacterAnimation animation = CharacterAnimation::Stand;
    if (level == 2) {
        animation = CharacterAnimation::Cheer;
        comboBusy_ = true;
    } else if (level == 1) {
        animation = CharacterAnimation::Dance;
        comboBusy_ = true;
    } else if (level == 0) {
        comboBusy_ = false;
    }
    for (int i = 0; i < static_cast<int>(characters.size()); ++i) {
        Play(i, animation);
        // Recording the new action also stops walkers, since Update turns only those whose action
        // is Walk.
        At(actions, i) = static_cast<int>(animation);
    }
}

// ---- the carry -------------------------------------------------------------------------------

float CharacterCrowd::PickCarrier() {
    const int count = static_cast<int>(characters.size());
    if (static_cast<int>(awayIndices_.size()) >= count - 1) return -1.0f;
    std::vector<int> candidates;
    for (int i = 1; i < count; ++i)
        if (!IsAway(i)) candidates.push_back(i);
    if (candidates.empty()) return -1.0f;
    carrier_ = candidates[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
    Play(carrier_, CharacterAnimation::Stand);
    // Stops the walk, so that the angle returned below stays true until the carry begins.
    At(actions, carrier_) = 0;
    return At(characters, carrier_)->localEulerAngles().z;
}

void CharacterCrowd::StartCarryRoutine(Callback done, float height, float angle) {
    if (carryRunning_) return;
    // A carry that is called back before it moves returns nothing.
    carryProgress_ = 0.0f;
    carryRoutine_ = StartCoroutine(CarryRoutine(std::move(done), height, angle));
    // The routine's first step ends at a wait, so this flag is set before the routine can reach
    // EndCarry, which does nothing without it.
    carryRunning_ = true;
}

engine::Coroutine CharacterCrowd::CarryRoutine(Callback done, float height, float angle) {
    const int c = carrier_;
    Play(c, CharacterAnimation::Fly);
    co_yield engine::WaitForSeconds(CarryWaitSeconds);
    float t = 0.0f;
    carrierSkeleton_ = At(skeletons, c)->transform();
    carryStartPosition_ = carrierSkeleton_->localPosition();
    // Only the height changes, as a difference from the start: from 0.5 to a height of 3.5 the
    // rise is 3.
    const Vector3 rise{0.0f, height - carryStartPosition_.y, 0.0f};
    Ref<engine::Transform> character = At(characters, c);
    const Vector3 startAngles = character->localEulerAngles();
    const Vector3 turn = Vector3{0.0f, 0.0f, angle} - startAngles;
    // The test precedes the step, so the last pass runs with t slightly above 1 and the curves are
    // evaluated there too.
    while (t <= 1.0f) {
        co_yield engine::WaitForSeconds(HopStepSeconds);
        t += HopStepSeconds;
        // Kept for ReturnRoutine, which takes its speed from how far the carry got.
        carryProgress_ = t;
        carrierSkeleton_->set_localPosition(carryStartPosition_ + rise * moveCurve.Evaluate(t));
        character->set_localEulerAngles(startAngles + turn * t);
        carrierSkeleton_->set_localScale(Vector3::one() * scaleCurve.Evaluate(t));
    }
    // The callback runs while carryRunning_ and carrier_ are still set. Had it ended the carry
    // itself, the call below would return at its guard.
    tweens::Invoke(done);
    EndCarry(true);
}

// Ends a running carry. With sendAway the carrier is hidden and listed with its waiting time;
// otherwise the carry stops where it is and the figure returns. carrier_ is cleared last because
// both branches, and the Stand pose, still need it.
void CharacterCrowd::EndCarry(bool sendAway) {
    if (!carryRunning_) return;
    Play(carrier_, CharacterAnimation::Stand);
    if (!sendAway) {
        StopCoroutine(carryRoutine_);
        carryRoutine_ = StartCoroutine(ReturnRoutine());
    } else {
        awayIndices_.push_back(carrier_);
        awaySeconds_.push_back(AwaySeconds);
        At(characters, carrier_)->gameObject()->SetActive(false);
    }
    carryRunning_ = false;
    carrier_ = -1;
}

engine::Coroutine CharacterCrowd::ReturnRoutine() {
    // The early exit also keeps the division below from dividing by zero.
    if (carryProgress_ == 0.0f) co_return;  // it never left
    float t = 0.0f;
    const Vector3 from = carrierSkeleton_->localPosition();
    const Vector3 fromScale = carrierSkeleton_->localScale();
    // The way back takes about as long as the carry had moved: at a progress of 0.25 the speed is
    // 4, so t reaches 1 in a quarter of the steps.
    const float speed = 1.0f / carryProgress_;
    while (t <= 1.0f) {
        co_yield engine::WaitForSeconds(HopStepSeconds);
        t += speed * HopStepSeconds;
        carrierSkeleton_->set_localPosition(from + (carryStartPosition_ - from) * moveCurve.Evaluate(t));
        // The curve is read backwards as a blend towards full size. A curve that starts at 1 thus
        // gives normal size both at the start of a carry and at the end of the return. The turn
        // made by the carry is not undone.
        carrierSkeleton_->set_localScale(fromScale + (Vector3::one() - fromScale) * scaleCurve.Evaluate(1.0f - t));
    }
}

// True from the moment EndCarry sends a character away until SpawnBackRoutine has landed it.
bool CharacterCrowd::IsOwned(int index) const {
    return std::find(awayIndices_.begin(), awayIndices_.end(), index) != awayIndices_.end();
}

// ---- coming back -----------------------------------------------------------------------------

void CharacterCrowd::OnFiveSecondTick() {
    // An entry that moves into a removed place waits for the next tick; the away index itself
    // goes when its character has landed, before that tick.
    for (std::size_t i = 0; i < awaySeconds_.size(); ++i) {
        // Time is taken off in whole ticks, and the first may come soon after the character left,
        // so an absence can be up to one tick shorter than AwaySeconds.
        awaySeconds_[i] -= TickSeconds;
        if (awaySeconds_[i] > 0) continue;
        StartSpawnBack(awayIndices_[i]);
        awaySeconds_.erase(awaySeconds_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void CharacterCrowd::StartSpawnBack(int index) { StartCoroutine(SpawnBackRoutine(index)); }

engine::Coroutine CharacterCrowd::SpawnBackRoutine(int index) {
    Ref<engine::Transform> character = At(characters, index);
    character->gameObject()->SetActive(true);
    // Comes back at the wheel's current angle, not where it was carried off.
    character->set_localEulerAngles({0.0f, 0.0f, ItemWheel::Instance->get_Angle()});
    auto skeleton = At(skeletons, index)->transform();
    const Vector3 start{0.0f, DropHeight, 0.0f};
    const Vector3 rest{0.0f, At(restingHeights, index), 0.0f};
    skeleton->set_localPosition(start);
    // The carry left the figure at the scale curve's last value, so full size is restored before
    // it drops.
    skeleton->set_localScale(Vector3::one());
    float t = 0.0f;
    while (t <= 1.0f) {
        co_yield engine::WaitForSeconds(HopStepSeconds);
        t += HopStepSeconds;
        skeleton->set_localPosition(start + (rest - start) * moveCurve.Evaluate(t));
    }
    // Looked up again by value, since other landings may have shifted the entries during the fall.
    auto found = std::find(awayIndices_.begin(), awayIndices_.end(), index);
    if (found != awayIndices_.end()) awayIndices_.erase(found);
}

// ---- the tap squash --------------------------------------------------------------------------

void CharacterCrowd::PlayAppear() {
    itemFlyEffect->Launch();
    // A second tap during the squash starts it afresh; the scale is reset first because the
    // stopped routine leaves it half way.
    if (appearRunning_) {
        StopCoroutine(appearRoutine_);
        ResetAppearScale();
    }
    appearRunning_ = true;
    appearRoutine_ = StartCoroutine(AppearRoutine());
}

engine::Coroutine CharacterCrowd::AppearRoutine() {
    // The share of the squash per step: 0.02 s steps over 0.2 s would give 0.1, so about ten
    // passes. The loop ends on the first t of at least 1.
    const float step = HopStepSeconds / AppearSeconds;
    float t = 0.0f;
    while (t < 1.0f) {
        co_yield engine::WaitForSeconds(HopStepSeconds);
        t += step;
        SetAppearScale(t);
    }
    appearRunning_ = false;
}

void CharacterCrowd::SetAppearScale(float t) {
    // The curve is an offset from normal height, so -0.2 gives 0.8, and it must end at 0 to leave
    // the crowd at full height. This scales the character, while the carry scales the skeleton
    // beneath it, so the two combine.
    const Vector3 scale{1.0f, 1.0f + scaleInCurve.Evaluate(t), 1.0f};
    for (const Ref<engine::Transform>& character : characters) character->set_localScale(scale);
}

// ---- the lead's poses ------------------------------------------------------------------------

void CharacterCrowd::PlayCheer() { Play(0, CharacterAnimation::Cheer); }

void CharacterCrowd::PlayWheelPose() {
    // Without clearing the action, a walking lead would be turned away from the wheel's angle by
    // Update.
    At(actions, 0) = 0;
    Play(0, CharacterAnimation::Stand);
    leadPosed_ = true;
    const float angle = ItemWheel::Instance->get_Angle();
    At(characters, 0)->set_localEulerAngles({0.0f, 0.0f, angle});
    PlayBurst(0.0f, 0.0f, angle);
}

void CharacterCrowd::PlayHop(Callback done, float x, float y, float z) {
    // Read once and handed to the routine, so the animation, layer and pause agree even if the
    // mode changes during the hop.
    const bool reloadMode = LevelReloadScreen::mode;
    if (reloadMode) {
        Play(0, CharacterAnimation::Cheer);
        SortingOrderSetter::Apply(At(renderers, 0), HopSortingLayerName, 0);
    } else {
        Play(0, CharacterAnimation::Fly);
    }
    hopRoutine_ = StartCoroutine(HopRoutine(std::move(done), Vector3{x, y, z}, reloadMode));
}

engine::Coroutine CharacterCrowd::HopRoutine(Callback done, Vector3 target, bool reloadMode) {
    Ref<engine::Transform> lead = At(characters, 0);
    // World positions, unlike the carry's local ones, because the target is given in world space.
    const Vector3 start = lead->position();
    const Vector3 move = target - start;
    bool paused = false;
    float t = 0.0f;
    while (t <= 1.0f) {
        co_yield engine::WaitForSeconds(HopStepSeconds);
        t += HopStepSeconds;
        // The pause happens once, before this step's move, so the lead waits at the place of the
        // previous step.
        if (reloadMode && !paused && static_cast<double>(t) >= ReloadHopPauseAt) {
            paused = true;
            co_yield engine::WaitForSeconds(ReloadHopWaitSeconds);
        }
        lead->set_position(start + move * moveCurve.Evaluate(t));
        lead->set_localScale(Vector3::one() * scaleCurve.Evaluate(t));
    }
    // Hidden before the callback, so whatever follows the hop starts with the lead off the stage.
    lead->gameObject()->SetActive(false);
    tweens::Invoke(done);
}
