/*
 * Awake must run before the other methods, since they go through the transform and animation it
 * caches; CheckMissed relies on the scale the animation has reached by then.
 */
#include "gameplay/rhythm/beat_marker.h"

#include "gameplay/rhythm/rhythm_judge.h"

void BeatMarker::Awake() {
    cachedTransform_ = transform();
    animation_ = GetComponent<engine::Animation>();
}

void BeatMarker::Play() { animation_->Play(); }

engine::Vector3 BeatMarker::GetScale() const { return cachedTransform_->localScale(); }

void BeatMarker::CheckMissed() {
    if (cachedTransform_->localScale().x < MissedScale) return;
    RhythmJudge::Instance->SetCombo(0);
    cachedTransform_->set_localScale({RestartScale, RestartScale, RestartScale});
}
