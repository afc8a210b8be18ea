#include "screens/dialogs/gift_box_dialog.h"

#include "engine/prefs/player_prefs.h"
#include "foundation/pref_keys.h"

int GiftBoxDialog::PurchaseResult = GiftBoxDialog::NoResult;
bool GiftBoxDialog::waiting_ = false;

int GiftBoxDialog::get_OwedBoxes() { return engine::PlayerPrefs::GetInt(PrefKeys::OwedGiftBoxes, 0); }

void GiftBoxDialog::AddOwedBox() { engine::PlayerPrefs::SetInt(PrefKeys::OwedGiftBoxes, get_OwedBoxes() + 1); }

bool GiftBoxDialog::TakeOwedBox() {
    const int owed = get_OwedBoxes();
    if (owed <= 0) return false;
    engine::PlayerPrefs::SetInt(PrefKeys::OwedGiftBoxes, owed - 1);
    return true;
}
