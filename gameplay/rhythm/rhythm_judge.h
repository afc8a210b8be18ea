// RhythmJudge: judges every press on the item wheel by its rhythm and keeps the combo.
//
//   RhythmJudge::Instance->OnPress();       // each press on the wheel
//   RhythmJudge::Instance->get_Combo();     // the run of hits
//   RhythmJudge::Instance->StartMetronome();   // the tutorial's beat practice
//
// A press counts only while the music player exists, is enabled and plays; otherwise nothing
// at all happens (no time is kept). The interval since the previous press is divided by a
// reference interval, learned as the first interval after a break (outside the tutorial), or
// the metronome's beat. The ratio falls into timing windows 0 (0.9..1.1) and 1 (0.75..1.25),
// hits that raise the combo, or is a miss (window 2, 0.6..1.4, or no window); a ratio above
// 1.7, or an interval of 0.2 seconds or less, is a miss without a judgement pop-up. A miss
// breaks the combo and, outside the tutorial, forgets the reference.
//
// A hit writes the combo multiplier max(1, combo ^ exponent) into the data tables (the
// exponent by the combo's band); a break sets it back to 1. Combo changes set the crowd's
// level, play hit effects every ten from twenty, a sound every hundred, and reach the
// tutorial's rhythm step while the tutorial runs. The combo counts modulo 65536. A combo of two
// or more that breaks is logged with its length and multiplier.
//
// The judge adds its handler to the music player's Stopped event in Start and removes it in
// OnDestroy; a stop breaks the combo, or during the tutorial plays the first song again.
#pragma once

#include "engine/core/scene.h"
#include "engine/graphics/sprite.h"
#include "engine/math/vector2.h"
#include "engine/scene/animator.h"
#include "engine/script/mono_behaviour.h"
#include "engine/ui/text.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class RhythmJudge : public engine::MonoBehaviour {
    BW_OBJECT(RhythmJudge, engine::MonoBehaviour)
public:
    // (min, max) of a ratio, both inclusive; the last window is the miss window.
    static constexpr std::array<engine::Vector2, 3> TimingWindows = {
        engine::Vector2{0.9f, 1.1f}, engine::Vector2{0.75f, 1.25f}, engine::Vector2{0.6f, 1.4f}};
    // A ratio beyond the last window's max by more than this is a miss without a pop-up.
    static constexpr float LateMargin = 0.3f;
    // An interval this short or shorter is a miss.
    static constexpr float MinInterval = 0.2f;
    // The multiplier's exponent for combos 1-2, 3-10, 11-20 and 21 on.
    static constexpr std::array<float, 4> ComboExponents = {0.0f, 0.3f, 0.4f, 0.5f};
    // The tutorial's metronome: 124 beats a minute.
    static constexpr float BeatPeriod = 60.0f / 124.0f;
    // Where the effects, pop-ups and beat rings appear (world positions).
    static constexpr engine::Vector3 ComboEffectPosition{0.0f, -6.31f, 0.0f};
    static constexpr engine::Vector3 PopupPosition{-0.1f, 0.0f, 0.0f};
    static constexpr engine::Vector3 BeatMarkerPosition{0.0f, -3.2f, 0.0f};
    // The combo display's states: shown ones, and the two it is told to play.
    static constexpr std::array<std::string_view, 3> ComboShownStates = {"ComboEnter", "ComboBump", "ComboHold"};
    static constexpr std::string_view ComboBumpState = "ComboBump";
    static constexpr std::string_view ComboEnterState = "ComboEnter";
    // The combo effect's Animator parameter: 0 for combo 2-9, 1 for 10-19, 2 from 20.
    static constexpr std::string_view ComboEffectLevel = "Level";

    static engine::Ref<RhythmJudge> Instance;

    // Wired by the scene.
    engine::Ref<engine::GameObject> metronomeMarker;  // named like the beat marker prefab
    engine::Ref<engine::Text> comboText;
    engine::Ref<engine::Animator> comboAnimatorA;
    engine::Ref<engine::Text> multiplierText;
    engine::Ref<engine::Animator> comboAnimatorB;
    std::shared_ptr<engine::Prefab> comboEffectPrefab;
    // By window index: 0, 1, and 2 for a miss.
    std::vector<std::shared_ptr<engine::Sprite>> judgementSprites;
    std::shared_ptr<engine::Prefab> judgementPopupPrefab;
    engine::Ref<engine::Transform> popupParent;
    std::shared_ptr<engine::Prefab> beatMarkerPrefab;

    RhythmJudge();
    RhythmJudge(const RhythmJudge& other);

    static void Methods(engine::MethodTable<RhythmJudge>& t) {
        t.Add("SpawnBeatMarker", &RhythmJudge::SpawnBeatMarker);
    }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void OnPress();
    void JudgeInterval(float ratio);
    static int GetWindowIndex(float ratio);
    void AddCombo();
    void SetCombo(std::uint16_t value);
    void BreakCombo();
    void ResetCombo() { SetCombo(0); }
    std::uint16_t get_Combo() const { return combo_; }
    std::uint16_t get_LastCombo() const { return lastCombo_; }
    float get_ReferenceInterval() const { return referenceInterval_; }
    float get_LastPressTime() const { return lastPressTime_; }
    float get_BeatPeriod() const { return beatPeriod_; }

    void StartMetronome();
    void StopMetronome();
    void SpawnBeatMarker();
    void OnMusicStopped();

    // The multiplier of a combo: max(1, combo ^ exponent of its band).
    static double MultiplierFor(std::uint16_t combo);

private:
    void SpawnComboEffect();
    void ShowJudgement(int index);

    std::array<int, 3> shownStateHashes_{};
    std::uint16_t combo_ = 0;
    std::uint16_t lastCombo_ = 0;
    float previousPressTime_ = 0.0f;
    float lastPressTime_ = 0.0f;
    float referenceInterval_ = 0.0f;
    float beatPeriod_ = 0.0f;
    bool listening_ = false;
};
