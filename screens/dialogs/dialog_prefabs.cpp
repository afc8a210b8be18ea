#include "screens/dialogs/dialog_prefabs.h"

#include "engine/core/scene.h"
#include "foundation/localization_keys.h"
#include "screens/dialogs/message_dialog.h"
#include "screens/interface_parts.h"
#include "ui/art/interface_sprites.h"

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::RectTransform;

namespace DialogPrefabs {
namespace {

namespace Art = InterfaceSprites;
using namespace MainInterface;

Ref<engine::Button> TextButton(const std::string& name, const Ref<RectTransform>& parent, float x,
                               Ref<engine::Text>& caption) {
    auto image = Picture(name, parent, Art::Button);
    Place(image->rectTransform(), {0.5f, 0.0f}, {x, 70.0f}, {320.0f, 100.0f});
    caption = Label("Caption", image->rectTransform(), 38, Color::white());
    Place(caption->rectTransform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {300.0f, 90.0f});
    return image->gameObject()->AddComponent<engine::Button>();
}

// The frame, title, both message layouts, icon and the close button of a message dialog.
template <class Dialog>
Ref<GameObject> MessageFrame(const char* name, float closeX) {
    auto root = Node(name, {});
    root->set_sizeDelta({860.0f, 560.0f});
    auto dialog = root->gameObject()->AddComponent<Dialog>();
    auto back = Picture("Background", root, Art::Panel);
    Place(back->rectTransform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {860.0f, 560.0f});
    dialog->background = back->rectTransform();
    auto upper = Node("Upper", root);
    Place(upper, {0.5f, 0.5f}, {0.0f, 200.0f}, {820.0f, 90.0f});
    dialog->upper = upper;
    dialog->titleLabel = Label("Title", upper, 44, Color::white());
    Stretch(dialog->titleLabel->rectTransform());
    dialog->plainMessage = Label("Message", root, 34, Color::white());
    Place(dialog->plainMessage->rectTransform(), {0.5f, 0.5f}, {0.0f, 20.0f}, {780.0f, 240.0f});
    dialog->icon = Picture("Icon", root, Art::CoinIcon);
    Place(dialog->icon->rectTransform(), {0.5f, 0.5f}, {-280.0f, 20.0f}, {160.0f, 160.0f});
    dialog->iconMessage = Label("IconMessage", root, 34, Color::white());
    Place(dialog->iconMessage->rectTransform(), {0.5f, 0.5f}, {90.0f, 20.0f}, {560.0f, 240.0f});
    auto lower = Node("Lower", root);
    Place(lower, {0.5f, 0.0f}, {0.0f, 0.0f}, {860.0f, 10.0f});
    dialog->lower = lower;
    dialog->closeButton = TextButton("Close", root, closeX, dialog->captionLabel);
    return root->gameObject();
}

}  // namespace

void RegisterPrefabs() {
    engine::Prefabs::Register(MessagePrefab, [] { return MessageFrame<MessageDialog>("MessageDialog", 0.0f); });
    engine::Prefabs::Register(ConfirmPrefab, [] {
        auto go = MessageFrame<ConfirmMessageDialog>("ConfirmMessageDialog", -190.0f);
        auto dialog = go->GetComponent<ConfirmMessageDialog>();
        dialog->confirmButton =
            TextButton("Confirm", go->GetComponent<RectTransform>(), 190.0f, dialog->confirmCaptionLabel);
        return go;
    });
}

Ref<PopupManager> BuildPopupManager() {
    auto canvas = Canvas("Popups", PopupCanvasOrder);
    canvas->gameObject()->SetActive(false);  // wired before it wakes
    auto popups = canvas->gameObject()->AddComponent<PopupManager>();
    popups->messagePrefab = engine::Prefabs::Find(MessagePrefab)->gameObject();
    popups->kind7Prefab = engine::Prefabs::Find(ConfirmPrefab)->gameObject();
    canvas->gameObject()->SetActive(true);
    return popups;
}

}  // namespace DialogPrefabs
