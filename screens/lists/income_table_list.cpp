/*
 * Shows what each exchange offer is worth at the current item income. SetIndex fills the row and
 * wires its button, and the second tick then recomputes the amount through AmountText, which also
 * stores the unrounded value in amount.
 */
#include "screens/lists/income_table_list.h"

#include "foundation/game_clock.h"
#include "foundation/game_data_tables.h"
#include "foundation/number_util.h"
#include "ui/navigation/store_controller.h"

#include <algorithm>

void IncomeTableRow::OnEnable() {
    tickHandler_ = Callback(this, &IncomeTableRow::OnSecondTick);
    if (GameClock::Instance) GameClock::Instance->add_SecondTick(tickHandler_);
}

void IncomeTableRow::OnDisable() {
    if (GameClock::Instance) GameClock::Instance->remove_SecondTick(tickHandler_);
}

std::string IncomeTableRow::AmountText() {
    const GameDataTables& tables = *GameDataTables::Instance;
    amount = std::max(LeastIncome, tables.get_ItemIncome()) * double(tables.storeEntries()[index].get_Amount());
    return NumberUtil::ShortJoined(AmountDigits, amount);
}

void IncomeTableRow::SetIndex(int i) {
    StopAllCoroutines();
    index = i;
    amountText->set_text(AmountText());
    priceText->set_text(std::to_string(GameDataTables::Instance->storeEntries()[index].get_PremiumPrice()));
    // Rows are rebound as the list recycles them; without this, listeners would pile up and one
    // press would open the offer several times.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener({this, &IncomeTableRow::OnClick});
}

void IncomeTableRow::OnSecondTick() {
    if (index == -1) return;
    std::string text = AmountText();
    // Comparing the abbreviated texts skips changes too small to show, though amount has already
    // been updated.
    if (text == amountText->text()) return;
    amountText->set_text(text);
    priceText->set_text(std::to_string(GameDataTables::Instance->storeEntries()[index].get_PremiumPrice()));
}

void IncomeTableRow::OpenOffer(int index) { StoreController::instance->ShowValuePopup(index); }

int IncomeTableList::GetItemCount(RecyclingListView&) { return GameDataTables::Instance->storeEntries().Count(); }
