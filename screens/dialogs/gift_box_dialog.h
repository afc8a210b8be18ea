// GiftBoxDialog: the gift box bought with real money. This build holds what the purchase
// handling and the dialog's wait share:
//
//   GiftBoxDialog::set_IsWaiting(true);      // the dialog's wait for the store's answer runs
//   GiftBoxDialog::PurchaseResult;           // 0 none yet, 1 paid, 2 failed or cancelled
//   GiftBoxDialog::get_OwedBoxes();          // paid boxes that no wait received
//
// A box paid while no wait runs (a late answer, or one the store hands over again at the next
// start) is not lost: it is counted in the preference store as owed, for the dialog to open
// at the next visit (TakeOwedBox).
#pragma once

#include "ui/popup_base.h"

class GiftBoxDialog : public PopupBase {
    BW_OBJECT(GiftBoxDialog, PopupBase)
public:
    static constexpr int NoResult = 0;
    static constexpr int Paid = 1;
    static constexpr int NotPaid = 2;

    // The answer the wait polls.
    static int PurchaseResult;

    static bool get_IsWaiting() { return waiting_; }
    static void set_IsWaiting(bool value) { waiting_ = value; }

    // Boxes paid while no wait ran, kept across runs.
    static int get_OwedBoxes();
    static void AddOwedBox();
    // One owed box taken to be opened; false when none is owed.
    static bool TakeOwedBox();

private:
    static bool waiting_;
};
