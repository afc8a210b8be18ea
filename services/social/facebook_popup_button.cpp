/*
 * Passes a button press on to the social manager's ShowFacebookPopup.
 */
#include "services/social/facebook_popup_button.h"

#include "services/facebook_manager.h"

void FacebookPopupButton::OnClick() {
    if (FacebookManager::Instance) FacebookManager::Instance->ShowFacebookPopup();
}
