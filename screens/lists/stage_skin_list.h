// StageSkinList and StageSkinRow: the stage skins, one row per skin of the data tables in
// table order, locked below their stage level and chosen from the list.
//
// A skin's category (its record's category, one of GameDataTables::StageSkinCategories) keeps
// the chosen id in its own setting: the first category in choice C, the second in choice A,
// the third in choice B. A locked row (stage level below the skin's) shows its required level
// and the lock; an unlocked one shows its choose button unless it is its category's choice,
// which wears the selected frames. Choosing saves the id, then raises the upgrade panel's skin
// event (every enabled skin row refreshes and the stage takes the saved skins). A category
// that matches none of the three selects nothing and saves nothing. Rows follow the skin event
// and the language while enabled.
#pragma once

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "foundation/callbacks.h"
#include "screens/lists/table_list_source.h"

class StageSkinRecord;

class StageSkinRow : public RecyclingListItem {
    BW_OBJECT(StageSkinRow, RecyclingListItem)
public:
    // The movers' heights on a locked row; the first one's on an unlocked row.
    static constexpr float LockedFirstY = 15.0f;
    static constexpr float LockedSecondY = -15.0f;
    static constexpr float UnlockedFirstY = 0.0f;

    int index = -1;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Image> firstFrame;
    engine::Ref<engine::Image> secondFrame;
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> requiredText;
    engine::Ref<engine::Text> secondLabel;
    engine::Ref<engine::GameObject> chooseObject;
    engine::Ref<engine::RectTransform> firstMover;
    engine::Ref<engine::RectTransform> secondMover;
    engine::Ref<engine::GameObject> lockMarker;
    engine::Ref<engine::Button> chooseButton;
    int stageLevel = 0;

    StageSkinRow() = default;
    StageSkinRow(const StageSkinRow&) = default;

    void OnEnable() override;
    void OnDisable() override;
    void SetIndex(int index) override;
    void Refresh();
    void OnLanguageChanged();
    void Choose();
    void OnChooseClicked() { Choose(); }
    void OnChooseClickedAgain() { Choose(); }

    // The saved choice of the record's category, or -2 for a category none of the three.
    static int SavedChoice(const StageSkinRecord& record);

private:
    const StageSkinRecord& Record() const;
    void SetTexts();
    void ShowUnlocked();
    bool Locked() const;

    Callback skinHandler_;
    ChangeCallback languageHandler_;
};

class StageSkinList : public TableListSource {
    BW_OBJECT(StageSkinList, TableListSource)
public:
    StageSkinList() = default;
    StageSkinList(const StageSkinList& other) : TableListSource(other) {}

    int GetItemCount(RecyclingListView& list) override;
    RecyclingListItem* GetCell(RecyclingListView& list, int index) override { return GiveRow<StageSkinRow>(list, index); }
};
