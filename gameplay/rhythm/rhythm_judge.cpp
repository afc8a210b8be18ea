/*
 * Turns the time between presses into a ratio, the ratio into a window index, and the index into a
 * longer or a broken combo. OnPress measures, JudgeInterval decides, and AddCombo and BreakCombo
 * both go through SetCombo, which writes the count and tells the crowd, effects, sound and
 * tutorial. The multiplier is shared through GameDataTables and is written apart from the count,
 * after it has changed.
 */
#include "gameplay/rhythm/rhythm_judge.h"

#include "engine/log/log.h"
#include "engine/math/quaternion.h"
#include "engine/runtime/number_text.h"
#include "engine/time/time.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "foundation/game_config.h"
#include "foundation/game_data_tables.h"
#include "gameplay/character_crowd.h"
#include "gameplay/tutorial/rhythm_tutorial_step.h"
#include "music/music_player.h"
#include "music/sound_effect_manager.h"
#include "music/sound_effect_names.h"
#include "ui/effects/hit_effect_spawner.h"
#include "ui/game_object_pool.h"

#include <algorithm>
#include <cmath>

using engine::Ref;

Ref<RhythmJudge> RhythmJudge::Instance;

namespace {
// Index 2 with three windows. GetWindowIndex also returns it when no window matches, so a ratio of
// 1.3 and one of 1.5 are the same miss.
constexpr int MissWindow = static_cast<int>(RhythmJudge::TimingWindows.size()) - 1;
}  // namespace

RhythmJudge::RhythmJudge() {
    for (size_t i = 0; i < ComboShownStates.size(); ++i)
        shownStateHashes_[i] = engine::Animator::StringToHash(ComboShownStates[i]);
}

// Copies the scene's wiring and the state hashes only. Combo, press times and listening_ start at
// their defaults, so a copy adds its own handler in Start and removes none before that.
RhythmJudge::RhythmJudge(const RhythmJudge& other)
    : MonoBehaviour(other), metronomeMarker(other.metronomeMarker), comboText(other.comboText),
      comboAnimatorA(other.comboAnimatorA), multiplierText(other.multiplierText),
      comboAnimatorB(other.comboAnimatorB), comboEffectPrefab(other.comboEffectPrefab),
      judgementSprites(other.judgementSprites), judgementPopupPrefab(other.judgementPopupPrefab),
      popupParent(other.popupParent), beatMarkerPrefab(other.beatMarkerPrefab),
      shownStateHashes_(other.shownStateHashes_) {}

void RhythmJudge::Awake() { Instance = this; }

void RhythmJudge::Start() {
    MusicPlayer::add_Stopped(MusicPlayer::PlayerEvent(this, &RhythmJudge::OnMusicStopped));
    listening_ = true;
}

void RhythmJudge::OnDestroy() {
    // The player's events outlive the scene; a reload must not leave this judge listening.
    if (listening_) MusicPlayer::remove_Stopped(MusicPlayer::PlayerEvent(this, &RhythmJudge::OnMusicStopped));
    listening_ = false;
}

void RhythmJudge::OnPress() {
    const Ref<MusicPlayer>& player = MusicPlayer::instance;
    if (!player || !player->enabled() || !player->IsPlaying()) return;

    const float now = engine::Time::time();
    const float oldLast = lastPressTime_;
    lastPressTime_ = now;
    if (oldLast == 0.0f) {  // the very first press: nothing to measure yet
        previousPressTime_ = now;
        return;
    }
    const float interval = now - previousPressTime_;
    // Moved on before the returns below, so a press that breaks the combo also starts the next
    // interval, the one learned as the new beat.
    previousPressTime_ = now;
    if (interval <= MinInterval) {
        BreakCombo();
        return;
    }
    // With presses at 10.0, 10.5 and 11.0 s the second only stores 0.5 and the third is the first
    // one judged, at ratio 1. After StartMetronome the reference is already set, so the second
    // press is judged.
    if (referenceInterval_ == 0.0f) {  // learning: this interval is the beat
        referenceInterval_ = interval;
        return;
    }
    // The reference is not zero here. With 0.5 s as reference, 0.8 s gives 1.6 and goes to
    // JudgeInterval as a miss that may show a pop-up; 0.9 s gives 1.8 and breaks the combo
    // silently.
    const float ratio = interval / referenceInterval_;
    if (ratio <= TimingWindows.back().y + LateMargin)
        JudgeInterval(ratio);
    else
        BreakCombo();
}

