/*
 * Drops each callback it is given, so no handle needs releasing.
 */
#include "ui/back_button_handler.h"

int BackButtonHandler::Register(Callback onBack) {
    (void)onBack;
    return NoHandle;
}

void BackButtonHandler::Unregister(int handle) { (void)handle; }
