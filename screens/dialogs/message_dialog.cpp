/*
 * Fills pooled popups from a PopupOptions object each time they are shown. Awake records the
 * prefab's button positions and default caption before a show can change them, so a reused popup
 * can start from those values. The confirm form builds on the message form's show, while the gift
 * and earnings popups read game tables or saved progress and fill their labels before the base
 * show. Buttons lead to Close, and Confirm and Collect drop the on-closed callback first because
 * they do their own work.
 */
#include "screens/dialogs/message_dialog.h"

#include "engine/log/log.h"
#include "engine/runtime/number_text.h"
#include "foundation/game_data_tables.h"
#include "foundation/localization.h"
#include "foundation/localization_keys.h"
#include "foundation/number_util.h"
#include "foundation/player_progress.h"
#include "foundation/scene_util.h"
#include "screens/pages/free_gift_countdown_panel.h"
#include "services/economy_manager.h"
#include "ui/effects/floating_text_spawner.h"
#include "ui/effects/reward_particle_burst.h"

using engine::Vector2;
using engine::Vector3;

namespace {

void MoveUp(const engine::Ref<engine::RectTransform>& rect, float by) {
    if (rect) rect->set_anchoredPosition(rect->anchoredPosition() + Vector2{0.0f, by});
}

}  // namespace

void MessageDialog::Awake() {
    PopupBase::Awake();
    if (closeButton) closeHome_ = closeButton->transform()->localPosition();
}

// A height of 100 raises upper by 50, makes background 100 taller and 50 higher, and lowers lower
// by 50. The same height negated takes this back.
void MessageDialog::Stretch(float height) {
    MoveUp(upper, height / 2.0f);
    if (background) {
        background->set_sizeDelta(background->sizeDelta() + Vector2{0.0f, height});
        MoveUp(background, height / 2.0f);
    }
    MoveUp(lower, -height / 2.0f);
}

void MessageDialog::ShowWithOptions(const PopupOptions& o) {
    PopupBase::ShowWithOptions(o);
    if (closeButton) closeButton->transform()->set_localPosition(closeHome_);
    if (titleLabel) titleLabel->set_text(Localization::Get(o.titleKey));
    if (captionLabel)
        captionLabel->set_text(Localization::Get(o.closeCaptionKey.empty() ? L10nKeys::ButtonOk : o.closeCaptionKey));
    // The last show's stretch is undone with the value it stored, before a new height is applied;
    // otherwise stretches would pile up on a reused popup.
    if (appliedExtraHeight_ > -1.0f) {
        Stretch(-appliedExtraHeight_);
        appliedExtraHeight_ = -1.0f;
    }
    const bool withIcon = o.icon != nullptr;
    if (icon) {
        icon->gameObject()->SetActive(withIcon);
        if (withIcon) icon->set_sprite(o.icon);
    }
    if (plainMessage) plainMessage->gameObject()->SetActive(!withIcon);
    if (iconMessage) iconMessage->gameObject()->SetActive(withIcon);
    if (o.extraHeight != -1.0f) {
        appliedExtraHeight_ += o.extraHeight;
        Stretch(appliedExtraHeight_);
    }
    // Only the active layout's label gets the text; the hidden one may keep an older message.
    const engine::Ref<engine::Text>& message = withIcon ? iconMessage : plainMessage;
    if (message) message->set_text(Localization::Get(o.message));
    if (!closeButton) return;
    closeButton->gameObject()->SetActive(o.closable);
    if (!o.closable) return;
    // Listeners survive on a reused popup, so without the removal a press would call Close once
    // for each earlier show.
    closeButton->onClick.RemoveAllListeners();
    closeButton->onClick.AddListener(Callback(this, &PopupBase::Close));
    // The lower frame part sank by half the height in force, so the button sinks by the same half:
    // 50 for 100.
    if (appliedExtraHeight_ > -1.0f)
        closeButton->transform()->set_localPosition(closeHome_ - Vector3{0.0f, appliedExtraHeight_ / 2.0f, 0.0f});
}

void ConfirmMessageDialog::Awake() {
    MessageDialog::Awake();
    if (confirmButton) confirmHome_ = confirmButton->transform()->localPosition();
}

// The base show must run first: it settles appliedExtraHeight_, which places the confirm button,
// and writes the close caption, whose default is then replaced by Cancel.
void ConfirmMessageDialog::ShowWithOptions(const PopupOptions& o) {
    MessageDialog::ShowWithOptions(o);
    if (confirmCaptionLabel)
        confirmCaptionLabel->set_text(Localization::Get(o.confirmCaptionKey.empty() ? L10nKeys::ButtonOk : o.confirmCaptionKey));
    if (captionLabel)
        captionLabel->set_text(Localization::Get(o.closeCaptionKey.empty() ? L10nKeys::ButtonCancel : o.closeCaptionKey));
    // Copied even when empty, so a callback from an earlier show cannot run on this show's press.
    confirm_ = o.onConfirm;
    confirmInt_ = o.onConfirmInt;
    intArgument_ = o.intArgument;
    if (!confirmButton) return;
    confirmButton->transform()->set_localPosition(confirmHome_);
    confirmButton->onClick.RemoveAllListeners();
    confirmButton->onClick.AddListener(Callback(this, &ConfirmMessageDialog::Confirm));
    if (appliedExtraHeight_ > -1.0f)
        confirmButton->transform()->set_localPosition(confirmHome_ - Vector3{0.0f, appliedExtraHeight_ / 2.0f, 0.0f});
}

