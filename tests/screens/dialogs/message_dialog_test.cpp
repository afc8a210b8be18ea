// The message popups: the confirm form's two buttons and their callbacks, and the extra height
// that every show first undoes.
#include "screens/dialogs/dialog_prefabs.h"
#include "screens/dialogs/message_dialog.h"
#include "screens/interface_fixture.h"

#include <gtest/gtest.h>

namespace {

// The tests show real message dialogs through one popup manager and check what a click or a new
// show does to them. A shared PopupOptions carries the prefab, callbacks, icon and extra height
// into each show. A popup is closed by a button or by Close, then given half a second before the
// next show. That next show may reuse the same object, so whatever the last one changed on it must
// be undone.
class MessageDialogs : public bwtest::InterfaceTest {
protected:
    void SetUp() override {
        InterfaceTest::SetUp();
        StartInterface();
        DialogPrefabs::RegisterPrefabs();
        popups = DialogPrefabs::BuildPopupManager();
        world.Step();
    }
    template <class Dialog>
    engine::Ref<Dialog> Show(const std::shared_ptr<PopupOptions>& o) {
        return popups->ShowPopup(o)->GetComponent<Dialog>();
    }
    engine::Ref<PopupManager> popups;
};

TEST_F(MessageDialogs, ConfirmingRunsTheConfirmCallbacksAndNeverTheClosedOne) {
    std::vector<std::string> calls;
    auto o = std::make_shared<PopupOptions>();
    o->prefab = popups->GetPopupPrefab(7);
    o->onConfirm = Callback(popups.get(), [&calls] { calls.push_back("confirm"); });
    o->onConfirmInt = IntCallback(popups.get(), [&calls](int v) { calls.push_back("int " + std::to_string(v)); });
    // The number handed to onConfirmInt: the click below gives "int 4", after the plain confirm
    // callback.
    o->intArgument = 4;
    o->onClosed = Callback(popups.get(), [&calls] { calls.push_back("closed"); });
    auto dialog = Show<ConfirmMessageDialog>(o);
    ASSERT_TRUE(dialog);
    dialog->confirmButton->onClick.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"confirm", "int 4"}));
    world.RunFor(0.5f);
    calls.clear();
    // The same options are shown a second time, so the callbacks must survive the confirm; closing
    // then gives "closed" and neither confirm entry.
    dialog = Show<ConfirmMessageDialog>(o);
    dialog->closeButton->onClick.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"closed"}));
}

TEST_F(MessageDialogs, EachShowUndoesTheLastExtraHeightBeforeItsOwn) {
    auto o = std::make_shared<PopupOptions>();
    o->prefab = popups->GetPopupPrefab(0);
    auto dialog = Show<MessageDialog>(o);
    const engine::Ref<MessageDialog> first = dialog;
    // The first show has the default extra height. Its panel size and the place of the upper part
    // are the baseline for all later shows.
    const engine::Vector2 plain = dialog->background->sizeDelta();
    const engine::Vector2 upperAt = dialog->upper->anchoredPosition();
    o->extraHeight = 70.0f;
    o->icon = dialog->icon->sprite();
    // Closed and shown again: the pool hands out the same object.
    const auto again = [&] {
        // The lambda captures o and dialog by reference, so each call shows the options as they
        // stand at that moment and leaves dialog on the new show.
        dialog->Close();
        world.RunFor(0.5f);
        dialog = Show<MessageDialog>(o);
    };
    // The second pass catches heights that add up: without the undo it would find the panel 138
    // above plain and the upper part 69 higher, not 69 and 34.5.
    for (int show = 0; show < 2; ++show) {
        again();
        ASSERT_EQ(dialog, first);  // the same popup object, shown again
        // An extra height of 70 makes the panel 69 taller, and the upper part rises by half of
        // that, 34.5.
        EXPECT_FLOAT_EQ(dialog->background->sizeDelta().y, plain.y + 69.0f) << show;
        EXPECT_FLOAT_EQ(dialog->upper->anchoredPosition().y, upperAt.y + 34.5f) << show;
        EXPECT_TRUE(dialog->iconMessage->gameObject()->activeSelf());
        EXPECT_FALSE(dialog->plainMessage->gameObject()->activeSelf());
    }
    // A value of -1 adds nothing and does not shrink the panel. With the icon gone too, the
    // message moves back to the plain label.
    o->extraHeight = -1.0f;
    o->icon = nullptr;
    again();
    ASSERT_EQ(dialog, first);
    EXPECT_FLOAT_EQ(dialog->background->sizeDelta().y, plain.y);
    EXPECT_FLOAT_EQ(dialog->upper->anchoredPosition().y, upperAt.y);
    EXPECT_TRUE(dialog->plainMessage->gameObject()->activeSelf());
}

// The panel grows around the body: whatever the extra height, the title and both buttons stay
// on it (a panel growing only upwards left the buttons below its bottom edge).
TEST_F(MessageDialogs, WithAnyExtraHeightTheTitleAndBothButtonsStayOnThePanel) {
    // Corner 0 is the bottom left and corner 2 the top right, so two corners are enough to compare
    // the boxes. The 0.01 margin absorbs float rounding.
    const auto inside = [](const engine::Ref<engine::Component>& part, const engine::Ref<engine::RectTransform>& panel) {
        const auto p = part->GetComponent<engine::RectTransform>()->GetWorldCorners();
        const auto b = panel->GetWorldCorners();
        return p[0].x >= b[0].x - 0.01f && p[0].y >= b[0].y - 0.01f && p[2].x <= b[2].x + 0.01f && p[2].y <= b[2].y + 0.01f;
    };
    // The values cover no extra height, zero, a moderate one and a very tall panel.
    for (float extra : {-1.0f, 0.0f, 70.0f, 550.0f}) {
        SCOPED_TRACE(extra);
        auto o = std::make_shared<PopupOptions>();
        o->prefab = popups->GetPopupPrefab(1);
        o->extraHeight = extra;
        auto dialog = Show<ConfirmMessageDialog>(o);
        ASSERT_TRUE(dialog);
        world.RunFor(0.5f);
        EXPECT_TRUE(inside(dialog->titleLabel, dialog->background));
        EXPECT_TRUE(inside(dialog->closeButton, dialog->background));
        EXPECT_TRUE(inside(dialog->confirmButton, dialog->background));
        dialog->Close();
        world.RunFor(0.5f);
    }
}

}  // namespace
