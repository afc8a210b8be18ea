// The economy tests' scene (interface, popup manager on recording dialogs, kit stand-ins,
// online) with the bonus events built into it as the app builds them: the flying bonus, its
// badge and bursts, the offer with its badge button and pick dialog, wired to the spawner.
#pragma once

#include "engine/input/input.h"
#include "engine/random/random.h"
#include "gameplay/bonus/bonus_stage.h"
#include "services/economy_fixture.h"

#include <string>
#include <vector>

namespace bwtest {

class BonusTest : public EconomyTest {
protected:
    void BuildSceneExtras() override { parts = BonusStage::Build(stage); }

    // The scene started with the spawner's start-up turn done; the ticks are the test's.
    void StartBonus() {
        StartEconomy();
        ASSERT_EQ(bonus->get_State(), PresentationItem::StateDone);
        flying = parts.flying;
        offer = parts.offer;
    }

    static void SetVideo(bool available) {
        platform::StandInSettings::Set(platform::Ads::RewardedSetting,
                                       available ? std::optional<std::string>("complete") : std::optional<std::string>("unavailable"));
    }

    // A seed whose first integer draw in [0, end) is `value`.
    static std::uint32_t SeedDrawing(int value, int end) {
        for (std::uint32_t seed = 1;; ++seed) {
            engine::Random::InitState(seed);
            if (engine::Random::Range(0, end) == value) return seed;
        }
    }

    // The names of the analytics events logged so far.
    static std::vector<std::string> AnalyticsEvents() {
        std::vector<std::string> names;
        for (const auto& call : platform::KitLog::CallsOf("analytics"))
            if (call.call == "log_event") names.push_back(call.Field("event").value_or(""));
        return names;
    }

    // The recording dialog shown with the options, closed by its own close (the on-closed
    // callback runs) or confirmed.
    void CloseDialog(const std::shared_ptr<PopupOptions>& options) {
        auto dialog = Showing(options);
        ASSERT_TRUE(dialog);
        dialog->Close();
        world.RunFor(0.5f);
    }

    // The celebration burst's particles: stopped, then whether a burst has played them since.
    void ClearCelebration() {
        parts.spriteBurst->extraParticles->Stop(true);
        parts.spriteBurst->extraParticles->Clear(true);
    }
    bool Celebrated() const { return parts.spriteBurst->extraParticles->isPlaying(); }

    // The pointer's height in the interface canvas's units: screen pixels over the canvas's scale.
    engine::Vector2 CanvasPointer(float units) const {
        const float scale = AppState::instance->ownComponent->transform()->lossyScale().y;
        return {300.0f, 300.0f + units * scale};
    }
    // Card `slot` pressed, lifted by `units` of the canvas and released over a frame each.
    void DragCard(int slot, float units = 200.0f) {
        engine::InputFeed::MouseMove(CanvasPointer(0.0f));
        world.Step();
        parts.pickDialog->BeginDrag(slot);
        engine::InputFeed::MouseMove(CanvasPointer(units));
        world.Step();
        parts.pickDialog->PickCard(slot);
    }

    BonusStage::Objects parts;
    engine::Ref<FlyingBonus> flying;
    engine::Ref<BonusOfferEvent> offer;
};

}  // namespace bwtest
