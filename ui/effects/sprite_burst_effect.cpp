/*
 * Runs each burst as one timing coroutine that starts a separate animation coroutine per copy.
 * PlayAt resets the copies and starts BurstRoutine, which waits out the gaps between delays and
 * launches CopyRoutine for each. Prepare fills the parallel lists intervals_, copies_ and
 * copyRenderers_ once, so later changes to startDelays or copyPrefab have no effect.
 */
#include "ui/effects/sprite_burst_effect.h"

#include "engine/math/mathf.h"

#include <algorithm>

using engine::Ref;

engine::Ref<RewardSpriteBurst> RewardSpriteBurst::Instance;

void SpriteBurstEffect::PlayAt(engine::Vector3 position) {
    if (isBusy_) return;
    isBusy_ = true;
    if (!isPrepared_) Prepare();
    for (std::size_t i = 0; i < copies_.size(); ++i) {
        copies_[i]->gameObject()->SetActive(true);
        copies_[i]->set_localScale({0.0f, 0.0f, 0.0f});
        if (copyRenderers_[i]) copyRenderers_[i]->set_color(engine::Color(fromColor));
    }
    transform()->set_position(position);
    StartCoroutine(BurstRoutine());
}

void SpriteBurstEffect::Prepare() {
    isPrepared_ = true;
    std::sort(startDelays.begin(), startDelays.end());
    intervals_.clear();
    for (std::size_t i = 0; i < startDelays.size(); ++i) {
        // Gaps, not absolute delays, because BurstRoutine waits them in turn: 0.3, 0.1, 0.15 sort
        // to 0.1, 0.15, 0.3 and give 0.1, 0.05, 0.15.
        intervals_.push_back(i == 0 ? startDelays[0] : startDelays[i] - startDelays[i - 1]);
        Ref<engine::GameObject> copy = engine::Object::Instantiate(copyPrefab);
        copy->transform()->SetParent(transform(), false);
        copy->transform()->set_localPosition({0.0f, 0.0f, 0.0f});
        copy->transform()->set_localEulerAngles({0.0f, 0.0f, 0.0f});
        copy->transform()->set_localScale({0.0f, 0.0f, 0.0f});
        copies_.push_back(copy->transform());
        copyRenderers_.push_back(copy->GetComponent<engine::SpriteRenderer>());
    }
}

engine::Coroutine SpriteBurstEffect::BurstRoutine() {
    startOrder_.clear();
    for (std::size_t i = 0; i < copies_.size(); ++i) {
        co_yield engine::WaitForSeconds(intervals_[i]);
        startOrder_.push_back(static_cast<int>(i));
        StartCoroutine(CopyRoutine(static_cast<int>(i)));
    }
    co_yield engine::WaitForSeconds(duration);
    isBusy_ = false;
}

engine::Coroutine SpriteBurstEffect::CopyRoutine(int index) {
    const Ref<engine::Transform> copy = copies_[std::size_t(index)];
    const Ref<engine::SpriteRenderer> renderer = copyRenderers_[std::size_t(index)];
    float t = 0.0f;
    const float dt = stepSeconds / duration;
    while (t < 1.0f) {
        co_yield engine::WaitForSeconds(stepSeconds);
        // dt is 0.04 with the defaults. The last t may pass 1, and the curves are read there.
        t += dt;
        const float s = scale * scaleCurve.Evaluate(t);
        copy->set_localScale({s, s, s});
        if (renderer) renderer->set_color(engine::Color(engine::Color32::Lerp(fromColor, toColor, colorCurve.Evaluate(t))));
    }
    // Only hidden, since the next burst reuses the copy.
    copy->gameObject()->SetActive(false);
}

void RewardSpriteBurst::Awake() { Instance = this; }

void RewardSpriteBurst::PlayAt(engine::Vector3 position) {
    // Read before the base call, which sets the busy flag when it accepts a burst; read
    // afterwards, it would keep the particles from playing.
    const bool wasBusy = get_IsBusy();
    SpriteBurstEffect::PlayAt(position);
    if (!wasBusy && extraParticles) extraParticles->Play(true);
}
