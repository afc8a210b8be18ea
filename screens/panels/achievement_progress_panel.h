// AchievementProgressPanel: the achievements page's line of progress ("3 / 7 unlocked - 42.9%")
// and its fill.
//
//   panel->Refresh();   // the page shown, the language changed
//
// The percentage is unlocked / total x 100 in single precision, rounded to one decimal (halves
// to even), and the fill is that percentage over 100. With no achievements at all the line
// reads 0 percent and the fill is empty (never a quotient of 0 by 0). Nothing happens while
// the scene has no achievement tracker.
#pragma once

#include "engine/script/mono_behaviour.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "foundation/callbacks.h"

class AchievementProgressPanel : public engine::MonoBehaviour {
    BW_OBJECT(AchievementProgressPanel, engine::MonoBehaviour)
public:
    // The achievements page, whose title row refits after a language change.
    static constexpr int AchievementScreen = 4;
    static constexpr const char* Opening = "";
    static constexpr const char* Separator = " / ";
    static constexpr const char* Middle = " unlocked - ";
    static constexpr const char* Closing = "%";

    static void Methods(engine::MethodTable<AchievementProgressPanel>& t) {
        t.Add("ResizeRoutine", &AchievementProgressPanel::ResizeRoutine);
    }

    engine::Ref<engine::Text> progressLabel;
    engine::Ref<engine::Image> fillImage;

    AchievementProgressPanel() = default;
    AchievementProgressPanel(const AchievementProgressPanel& other)
        : MonoBehaviour(other), progressLabel(other.progressLabel), fillImage(other.fillImage) {}

    void Start() override { Refresh(); }
    void OnEnable() override;
    void OnDisable() override;
    void Refresh();
    void OnLanguageChanged();
    engine::Coroutine ResizeRoutine();

    // The percentage `unlocked` of `total` make, to one decimal; 0 for a total of 0.
    static double Percent(int unlocked, int total);
    // The fill of a percentage.
    static float Fill(double percent) { return float(percent / 100.0); }

private:
    ChangeCallback languageHandler_;
};
