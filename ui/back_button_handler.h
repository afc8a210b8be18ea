// BackButtonHandler: where popups register what the back key should do. Nothing acts on the
// back key in this game, so registering stores nothing.
#pragma once

#include "engine/script/mono_behaviour.h"
#include "foundation/callbacks.h"

class BackButtonHandler : public engine::MonoBehaviour {
    BW_OBJECT(BackButtonHandler, engine::MonoBehaviour)
public:
    // The handle of a registration that stores nothing.
    static constexpr int NoHandle = -1;

    // Stores nothing and returns NoHandle.
    static int Register(Callback onBack);
    // Does nothing.
    static void Unregister(int handle);
};
