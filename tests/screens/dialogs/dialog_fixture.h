// The dialogs' scene: the bonus tests' scene (interface, popup manager on recording dialogs,
// kit stand-ins, online, the bonus events and their bursts) with the dialog prefabs
// registered, so a test opens a real dialog from its prefab while the ready-made popups
// (no connection, loading, not enough currency) stay recording dialogs it can look for.
#pragma once

#include "gameplay/bonus/bonus_fixture.h"
#include "screens/dialogs/dialog_prefabs.h"

#include <memory>

namespace bwtest {

class DialogTest : public BonusTest {
protected:
    void SetUp() override {
        BonusTest::SetUp();
        DialogPrefabs::RegisterPrefabs();
    }

    // The dialog of that prefab, shown at once with `o` (its prefab set to the path's).
    template <class Dialog>
    engine::Ref<Dialog> Open(const char* prefabPath, const std::shared_ptr<PopupOptions>& o) {
        o->prefab = engine::Prefabs::Find(prefabPath)->gameObject();
        return popups->ShowPopup(o)->GetComponent<Dialog>();
    }
    template <class Dialog>
    engine::Ref<Dialog> Open(const char* prefabPath) {
        return Open<Dialog>(prefabPath, std::make_shared<PopupOptions>());
    }
    static bool Active(const engine::Ref<engine::Component>& c) { return c && c->gameObject()->activeInHierarchy(); }
    static bool Active(const engine::Ref<engine::GameObject>& go) { return go && go->activeInHierarchy(); }
};

}  // namespace bwtest