// When both callbacks are set, both run, the plain one first. The on-closed callback has to go
// before Close, which would otherwise still find it.
void ConfirmMessageDialog::Confirm() {
    if (confirm_) confirm_();
    if (confirmInt_) confirmInt_(intArgument_);
    ClearClosedCallback();
    Close();
}

namespace {

// Fills the contents from the end of both lists: entry i shows sprite (count - 1 - i) and the
// reward at position 5 - i.
template <class Rows>
void FillContents(GiftContentsDialog& d, const std::vector<std::shared_ptr<engine::Sprite>>& sprites, const Rows& rows) {
    // The sprite count sets how many entries are filled. With six sprites, entry 0 gets sprite 5
    // and row 5. With four it gets sprite 3 but still row 5, because rows count down from
    // LastRewardPosition.
    const int count = static_cast<int>(sprites.size());
    for (int i = 0; i < count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (at < d.icons.size() && d.icons[at]) d.icons[at]->set_sprite(sprites[static_cast<std::size_t>(count - 1 - i)]);
        const int row = GiftContentsDialog::LastRewardPosition - i;
        if (at >= d.names.size() || !d.names[at]) continue;
        if (row < 0 || row >= rows.Count()) {
            engine::Debug::LogError("Gift contents: no reward row " + std::to_string(row));
            continue;
        }
        d.names[at]->set_text(Localization::Get(rows[row]->get_Description().value_or("")));
    }
}

}  // namespace

void GiftContentsDialog::ShowWithOptions(const PopupOptions& o) {
    if (titleLabel) titleLabel->set_text(Localization::Get(o.titleKey));
    // The mode comes from the countdown panel, not from the options, so it must be set before the
    // show. Other modes leave the entries unchanged.
    const int mode = FreeGiftCountdownPanel::GiftMode;
    if (GameDataTables::Instance) {
        if (mode == 0 || mode == 1) FillContents(*this, giftSprites, GameDataTables::Instance->rewardsC());
        else if (mode == 2) FillContents(*this, purchasedSprites, GameDataTables::Instance->rewardsD());
    }
    PopupBase::ShowWithOptions(o);
}

void OfflineEarningsDialog::ShowWithOptions(const PopupOptions& o) {
    double amount = 0.0;
    const std::string text = PlayerProgress::get_OfflineEarningsText();
    if (engine::TryParseDouble(text, amount)) {
        std::string suffix;
        const std::string number = NumberUtil::SplitShort(suffix, AmountDigits, amount);
        if (amountLabel) amountLabel->set_text(number + Separator + suffix);
    } else {
        SceneUtil::Log("offline earnings: amount unreadable");
        engine::Debug::LogWarning("Offline earnings: the saved amount \"" + text + "\" is not a number; the label keeps its text");
    }
    PopupBase::ShowWithOptions(o);
}

// No coins are credited in this method itself: CollectOfflineEarnings travels as the floating
// text's callback. Without a button, the popup's own position is the starting point.
void OfflineEarningsDialog::Collect() {
    const engine::Vector3 at = collectButton ? collectButton->transform()->position() : transform()->position();
    FloatingTextSpawner::Instance->Show("", Callback(&*EconomyManager::Instance, &EconomyManager::CollectOfflineEarnings), 0, at);
    if (RewardParticleBurst::Instance) RewardParticleBurst::Instance->PlayAt(at);
    // The ready-made options collect on close; the flying number collects instead.
    ClearClosedCallback();
    Close();
}

void PlainMessageDialog::Awake() {
    PopupBase::Awake();
    // Shows overwrite caption, so the prefab's text is kept apart; otherwise a show without a
    // caption would repeat the previous show's.
    defaultCaption_ = caption;
}

void PlainMessageDialog::ShowWithOptions(const PopupOptions& o) {
    message = o.message;
    caption = o.closeCaptionKey.empty() ? defaultCaption_ : o.closeCaptionKey;
    transform()->set_localPosition({0.0f, ShownY, 0.0f});
    if (icon) icon->set_sprite(o.icon);
    SetMessage(message);
    ArrangeButton();
    PopupBase::ShowWithOptions(o);
}

void PlainMessageDialog::SetMessage(const std::string& text) {
    if (messageLabel) messageLabel->set_text(text);
}

void PlainMessageDialog::ArrangeButton() {
    engine::Debug::Log(ArrangeNote);
    if (button) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(Callback(this, &PopupBase::Close));
    }
    if (captionLabel) captionLabel->set_text(caption);
}
