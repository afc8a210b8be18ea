// LevelUpgradePanel: the page of the player's two upgrade tracks, the stage (the income of a
// tap) and the rank (the cap of what time away earns), and the stage skins.
//
//   page->upgradePanel->RefreshAll(true);              // texts, fills and the level icon
//   upgradeButton->onClick.AddPersistentListener(panel, "UpgradeStage");
//   LevelUpgradePanel::Instance->RaiseSkinChanged();   // a skin row chose a skin
//   StageLocator::instance->stagePanel->ApplyStageSkins();
//
// For each track it shows the level, the value, the next level and what it brings, the cost
// of the next step and a fill towards it (empty below 0.05); the upgrade buttons look
// affordable (sprite 2) only once their fill reads 1, checked every second. At the last level
// of a track its next-level texts and its three further objects hide; the other track is
// untouched. An upgrade the economy refuses (coins short, the last level) plays the failure
// sound and changes nothing; none runs while navigation is locked.
//
// Skins: the stage's slot 0 wears the second category's saved choice (choice A) through
// FirstSkinMap, slot 1 the first category's (choice C) through SecondSkinMap. A saved id that
// neither map knows is logged and its slot takes variant 0; the other slot is applied all the
// same. ResetStageSkins stores the fresh choices (B -1, A 4, C 3) and applies them.
//
// Tabs and states: OpenState acts only from the main screen (10) and unlocked, CloseState only
// for the current state; SelectTab clicks, and switches only to another tab, when the state is
// current (or was just left for the main screen) and navigation is unlocked.
#pragma once

#include "engine/core/game_object.h"
#include "engine/graphics/sprite.h"
#include "engine/script/mono_behaviour.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "foundation/callbacks.h"

#include <map>
#include <memory>
#include <vector>

class MainPage;

class LevelUpgradePanel : public engine::MonoBehaviour {
    BW_OBJECT(LevelUpgradePanel, engine::MonoBehaviour)
public:
    using SkinChangedHandler = Callback;

    static constexpr int ResetChoiceA = 4;
    static constexpr int ResetChoiceB = -1;
    static constexpr int ResetChoiceC = 3;
    // Placement: y = PlaceSlope x (16/9 - height / width) + PlaceBase.
    static constexpr float PlaceSlope = 92.577f;
    static constexpr float PlaceBase = 155.65f;
    static constexpr int IncomeDigits = 3;
    static constexpr int CapacityDigits = 4;
    static constexpr int CostDigits = 3;
    // The button sprites: not affordable, affordable.
    static constexpr int ShortSprite = 1;
    static constexpr int AffordableSprite = 2;
    // The upgrade page, whose title row refits after a language change.
    static constexpr int UpgradeScreen = 1;
    static constexpr int MainScreen = 10;
    static constexpr const char* UnitSeparator = " ";

    static inline engine::Ref<LevelUpgradePanel> Instance;

    static void Methods(engine::MethodTable<LevelUpgradePanel>& t) {
        t.Add("UpgradeStage", &LevelUpgradePanel::UpgradeStage);
        t.Add("UpgradeRank", &LevelUpgradePanel::UpgradeRank);
        t.Add("ResizeRoutine", &LevelUpgradePanel::ResizeRoutine);
    }

