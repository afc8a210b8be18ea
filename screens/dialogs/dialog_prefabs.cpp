/*
 * Builds the dialogs' prefabs in code: each builder makes a root node, adds the dialog component,
 * creates the child pictures, labels and buttons, and stores references to them in the dialog's
 * public fields. PopupRoot, MessageFrame, RowFrame and KeyedButton hold the shared layout, and
 * buttons reach their dialogs by method name through persistent listeners. RegisterPrefabs ties
 * the builders to their paths and has to run before BuildPopupManager and BuildMissionPanel, which
 * look prefabs up and use the result without a check. Those two build live objects rather than
 * prefabs, and keep them inactive until their fields are filled.
 */
#include "screens/dialogs/dialog_prefabs.h"

#include "engine/core/scene.h"
#include "engine/scene/animation.h"
#include "engine/scene/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/scroll_rect.h"
#include "foundation/localization_keys.h"
#include "gameplay/bonus/bonus_stage.h"
#include "music/online/song_store_link_tile.h"
#include "music/song_list_item.h"
#include "screens/dialogs/gift_box_dialog.h"
#include "screens/dialogs/message_dialog.h"
#include "screens/dialogs/settings_dialog.h"
#include "screens/interface_parts.h"
#include "screens/main_interface.h"
#include "screens/song_info_dialog.h"
#include "screens/song_list_dialog.h"
#include "services/social/social_prefabs.h"
#include "ui/art/interface_sprites.h"
#include "ui/tweens/scale_pop_tween.h"

#include <string>

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::RectTransform;
using engine::Vector2;

