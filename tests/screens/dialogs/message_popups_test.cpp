// The small popups beside the message dialogs: the offline earnings (its amount, its collect
// crediting once, on arrival), the gift contents by gift mode, the plain message.
#include "foundation/localization_keys.h"
#include "foundation/player_progress.h"
#include "screens/dialogs/dialog_fixture.h"
#include "screens/dialogs/message_dialog.h"
#include "screens/pages/free_gift_countdown_panel.h"

#include <gtest/gtest.h>

namespace {

// These tests open small popups from their prefabs and compare their labels, icons and effects
// with the values fed in beforehand. The inputs are the saved offline amount, the static GiftMode
// and the popup options, all set before the dialog opens. What happens after a click is followed
// by running the world: one frame for the immediate effect, longer for a flight or a close.
class MessagePopups : public bwtest::DialogTest {
protected:
    // GiftMode is static, so the last mode of the gift contents loop would otherwise reach the
    // next test.
    void TearDown() override {
        FreeGiftCountdownPanel::GiftMode = 1;
        DialogTest::TearDown();
    }
};

TEST_F(MessagePopups, OfflineEarningsAreCreditedOnceWhenTheFlyingNumberArrives) {
    StartBonus();
    RecordCoins();
    PlayerProgress::set_OfflineEarningsText("1234567");
    auto dialog = Open<OfflineEarningsDialog>(DialogPrefabs::OfflineEarningsPrefab, popups->offlineEarningsOptions);
    ASSERT_TRUE(dialog);
    // The saved text is parsed and shortened for the label: 1234567 becomes "1.23 M", while the
    // full amount is credited later.
    EXPECT_EQ(dialog->amountLabel->text(), "1.23 M");
    tables->coins = 100.0;
    dialog->Collect();
    world.Step();
    // Closing drops the ready-made options' own collect: nothing is credited on close.
    EXPECT_TRUE(coinEvents.empty());
    EXPECT_DOUBLE_EQ(tables->coins, 100.0);
    world.RunFor(3.0f);
    // One event in the whole run shows that neither the close nor the arrival credited a second
    // time: 100 + 1234567 = 1234667.
    ASSERT_EQ(coinEvents.size(), 1u);
    EXPECT_EQ(coinEvents[0], std::make_pair(1234567.0, 3));
    EXPECT_DOUBLE_EQ(tables->coins, 1234667.0);
}

TEST_F(MessagePopups, AnOfflineAmountThatDoesNotParseKeepsTheLabel) {
    StartBonus();
    PlayerProgress::set_OfflineEarningsText("12,5x");
    auto o = std::make_shared<PopupOptions>();
    auto dialog = Open<OfflineEarningsDialog>(DialogPrefabs::OfflineEarningsPrefab, o);
    ASSERT_TRUE(dialog);
    // The label is not filled with the part that would parse, such as 12; the bad text leads to a
    // warning and nothing more.
    EXPECT_EQ(dialog->amountLabel->text(), "");
    EXPECT_TRUE(world.Logged(engine::LogType::Warning, "is not a number"));
    EXPECT_TRUE(dialog->gameObject()->activeSelf());  // shown all the same
}

TEST_F(MessagePopups, GiftContentsRunFromTheEndOfTheModesSpritesAndRewards) {
    StartBonus();
    // Modes 0 and 1 share the rewards from id 15, and mode 2 has its own from id 21.
    struct Case {
        int mode;
        int firstRewardId;  // of the mode's list
    } cases[] = {{0, 15}, {1, 15}, {2, 21}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        FreeGiftCountdownPanel::GiftMode = c.mode;
        auto o = std::make_shared<PopupOptions>();
        o->titleKey = L10nKeys::GiftContentsTitle;
        auto dialog = Open<GiftContentsDialog>(DialogPrefabs::GiftContentsPrefab, o);
        ASSERT_TRUE(dialog);
        const auto& sprites = c.mode == 2 ? dialog->purchasedSprites : dialog->giftSprites;
        // Guards the index 5 - i used below.
        ASSERT_EQ(sprites.size(), 6u);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(dialog->icons[std::size_t(i)]->sprite(), sprites[std::size_t(5 - i)]) << i;
            // Slots run backwards through the list: with first id 15, slot 0 shows reward 20 and
            // slot 5 shows reward 15; in mode 2 they run from 26 down to 21.
            const RewardRecord& reward = tables->GetReward(c.firstRewardId + 5 - i);
            EXPECT_EQ(dialog->names[std::size_t(i)]->text(), Localization::Get(reward.get_Description().value_or(""))) << i;
        }
        dialog->Close();
        world.RunFor(0.5f);
    }
}

TEST_F(MessagePopups, ThePlainMessageShowsItsTextsAsTheyStandBelowTheCentre) {
    StartBonus();
    auto o = std::make_shared<PopupOptions>();
    o->message = L10nKeys::ButtonOk;  // a key, shown as the key
    auto dialog = Open<PlainMessageDialog>(DialogPrefabs::PlainMessagePrefab, o);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->messageLabel->text(), L10nKeys::ButtonOk);
    EXPECT_EQ(dialog->captionLabel->text(), "OK");  // the prefab's default caption
    EXPECT_FLOAT_EQ(dialog->transform()->localPosition().y, PlainMessageDialog::ShownY);
    // The options carry no callbacks, so the button closes the popup by itself.
    dialog->button->onClick.Invoke();
    world.RunFor(0.5f);
    EXPECT_FALSE(dialog->gameObject()->activeSelf());
}

}  // namespace
