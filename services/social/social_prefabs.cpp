/*
 * Builds the social interface in code: the leaderboard row and the popup as named prefabs, and the
 * login button, popup button and share banner directly under a parent or canvas. RegisterPrefabs
 * has to run before PopupPrefab, and the popup's builder itself looks up the row prefab by name.
 * Each builder creates the nodes, then fills in the references that the runtime components work
 * with. Clicks are wired by method name, so a renamed handler needs its string here and its entry
 * in the component's Methods table changed too.
 */
#include "services/social/social_prefabs.h"

#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/mask.h"
#include "engine/ui/scroll_rect.h"
#include "foundation/localization_keys.h"
#include "screens/dialogs/dialog_prefabs.h"
#include "screens/interface_parts.h"
#include "screens/main_interface.h"
#include "services/social/facebook_friend_row.h"
#include "services/social/facebook_gift_button.h"
#include "services/social/facebook_popup.h"
#include "services/social/facebook_popup_button.h"
#include "ui/tweens/graphic_color_fade.h"
#include "ui/art/interface_sprites.h"

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::RectTransform;

namespace SocialPrefabs {
namespace {

namespace Art = InterfaceSprites;
using namespace MainInterface;

// The scroll view's margins on the panel: the header's gift above, the footer's button below.
constexpr float ScrollInset = 30.0f;
constexpr float ScrollTop = 130.0f;
constexpr float ScrollBottom = 110.0f;
// 780 - 130 - 110 = 540, the height of the scroll area on the tall layout.
constexpr float ScrollHeight = FacebookPopup::DefaultTallHeight - ScrollTop - ScrollBottom;

Ref<GameObject> Row() {
    auto root = Node("FacebookFriendRow", {});
    root->set_sizeDelta({RowWidth, RowHeight});
    // Anchors and pivot sit at the top centre, so the y that the popup gives a row is the row's
    // top edge. Another pivot would shift the whole list against the margin and spacing computed
    // there.
    root->set_anchorMin({0.5f, 1.0f});
    root->set_anchorMax({0.5f, 1.0f});
    root->set_pivot({0.5f, 1.0f});
    auto row = root->gameObject()->AddComponent<FacebookFriendRow>();
    // The order follows the Background enum, which SetEntry uses as the index: top, friend,
    // player.
    row->backgroundSprites = {SpriteNamed(Art::FrameSelected), SpriteNamed(Art::Frame), SpriteNamed(Art::PanelDark)};
    row->background = Picture("Background", root, Art::Frame);
    Stretch(row->background->rectTransform());
    row->positionText = Label("Position", root, 40, Color::white());
    Place(row->positionText->rectTransform(), {0.0f, 0.5f}, {50.0f, 0.0f}, {80.0f, 100.0f});
    row->defaultPicture = SpriteNamed(Art::SocialFriend);
    row->picture = Picture("Picture", root, Art::SocialFriend);
    Place(row->picture->rectTransform(), {0.0f, 0.5f}, {140.0f, 0.0f}, {100.0f, 100.0f});
    row->nameText = Label("Name", root, 36, Color::white());
    Place(row->nameText->rectTransform(), {0.0f, 0.5f}, {265.0f, 14.0f}, {300.0f, 60.0f});
    row->belowText = Label("Below", root, 24, Color(0.8f, 0.7f, 1.0f, 1.0f));
    // Shares x 265 with the name; the name is placed 14 above the row's middle and this count 32
    // under it.
    Place(row->belowText->rectTransform(), {0.0f, 0.5f}, {265.0f, -32.0f}, {300.0f, 36.0f});
    row->scoreText = Label("Score", root, 40, Color(1.0f, 0.8f, 0.25f, 1.0f));
    // Anchored to the right edge, so the score keeps its distance from that edge if the row's
    // width changes.
    Place(row->scoreText->rectTransform(), {1.0f, 0.5f}, {-30.0f, 0.0f}, {160.0f, 100.0f});
    return root->gameObject();
}

Ref<GameObject> Popup() {
    auto root = Node("FacebookPopup", {});
    root->set_sizeDelta({PopupWidth, FacebookPopup::DefaultTallHeight});
    auto popup = root->gameObject()->AddComponent<FacebookPopup>();
    auto back = DialogPrefabs::PopupPanel(root, "Background");
    // The tall height is only a starting value; Layout sets the panel's height again on each show.
    Place(back->rectTransform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {PopupWidth, FacebookPopup::DefaultTallHeight});
    popup->panel = back->rectTransform();

    // The header: the daily gift and its label.
    auto header = Node("Header", root);
    // Left at the centre because Layout moves it to the top edge. The gift and its label are
    // placed relative to it: at height 780 the header is at 340 and the gift at 340 - 40 = 300.
    Place(header, {0.5f, 0.5f}, {0.0f, 0.0f}, {PopupWidth, 10.0f});
    popup->header = header;
    auto giftImage = Picture("Gift", header, Art::SocialGift[FacebookGiftButton::WaitingSprite]);
    Place(giftImage->rectTransform(), {0.5f, 0.5f}, {-300.0f, -40.0f}, {110.0f, 110.0f});
    auto gift = giftImage->gameObject()->AddComponent<FacebookGiftButton>();
    gift->image = giftImage;
    // The order follows SpriteIndex: claimable first, waiting second.
    gift->sprites = {SpriteNamed(Art::SocialGift[0]), SpriteNamed(Art::SocialGift[1])};
    gift->label = Label("Label", header, 30, Color::white());
    Place(gift->label->rectTransform(), {0.5f, 0.5f}, {-60.0f, -40.0f}, {340.0f, 60.0f});
    giftImage->gameObject()->AddComponent<engine::Button>()->onClick.AddPersistentListener(gift, "OnClick");
    popup->giftButton = gift;

    // The leaderboard: rows and the action button inside the scrolled content, on the panel
    // between the header and the footer whatever height the panel is given.
    auto scroll = Node("Scroll", back->rectTransform());
    // Anchored to all four edges of the panel, with the margins as offsets, so the area follows
    // the height that Layout sets: 540 for a panel of 780, 600 - 130 - 110 = 360 for one of 600.
    scroll->set_anchorMin({0.0f, 0.0f});
    scroll->set_anchorMax({1.0f, 1.0f});
    scroll->set_offsetMin({ScrollInset, ScrollBottom});
    scroll->set_offsetMax({-ScrollInset, -ScrollTop});
    scroll->gameObject()->AddComponent<engine::Image>()->set_color(Color(0.0f, 0.0f, 0.0f, 0.01f));  // takes the drags
    // Clips the rows to the scroll area, as the content can grow taller than it.
    scroll->gameObject()->AddComponent<engine::RectMask2D>();
    auto content = Node("Content", scroll);
    // The top anchor and top pivot make the content grow downwards when the popup sets its height,
    // so the first row stays at the top.
    Place(content, {0.5f, 1.0f}, {0.0f, 0.0f}, {RowWidth, ScrollHeight}, {0.5f, 1.0f});
    auto scrollRect = scroll->gameObject()->AddComponent<engine::ScrollRect>();
    scrollRect->set_content(content);
    // Vertical scrolling is left to Layout, which turns it on or off by the login state.
    scrollRect->set_horizontal(false);
    popup->scrollView = scrollRect;
    popup->content = content;
    auto action = Picture("LoginOrInvite", content, Art::SocialLogin[1]);
    // Pivoted at the top like the rows, so the popup can place it at the y that follows the last
    // row.
    Place(action->rectTransform(), {0.5f, 1.0f}, {0.0f, 0.0f}, {120.0f, 120.0f}, {0.5f, 1.0f});
    // One button serves both uses; the handler picks login or invite by the login state at the
    // click.
    action->gameObject()->AddComponent<engine::Button>()->onClick.AddPersistentListener(popup, "OnLoginOrInviteClicked");
    popup->actionButton = action->rectTransform();
    // The row prefab must be registered by the time this runs, since the result of Find is used at
    // once.
    popup->rowPrefab = engine::Prefabs::Find(RowPrefabName)->gameObject()->GetComponent<RectTransform>();

    // A child of the root, not of the content: SetLoading hides the content while this label
    // shows.
    auto loading = KeyedLabel("Loading", root, 40, Color::white(), L10nKeys::PopupLoading);
    Place(loading->rectTransform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {600.0f, 80.0f});
    popup->loadingIndicator = loading->gameObject();
    loading->gameObject()->SetActive(false);

    // The footer: the close button.
    auto footer = Node("Footer", root);
    Place(footer, {0.5f, 0.5f}, {0.0f, 0.0f}, {PopupWidth, 10.0f});
    popup->footer = footer;
    auto close = Picture("Close", footer, Art::Button);
    // Placed relative to the footer, which Layout moves to the bottom edge: at height 780 that is
    // -340 + 10 = -330.
    Place(close->rectTransform(), {0.5f, 0.5f}, {0.0f, 10.0f}, {300.0f, 80.0f});
    auto caption = KeyedLabel("Caption", close->rectTransform(), 36, Color::white(), L10nKeys::ButtonClose);
    Stretch(caption->rectTransform());
    // The caption comes from a localization key, so its length varies with the language; the font
    // may shrink to the given minimum to fit the button.
    ShrinkToFit(caption, DialogPrefabs::CaptionMinFontSize);
    close->gameObject()->AddComponent<engine::Button>()->onClick.AddPersistentListener(popup, "OnCloseClicked");
    return root->gameObject();
}

}  // namespace

void RegisterPrefabs() {
    // The row goes first because the popup's builder finds it by name; this order holds whether
    // builders run at once or on the first Find.
    engine::Prefabs::Register(RowPrefabName, &Row);
    engine::Prefabs::Register(PopupPrefabName, &Popup);
}

// Needs RegisterPrefabs to have run, as the found prefab is dereferenced directly.
Ref<GameObject> PopupPrefab() { return engine::Prefabs::Find(PopupPrefabName)->gameObject(); }

// Builds a login button at an offset from the parent's centre. closeOnLogin is not set here, so a
// caller that places the button in a popup sets it on the returned component.
Ref<FacebookLoginButton> LoginButton(const Ref<RectTransform>& parent, engine::Vector2 position) {
    auto image = Picture("SocialLogin", parent, Art::SocialLogin[FacebookLoginButton::LoggedOutSprite]);
    image->gameObject()->SetActive(false);  // wired before its first refresh
    Place(image->rectTransform(), {0.5f, 0.5f}, position, {120.0f, 120.0f});
    auto button = image->gameObject()->AddComponent<FacebookLoginButton>();
    button->image = image;
    // The order follows SpriteIndex: logged in first, logged out second.
    button->sprites = {SpriteNamed(Art::SocialLogin[0]), SpriteNamed(Art::SocialLogin[1])};
    auto caption = Label("Caption", image->rectTransform(), 30, Color::white());
    Place(caption->rectTransform(), {0.5f, 0.0f}, {0.0f, -30.0f}, {300.0f, 50.0f});
    button->label = caption->gameObject()->AddComponent<LocalizedLabel>();
    // No key is given here; Refresh picks the logout or login key and updates the text.
    button->label->text = caption;
    image->gameObject()->AddComponent<engine::Button>()->onClick.AddPersistentListener(button, "OnClick");
    // Enabling the button runs Refresh, which skips an image or label that is not set, so this has
    // to come after the wiring above.
    image->gameObject()->SetActive(true);
    return button;
}

Ref<engine::Button> PopupButton(const Ref<RectTransform>& parent, engine::Vector2 position) {
    auto image = Picture("SocialPopupButton", parent, Art::SocialFriend);
    Place(image->rectTransform(), {0.5f, 0.5f}, position, {96.0f, 96.0f});
    auto caption = KeyedLabel("Caption", image->rectTransform(), 30, Color::white(), L10nKeys::SocialFriends);
    Place(caption->rectTransform(), {0.5f, 0.0f}, {0.0f, -30.0f}, {300.0f, 50.0f});
    auto button = image->gameObject()->AddComponent<engine::Button>();
    // The popup opener is added to the same object as the button, so the two live and die
    // together.
    button->onClick.AddPersistentListener(image->gameObject()->AddComponent<FacebookPopupButton>(), "OnClick");
    return button;
}

// Builds the share banner on a canvas of its own and returns its panel with two fades wired: a
// flash over the whole banner and a strip along the top. The name label is created here and handed
// to the panel through nameLabel.
Ref<ShareBannerPanel> BuildShareBanner() {
    auto canvas = Canvas("ShareBanner", ShareBannerOrder);
    canvas->gameObject()->SetActive(false);  // wired before it wakes
    auto panel = canvas->gameObject()->AddComponent<ShareBannerPanel>();
    // Puts a colour tween on the target and applies its first colour at once, so the graphic
    // starts transparent instead of showing in full before the tween runs.
    const auto fade = [](const Ref<engine::Graphic>& target, engine::Color32 from, engine::Color32 to, float seconds) {
        auto tween = target->gameObject()->AddComponent<GraphicColorFade>();
        tween->target = target;
        tween->SetColors(from, to, seconds);
        tween->ApplyFromColor();
        return tween;
    };
    auto banner = Node("Banner", canvas);
    Stretch(banner);
    panel->banner = banner->gameObject();

    auto flash = banner->gameObject()->AddComponent<engine::Image>();
    // Touches pass through the flash to the interface under it, though it covers the whole banner;
    // the strip is set the same way.
    flash->set_raycastTarget(false);
    panel->firstFade = fade(flash, {255, 255, 255, 0}, {255, 255, 255, 255}, ShareFlashSeconds);

    auto strip = Picture("Strip", banner, Art::PanelDark);
    // Hangs from the top edge: anchor and pivot are both at the top centre, with the height
    // reaching downwards.
    Place(strip->rectTransform(), {0.5f, 1.0f}, {0.0f, 0.0f}, {DesignWidth, ShareBannerHeight}, {0.5f, 1.0f});
    strip->set_raycastTarget(false);
    panel->secondFade = fade(strip, {255, 255, 255, 0}, {255, 255, 255, 255}, ShareBannerFadeSeconds);
    panel->nameLabel = Label("Name", strip->rectTransform(), 56, Color::white());
    Place(panel->nameLabel->rectTransform(), {0.5f, 0.5f}, {0.0f, 20.0f}, {DesignWidth - 80.0f, 90.0f});
    auto shared = KeyedLabel("Shared", strip->rectTransform(), 34, Color(1.0f, 0.8f, 0.25f, 1.0f), L10nKeys::SocialSharing);
    Place(shared->rectTransform(), {0.5f, 0.5f}, {0.0f, -60.0f}, {DesignWidth - 80.0f, 50.0f});
    shared->gameObject()->SetActive(false);
    // Handed over switched off, so the sharing line stays hidden until something activates it.
    panel->extra = shared->gameObject();

    // The banner is off before the canvas goes on: the panel component sits on the canvas and
    // wakes with its references set, while nothing of the banner is drawn yet.
    banner->gameObject()->SetActive(false);
    canvas->gameObject()->SetActive(true);
    return panel;
}

}  // namespace SocialPrefabs
