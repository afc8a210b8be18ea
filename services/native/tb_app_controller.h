// The script side of the application controller: the receiver "~TBAppController" of the
// platform's memory warning. A warning raises the low-memory flag and lets the subscribers of
// the memory-warning callback free what they can (the music player drops library artwork).
#pragma once

#include "foundation/callbacks.h"
#include "foundation/persistent_singleton.h"

#include <string>

class TBAppController : public PersistentSingleton<TBAppController> {
    BW_OBJECT(TBAppController, PersistentSingleton<TBAppController>)
public:
    // Takes the warning's text, which subscribers may ignore.
    using MemoryWarningHandler = engine::Delegate<void(const std::string&)>;

    static void Methods(engine::MethodTable<TBAppController>& t) {
        t.Add("applicationDidReceiveMemoryWarning", &TBAppController::applicationDidReceiveMemoryWarning);
    }

    // Subscribers add themselves directly (OnEnable) and remove themselves again (OnDisable).
    EventOf<MemoryWarningHandler> MemoryWarningCallback;

    // Sets GameConfig's low-memory flag, then tells the subscribers.
    void applicationDidReceiveMemoryWarning(const std::string& message);
};
