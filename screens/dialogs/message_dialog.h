// MessageDialog and ConfirmMessageDialog: the one-button and the two-button message popups,
// filled from the options they are shown with: the localised title, the button's caption
// (the options' close caption key, or the default), the message (localised), an icon that
// switches the message to the layout beside it, and an extra height that stretches the frame
// for long texts. The confirm form adds a second button whose press runs the options' confirm
// callback and then the int callback with the int argument, and closes without the on-closed
// callback; its close button runs only the on-closed callback.
//
//   options->prefab = PopupManager::instance->GetPopupPrefab(7);   // the confirm form
//   options->onConfirm = {this, &Bonus::WatchVideo};
//   PopupManager::instance->ShowPopup(options);
//
// A popup object is reused by the pool: every show first undoes the extra height of the last
// one, so showing twice with the same options leaves the same layout. A show whose options
// are not closable hides the close button.
#pragma once

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/popup_base.h"

class MessageDialog : public PopupBase {
    BW_OBJECT(MessageDialog, PopupBase)
public:
    // Wired by the prefab: the frame's upper part, background and lower part; the close
    // button; the labels; the icon; the two layouts of the message.
    engine::Ref<engine::RectTransform> upper;
    engine::Ref<engine::RectTransform> background;
    engine::Ref<engine::RectTransform> lower;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Text> captionLabel;
    engine::Ref<engine::Text> titleLabel;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> plainMessage;
    engine::Ref<engine::Text> iconMessage;

    MessageDialog() = default;
    MessageDialog(const MessageDialog& other)
        : PopupBase(other), upper(other.upper), background(other.background), lower(other.lower),
          closeButton(other.closeButton), captionLabel(other.captionLabel), titleLabel(other.titleLabel),
          icon(other.icon), plainMessage(other.plainMessage), iconMessage(other.iconMessage) {}

    void Awake() override;
    void ShowWithOptions(const PopupOptions& o) override;

    // The extra height in force; -1 for none.
    float get_AppliedExtraHeight() const { return appliedExtraHeight_; }

protected:
    // Moves the frame's parts for `height` more (or, negative, less).
    void Stretch(float height);

    engine::Vector3 closeHome_{};
    float appliedExtraHeight_ = -1.0f;
};

class ConfirmMessageDialog : public MessageDialog {
    BW_OBJECT(ConfirmMessageDialog, MessageDialog)
public:
    engine::Ref<engine::Button> confirmButton;
    engine::Ref<engine::Text> confirmCaptionLabel;

    ConfirmMessageDialog() = default;
    ConfirmMessageDialog(const ConfirmMessageDialog& other)
        : MessageDialog(other), confirmButton(other.confirmButton), confirmCaptionLabel(other.confirmCaptionLabel) {}

    void Awake() override;
    void ShowWithOptions(const PopupOptions& o) override;
    // The confirm callback, the int callback with the int argument, then closed without the
    // on-closed callback.
    void Confirm();

    static void Methods(engine::MethodTable<ConfirmMessageDialog>& t) { t.Add("Confirm", &ConfirmMessageDialog::Confirm); }

private:
    Callback confirm_;
    IntCallback confirmInt_;
    int intArgument_ = -1;
    engine::Vector3 confirmHome_{};
};
