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
//
// Three more small popups share this header:
// - GiftContentsDialog lists what the gift box of the chosen gift mode may hold: modes 0 and
//   1 the free box's rewards, mode 2 the bought box's, both read from the end of their lists.
// - OfflineEarningsDialog shows the coins earned while away (abbreviated to 3 digits); a
//   saved amount that does not parse leaves the label as it was, logged. Collect sends a
//   flying number to the coin counter and credits the coins when it arrives, once: the
//   popup's own on-closed callback (the manager's, which would collect too) is dropped first.
// - PlainMessageDialog shows the options' message and button caption exactly as they are
//   (no localisation), below the centre of the screen.
#pragma once

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/popup_base.h"

#include <memory>
#include <string>
#include <vector>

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

class GiftContentsDialog : public PopupBase {
    BW_OBJECT(GiftContentsDialog, PopupBase)
public:
    // The reward rows a gift box draws from run to this position.
    static constexpr int LastRewardPosition = 5;

    std::vector<engine::Ref<engine::Image>> icons;
    std::vector<engine::Ref<engine::Text>> names;
    // At most six each: the free and premium box's icons, the bought box's.
    std::vector<std::shared_ptr<engine::Sprite>> giftSprites;
    std::vector<std::shared_ptr<engine::Sprite>> purchasedSprites;
    engine::Ref<engine::Text> titleLabel;

    GiftContentsDialog() = default;
    GiftContentsDialog(const GiftContentsDialog& other)
        : PopupBase(other), icons(other.icons), names(other.names), giftSprites(other.giftSprites),
          purchasedSprites(other.purchasedSprites), titleLabel(other.titleLabel) {}

    void ShowWithOptions(const PopupOptions& o) override;
};

class OfflineEarningsDialog : public PopupBase {
    BW_OBJECT(OfflineEarningsDialog, PopupBase)
public:
    static constexpr int AmountDigits = 3;
    static constexpr const char* Separator = " ";

    engine::Ref<engine::Text> amountLabel;
    engine::Ref<engine::Button> collectButton;

    OfflineEarningsDialog() = default;
    OfflineEarningsDialog(const OfflineEarningsDialog& other)
        : PopupBase(other), amountLabel(other.amountLabel), collectButton(other.collectButton) {}

    // The amount, then the base show.
    void ShowWithOptions(const PopupOptions& o) override;
    void Collect();

    static void Methods(engine::MethodTable<OfflineEarningsDialog>& t) { t.Add("Collect", &OfflineEarningsDialog::Collect); }
};

class PlainMessageDialog : public PopupBase {
    BW_OBJECT(PlainMessageDialog, PopupBase)
public:
    static constexpr float ShownY = -400.0f;
    static constexpr const char* ArrangeNote = "Plain message: button arranged";

    std::string message;
    // Set by the prefab: the caption a show without one uses.
    std::string caption;
    engine::Ref<engine::Text> messageLabel;
    engine::Ref<engine::Text> captionLabel;
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Image> icon;

    PlainMessageDialog() = default;
    PlainMessageDialog(const PlainMessageDialog& other)
        : PopupBase(other), caption(other.caption), messageLabel(other.messageLabel), captionLabel(other.captionLabel),
          button(other.button), icon(other.icon) {}

    void Awake() override;
    void ShowWithOptions(const PopupOptions& o) override;
    void SetMessage(const std::string& text);
    virtual void ArrangeButton();

private:
    std::string defaultCaption_;
};