namespace DialogPrefabs {
namespace {

namespace Art = InterfaceSprites;
using namespace MainInterface;

// Anchors as fractions of the parent, x from the left and y from the bottom. Offsets given with
// Top are therefore negative to go down, and those given with Bottom positive to go up.
constexpr Vector2 Centre{0.5f, 0.5f};
constexpr Vector2 Top{0.5f, 1.0f};
constexpr Vector2 Bottom{0.5f, 0.0f};
const Color Dim(0.31f, 0.31f, 0.31f, 1.0f);
// The settings' login and social popup buttons, from the first page's centre: below the
// social buttons.
constexpr float SettingsSocialX = 200.0f;
constexpr float SettingsSocialY = -420.0f;
// What a caption keeps clear of its button's ends.
constexpr float CaptionInset = 12.0f;

Ref<engine::Button> TextButton(const std::string& name, const Ref<RectTransform>& parent, float x,
                               Ref<engine::Text>& caption) {
    // Attaches no listener and sets no words: the button is returned and the caption handed back
    // through the reference, for the caller to store in the dialog. The caption is 300 by 90
    // inside a button of 320 by 100, and shrinks when its text is longer.
    auto image = Picture(name, parent, Art::Button);
    Place(image->rectTransform(), {0.5f, 0.0f}, {x, 70.0f}, {320.0f, 100.0f});
    caption = Label("Caption", image->rectTransform(), 38, Color::white());
    Place(caption->rectTransform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {300.0f, 90.0f});
    ShrinkToFit(caption, CaptionMinFontSize);
    return image->gameObject()->AddComponent<engine::Button>();
}

// A button with a localised caption calling `method` (with `arg` when it is not -1) on target.
Ref<engine::Button> KeyedButton(const std::string& name, const Ref<RectTransform>& parent, Vector2 anchor, Vector2 at,
                                Vector2 size, const char* key, const Ref<engine::Object>& target, const char* method,
                                int arg = -1) {
    auto image = Picture(name, parent, Art::Button);
    Place(image->rectTransform(), anchor, at, size);
    auto caption = KeyedLabel("Caption", image->rectTransform(), 34, Color::white(), key);
    // Once stretched, the caption's sizeDelta is added to the button's own size, so it must be set
    // after Stretch. Two insets of 12 make it 24 narrower than the button: 146 wide on a button of
    // 170.
    Stretch(caption->rectTransform());
    caption->rectTransform()->set_sizeDelta({-2.0f * CaptionInset, 0.0f});
    ShrinkToFit(caption, CaptionMinFontSize);
    auto button = image->gameObject()->AddComponent<engine::Button>();
    // -1 is the mark for "no argument", so a method that needs to receive -1 itself cannot be
    // wired through this helper. The method is given by name, so renaming it in the dialog means
    // changing the string here as well.
    if (arg == -1)
        button->onClick.AddPersistentListener(target, method);
    else
        button->onClick.AddPersistentListener(target, method, arg);
    return button;
}

// A popup's root: a panel of the given size with its title.
template <class Dialog>
Ref<Dialog> PopupRoot(const char* name, Vector2 size, const char* titleKey, Ref<RectTransform>& root) {
    // The caller passes an empty root and gets the new node back through it, to hang its own parts
    // on. Parts added later are siblings after the background and title.
    root = Node(name, {});
    root->set_sizeDelta(size);
    // The show and hide animation first: the dialog takes it when it wakes.
    root->gameObject()->AddComponent<ScalePopTween>();
    auto dialog = root->gameObject()->AddComponent<Dialog>();
    auto back = PopupPanel(root, "Background");
    Place(back->rectTransform(), Centre, {0.0f, 0.0f}, size);
    // A null key leaves the title out, for dialogs that have none or that make their own label and
    // keep it in a field.
    if (titleKey) {
        auto title = KeyedLabel("Title", root, TitleFontSize, Color::white(), titleKey);
        Place(title->rectTransform(), Top, {0.0f, -60.0f}, {size.x - 60.0f, 80.0f});
        ShrinkToFit(title, TitleMinFontSize);
    }
    return dialog;
}

// The corner button that closes the popup: its right edge from the top right corner, and its
// size. The title, still centred, narrows to keep clear of it on both sides.
constexpr Vector2 CloseCornerAt{-110.0f, -60.0f}, CloseCornerSize{170.0f, 80.0f};
constexpr float CloseCornerGap = 20.0f;

// Call this after the title exists: it is looked up by the node name "Title", whether PopupRoot or
// the builder made it. A root without such a child just gets the button.
void CloseCorner(const Ref<RectTransform>& root, const Ref<engine::Object>& dialog) {
    KeyedButton("Close", root, {1.0f, 1.0f}, CloseCornerAt, CloseCornerSize, L10nKeys::ButtonClose, dialog, "Close");
    if (Ref<engine::Transform> title = root->Find("Title")) {
        auto rect = title->GetComponent<RectTransform>();
        // 110 + 170 + 20 = 300 is kept free on each side, so a root 900 wide leaves its title 900
        // - 600 = 300. Long titles then depend on the title's shrink-to-fit.
        const float inset = -CloseCornerAt.x + CloseCornerSize.x + CloseCornerGap;
        rect->set_sizeDelta({root->sizeDelta().x - 2.0f * inset, rect->sizeDelta().y});
    }
}

// The frame, title, both message layouts, icon and the close button of a message dialog.
template <class Dialog>
Ref<GameObject> MessageFrame(const char* name, float closeX) {
    // Dialog must offer the fields filled below; both MessageDialog and ConfirmMessageDialog are
    // built through here. The root gets no ScalePopTween, unlike the popups that start from
    // PopupRoot.
    auto root = Node(name, {});
    root->set_sizeDelta({860.0f, 560.0f});
    auto dialog = root->gameObject()->AddComponent<Dialog>();
    // The background hangs from its top edge: the dialog's extra height, which moves the panel
    // up by half of what it adds, then grows it as much above the centre as below, where the
    // buttons go down by the other half.
    auto back = PopupPanel(root, "Background");
    // 280 is half the height of 560, which puts the pivot, the background's top edge, on the top
    // edge of the root.
    Place(back->rectTransform(), Centre, {0.0f, 280.0f}, {860.0f, 560.0f}, Top);
    dialog->background = back->rectTransform();
    auto upper = Node("Upper", root);
    Place(upper, Centre, {0.0f, 200.0f}, {820.0f, 90.0f});
    dialog->upper = upper;
    dialog->titleLabel = Label("Title", upper, 44, Color::white());
    Stretch(dialog->titleLabel->rectTransform());
    // The plain message and the icon with its message take up the same band around y = 20, so they
    // are alternatives and not meant to be seen together. In the second layout the icon spans x
    // from -360 to -200 and its text from -190 to 370.
    dialog->plainMessage = Label("Message", root, 34, Color::white());
    Place(dialog->plainMessage->rectTransform(), Centre, {0.0f, 20.0f}, {780.0f, 240.0f});
    dialog->icon = Picture("Icon", root, Art::CoinIcon);
    Place(dialog->icon->rectTransform(), Centre, {-280.0f, 20.0f}, {160.0f, 160.0f});
    dialog->iconMessage = Label("IconMessage", root, 34, Color::white());
    Place(dialog->iconMessage->rectTransform(), Centre, {90.0f, 20.0f}, {560.0f, 240.0f});
    // Anchored to the root's bottom edge, as the buttons made by TextButton are, while the upper
    // group is anchored to the centre.
    auto lower = Node("Lower", root);
    Place(lower, {0.5f, 0.0f}, {0.0f, 0.0f}, {860.0f, 10.0f});
    dialog->lower = lower;
    dialog->closeButton = TextButton("Close", root, closeX, dialog->captionLabel);
    return root->gameObject();
}

// ---- settings ---------------------------------------------------------------------------

// A switch row: its label and the switch image, which toggles `which`.
Ref<engine::Image> SwitchRow(const Ref<RectTransform>& page, float y, const char* key, const Ref<SettingsDialog>& d, int which) {
    auto label = KeyedLabel("Label", page, 36, Color::white(), key);
    Place(label->rectTransform(), Top, {-160.0f, y}, {420.0f, 80.0f});
    auto image = Picture("Switch", page, Art::Button);
    Place(image->rectTransform(), Top, {220.0f, y}, {200.0f, 80.0f});
    // The row's number travels as the listener's argument, so one Toggle method serves all the
    // switches. The image is returned for the dialog to keep, as its sprite shows the state.
    image->gameObject()->AddComponent<engine::Button>()->onClick.AddPersistentListener(d, "Toggle", which);
    return image;
}

// A relay button: the relay's operation on `state` when pressed, after the dialog's `method`.
void AddRelay(const Ref<engine::Button>& button, int state, const char* operation) {
    // Every call adds another relay component with its own state, so a button may carry several.
    // Listeners are appended, which is why the relay must be added after KeyedButton has wired the
    // dialog's method if it is to run second.
    auto relay = button->gameObject()->AddComponent<SettingsButtonRelay>();
    relay->state = state;
    button->onClick.AddPersistentListener(relay, operation);
}

// Makes three pages of equal size on one root: the first with the switches and main buttons, the
// second with the links, the third with the languages. Only the first is left active. The Back and
// Close buttons belong to the root and not to a page, so they stay in place when the page changes.
Ref<GameObject> BuildSettingsPrefab() {
    Ref<RectTransform> root;
    auto d = PopupRoot<SettingsDialog>("SettingsDialog", {900.0f, 1250.0f}, L10nKeys::SettingsTitle, root);
    // The order inside these lists matters, since the dialog picks by position: the switches have
    // the disabled look first and the normal one second, while socialSprites has them the other
    // way round.
    const std::vector<std::shared_ptr<engine::Sprite>> switchSprites = {SpriteNamed(Art::ButtonDisabled), SpriteNamed(Art::Button)};
    d->musicSprites = d->soundSprites = d->notificationSprites = switchSprites;
    d->languageSprites = {SpriteNamed(Art::Frame), SpriteNamed(Art::FrameSelected)};
    d->socialSprites = {SpriteNamed(Art::Button), SpriteNamed(Art::ButtonDisabled)};
    d->iconSprite = SpriteNamed(Art::PremiumIcon);
    // All the pages must exist before anything below is built, because the sections reach them by
    // their index in d->pages.
    for (int i = 0; i < 3; ++i) {
        auto page = Node("Page" + std::to_string(i), root);
        Place(page, Centre, {0.0f, -40.0f}, {860.0f, 1080.0f});
        d->pages.push_back(page->gameObject());
    }
    // The first page: the switches, the sub-pages, the store's restore, the leaderboard
    // centre's two screens and the social buttons.
    auto first = d->pages[0]->GetComponent<RectTransform>();
    d->musicImage = SwitchRow(first, -60.0f, L10nKeys::SettingsMusic, d, SettingsDialog::MusicToggle);
    d->soundImage = SwitchRow(first, -160.0f, L10nKeys::SettingsSound, d, SettingsDialog::SoundToggle);
    d->notificationImage = SwitchRow(first, -260.0f, L10nKeys::SettingsNotifications, d, SettingsDialog::NotificationToggle);
    const Vector2 wide{380.0f, 90.0f};
    // Two things happen on a press: OnButton gets the page's number, then the relay opens the
    // state. The More button opens the same state, so the one Back button can close it whichever
    // sub-page was entered.
    auto language = KeyedButton("Languages", first, Top, {-200.0f, -380.0f}, wide, L10nKeys::SettingsLanguage, d, "OnButton",
                                SettingsDialog::LanguagePage);
    AddRelay(language, SettingsDialog::FirstPageState37, "OpenState");
    auto more = KeyedButton("More", first, Top, {200.0f, -380.0f}, wide, L10nKeys::SettingsMore, d, "OnButton",
                            SettingsDialog::MorePage);
    AddRelay(more, SettingsDialog::FirstPageState37, "OpenState");
    KeyedButton("Leaderboard", first, Top, {-200.0f, -490.0f}, wide, L10nKeys::SettingsLeaderboard, d, "OnButton",
                SettingsDialog::Leaderboard);
    KeyedButton("Achievements", first, Top, {200.0f, -490.0f}, wide, L10nKeys::PageTitles[4], d, "OnButton",
                SettingsDialog::Achievements);
    KeyedButton("Restore", first, Top, {0.0f, -600.0f}, {780.0f, 90.0f}, L10nKeys::StoreRestoreTitle, d, "OnButton",
                SettingsDialog::Restore);
    // Each caption is paired with the kind its button passes to OnFacebookButton, so the two
    // cannot drift apart when the order is changed.
    const std::pair<const char*, int> social[] = {{L10nKeys::SocialInvite, SettingsDialog::InviteKind},
                                                  {L10nKeys::SocialShare, SettingsDialog::ShareKind}};
    for (int i = 0; i < 2; ++i) {
        // The first button is at x = -200 and the second at -200 + 400 = 200. socialImages is
        // filled in this order, Invite at 0 and Share at 1.
        auto button = KeyedButton(i == 0 ? "Invite" : "Share", first, Top, {-200.0f + 400.0f * float(i), -720.0f}, wide,
                                  social[i].first, d, "OnFacebookButton", social[i].second);
        d->socialImages.push_back(button->GetComponent<engine::Image>());
        auto icon = Picture("Icon", button->GetComponent<RectTransform>(), Art::PremiumIcon);
        Place(icon->rectTransform(), {0.0f, 0.5f}, {40.0f, 0.0f}, {35.0f, 35.0f});
        (i == 0 ? d->firstIcon : d->secondIcon) = icon;
    }
    // Under them the login state, which logs in (closing the dialog for the social popup that
    // follows) or out, and the social popup itself, the dialog closed for it.
    SocialPrefabs::LoginButton(first, {-SettingsSocialX, SettingsSocialY})->closeOnLogin = d;
    // This listener is added to whatever PopupButton has already wired. The offset counts from the
    // page's centre: with a page 1080 high, -420 lies 960 below the top edge, under the social
    // buttons at 720.
    SocialPrefabs::PopupButton(first, {SettingsSocialX, SettingsSocialY})->onClick.AddPersistentListener(d, "Close");
    // The further pages: the three links; the ten languages.
    auto links = d->pages[1]->GetComponent<RectTransform>();
    // As with the social buttons, caption and argument are kept in pairs. The rows are 120 apart,
    // at -80, -200 and -320 from the top of the page.
    const std::pair<const char*, int> linkButtons[] = {{L10nKeys::SettingsLinkA, SettingsDialog::LinkA},
                                                       {L10nKeys::SettingsLinkB, SettingsDialog::LinkB},
                                                       {L10nKeys::SettingsLinkC, SettingsDialog::LinkC}};
    for (int i = 0; i < 3; ++i)
        KeyedButton("Link" + std::to_string(i), links, Top, {0.0f, -80.0f - 120.0f * float(i)}, {700.0f, 100.0f},
                    linkButtons[i].first, d, "OnButton", linkButtons[i].second);
    auto languages = d->pages[2]->GetComponent<RectTransform>();
    // Two columns filled row by row: the remainder of i / 2 gives the column and the quotient the
    // row. Language 0 is at (-200, -70), language 1 at (200, -70) and language 9 at (200, -70 -
    // 115 * 4) = (200, -530).
    for (int i = 0; i < 10; ++i) {
        auto frame = Picture("Language" + std::to_string(i), languages, Art::Frame);
        Place(frame->rectTransform(), Top, {-200.0f + 400.0f * float(i % 2), -70.0f - 115.0f * float(i / 2)}, {380.0f, 100.0f});
        auto label = Label("Name", frame->rectTransform(), 34, Color::white());
        Stretch(label->rectTransform());
        // The loop index is at once the label's index, the argument to SetLanguage and the
        // position in languageButtons. These must keep the same order, or a button would show one
        // language and select another.
        label->set_text(LanguageLabels[i]);
        frame->gameObject()->AddComponent<engine::Button>()->onClick.AddPersistentListener(d, "SetLanguage", i);
        d->languageButtons.push_back(frame);
    }
    // Back to the first page, leaving the sub-page's state.
    auto back = KeyedButton("Back", root, {0.0f, 1.0f}, {110.0f, -60.0f}, {170.0f, 80.0f}, L10nKeys::SongInfoBack, d, "ShowFirstPage");
    // KeyedButton always wires a method, and here the relays are to do the work alone, so its
    // listener is dropped. This has to come before the AddRelay calls, whose listeners it would
    // remove too.
    back->onClick.RemovePersistentListeners();
    // Two relays sit on the one button, each with its own listener, and GoBack is wired ahead of
    // CloseState.
    AddRelay(back, SettingsDialog::FirstPageState37, "GoBack");
    AddRelay(back, SettingsDialog::FirstPageState37, "CloseState");
    d->backButton = back->gameObject();
    CloseCorner(root, d);
    // Hidden only at the end, after their contents are in place, so the prefab starts on the first
    // page.
    d->pages[1]->SetActive(false);
    d->pages[2]->SetActive(false);
    return root->gameObject();
}

// ---- song list and song information -----------------------------------------------------

constexpr float RowHeight = 150.0f;
constexpr float RowWidth = 820.0f;
// A row from its left edge: the artwork, then the title over the artist; at its right edge the
// length over the category. The columns leave a gap between them; a text too long for its
// column wraps, and what does not fit its height is cut.
constexpr float ArtworkLeft = 20.0f;
constexpr float ArtworkSide = 120.0f;
constexpr float TextLeft = ArtworkLeft + ArtworkSide + 20.0f;
constexpr float SideColumnWidth = 130.0f;
constexpr float SideColumnRight = 20.0f;
constexpr float ColumnGap = 20.0f;
// What is left of the row once the other columns and gaps are taken off: 820 - 160 - 20 - 130 - 20
// = 490, where 160 is the text's start, 20 + 120 + 20. Widening the artwork or the side column
// narrows the title and artist by the same amount.
constexpr float TextWidth = RowWidth - TextLeft - ColumnGap - SideColumnWidth - SideColumnRight;
constexpr float UpperLine = 30.0f;
constexpr float LowerLine = -25.0f;

// The texts and artwork of a row, on a frame of the row height.
template <class Row>
Ref<Row> RowFrame(const char* name) {
    // Row may be any component with the artwork and four text fields used below and an OnClick
    // method; SongListItem and SongStoreLinkTile both fit. The node is made without a parent, and
    // the song list dialog adopts it later.
    auto rect = Node(name, {});
    rect->set_sizeDelta({RowWidth, RowHeight});
    auto frame = Picture("Frame", rect, Art::Frame);
    Stretch(frame->rectTransform());
    auto row = rect->gameObject()->AddComponent<Row>();
    row->artworkImage = Picture("Artwork", rect, Art::LockedIcon);
    Place(row->artworkImage->rectTransform(), {0.0f, 0.5f}, {ArtworkLeft, 0.0f}, {ArtworkSide, ArtworkSide});
    // The first argument names the node and is not the text shown. Left columns are anchored to
    // the row's left edge and right ones to its right edge, with the inset negated so that it
    // points inwards.
    const auto column = [&](const char* text, int size, float line, bool left, float width) {
        auto label = Label(text, rect, size, Color::white());
        label->set_alignment(left ? engine::TextAnchor::MiddleLeft : engine::TextAnchor::MiddleRight);
        if (left)
            Place(label->rectTransform(), {0.0f, 0.5f}, {TextLeft, line}, {width, 50.0f});
        else
            Place(label->rectTransform(), {1.0f, 0.5f}, {-SideColumnRight, line}, {width, 44.0f});
        return label;
    };
    row->titleText = column("Title", 34, UpperLine, true, TextWidth);
    row->artistText = column("Artist", 28, LowerLine, true, TextWidth);
    row->durationText = column("Duration", 26, UpperLine, false, SideColumnWidth);
    row->categoryText = column("Category", 24, LowerLine, false, SideColumnWidth);
    // The button is on the row itself, so the whole row answers a tap, not just its artwork.
    rect->gameObject()->AddComponent<engine::Button>()->onClick.AddPersistentListener(row, "OnClick");
    return row;
}

// Makes a vertical scrolling list that fills its parent: an image with a ScrollRect, a content
// node that stacks the rows, and the RecyclingListView that runs them. The view is added last,
// when the ScrollRect already has its content.
Ref<RecyclingListView> ListIn(const Ref<RectTransform>& parent) {
    auto go = GameObject::Create<RectTransform, engine::Image, engine::ScrollRect>("List");
    auto rect = go->GetComponent<RectTransform>();
    rect->SetParent(parent, false);
    Stretch(rect);
    go->GetComponent<engine::Image>()->set_sprite(SpriteNamed(Art::PanelDark));
    go->GetComponent<engine::Image>()->set_type(engine::Image::Type::Sliced);
    go->GetComponent<engine::Image>()->set_color(Color(1.0f, 1.0f, 1.0f, 0.6f));
    auto content = Node("Content", rect);
    content->gameObject()->AddComponent<engine::VerticalLayoutGroup>()->set_spacing(10.0f);
    // Rows keep their own height; with the expansion on, a short list would be spread over the
    // free space.
    content->gameObject()->GetComponent<engine::VerticalLayoutGroup>()->set_childForceExpandHeight(false);
    // The content is as wide as the list and hangs from its top edge. With the pivot on that edge
    // too, a growing height extends it downwards and the first row stays where it is.
    content->set_anchorMin({0.0f, 1.0f});
    content->set_anchorMax({1.0f, 1.0f});
    content->set_pivot({0.5f, 1.0f});
    content->set_sizeDelta({0.0f, 0.0f});
    auto scroll = go->GetComponent<engine::ScrollRect>();
    scroll->set_content(content);
    scroll->set_horizontal(false);
    // The list's backdrop is its viewport: rows scrolled past its edges are clipped.
    go->AddComponent<engine::Mask>();
    return go->AddComponent<RecyclingListView>();
}

// Builds the three tabs side by side, each with its own row prefab, button, highlight and list at
// the same index in the dialog's arrays. The search bar, the country label and the close button
// are shared by all three.
Ref<GameObject> BuildSongListPrefab() {
    Ref<RectTransform> root;
    auto d = PopupRoot<SongListDialog>("SongListDialog", {900.0f, 1400.0f}, L10nKeys::SongsTitle, root);
    // Row prefabs: kept inactive inside the dialog and copied for the rows.
    auto mine = RowFrame<SongListItem>("SongRow");
    // Created after the row's artwork, so it is drawn over it. Its offset, 20 + (120 - 60) / 2 =
    // 50, is the artwork's plus half the difference between their sides, which centres the smaller
    // picture on the larger one.
    mine->playStateIcon = Picture("PlayState", mine->GetComponent<RectTransform>(), Art::Frame);
    Place(mine->playStateIcon->rectTransform(), {0.0f, 0.5f}, {ArtworkLeft + (ArtworkSide - 60.0f) / 2.0f, 0.0f}, {60.0f, 60.0f});
    std::array<Ref<RecyclingListItem>, SongListDialog::TabCount> rows = {mine, RowFrame<SongStoreLinkTile>("StoreRow"),
                                                                         RowFrame<SongStoreLinkTile>("CatalogueRow")};
    // The store tab and the catalogue tab use the same row type, and this flag is what sets the
    // catalogue's rows apart.
    rows[2]->GetComponent<SongStoreLinkTile>()->useOnlineList = false;
    // Keys and methods run parallel to the rows above and to TabCount: a new tab needs an entry in
    // each of them.
    const char* tabKeys[] = {L10nKeys::SongsMine, L10nKeys::PageTitles[3], L10nKeys::SongsCatalogue};
    const char* tabMethods[] = {"ShowLocalSongs", "ShowStoreSongs", "ShowCatalogue"};
    for (int i = 0; i < SongListDialog::TabCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        // false keeps the row's local position and size as they were built, rather than adjusting
        // them to preserve its place in the world.
        rows[at]->GetComponent<RectTransform>()->SetParent(root, false);
        rows[at]->gameObject()->SetActive(false);
        d->rowPrefabs[at] = rows[at];
        // The tabs are centred at x = -280, 0 and 280; at 260 wide they leave a gap of 20 between
        // neighbours.
        auto tab = KeyedButton("Tab" + std::to_string(i), root, Top, {-280.0f + 280.0f * float(i), -160.0f}, {260.0f, 90.0f},
                               tabKeys[i], d, tabMethods[i]);
        auto lit = Picture("Lit", tab->GetComponent<RectTransform>(), Art::FrameSelected);
        Stretch(lit->rectTransform());
        // The highlight covers the whole tab and would otherwise take the taps meant for the
        // button under it.
        lit->set_raycastTarget(false);
        d->tabHighlights[at] = lit->gameObject();
        auto parent = Node("Songs" + std::to_string(i), root);
        Place(parent, Centre, {0.0f, -130.0f}, {840.0f, 960.0f});
        d->lists[at] = ListIn(parent);
        // The first tab starts selected, so its list and its highlight are switched on together
        // and the others off.
        parent->gameObject()->SetActive(i == 0);
        lit->gameObject()->SetActive(i == 0);
    }
    auto bar = Node("SearchBar", root);
    Place(bar, Top, {0.0f, -270.0f}, {840.0f, 90.0f});
    auto fieldImage = Picture("Search", bar, Art::PanelDark);
    Place(fieldImage->rectTransform(), {0.0f, 0.5f}, {240.0f, 0.0f}, {480.0f, 80.0f});
    auto fieldText = Label("Text", fieldImage->rectTransform(), 32, Color::white());
    Stretch(fieldText->rectTransform());
    d->searchField = fieldImage->gameObject()->AddComponent<engine::InputField>();
    // The field needs a label to write the typed text into, which is why the label is made before
    // it and connected here.
    d->searchField->set_textComponent(fieldText);
    // The search field, then its two buttons at the bar's right end, wide enough for their
    // words in every language.
    KeyedButton("SearchButton", bar, {1.0f, 0.5f}, {-265.0f, 0.0f}, {170.0f, 80.0f}, L10nKeys::SongsSearch, d, "Search");
    KeyedButton("Reload", bar, {1.0f, 0.5f}, {-85.0f, 0.0f}, {170.0f, 80.0f}, L10nKeys::SongsReload, d, "ReloadList");
    auto country = Picture("StoreCountry", root, Art::PanelDark);
    Place(country->rectTransform(), {0.0f, 1.0f}, {110.0f, -60.0f}, {120.0f, 60.0f});
    d->storeCountryLabel = Label("Code", country->rectTransform(), 30, Color::white());
    Stretch(d->storeCountryLabel->rectTransform());
    d->storeCountryHolder = country->gameObject();
    // The country stays hidden in the prefab; the dialog holds both the holder, to switch it on,
    // and the label for the code.
    country->gameObject()->SetActive(false);
    d->playStateSprites = {SpriteNamed(Art::Frame), SpriteNamed(Art::FrameSelected)};
    d->defaultArtwork = SpriteNamed(Art::LockedIcon);
    CloseCorner(root, d);
    return root->gameObject();
}

// No title key is passed, because the song's own title takes that place and is kept in titleLabel.
// There is no corner button either: the four buttons at the bottom form a grid of two by two, with
// centres at x = -200 and 200.
Ref<GameObject> BuildSongInfoPrefab() {
    Ref<RectTransform> root;
    auto d = PopupRoot<SongInfoDialog>("SongInfoDialog", {900.0f, 1000.0f}, nullptr, root);
    d->artwork = Picture("Artwork", root, Art::LockedIcon);
    Place(d->artwork->rectTransform(), Top, {0.0f, -220.0f}, {300.0f, 300.0f});
    d->titleLabel = Label("Title", root, 40, Color::white());
    Place(d->titleLabel->rectTransform(), Top, {0.0f, -430.0f}, {840.0f, 70.0f});
    d->artistLabel = Label("Artist", root, 32, Color::white());
    Place(d->artistLabel->rectTransform(), Top, {0.0f, -500.0f}, {840.0f, 60.0f});
    auto category = Picture("Category", root, Art::PanelDark);
    Place(category->rectTransform(), Top, {0.0f, -575.0f}, {400.0f, 60.0f});
    d->categoryLabel = Label("Name", category->rectTransform(), 28, Color::white());
    Stretch(d->categoryLabel->rectTransform());
    // The dialog gets the panel as well as the label inside it, so that hiding the panel hides
    // both.
    d->categoryPanel = category->gameObject();
    const Vector2 size{380.0f, 100.0f};
    KeyedButton("Store", root, Bottom, {-200.0f, 230.0f}, size, L10nKeys::SongInfoStore, d, "OpenStoreLink");
    KeyedButton("StopPreview", root, Bottom, {200.0f, 230.0f}, size, L10nKeys::SongInfoStop, d, "StopPreview");
    KeyedButton("BackToList", root, Bottom, {-200.0f, 100.0f}, size, L10nKeys::SongInfoBack, d, "BackToList");
    KeyedButton("PlaySong", root, Bottom, {200.0f, 100.0f}, size, L10nKeys::SongInfoPlay, d, "PlaySong");
    return root->gameObject();
}

// ---- gift contents, offline earnings, plain message, mission ------------------------------

std::vector<std::shared_ptr<engine::Sprite>> RewardSprites(const BonusStage::RewardIcons& icons, int firstId, int count) {
    std::vector<std::shared_ptr<engine::Sprite>> sprites;
    // The result always has count entries, and entry i belongs to id firstId + i. An id without an
    // icon leaves a null in its place instead of being skipped, which would shift the later
    // sprites onto the wrong rewards.
    for (int id = firstId; id < firstId + count; ++id) {
        const auto found = icons.byId.find(id);
        sprites.push_back(found == icons.byId.end() ? nullptr : SpriteNamed(found->second));
    }
    return sprites;
}

constexpr Vector2 GiftBoxSize{900.0f, 1100.0f};
constexpr int GiftNameFontSize = 26;
constexpr float GiftNameHeight = 90.0f;
// From the icon's centre to its name's: the name's top a little under the icon.
constexpr float GiftNameDrop = 55.0f + 8.0f + GiftNameHeight / 2.0f;

// Shows the contents as a grid of icons with names under them. The same reward sprites are loaded
// as for the gift box itself, one set for the free gifts and one for the bought ones.
Ref<GameObject> BuildGiftContentsPrefab() {
    Ref<RectTransform> root;
    // As large as the gift box it opens from, which it covers, title and all.
    auto d = PopupRoot<GiftContentsDialog>("GiftContentsDialog", GiftBoxSize, nullptr, root);
    // PopupRoot got no key, so the label is made here and kept in a field. Its name must stay
    // "Title", since CloseCorner finds it by that name and narrows it from 820 to 300.
    d->titleLabel = Label("Title", root, 46, Color::white());
    Place(d->titleLabel->rectTransform(), Top, {0.0f, -60.0f}, {820.0f, 80.0f});
    ShrinkToFit(d->titleLabel, TitleMinFontSize);
    const BonusStage::RewardIcons icons = BonusStage::ShippedRewardIcons();
    d->giftSprites = RewardSprites(icons, GiftBoxDialog::FirstSpriteIdA, GiftBoxDialog::SpritesPerSet);
    d->purchasedSprites = RewardSprites(icons, GiftBoxDialog::FirstSpriteIdB, GiftBoxDialog::SpritesPerSet);
    for (int i = 0; i < GiftBoxDialog::SpritesPerSet; ++i) {
        // Two columns, with rows 260 apart: icon 0 is at (-200, -230) and icon 3 at (200, -490).
        const Vector2 at{-200.0f + 400.0f * float(i % 2), -230.0f - 260.0f * float(i / 2)};
        auto icon = Picture("Icon" + std::to_string(i), root, Art::CoinIcon);
        Place(icon->rectTransform(), Top, at, {110.0f, 110.0f});
        d->icons.push_back(icon);
        // A reward's name takes up to two lines under its icon.
        auto name = Label("Name" + std::to_string(i), root, GiftNameFontSize, Color::white());
        // The drop is 55 + 8 + 45 = 108: half the icon, a small gap and half the name's height.
        // The name of icon 0 is therefore centred at -230 - 108 = -338.
        Place(name->rectTransform(), Top, at + Vector2{0.0f, -GiftNameDrop}, {380.0f, GiftNameHeight});
        d->names.push_back(name);
    }
    CloseCorner(root, d);
    return root->gameObject();
}

Ref<GameObject> BuildOfflineEarningsPrefab() {
    Ref<RectTransform> root;
    auto d = PopupRoot<OfflineEarningsDialog>("OfflineEarningsDialog", {860.0f, 600.0f}, L10nKeys::OfflineTitle, root);
    auto message = KeyedLabel("Message", root, 34, Color::white(), L10nKeys::OfflineMessage);
    Place(message->rectTransform(), Centre, {0.0f, 90.0f}, {780.0f, 80.0f});
    auto coin = Picture("Coin", root, Art::CoinIcon);
    Place(coin->rectTransform(), Centre, {-200.0f, -20.0f}, {90.0f, 90.0f});
    d->amountLabel = Label("Amount", root, 56, Color::white());
    Place(d->amountLabel->rectTransform(), Centre, {60.0f, -20.0f}, {420.0f, 90.0f});
    // Collect is the one button built for this popup, and the dialog keeps a reference to it.
    d->collectButton = KeyedButton("Collect", root, Bottom, {0.0f, 80.0f}, {360.0f, 100.0f}, L10nKeys::GiftCollect, d, "Collect");
    return root->gameObject();
}

Ref<GameObject> BuildPlainMessagePrefab() {
    Ref<RectTransform> root;
    auto d = PopupRoot<PlainMessageDialog>("PlainMessageDialog", {760.0f, 460.0f}, nullptr, root);
    d->icon = Picture("Icon", root, Art::CoinIcon);
    Place(d->icon->rectTransform(), Top, {0.0f, -110.0f}, {130.0f, 130.0f});
    d->messageLabel = Label("Message", root, 34, Color::white());
    Place(d->messageLabel->rectTransform(), Centre, {0.0f, -10.0f}, {700.0f, 110.0f});
    auto button = Picture("Button", root, Art::Button);
    Place(button->rectTransform(), Bottom, {0.0f, 70.0f}, {300.0f, 90.0f});
    d->captionLabel = Label("Caption", button->rectTransform(), 36, Color::white());
    Stretch(d->captionLabel->rectTransform());
    // No persistent listener is attached here, unlike with KeyedButton. The dialog is given the
    // button itself, the label and the starting caption.
    d->button = button->gameObject()->AddComponent<engine::Button>();
    d->caption = "OK";
    return root->gameObject();
}

// Shows one mission: its description, a progress bar, the reward, and buttons to claim and to
// close. The parts that depend on the state are all built, and the dialog holds them as separate
// objects for the completed and the incomplete look.
Ref<GameObject> BuildMissionPrefab() {
    Ref<RectTransform> root;
    auto d = PopupRoot<MissionDialog>("MissionDialog", {860.0f, 760.0f}, L10nKeys::MissionTitle, root);
    d->description = Label("Description", root, 34, Color::white());
    Place(d->description->rectTransform(), Top, {0.0f, -190.0f}, {780.0f, 140.0f});
    auto back = Picture("FillBack", root, Art::FillBack);
    Place(back->rectTransform(), Top, {0.0f, -320.0f}, {700.0f, 50.0f});
    d->fill = Picture("Fill", back->rectTransform(), Art::Fill);
    Stretch(d->fill->rectTransform());
    // Only the Filled type draws part of the image according to its fill amount; the other types
    // would show a full bar at any progress.
    d->fill->set_type(engine::Image::Type::Filled);
    d->fill->set_fillMethod(engine::Image::FillMethod::Horizontal);
    auto rewardTitle = KeyedLabel("RewardTitle", root, 30, Color::white(), L10nKeys::MissionReward);
    Place(rewardTitle->rectTransform(), Top, {0.0f, -410.0f}, {700.0f, 50.0f});
    d->rewardLabel = Label("Reward", root, 34, Color::white());
    Place(d->rewardLabel->rectTransform(), Top, {0.0f, -470.0f}, {780.0f, 60.0f});
    auto claim = KeyedButton("Claim", root, Bottom, {-200.0f, 90.0f}, {340.0f, 100.0f}, L10nKeys::ButtonClaim, d, "Claim");
    // The whole object is kept, not just the button, so that the dialog can hide it together with
    // its caption.
    d->claimObject = claim->gameObject();
    KeyedButton("CloseDialog", root, Bottom, {200.0f, 90.0f}, {340.0f, 100.0f}, L10nKeys::ButtonClose, d, "CloseDialog");
    auto done = Picture("Done", root, Art::FrameSelected);
    Place(done->rectTransform(), {1.0f, 1.0f}, {-80.0f, -60.0f}, {70.0f, 70.0f});
    d->completedObject = done->gameObject();
    auto doneB = Picture("DoneGlow", back->rectTransform(), Art::Sparkle);
    Place(doneB->rectTransform(), {1.0f, 0.5f}, {0.0f, 0.0f}, {60.0f, 60.0f});
    d->completedObjectB = doneB->gameObject();
    // Placed on exactly the same spot as "Done", with the same size: the two are alternative
    // marks, and the one shown depends on the mission's state.
    auto open = Picture("Open", root, Art::Frame);
    Place(open->rectTransform(), {1.0f, 1.0f}, {-80.0f, -60.0f}, {70.0f, 70.0f});
    d->incompleteObject = open->gameObject();
    return root->gameObject();
}

// ---- gift box -------------------------------------------------------------------------------

constexpr float GiftBoxIdleSeconds = 1.0f;
constexpr float GiftBoxShowSeconds = 0.3f;

// The box animation of one mode: the idle, in which the box changes its look once a loop
// (the bought box may take the locked look, the others never), opening, the reward appearing
// and shown, and the wait.
std::shared_ptr<engine::AnimatorController> BoxAnimation(int mode) {
    // Modes count from 0 but the controllers' names from 1, so mode 0 gets "GiftBox1".
    auto c = std::make_shared<engine::AnimatorController>("GiftBox" + std::to_string(mode + 1));
    c->AddState("Idle", GiftBoxIdleSeconds, true)
        .AddEvent(GiftBoxIdleSeconds * 0.5f, mode == GiftBoxDialog::PurchaseMode ? "CycleBoxImage" : "CycleBoxImageExcept");
    // These names come from the dialog's own StateName, so that the state it asks for and the
    // state defined here are spelled alike. Opening, appearing and shown play once, and only the
    // wait loops.
    c->AddState(GiftBoxDialog::StateName(mode, GiftBoxDialog::OpeningSuffix), 0.6f);
    c->AddState(GiftBoxDialog::StateName(mode, GiftBoxDialog::AppearSuffix), 0.4f);
    c->AddState(GiftBoxDialog::StateName(mode, GiftBoxDialog::ShownSuffix), 0.4f);
    c->AddState(GiftBoxDialog::StateName(mode, GiftBoxDialog::WaitSuffix), 1.0f, true);
    return c;
}

// Builds one box for each mode, all on the same spot and all inactive, so that the dialog can show
// the one it needs. Each box carries its own animator and event receiver, and its parts are stored
// at the mode's index in the dialog's lists.
Ref<GameObject> BuildGiftBoxPrefab() {
    Ref<RectTransform> root;
    auto d = PopupRoot<GiftBoxDialog>("GiftBoxDialog", GiftBoxSize, L10nKeys::GiftTitle, root);
    // The show animation: as the dialog comes up, the mode the visit opened in is shown (its
    // box lit, the back key collecting).
    auto shown = root->gameObject()->AddComponent<GiftBoxAnimationEvents>();
    shown->dialog = d;
    auto show = std::make_shared<engine::AnimationClip>("GiftBoxShow", GiftBoxShowSeconds);
    // At time 0, so the event fires as the clip starts and does not wait for the 0.3 seconds to
    // pass. Its method is on the GiftBoxAnimationEvents component added to the same object.
    show->AddEvent(0.0f, "OnShow");
    auto showAnimation = root->gameObject()->AddComponent<engine::Animation>();
    showAnimation->AddClip(show);
    showAnimation->set_clip(show);
    showAnimation->set_playAutomatically(true);
    const BonusStage::RewardIcons icons = BonusStage::ShippedRewardIcons();
    d->rewardSpritesA = RewardSprites(icons, GiftBoxDialog::FirstSpriteIdA, GiftBoxDialog::SpritesPerSet);
    d->rewardSpritesB = RewardSprites(icons, GiftBoxDialog::FirstSpriteIdB, GiftBoxDialog::SpritesPerSet);
    d->boxImageSprites = {SpriteNamed(Art::FrameSelected), SpriteNamed(Art::Frame), SpriteNamed(Art::FrameLocked)};
    d->excludedSprite = SpriteNamed(Art::FrameLocked);
    // One starting look for each mode, indexed by the loop below, so the array must have at least
    // ModeCount entries.
    const char* boxSprites[] = {Art::Frame, Art::FrameSelected, Art::FrameSelected};
    for (int mode = 0; mode < GiftBoxDialog::ModeCount; ++mode) {
        auto box = Picture("Box" + std::to_string(mode), root, boxSprites[mode]);
        Place(box->rectTransform(), Centre, {0.0f, 60.0f}, {420.0f, 420.0f});
        auto animator = box->gameObject()->AddComponent<engine::Animator>();
        animator->set_runtimeAnimatorController(BoxAnimation(mode));
        // The box has its own receiver for the events in its animation, besides the one on the
        // root, and both lead to the same dialog.
        auto events = box->gameObject()->AddComponent<GiftBoxAnimationEvents>();
        events->dialog = d;
        auto wait = Picture("Waiting", box->rectTransform(), Art::Sparkle);
        Place(wait->rectTransform(), {1.0f, 1.0f}, {0.0f, 0.0f}, {80.0f, 80.0f});
        // A child of the box, so it is seen only when the box is active and the marker has been
        // switched on as well.
        wait->gameObject()->SetActive(false);
        events->waitingMarker = wait->gameObject();
        // Tapping the box is its opening event.
        box->gameObject()->AddComponent<engine::Button>()->onClick.AddPersistentListener(events, "OnOpen");
        auto reward = Picture("Reward", box->rectTransform(), Art::CoinIcon);
        Place(reward->rectTransform(), Centre, {0.0f, 0.0f}, {160.0f, 160.0f});
        // The reward lies over the middle of the box and must let taps through to the box's
        // button.
        reward->set_raycastTarget(false);
        const char* hintKey = mode == GiftBoxDialog::PurchaseMode ? L10nKeys::StorePurchaseTitle : L10nKeys::GiftOpen;
        auto hint = KeyedLabel("Hint" + std::to_string(mode), root, 36, Color::white(), hintKey);
        Place(hint->rectTransform(), Centre, {0.0f, -220.0f}, {700.0f, 60.0f});
        box->gameObject()->SetActive(false);
        // The hint hangs on the root and not on the box, so hiding the box does not hide it and it
        // needs a switch of its own.
        hint->gameObject()->SetActive(false);
        // Each list gets one entry per pass, so index mode means the same box in all five.
        d->boxObjects.push_back(box->gameObject());
        d->hintObjects.push_back(hint->gameObject());
        d->boxImages.push_back(box);
        d->boxAnimators.push_back(animator);
        d->rewardImages.push_back(reward);
    }
    for (float x : {-300.0f, 300.0f}) {
        auto shine = Picture("Shine", root, Art::Sparkle);
        Place(shine->rectTransform(), Centre, {x, 220.0f}, {90.0f, 90.0f});
        // The sparkles are decoration and must not take taps from what lies beneath them.
        shine->set_raycastTarget(false);
        d->shineObjects.push_back(shine->gameObject());
    }
    d->priceLabel = Label("Price", root, 32, Color::white());
    Place(d->priceLabel->rectTransform(), Centre, {0.0f, -290.0f}, {400.0f, 50.0f});
    // The plain message prefab has to be registered by the time this builder runs, since the
    // lookup's result is used at once. RegisterPrefabs registers it ahead of the gift box.
    d->rewardPopupPrefab = engine::Prefabs::Find(PlainMessagePrefab)->gameObject();
    const Vector2 size{380.0f, 100.0f};
    KeyedButton("Contents", root, Bottom, {-200.0f, 90.0f}, size, L10nKeys::GiftContentsTitle, d, "ShowContents");
    KeyedButton("Collect", root, Bottom, {200.0f, 90.0f}, size, L10nKeys::GiftCollect, d, "Collect");
    return root->gameObject();
}

// For paths that are known to be registered: the result of Find is dereferenced without a check.
Ref<GameObject> PrefabObject(const char* path) { return engine::Prefabs::Find(path)->gameObject(); }

}  // namespace

// Outside the unnamed namespace because the header shares it with other code; the builders above
// use it for their backgrounds too.
Ref<engine::Image> PopupPanel(const Ref<RectTransform>& parent, const std::string& name) {
    return Picture(name, parent, Art::Panel);
}

// Run this before anything looks up one of these paths. Prefabs that others depend on come first:
// the plain message is registered before the gift box, which refers to it.
void RegisterPrefabs() {
    engine::Prefabs::Register(MessagePrefab, [] { return MessageFrame<MessageDialog>("MessageDialog", 0.0f); });
    engine::Prefabs::Register(ConfirmPrefab, [] {
        // The confirm dialog is the message frame with a second button. At x = -190 and 190, each
        // 320 wide, the two leave 60 between them, while the plain message dialog has its single
        // button centred at 0.
        auto go = MessageFrame<ConfirmMessageDialog>("ConfirmMessageDialog", -190.0f);
        auto dialog = go->GetComponent<ConfirmMessageDialog>();
        dialog->confirmButton =
            TextButton("Confirm", go->GetComponent<RectTransform>(), 190.0f, dialog->confirmCaptionLabel);
        return go;
    });
    engine::Prefabs::Register(SettingsPrefab, BuildSettingsPrefab);
    engine::Prefabs::Register(SongListPrefab, BuildSongListPrefab);
    engine::Prefabs::Register(SongInfoPrefab, BuildSongInfoPrefab);
    engine::Prefabs::Register(GiftContentsPrefab, BuildGiftContentsPrefab);
    engine::Prefabs::Register(OfflineEarningsPrefab, BuildOfflineEarningsPrefab);
    engine::Prefabs::Register(PlainMessagePrefab, BuildPlainMessagePrefab);
    engine::Prefabs::Register(MissionPrefab, BuildMissionPrefab);
    // The gift box is registered under the path that PopupManager itself names, and
    // BuildPopupManager sets no field for it.
    engine::Prefabs::Register(PopupManager::Kind4PrefabPath, BuildGiftBoxPrefab);
}

// Needs RegisterPrefabs to have run. The canvas is switched off before the component is added and
// on again once its prefabs are set, so the manager does not wake with empty fields.
Ref<PopupManager> BuildPopupManager() {
    auto canvas = Canvas("Popups", PopupCanvasOrder);
    canvas->gameObject()->SetActive(false);  // wired before it wakes
    auto popups = canvas->gameObject()->AddComponent<PopupManager>();
    popups->messagePrefab = PrefabObject(MessagePrefab);
    popups->confirmPrefab = PrefabObject(ConfirmPrefab);
    // The seventh kind has no prefab of its own and uses the confirm dialog's.
    popups->kind7Prefab = popups->confirmPrefab;
    popups->kind2Prefab = PrefabObject(SettingsPrefab);
    popups->kind3Prefab = PrefabObject(SongListPrefab);
    popups->kind5Prefab = PrefabObject(SongInfoPrefab);
    popups->kind6Prefab = PrefabObject(GiftContentsPrefab);
    popups->offlineEarningsPrefab = PrefabObject(OfflineEarningsPrefab);
    canvas->gameObject()->SetActive(true);
    return popups;
}

// Builds the small panel with a mission's text and progress, which opens the mission dialog when
// tapped. The mission prefab must be registered beforehand, and the panel is returned active and
// fully wired.
Ref<MissionPanel> BuildMissionPanel(const Ref<RectTransform>& parent) {
    auto frame = Picture("MissionPanel", parent, Art::PanelDark);
    frame->gameObject()->SetActive(false);  // wired before it wakes
    // Anchored to the parent's bottom edge with its pivot on its own top edge, so the panel hangs
    // 20 below the parent, outside it.
    Place(frame->rectTransform(), {0.5f, 0.0f}, {0.0f, -20.0f}, {420.0f, 64.0f}, {0.5f, 1.0f});
    auto panel = frame->gameObject()->AddComponent<MissionPanel>();
    panel->label = Label("Label", frame->rectTransform(), 18, Color::white());
    Place(panel->label->rectTransform(), Centre, {0.0f, 10.0f}, {400.0f, 30.0f});
    auto back = Picture("FillBack", frame->rectTransform(), Art::FillBack);
    Place(back->rectTransform(), Centre, {0.0f, -18.0f}, {380.0f, 12.0f});
    panel->fill = Picture("Fill", back->rectTransform(), Art::Fill);
    Stretch(panel->fill->rectTransform());
    panel->fill->set_type(engine::Image::Type::Filled);
    panel->fill->set_fillMethod(engine::Image::FillMethod::Horizontal);
    // The bar starts empty, so no full bar is seen before the panel has set its progress.
    panel->fill->set_fillAmount(0.0f);
    auto done = Picture("Done", frame->rectTransform(), Art::Sparkle);
    Place(done->rectTransform(), {1.0f, 0.5f}, {-20.0f, 0.0f}, {32.0f, 32.0f});
    done->gameObject()->SetActive(false);
    panel->completedIndicator = done;
    auto animator = frame->gameObject()->AddComponent<engine::Animator>();
    auto states = std::make_shared<engine::AnimatorController>("MissionPanel");
    // Both states loop, and their names are the panel's own constants, so the controller and the
    // code that plays them cannot disagree.
    states->AddState(MissionPanel::IncompleteState, 1.0f, true);
    states->AddState(MissionPanel::CompleteState, 1.0f, true);
    animator->set_runtimeAnimatorController(states);
    panel->animator = animator;
    panel->dialogPrefab = PrefabObject(MissionPrefab);
    frame->gameObject()->AddComponent<engine::Button>()->onClick.AddPersistentListener(panel, "OpenDialog");
    // This must stay last: activating the frame is what wakes the panel, and by then its label,
    // fill, indicator, animator and dialog prefab are set.
    frame->gameObject()->SetActive(true);
    return panel;
}

}  // namespace DialogPrefabs
