// IncomeTableList and IncomeTableRow: the store's offers of coins for premium currency, one
// row per exchange offer of the data tables in table order.
//
//   IncomeTableRow::OpenOffer(1);   // the row's button: the store's exchange confirmation
//
// An offer grants its income seconds' worth of item income, reckoned at no less than one coin
// a second: 60 seconds at 10.5 coins a second offer 630 coins, at any income below 1 they
// offer 60. The amount reads as the abbreviated number and its suffix; the price is the
// offer's premium price. While enabled the row recomputes its amount every second of the game
// clock and rewrites its texts only when the abbreviated amount reads differently. The row's
// button carries exactly one listener. A row not yet bound (index -1) ignores the tick.
#pragma once

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "foundation/callbacks.h"
#include "screens/lists/table_list_source.h"

#include <string>

class IncomeTableRow : public RecyclingListItem {
    BW_OBJECT(IncomeTableRow, RecyclingListItem)
public:
    // The least income an offer is reckoned at, in coins a second.
    static constexpr double LeastIncome = 1.0;
    static constexpr int AmountDigits = 3;

    int index = -1;
    engine::Ref<engine::Text> amountText;
    engine::Ref<engine::Text> priceText;
    engine::Ref<engine::Button> button;
    std::string suffix;
    double amount = 0.0;

    IncomeTableRow() = default;
    IncomeTableRow(const IncomeTableRow&) = default;

    void OnEnable() override;
    void OnDisable() override;

    void SetIndex(int index) override;
    void OnSecondTick();
    static void OpenOffer(int index);
    void OnClick() { OpenOffer(index); }

private:
    // The amount of the offer at the current income, and its text.
    std::string AmountText();

    Callback tickHandler_;
};

class IncomeTableList : public TableListSource {
    BW_OBJECT(IncomeTableList, TableListSource)
public:
    IncomeTableList() = default;
    IncomeTableList(const IncomeTableList& other) : TableListSource(other) {}

    int GetItemCount(RecyclingListView& list) override;
    RecyclingListItem* GetCell(RecyclingListView& list, int index) override { return GiveRow<IncomeTableRow>(list, index); }
};
