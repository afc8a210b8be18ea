// WheelItemList and WheelItemRow: the wheel items with their levels, income and price, bought
// from the list. Row i shows wheel item id i + 1; the list has GameConfig's item-list count of
// rows (15 unless stored otherwise).
//
//   list->UpdateHeader();     // every frame: the header and the player's character count
//
// A row's income line is the prefix, the abbreviated income per level and the unit, with the
// separator and the level once the item is owned (a language change writes it without the
// level until the row is filled again or bought from). Every 0.2 s while the row is enabled
// its affordability is checked: the bar is empty below 0.05; affordable (the bar reads 1,
// owned or not), owned, or not owned each have their own look. A purchase while navigation is
// locked does nothing; one the economy refuses plays the failure sound and changes nothing.
#pragma once

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "foundation/callbacks.h"
#include "screens/lists/table_list_source.h"

#include <string>

class WheelItemRow : public RecyclingListItem {
    BW_OBJECT(WheelItemRow, RecyclingListItem)
public:
    static constexpr float AffordabilitySeconds = 0.2f;
    static constexpr int AmountDigits = 3;
    // The navigator row the name's frame fits after a language change.
    static constexpr int ListScreen = 0;
    static constexpr const char* IncomePrefix = "+";
    static constexpr const char* LevelSeparator = " - Lv ";

    static void Methods(engine::MethodTable<WheelItemRow>& t) {
        t.Add("Buy", &WheelItemRow::Buy);
        t.Add("ResizeRoutine", &WheelItemRow::ResizeRoutine);
        t.Add("AffordabilityRoutine", &WheelItemRow::AffordabilityRoutine);
    }

    engine::Ref<engine::Image> firstBackground;
    engine::Ref<engine::Image> secondBackground;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> incomeText;
    engine::Ref<engine::Image> buyButtonImage;
    engine::Ref<engine::Text> priceText;
    engine::Ref<engine::Image> fill;
    int index = -1;
    float lastRatio = 0.0f;

    WheelItemRow() = default;
    WheelItemRow(const WheelItemRow&) = default;

    void Start() override { RestartAffordabilityRoutine(); }
    void OnEnable() override;
    void OnDisable() override;
    void OnLanguageChanged();

    void SetIndex(int index) override;
    void RefreshTexts();
    void UpdateAffordability();
    void RestartAffordabilityRoutine();
    void Buy();
    engine::Coroutine ResizeRoutine();
    engine::Coroutine AffordabilityRoutine();

private:
    // The income line, with the level when `withLevel` and the item is owned.
    std::string IncomeLine(bool withLevel) const;

    ChangeCallback languageHandler_;
};

class WheelItemList : public TableListSource {
    BW_OBJECT(WheelItemList, TableListSource)
public:
    static constexpr const char* HeaderText = "Characters: ";

    static void Methods(engine::MethodTable<WheelItemList>& t) { t.Add("ResizeRoutine", &WheelItemList::ResizeRoutine); }

    engine::Ref<engine::Text> headerText;

    WheelItemList() = default;
    WheelItemList(const WheelItemList& other) : TableListSource(other), headerText(other.headerText) {}

    void Start() override;
    void Update() override { UpdateHeader(); }
    int GetItemCount(RecyclingListView& list) override;
    RecyclingListItem* GetCell(RecyclingListView& list, int index) override { return GiveRow<WheelItemRow>(list, index); }
    void UpdateHeader();
    engine::Coroutine ResizeRoutine();
};
