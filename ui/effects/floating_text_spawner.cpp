/*
 * Sends pooled floating texts from a start point to a HUD counter and animates the coin counter
 * when one lands. ShowCurrencyFrom builds the income text and passes it to Show, which takes an
 * idle item or creates one and gives it the offset to the cached target. For the coin counter the
 * item's callback is wrapped so that ReactToArrival runs first. Glow and bump each keep their own
 * running flag and coroutine: a new arrival feeds the running glow but restarts the bump.
 */
#include "ui/effects/floating_text_spawner.h"

#include "engine/log/log.h"
#include "foundation/game_data_tables.h"
#include "foundation/number_util.h"
#include "ui/locators/hud_locator.h"

#include <algorithm>

engine::Ref<FloatingTextSpawner> FloatingTextSpawner::Instance;

void FloatingTextSpawner::Awake() { Instance = this; }

void FloatingTextSpawner::CacheTargets(bool force) {
    if (targetsCached_ && !force) return;
    targetsCached_ = true;
    const engine::Ref<HudLocator>& hud = HudLocator::Instance;
    coinCounter_ = hud->coinCounter;
    secondCounter_ = hud->secondCounter;
    glowGraphic_ = hud->glowGraphic;
    coinCounterPart_ = hud->coinCounterPart;
    // World positions are stored as values, so a counter that moves later is still aimed at its
    // old place until a forced call.
    coinTarget_ = coinCounter_->position();
    secondTarget_ = secondCounter_->position();
}

void FloatingTextSpawner::Start() { CreateText(); }

engine::Ref<FloatingText> FloatingTextSpawner::CreateText() {
    if (!itemPrefab) {
        engine::Debug::LogError("Floating texts: no item prefab is wired; no text can fly");
        return {};
    }
    // The number is the pool size before the new item joins, so the first one ends in 0.
    const std::string name = std::string(ItemName) + std::to_string(items_.size());
    engine::Ref<engine::GameObject> go = engine::Object::Instantiate(itemPrefab);
    go->transform()->SetParent(transform(), true);
    go->transform()->set_localPosition({0.0f, 0.0f, 0.0f});
    go->transform()->set_localScale({1.0f, 1.0f, 1.0f});
    go->set_name(name);
    engine::Ref<FloatingText> item = go->GetComponent<FloatingText>();
    item->Init();
    items_.push_back(item);
    return item;
}

void FloatingTextSpawner::ShowCurrencyFrom(Callback onArrive, int sourceIndex) {
    CacheTargets(false);
    if (sources.empty()) {
        engine::Debug::LogError("Floating texts: no tap sources are wired; the tap's coins cannot fly");
        return;
    }
    // A column past the last third (the screen's very edge) flies from the last one.
    const int index = std::clamp(sourceIndex, 0, static_cast<int>(sources.size()) - 1);
    const engine::Vector3 start = sources.at(static_cast<size_t>(index))->position();
    const std::string text = IncomePrefix + NumberUtil::FormatShort(IncomeDigits, GameDataTables::Instance->get_BoostedStageIncome());
    Show(text, std::move(onArrive), 0, start);
}

void FloatingTextSpawner::Show(const std::string& text, Callback onArrive, int target, engine::Vector3 start) {
    CacheTargets(false);
    const engine::Vector3 goal = target == 0 ? coinTarget_ : secondTarget_;
    // The null test skips items whose object is gone; they stay in the list but are not reused.
    auto free = std::find_if(items_.begin(), items_.end(), [](const engine::Ref<FloatingText>& t) { return t && !t->get_IsBusy(); });
    engine::Ref<FloatingText> item = free != items_.end() ? *free : CreateText();
    if (!item) return;  // logged by CreateText
    // Items take a displacement rather than an end point: from x 1 to a goal at x 4, dx is 3.
    const float dx = goal.x - start.x, dy = goal.y - start.y;
    if (target != 0) {
        item->ShowIcon(start, dx, dy, std::move(onArrive));
        return;
    }
    item->Show(start, dx, dy, text, Callback(this, [this, onArrive = std::move(onArrive)] {
        ReactToArrival();
        if (onArrive) onArrive();
    }));
}

void FloatingTextSpawner::ReactToArrival() {
    Glow();
    Bump();
}

void FloatingTextSpawner::Glow() {
    // Quick arrivals add up: three from zero reach 0.6, and the cap limits how long the glow lasts
    // after a burst.
    glowAlpha_ = std::min(glowAlpha_ + GlowStep, GlowCap);
    // One fading loop is enough, since it rereads glowAlpha_ at every step and so picks up what
    // later arrivals add.
    if (!glowRunning_) glowRoutine_ = StartCoroutine(GlowRoutine());
}

// A single arrival shows 0.2, then 0.1, and then the loop ends.
engine::Coroutine FloatingTextSpawner::GlowRoutine() {
    glowRunning_ = true;
    while (glowAlpha_ > 0.0f) {
        co_yield engine::WaitForSeconds(GlowFadeSeconds);
        if (glowGraphic_) glowGraphic_->set_color(engine::Color(1.0f, 1.0f, 1.0f, glowAlpha_));
        glowAlpha_ -= GlowFade;
    }
    glowRunning_ = false;
    // The loop's last drawn strength was still above zero, so the graphic has to be cleared here.
    if (glowGraphic_) glowGraphic_->set_color(engine::Color(1.0f, 1.0f, 1.0f, 0.0f));
}

void FloatingTextSpawner::Bump() {
    // Two bump loops at once would write different scales to the same transforms.
    if (bumpRunning_) StopCoroutine(bumpRoutine_);
    bumpRunning_ = true;
    // Each bump grows from scale 1 (the counter would otherwise jump to the largest scale
    // an earlier bump reached and hold it).
    bumpScale_ = 1.0f;
    bumpRoutine_ = StartCoroutine(BumpRoutine());
}

void FloatingTextSpawner::StopBump() {
    StopCoroutine(bumpRoutine_);
    bumpRunning_ = false;
}

engine::Coroutine FloatingTextSpawner::BumpRoutine() {
    float t = 0.0f;
    const float dt = BumpStepSeconds / bumpDuration;
    auto scaleBoth = [this](float s) {
        if (coinCounterPart_) coinCounterPart_->set_localScale({s, s, s});
        if (coinCounter_) coinCounter_->set_localScale({s, s, s});
    };
    while (true) {
        co_yield engine::WaitForSeconds(BumpStepSeconds);
        t += dt;
        // With the defaults t advances by 0.2, so only the steps at 0.2 and 0.4 can raise the
        // scale. Taking the maximum holds the peak when the curve falls, and later steps repeat it
        // until the reset to 1.
        if (static_cast<double>(t) <= BumpPeakUntil)
            bumpScale_ = std::max(bumpScale_, 1.0f + (bumpPeakScale - 1.0f) * bumpCurve.Evaluate(t));
        scaleBoth(bumpScale_);
        if (t >= 1.0f) break;
    }
    scaleBoth(1.0f);
    bumpRunning_ = false;
}
