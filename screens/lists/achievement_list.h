// AchievementList and AchievementListRow: the achievements page's list, one row per
// achievement of the tracker in table order.
//
// A row shows its achievement unlocked (its own icon, the unlocked frames and colours) or
// locked (the locked icon, frames and greys). Rows 0 to 14 name wheel item index + 1 in their
// description (argument 1, the amount as argument 0); later rows show their description as it
// stands. While enabled a row refreshes every five seconds of the clock; a language change
// rewrites the texts of an unlocked row only (a locked one catches up at its next refresh).
#pragma once

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "foundation/callbacks.h"
#include "screens/lists/table_list_source.h"

class AchievementListRow : public RecyclingListItem {
    BW_OBJECT(AchievementListRow, RecyclingListItem)
public:
    // Rows below this one name a wheel item in their description.
    static constexpr int ItemRows = 15;

    int index = -1;
    engine::Ref<engine::Image> firstFrame;
    engine::Ref<engine::Image> secondFrame;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> descriptionText;

    AchievementListRow() = default;
    AchievementListRow(const AchievementListRow&) = default;

    void OnEnable() override;
    void OnDisable() override;
    virtual void OnSecondTick() {}
    virtual void OnFiveSecondTick();
    void OnLanguageChanged();
    void SetIndex(int index) override;
    void Refresh();

private:
    void SetTexts();

    Callback secondHandler_;
    Callback fiveSecondHandler_;
    ChangeCallback languageHandler_;
};

class AchievementList : public TableListSource {
    BW_OBJECT(AchievementList, TableListSource)
public:
    AchievementList() = default;
    AchievementList(const AchievementList& other) : TableListSource(other) {}

    int GetItemCount(RecyclingListView& list) override;
    RecyclingListItem* GetCell(RecyclingListView& list, int index) override {
        return GiveRow<AchievementListRow>(list, index);
    }
};
