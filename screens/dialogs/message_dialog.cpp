#include "screens/dialogs/message_dialog.h"

#include "foundation/localization.h"
#include "foundation/localization_keys.h"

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
    const engine::Ref<engine::Text>& message = withIcon ? iconMessage : plainMessage;
    if (message) message->set_text(Localization::Get(o.message));
    if (!closeButton) return;
    closeButton->gameObject()->SetActive(o.closable);
    if (!o.closable) return;
    closeButton->onClick.RemoveAllListeners();
    closeButton->onClick.AddListener(Callback(this, &PopupBase::Close));
    if (appliedExtraHeight_ > -1.0f)
        closeButton->transform()->set_localPosition(closeHome_ - Vector3{0.0f, appliedExtraHeight_ / 2.0f, 0.0f});
}

void ConfirmMessageDialog::Awake() {
    MessageDialog::Awake();
    if (confirmButton) confirmHome_ = confirmButton->transform()->localPosition();
}

void ConfirmMessageDialog::ShowWithOptions(const PopupOptions& o) {
    MessageDialog::ShowWithOptions(o);
    if (confirmCaptionLabel)
        confirmCaptionLabel->set_text(Localization::Get(o.confirmCaptionKey.empty() ? L10nKeys::ButtonOk : o.confirmCaptionKey));
    if (captionLabel)
        captionLabel->set_text(Localization::Get(o.closeCaptionKey.empty() ? L10nKeys::ButtonCancel : o.closeCaptionKey));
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

void ConfirmMessageDialog::Confirm() {
    if (confirm_) confirm_();
    if (confirmInt_) confirmInt_(intArgument_);
    ClearClosedCallback();
    Close();
}