// The windows are nested and the first match wins, so they must stay ordered from narrow to wide:
// 1.2 fails window 0 and lands in window 1.
int RhythmJudge::GetWindowIndex(float ratio) {
    for (int i = 0; i < static_cast<int>(TimingWindows.size()); ++i) {
        const engine::Vector2 window = TimingWindows[static_cast<size_t>(i)];
        if (window.x <= ratio && ratio <= window.y) return i;
    }
    return MissWindow;
}

// Combos 1 and 2 have exponent 0 and give 1; 3 gives 3^0.3, about 1.39, and 25 gives 25^0.5 = 5.
// Combo 0 is pow(0, 0), which is 1 as well.
double RhythmJudge::MultiplierFor(std::uint16_t combo) {
    const size_t band = combo <= 2 ? 0 : combo <= 10 ? 1 : combo <= 20 ? 2 : 3;
    const float power = std::pow(static_cast<float>(combo), ComboExponents[band]);
    return std::max(1.0, static_cast<double>(power));
}

void RhythmJudge::JudgeInterval(float ratio) {
    const int index = GetWindowIndex(ratio);
    // BreakCombo stores the ended combo in lastCombo_, so the test has to follow it. A run of 0 or
    // 1 ends without a pop-up.
    if (index == MissWindow) {
        BreakCombo();
        if (lastCombo_ >= 2) ShowJudgement(index);
        return;
    }
    AddCombo();
    GameDataTables::Instance->comboMultiplier = MultiplierFor(combo_);
    if (combo_ >= 2) SpawnComboEffect();
    ShowJudgement(index);
}

void RhythmJudge::AddCombo() {
    SetCombo(static_cast<std::uint16_t>(combo_ + 1));
    if (combo_ < 2) return;
    // The multiplier of this hit is written after this returns: the text shows the previous one.
    comboText->set_text(engine::FormatInt32(combo_, engine::Culture::Current()));
    multiplierText->set_text("x" + engine::FormatFixed(GameDataTables::Instance->comboMultiplier, 2,
                                                       engine::Culture::Current()));
    // Only animator A is asked, and both get the same state, which keeps them in step: a bump when
    // the display is already visible, otherwise the entrance.
    const int current = comboAnimatorA->GetCurrentAnimatorStateInfo(0).shortNameHash;
    const bool shown = std::find(shownStateHashes_.begin(), shownStateHashes_.end(), current) != shownStateHashes_.end();
    const std::string_view state = shown ? ComboBumpState : ComboEnterState;
    comboAnimatorA->Play(state);
    comboAnimatorB->Play(state);
}

// Leaves the multiplier, lastCombo_ and the reference interval alone; a caller that wants a full
// break uses BreakCombo.
void RhythmJudge::SetCombo(std::uint16_t value) {
    combo_ = value;
    CharacterCrowd::Instance->SetComboLevel(value >= 11 ? 2 : value >= 3 ? 1 : 0);
    // Integer division: combo 20 plays (0, 1), 60 plays (1, 5) and 120 plays (2, 10), the second
    // argument being capped at 10.
    if (combo_ >= 20 && combo_ % 10 == 0)
        HitEffectSpawner::Instance->PlayEffect((combo_ - 20) / 40, std::min(combo_ / 10 - 1, 10));
    // Zero is also divisible by 100, so without the first test each reset would play the sound.
    if (combo_ > 0 && combo_ % 100 == 0) SoundEffectManager::instance->Play(SoundEffects::ComboHundred, false);
    if (GameConfig::get_TutorialActive() && RhythmTutorialStep::Instance) RhythmTutorialStep::Instance->OnCombo(value);
}