    int currentTab = 0;
    std::vector<engine::Ref<engine::GameObject>> tabPages;
    std::vector<engine::Ref<engine::GameObject>> tabMarkers;
    engine::Ref<engine::RectTransform> ownRect;
    engine::Ref<engine::Image> levelIcon;
    std::vector<std::shared_ptr<engine::Sprite>> levelIcons;
    std::vector<engine::Ref<engine::Image>> stageButtonImages;
    std::vector<engine::Ref<engine::Image>> rankButtonImages;
    engine::Ref<engine::Text> stageLevelText;
    engine::Ref<engine::Text> nextStageLevelText;
    engine::Ref<engine::Text> rankLevelText;
    engine::Ref<engine::Text> nextRankLevelText;
    // Shown only below the last stage (rank) level: three each.
    std::vector<engine::Ref<engine::GameObject>> stageOnlyObjects;
    std::vector<engine::Ref<engine::GameObject>> rankOnlyObjects;
    engine::Ref<engine::Text> stageCostText;
    engine::Ref<engine::Text> stageIncomeText;
    engine::Ref<engine::Text> nextStageIncomeText;
    engine::Ref<engine::Text> offlineCapText;
    engine::Ref<engine::Text> nextRankCapacityText;
    engine::Ref<engine::Text> rankCostText;
    engine::Ref<engine::Image> stageFill;
    engine::Ref<engine::Image> rankFill;
    std::vector<std::shared_ptr<engine::Sprite>> buttonSprites;
    engine::Ref<MainPage> hostPage;
    // Skin id to the variant of a stage slot.
    const std::map<int, int> FirstSkinMap{{4, 0}, {7, 1}, {10, 2}};
    const std::map<int, int> SecondSkinMap{{3, 0}, {6, 1}, {9, 2}, {12, 3}, {13, 4}};

    LevelUpgradePanel() = default;
    LevelUpgradePanel(const LevelUpgradePanel& other) = default;

    void Awake() override { Instance = this; }
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    virtual void OnSecondTick() { UpdateButtonSprites(); }
    virtual void OnFiveSecondTick() {}
    void OnLanguageChanged();
    engine::Coroutine ResizeRoutine();

    void RefreshAll(bool full);
    void Refresh();
    void RefreshRank();
    void RefreshStageCost();
    void RefreshRankCost();
    void UpdateFills();
    void UpdateButtonSprites();
    void UpdateLevelIcon();
    void Upgrade(bool rank);
    // The two upgrade buttons.
    void UpgradeStage() { Upgrade(false); }
    void UpgradeRank() { Upgrade(true); }

    void ApplyStageSkins();
    void ResetStageSkins();
    void RaiseSkinChanged();
    static void add_SkinChanged(const SkinChangedHandler& handler) { skinChanged_.Add(handler); }
    static void remove_SkinChanged(const SkinChangedHandler& handler) { skinChanged_.Remove(handler); }

    static void OpenState(int state);
    static void CloseState(int state);
    void SetStateObjectActive(int state, int index, bool active);
    void SelectTab(int state, int index);

    // The panel's anchored y on a screen of that size.
    static float PlacedY(int width, int height);

private:
    // The variant of `map` for a saved skin id, 0 (logged) for one it does not know.
    static int VariantOf(const std::map<int, int>& map, int skinId, const char* choice);

    static inline EventOf<SkinChangedHandler> skinChanged_;
    Callback secondHandler_;
    Callback fiveSecondHandler_;
    ChangeCallback languageHandler_;
};

// Scene buttons acting on the panel's instance with their state id and index.
class LevelUpgradeButtons : public engine::MonoBehaviour {
    BW_OBJECT(LevelUpgradeButtons, engine::MonoBehaviour)
public:
    static void Methods(engine::MethodTable<LevelUpgradeButtons>& t) {
        t.Add("ShowObject", &LevelUpgradeButtons::ShowObject);
        t.Add("HideObject", &LevelUpgradeButtons::HideObject);
        t.Add("CloseState", &LevelUpgradeButtons::CloseState);
        t.Add("OpenState", &LevelUpgradeButtons::OpenState);
        t.Add("SelectTab", &LevelUpgradeButtons::SelectTab);
    }

    int stateId = 0;
    int index = 0;

    LevelUpgradeButtons() = default;
    LevelUpgradeButtons(const LevelUpgradeButtons&) = default;

    void ShowObject();
    void HideObject();
    void CloseState();
    void OpenState();
    void SelectTab();
};

// A component with nothing to do.
class EmptyPanelBehaviour : public engine::MonoBehaviour {
    BW_OBJECT(EmptyPanelBehaviour, engine::MonoBehaviour)
public:
    void DoNothing() {}
};
