#include "ui/presentation_item.h"

void QueueCallbackItem::Show() {
    state = StateShown;
    if (!reached_.empty()) reached_.Raise();
    // Through the virtual call, so a subclass's own finishing runs too.
    OnClosed();
}