void RhythmJudge::BreakCombo() {
    if (combo_ >= 2)
        engine::Debug::Log("Rhythm: a combo of " + std::to_string(combo_) + " ends (multiplier x" +
                           engine::FormatFixed(MultiplierFor(combo_), 2, engine::Culture::Invariant()) + ")");
    if (!GameConfig::get_TutorialActive()) referenceInterval_ = 0.0f;  // the tutorial keeps its beat
    // Saved before SetCombo clears combo_; the log above needs the old count too.
    lastCombo_ = combo_;
    SetCombo(0);
    GameDataTables::Instance->comboMultiplier = 1.0;
    GameObjectPool::DestroyPooled(comboEffectPrefab->name(), false);
}

void RhythmJudge::SpawnComboEffect() {
    Ref<engine::GameObject> effect =
        GameObjectPool::Spawn(comboEffectPrefab, ComboEffectPosition, engine::Quaternion::identity());
    effect->SetActive(true);
    effect->transform()->SetParent(transform(), true);
    if (Ref<engine::Animator> animator = effect->GetComponentInChildren<engine::Animator>())
        animator->SetInteger(ComboEffectLevel, combo_ < 10 ? 0 : combo_ < 20 ? 1 : 2);
}

// judgementSprites needs an entry for each window index, as at() throws on a missing one. The
// sprite is set before SetNativeSize, which takes its size from it, and the world position comes
// after the parenting and anchoring, which would otherwise move the pop-up.
void RhythmJudge::ShowJudgement(int index) {
    Ref<engine::GameObject> popup =
        GameObjectPool::Spawn(judgementPopupPrefab, engine::Vector3{}, engine::Quaternion::identity());
    Ref<engine::Image> image = popup->GetComponent<engine::Image>();
    image->set_sprite(judgementSprites.at(static_cast<size_t>(index)));
    popup->SetActive(true);
    popup->transform()->SetParent(popupParent, true);
    Ref<engine::RectTransform> rect = popup->GetComponent<engine::RectTransform>();
    rect->set_sizeDelta({0.0f, 0.0f});
    rect->set_anchoredPosition({0.0f, 0.0f});
    popup->transform()->set_position(PopupPosition);
    image->SetNativeSize();
}

void RhythmJudge::StartMetronome() {
    beatPeriod_ = BeatPeriod;
    // Called by name, so the string must match the entry in Methods and the one in StopMetronome.
    InvokeRepeating("SpawnBeatMarker", 0.0f, BeatPeriod);
    // About 0.484 s, so no interval has to be learned: presses roughly 0.363 to 0.605 s apart are
    // hits.
    referenceInterval_ = beatPeriod_;
}

// Keeps referenceInterval_, so presses are still judged against the metronome's beat until a break
// outside the tutorial clears it.
void RhythmJudge::StopMetronome() {
    GameObjectPool::DestroyPooled(metronomeMarker->name(), false);
    beatPeriod_ = 0.0f;
    CancelInvoke("SpawnBeatMarker");
}

void RhythmJudge::SpawnBeatMarker() {
    Ref<engine::GameObject> ring = GameObjectPool::Spawn(beatMarkerPrefab, BeatMarkerPosition, engine::Quaternion::identity());
    ring->transform()->SetParent(transform(), true);
}

// In the tutorial the combo and the reference survive the stop.
void RhythmJudge::OnMusicStopped() {
    if (GameConfig::get_TutorialActive())
        MusicPlayer::instance->PlaySong(0);
    else
        BreakCombo();
}
