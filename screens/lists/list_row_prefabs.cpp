#include "screens/lists/list_row_prefabs.h"

#include "engine/ui/button.h"
#include "screens/interface_parts.h"
#include "screens/lists/achievement_list.h"
#include "screens/lists/income_table_list.h"
#include "screens/lists/premium_pack_list.h"
#include "screens/lists/stage_skin_list.h"
#include "screens/lists/store_item_list.h"
#include "screens/lists/wheel_item_list.h"
#include "ui/art/interface_sprites.h"

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::RectTransform;

namespace ListRowPrefabs {
namespace {

namespace Art = InterfaceSprites;
// The least font size a row's text shrinks to when it is longer than its place.
constexpr int MinTextSize = 16;
using MainInterface::Label;
using MainInterface::Picture;
using MainInterface::Place;

// The row's root: a panel of the row's size with the row component.
template <class RowClass>
Ref<RowClass> Root(const char* name, float height, Ref<RectTransform>& rect) {
    auto image = Picture(name, nullptr, Art::Panel);
    rect = image->rectTransform();
    rect->set_sizeDelta({RowWidth, height});
    return image->gameObject()->template AddComponent<RowClass>();
}

// The row's icon: its left edge and its size.
constexpr float IconX = 80.0f;
constexpr float IconSize = 96.0f;

Ref<engine::Image> Icon(const Ref<RectTransform>& row, const char* sprite) {
    auto icon = Picture("Icon", row, sprite);
    Place(icon->rectTransform(), {0.0f, 0.5f}, {IconX, 0.0f}, {IconSize, IconSize});
    return icon;
}

// The buy button's place at the right end of the row: its right edge and its width.
constexpr float BuyButtonX = -140.0f;
constexpr float BuyButtonWidth = 220.0f;
// A store row's text between the icon and the buy button, whatever width the list gives the
// row, so a long name never runs under the button.
void BetweenIconAndButton(const Ref<RectTransform>& text, float y, float height) {
    constexpr float margin = 16.0f;
    constexpr float left = IconX + IconSize + margin;
    constexpr float right = -BuyButtonX + BuyButtonWidth + margin;
    text->set_anchorMin({0.0f, 0.5f});
    text->set_anchorMax({1.0f, 0.5f});
    text->set_pivot({0.5f, 0.5f});
    text->set_anchoredPosition({(left - right) / 2.0f, y});
    text->set_sizeDelta({-(left + right), height});
}

// The buy button at the right end of the row, with its caption.
Ref<engine::Button> BuyButton(const Ref<RectTransform>& parent, Ref<engine::Text>& caption) {
    auto image = Picture("Buy", parent, Art::Button);
    Place(image->rectTransform(), {1.0f, 0.5f}, {BuyButtonX, 0.0f}, {BuyButtonWidth, 96.0f});
    caption = Label("Price", image->rectTransform(), 36, Color::white());
    MainInterface::Stretch(caption->rectTransform());
    return image->gameObject()->AddComponent<engine::Button>();
}

Ref<GameObject> PremiumPackPrefab() {
    Ref<RectTransform> rect;
    auto row = Root<PremiumPackRow>("PremiumPackRow", StoreRowHeight, rect);
    row->icon = Icon(rect, Art::PremiumIcon);
    // The badge: its ribbon (a capsule twice as wide as high, its mark in the middle) along
    // the row's top edge at its left corner, over the top of the icon; its text right of the
    // ribbon, clear of the mark and above the name, shrunk to its place in a long language.
    constexpr float ribbonHeight = 36.0f, ribbonX = 14.0f, ribbonTop = 2.0f;
    constexpr float badgeTextWidth = 260.0f, badgeGap = 6.0f;
    constexpr int badgeTextSize = 30;
    row->badge = Picture("Badge", rect, Art::OfferBadge);
    Place(row->badge->rectTransform(), {0.0f, 1.0f}, {ribbonX, -ribbonTop}, {2.0f * ribbonHeight, ribbonHeight});
    row->badgeText = Label("BadgeText", row->badge->rectTransform(), badgeTextSize, Color::white());
    Place(row->badgeText->rectTransform(), {1.0f, 0.5f}, {badgeGap, 0.0f}, {badgeTextWidth, ribbonHeight}, {0.0f, 0.5f});
    row->badgeText->set_alignment(engine::TextAnchor::MiddleLeft);
    MainInterface::ShrinkToFit(row->badgeText, MinTextSize);
    row->nameText = Label("Name", rect, 40, Color::white());
    row->nameRect = row->nameText->rectTransform();
    BetweenIconAndButton(row->nameRect, 0.0f, 60.0f);
    MainInterface::ShrinkToFit(row->nameText, MinTextSize);
    row->subLineText = Label("SubLine", rect, 28, Color(0.86f, 0.67f, 1.0f));
    MainInterface::ShrinkToFit(row->subLineText, MinTextSize);
    row->subLineRect = row->subLineText->rectTransform();
    BetweenIconAndButton(row->subLineRect, PremiumPackRow::SubLineY, 40.0f);
    row->buyButton = BuyButton(rect, row->priceText);
    return rect->gameObject();
}

Ref<GameObject> StoreItemPrefab() {
    Ref<RectTransform> rect;
    auto row = Root<StoreItemRow>("StoreItemRow", StoreRowHeight, rect);
    row->icon = Icon(rect, Art::TapBoostIcon);
    row->nameText = Label("Name", rect, 40, Color::white());
    BetweenIconAndButton(row->nameText->rectTransform(), 0.0f, 60.0f);
    MainInterface::ShrinkToFit(row->nameText, MinTextSize);
    auto area = MainInterface::Node("BuyArea", rect);
    MainInterface::Stretch(area);
    row->buyArea = area->gameObject();
    row->buyButton = BuyButton(area, row->priceText);
    auto marker = Picture("PremiumMarker", row->buyButton->GetComponent<RectTransform>(), Art::PremiumIcon);
    Place(marker->rectTransform(), {0.0f, 0.5f}, {28.0f, 0.0f}, {44.0f, 44.0f});
    row->premiumMarker = marker;
    return rect->gameObject();
}

Ref<GameObject> IncomeTablePrefab() {
    Ref<RectTransform> rect;
    auto row = Root<IncomeTableRow>("IncomeTableRow", StoreRowHeight, rect);
    Icon(rect, Art::CoinIcon);
    row->amountText = Label("Amount", rect, 44, Color::white());
    BetweenIconAndButton(row->amountText->rectTransform(), 0.0f, 60.0f);
    row->button = BuyButton(rect, row->priceText);
    auto marker = Picture("PremiumMarker", row->button->GetComponent<RectTransform>(), Art::PremiumIcon);
    Place(marker->rectTransform(), {0.0f, 0.5f}, {28.0f, 0.0f}, {44.0f, 44.0f});
    return rect->gameObject();
}

// The two frames of a progress row: the row's own back and a frame around its icon.
void Frames(const Ref<RectTransform>& rect, Ref<engine::Image>& first, Ref<engine::Image>& second) {
    first = rect->GetComponent<engine::Image>();
    second = Picture("IconFrame", rect, Art::Frame);
    Place(second->rectTransform(), {0.0f, 0.5f}, {80.0f, 0.0f}, {116.0f, 116.0f});
}

Ref<engine::Text> Line(const char* name, const Ref<RectTransform>& parent, float y, int size) {
    auto text = Label(name, parent, size, Color::white());
    Place(text->rectTransform(), {0.5f, 0.5f}, {20.0f, y}, {560.0f, 44.0f});
    return text;
}

Ref<GameObject> AchievementPrefab() {
    Ref<RectTransform> rect;
    auto row = Root<AchievementListRow>("AchievementListRow", ProgressRowHeight, rect);
    Frames(rect, row->firstFrame, row->secondFrame);
    row->icon = Icon(rect, Art::LockedIcon);
    row->titleText = Line("Title", rect, 22.0f, 36);
    row->descriptionText = Line("Description", rect, -26.0f, 26);
    return rect->gameObject();
}

Ref<GameObject> WheelItemPrefab() {
    Ref<RectTransform> rect;
    auto row = Root<WheelItemRow>("WheelItemRow", ProgressRowHeight, rect);
    Frames(rect, row->firstBackground, row->secondBackground);
    row->icon = Icon(rect, Art::LockedIcon);
    row->nameText = Line("Name", rect, 30.0f, 34);
    row->incomeText = Line("Income", rect, -14.0f, 26);
    auto back = Picture("Bar", rect, Art::FillBack)->rectTransform();
    Place(back, {0.5f, 0.5f}, {-80.0f, -48.0f}, {400.0f, 16.0f});
    row->fill = Picture("Fill", back, Art::Fill);
    MainInterface::Stretch(row->fill->rectTransform());
    row->fill->set_type(engine::Image::Type::Filled);
    row->fill->set_fillMethod(engine::Image::FillMethod::Horizontal);
    row->fill->set_raycastTarget(false);
    auto button = BuyButton(rect, row->priceText);
    row->buyButtonImage = button->GetComponent<engine::Image>();
    button->onClick.AddPersistentListener(row, "Buy");
    return rect->gameObject();
}

Ref<GameObject> StageSkinPrefab() {
    Ref<RectTransform> rect;
    auto row = Root<StageSkinRow>("StageSkinRow", ProgressRowHeight, rect);
    Frames(rect, row->firstFrame, row->secondFrame);
    row->icon = Icon(rect, Art::Frame);
    row->nameText = Line("Name", rect, 0.0f, 36);
    row->firstMover = row->nameText->rectTransform();
    row->requiredText = Line("Required", rect, StageSkinRow::LockedSecondY, 26);
    row->secondMover = row->requiredText->rectTransform();
    auto lock = Picture("Lock", rect, Art::Lock[1]);
    Place(lock->rectTransform(), {1.0f, 0.5f}, {-140.0f, 0.0f}, {64.0f, 64.0f});
    row->lockMarker = lock->gameObject();
    auto choose = Picture("Choose", rect, Art::Button);
    Place(choose->rectTransform(), {1.0f, 0.5f}, {-140.0f, 0.0f}, {220.0f, 96.0f});
    row->secondLabel = Label("Caption", choose->rectTransform(), 32, Color::white());
    MainInterface::Stretch(row->secondLabel->rectTransform());
    row->chooseObject = choose->gameObject();
    row->chooseButton = choose->gameObject()->AddComponent<engine::Button>();
    return rect->gameObject();
}

}  // namespace

void RegisterPrefabs() {
    engine::Prefabs::Register(Achievement, AchievementPrefab);
    engine::Prefabs::Register(WheelItem, WheelItemPrefab);
    engine::Prefabs::Register(StageSkin, StageSkinPrefab);
    engine::Prefabs::Register(PremiumPack, PremiumPackPrefab);
    engine::Prefabs::Register(StoreItem, StoreItemPrefab);
    engine::Prefabs::Register(IncomeTable, IncomeTablePrefab);
}

}  // namespace ListRowPrefabs
