// FacebookPopupButton: a button of the interface that opens the social popup (the leaderboard
// and the daily gift) through the social manager; without a social manager in the scene the
// press does nothing.
//
//   button->onClick.AddPersistentListener(popupButton, "OnClick");
#pragma once

#include "engine/script/mono_behaviour.h"

class FacebookPopupButton : public engine::MonoBehaviour {
    BW_OBJECT(FacebookPopupButton, engine::MonoBehaviour)
public:
    void OnClick();

    static void Methods(engine::MethodTable<FacebookPopupButton>& t) { t.Add("OnClick", &FacebookPopupButton::OnClick); }
};
