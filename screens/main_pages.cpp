/*
 * Builds the shop, upgrade, gift and achievement pages in code: pictures, labels and buttons are
 * created under a page's content node and wired to the panel component that drives them. Each
 * builder looks the content up through PageContent, so the page and its content node must exist
 * beforehand, and then records its panels and lists both on the page and in the shared Objects.
 * The shop and upgrade pages share TwoTabs, and the bars they make with FillBar go into the page's
 * fillImages in the order of creation. Prices, levels and progress are not set here; the widgets
 * start as empty shells for the panels to fill.
 */
#include "screens/main_pages.h"

#include "engine/ui/button.h"
#include "foundation/localization_keys.h"
#include "foundation/localized_label.h"
#include "screens/interface_parts.h"
#include "screens/lists/achievement_list.h"
#include "screens/lists/list_row_prefabs.h"
#include "screens/lists/stage_skin_list.h"
#include "screens/lists/wheel_item_list.h"
#include "screens/pages/main_page.h"
#include "screens/panels/achievement_progress_panel.h"
#include "screens/pages/free_gift_countdown_panel.h"
#include "screens/panels/level_upgrade_panel.h"
#include "screens/panels/wheel_item_shop_panel.h"
#include "ui/art/interface_sprites.h"
#include "ui/locators/navigator_slots.h"
#include "ui/navigation/store_controller.h"

#include <string>

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Ref;
using engine::Text;
using engine::Vector2;

namespace MainInterface {

namespace {

namespace Art = InterfaceSprites;

// A horizontal fill over its back, `size` at `position` of the parent's top centre.
Ref<Image> FillBar(const std::string& name, const Ref<RectTransform>& parent, Vector2 position, Vector2 size) {
    // The back has the given size and the fill is stretched over it, so progress shows through the
    // fill amount alone: 0.25 on a bar 460 wide covers 115. The caller gets the fill, not the
    // back, since that is the part to update.
    auto back = Picture(name, parent, Art::FillBack)->rectTransform();
    Place(back, {0.5f, 1.0f}, position, size);
    auto fill = Picture("Fill", back, Art::Fill);
    Stretch(fill->rectTransform());
    fill->set_type(Image::Type::Filled);
    fill->set_fillMethod(Image::FillMethod::Horizontal);
    fill->set_fillAmount(0.0f);
    fill->set_raycastTarget(false);
    return fill;
}

// Two tabs at the top of a page's content: their buttons (each with its lit marker) and the
// two panels under them, the first shown.
struct Tabs {
    // The three lists run in parallel: index i is the same tab in each of them.
    std::vector<Ref<GameObject>> markers;
    std::vector<Ref<GameObject>> panels;
    std::vector<Ref<engine::Button>> buttons;
};

// The tabs sit side by side around the centre: (0 - 0.5) * 460 gives -230 and (1 - 0.5) * 460
// gives 230, which leaves 20 between two tabs 440 wide. No click handler is attached here; each
// page adds its own through the returned buttons.
Tabs TwoTabs(const Ref<RectTransform>& content, int state, const char* first, const char* second, float panelHeight) {
    Tabs tabs;
    const char* icons[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
        auto tab = Picture("Tab" + std::to_string(i), content, Art::StoreTab)->rectTransform();
        Place(tab, {0.5f, 1.0f}, {(float(i) - 0.5f) * 460.0f, 0.0f}, {440.0f, 100.0f});
        auto lit = Picture("Lit", tab, Art::StoreTabLit);
        Stretch(lit->rectTransform());
        // The marker covers the whole tab, so it must not catch presses meant for the button
        // beneath it.
        lit->set_raycastTarget(false);
        // The marker here and the panel below must agree on the tab that is open at the start,
        // index 0 in both.
        lit->gameObject()->SetActive(i == 0);
        auto icon = Picture("Icon", tab, icons[i]);
        icon->set_raycastTarget(false);
        tabs.markers.push_back(lit->gameObject());
        tabs.buttons.push_back(tab->gameObject()->AddComponent<engine::Button>());
        // Both tabs of a page carry the same state number; it tells pages apart, not tabs.
        tab->gameObject()->AddComponent<StoreTabButton>()->tabState = state;
        auto panel = Node("TabPanel" + std::to_string(i), content);
        Place(panel, {0.5f, 1.0f}, {0.0f, -120.0f}, {PageWidth - 60.0f, panelHeight});
        panel->gameObject()->SetActive(i == 0);
        tabs.panels.push_back(panel->gameObject());
    }
    return tabs;
}

// One item of the shop panel's grid: its badge, icon, name, level caption, income and price,
// its affordability bar, and the tile as its buy button.
// The least font size an item's name shrinks to on its tile.
constexpr int ShopNameMinSize = 14;

// Builds the tile and appends its parts to the lists of the shop and the page. Tiles must be made
// in rising order of i, because a part's place in those lists is the only thing that ties it to
// its item.
void ShopTile(int i, const Ref<RectTransform>& grid, WheelItemShopPanel& shop, MainPage& page) {
    constexpr float width = 180.0f, height = 300.0f;
    auto tile = Picture("Item" + std::to_string(i), grid, Art::Panel)->rectTransform();
    // Tiles run left to right, then down, from the grid's top left corner. Item 7 with 5 columns
    // is column 2, row 1, so it lands at x = 2 * 188 = 376 and y = -310.
    Place(tile, {0.0f, 1.0f}, {float(i % ShopColumns) * (width + 8.0f), -float(i / ShopColumns) * (height + 10.0f)},
          {width, height});
    auto badge = Picture("Badge", tile, Art::Frame);
    Place(badge->rectTransform(), {0.5f, 1.0f}, {0.0f, -14.0f}, {110.0f, 110.0f});
    // New tiles wear the not owned look until the panel sets another.
    auto icon = Picture("Icon", tile, Art::ShopLooks[WheelItemShopPanel::NotOwnedLook]);
    Place(icon->rectTransform(), {0.5f, 1.0f}, {0.0f, -27.0f}, {84.0f, 84.0f});  // centred on the badge
    // Adds a line of text 10 narrower than the tile, at y below its top. The default height suits
    // one line; a text of two lines has to pass a larger one.
    const auto text = [&](const char* name, float y, int size, float textHeight = 34.0f) {
        auto label = Label(name, tile, size, Color::white());
        Place(label->rectTransform(), {0.5f, 1.0f}, {0.0f, y}, {width - 10.0f, textHeight});
        return label;
    };
    shop.itemBadges.push_back(badge);
    shop.itemIcons.push_back(icon);
    // The caption, coloured as a list row's name, names the item (the panel gives it the key).
    shop.itemLabels.push_back(text("Label", -132.0f, 20));
    shop.itemCaptions.push_back(text("Caption", -132.0f, 22));
    shop.itemCaptions.back()->gameObject()->AddComponent<LocalizedLabel>();
    // A name too long for the tile is set smaller, from size 22 down to the least size, so it
    // stays within its line.
    ShrinkToFit(shop.itemCaptions.back(), ShopNameMinSize);
    // The income and, under it, the level: two lines between the name and the price.
    shop.incomeLabels.push_back(text("Income", -170.0f, 24, 58.0f));
    shop.priceLabels.push_back(text("Price", -234.0f, 26));
    // The bar goes to the page rather than the shop panel, because the page keeps the fills. One
    // is added for each tile, so index i is item i here too.
    page.fillImages.push_back(FillBar("Bar", tile, {0.0f, -272.0f}, {width - 30.0f, 16.0f}));
    auto button = tile->gameObject()->AddComponent<engine::Button>();
    // Every tile calls the same method, and the bound argument i tells it which item was pressed.
    button->onClick.AddPersistentListener(Ref<WheelItemShopPanel>(&shop), "Buy", engine::MethodArg(i));
}

}  // namespace

// Finds the content node by name and returns an empty reference when the page has none. The
// builders below use the result without a check, so they need a page that already has the node.
Ref<RectTransform> PageContent(const Ref<MainPage>& page) {
    auto content = page->transform()->Find(PageContentName);
    return content ? content->GetComponent<RectTransform>() : Ref<RectTransform>();
}

// Lays the shop panel on the first tab and the item list on the second. Unlike the upgrade page,
// the page itself owns the markers and panels and switches the tabs through SelectTab.
void BuildShopPage(const Ref<MainPage>& page, Objects& made) {
    auto content = PageContent(page);
    Tabs tabs = TwoTabs(content, ShopTabsState, Art::CoinIcon, Art::TabNormal[0], PageHeight - 320.0f);
    page->tabObjects = tabs.markers;
    page->tabPanels = tabs.panels;
    // The pointer and i are captured by value, because the handlers run after this loop and its
    // variables are gone.
    for (int i = 0; i < 2; ++i)
        tabs.buttons[std::size_t(i)]->onClick.AddListener(Callback(page.get(), [p = page.get(), i] { p->SelectTab(ShopTabsState, i); }));

    // Tab 0: the shop panel over the grid of items, whose bars are the page's fill bars.
    auto panelRect = tabs.panels[0]->GetComponent<RectTransform>();
    auto shop = panelRect->gameObject()->AddComponent<WheelItemShopPanel>();
    shop->page = page;
    shop->headerLabel = Label("Header", panelRect, 34, Color::white());
    Place(shop->headerLabel->rectTransform(), {0.5f, 1.0f}, {0.0f, -10.0f}, {PageWidth - 80.0f, 50.0f});
    // The sprites keep the order of ShopLooks, so a look number such as NotOwnedLook picks the
    // same picture here as it does in ShopTile.
    for (const char* sprite : Art::ShopLooks) shop->itemIconSprites.push_back(SpriteNamed(sprite));
    // The order carries the meaning: index 0 is locked, 1 plain and 2 selected.
    for (const char* sprite : {Art::FrameLocked, Art::Frame, Art::FrameSelected}) shop->badgeSprites.push_back(SpriteNamed(sprite));
    auto grid = Node("Grid", panelRect);
    // Five columns of 188 (180 and a gap of 8) make 940 across, and three rows of 310 (300 and a
    // gap of 10) make 930 down. The 3 fits 15 items; a higher count needs more rows here.
    Place(grid, {0.5f, 1.0f}, {0.0f, -70.0f}, {float(ShopColumns) * 188.0f, 3.0f * 310.0f}, {0.5f, 1.0f});
    for (int i = 0; i < ShopItemCount; ++i) ShopTile(i, grid, *shop, *page);
    // Tells the page that its fill images stand for shop items, one per tile; the upgrade page
    // sets another mode for its two tracks.
    page->fillMode = MainPage::ItemFills;
    page->usesFillBars = true;
    made.shop = shop;

    // Tab 1: the list of wheel items under its header.
    auto listRect = tabs.panels[1]->GetComponent<RectTransform>();
    auto header = Label("Header", listRect, 34, Color::white());
    Place(header->rectTransform(), {0.5f, 1.0f}, {0.0f, -10.0f}, {PageWidth - 80.0f, 50.0f});
    auto listArea = Node("Items", listRect);
    Place(listArea, {0.5f, 1.0f}, {0.0f, -70.0f}, {PageWidth - 60.0f, PageHeight - 400.0f}, {0.5f, 1.0f});
    // TableList sizes the list view from its parent's size at the time of the call, so the area
    // has to be placed first.
    made.itemList = TableList<WheelItemList, WheelItemRow>(listArea, ListRowPrefabs::WheelItem);
    made.itemList->headerText = header;
}

// Builds one panel with two tracks on the first tab and the skin list on the second. The panel,
// not the page, holds the tab markers and tab pages, and the buttons reach it through relays.
void BuildUpgradePage(const Ref<MainPage>& page, Objects& made) {
    auto content = PageContent(page);
    // The panel's own node: its Start places it by the screen's shape.
    auto root = Node("LevelUpgrades", content);
    Place(root, {0.5f, 1.0f}, {0.0f, LevelUpgradePanel::PlaceBase}, {PageWidth - 60.0f, PageHeight - 180.0f}, {0.5f, 1.0f});
    auto panel = root->gameObject()->AddComponent<LevelUpgradePanel>();
    panel->ownRect = root;
    panel->hostPage = page;
    page->upgradePanel = panel;
    page->fillMode = MainPage::ProgressFills;
    page->usesFillBars = true;
    // The page must already hang under its parent, and that parent must carry a StageLocator,
    // since neither step is checked.
    page->transform()->parent()->gameObject()->GetComponent<StageLocator>()->stagePanel = panel;

    auto inner = Node("Inner", root);
    // The opposite offset cancels the root's own, so with the root at PlaceBase the content starts
    // level with the top of the page's content. If the root is moved from there, all of it shifts
    // by the difference.
    Place(inner, {0.5f, 1.0f}, {0.0f, -LevelUpgradePanel::PlaceBase}, {PageWidth - 60.0f, PageHeight - 180.0f}, {0.5f, 1.0f});
    Tabs tabs = TwoTabs(inner, UpgradeTabsState, Art::TabNormal[1], Art::SkinsTab, PageHeight - 320.0f);
    panel->tabPages = tabs.panels;
    panel->tabMarkers = tabs.markers;
    for (int i = 0; i < 2; ++i) {
        // Each relay holds its tab's index, so the listener can name a method without passing an
        // argument.
        auto relay = tabs.buttons[std::size_t(i)]->gameObject()->AddComponent<LevelUpgradeButtons>();
        relay->stateId = UpgradeTabsState;
        relay->index = i;
        tabs.buttons[std::size_t(i)]->onClick.AddPersistentListener(relay, "SelectTab");
    }
    // Indices 0 and 1 share the disabled sprite and only index 2 has the active one, so the
    // repeated entry must stay for the numbering to hold.
    for (const char* sprite : {Art::ButtonDisabled, Art::ButtonDisabled, Art::Button}) panel->buttonSprites.push_back(SpriteNamed(sprite));
    // Icons are added in number order, stage_0 to stage_4, so that an icon number can index the
    // list directly.
    for (int i = 0; i < LevelIconCount; ++i) panel->levelIcons.push_back(SpriteNamed(LevelIconPrefix + std::to_string(i)));

    // Tab 0: the level icon, then the stage's track and the rank's, each a box of texts, a
    // fill towards its cost and its upgrade button.
    auto tracks = tabs.panels[0]->GetComponent<RectTransform>();
    panel->levelIcon = Picture("LevelIcon", tracks, (LevelIconPrefix + std::string("0")).c_str());
    Place(panel->levelIcon->rectTransform(), {0.5f, 1.0f}, {0.0f, -70.0f}, {120.0f, 120.0f});
    // Builds one track and hands its widgets to the panel. The layout is the same for both tracks;
    // rank only chooses the button's method and the panel fields that receive the parts.
    const auto track = [&](const char* name, float y, bool rank) {
        auto box = Picture(name, tracks, Art::Panel)->rectTransform();
        Place(box, {0.5f, 1.0f}, {0.0f, y}, {PageWidth - 100.0f, 380.0f}, {0.5f, 1.0f});
        const auto text = [&](const char* n, Vector2 at, int size, Color colour) {
            auto label = Label(n, box, size, colour);
            // The height follows the font size: size 44 gets 60 and size 30 gets 46.
            Place(label->rectTransform(), {0.5f, 1.0f}, at, {400.0f, float(size) + 16.0f});
            return label;
        };
        const Color lilac(0.86f, 0.67f, 1.0f);
        auto level = text("Level", {-220.0f, -40.0f}, 44, Color::white());
        auto value = text("Value", {-220.0f, -110.0f}, 30, lilac);
        auto arrow = Picture("Arrow", box, Art::TabNormal[1]);
        Place(arrow->rectTransform(), {0.5f, 1.0f}, {0.0f, -70.0f}, {60.0f, 60.0f});
        auto next = text("NextLevel", {220.0f, -40.0f}, 44, Color::white());
        auto nextValue = text("NextValue", {220.0f, -110.0f}, 30, lilac);
        auto costBox = Node("CostBox", box);
        Place(costBox, {0.5f, 1.0f}, {-100.0f, -170.0f}, {560.0f, 140.0f}, {0.5f, 1.0f});
        auto coin = Picture("Coin", costBox, Art::CoinIcon);
        Place(coin->rectTransform(), {0.0f, 1.0f}, {40.0f, -30.0f}, {48.0f, 48.0f});
        auto cost = Label("Cost", costBox, 36, Color::white());
        Place(cost->rectTransform(), {0.5f, 1.0f}, {20.0f, -30.0f}, {400.0f, 50.0f});
        // Clear of the upgrade button at the cost box's right.
        auto fill = FillBar("Progress", costBox, {0.0f, -100.0f}, {460.0f, 28.0f});
        // The upgrade button: its two images, which both take the button's look, are its
        // base (shaded, its lower edge) and its face over it; the arrow lies on the face.
        auto button = Picture("Upgrade", box, Art::Button);
        Place(button->rectTransform(), {1.0f, 1.0f}, {-120.0f, -230.0f}, {200.0f, 110.0f});
        // The colour tints the sprite down to 60 percent, which makes the base read as the shadow
        // of the face.
        button->set_color(Color(0.6f, 0.6f, 0.6f));
        auto face = Picture("Face", button->rectTransform(), Art::Button);
        Stretch(face->rectTransform());
        // Lifting the face's lower edge by 10 leaves that strip of the base visible, so the face
        // is 100 tall on a button of 110.
        face->rectTransform()->set_offsetMin({0.0f, UpgradeButtonEdge});
        // The face and the glyph let presses through to the base, which carries the button
        // component.
        face->set_raycastTarget(false);
        auto glyph = Picture("Glyph", face->rectTransform(), Art::TabNormal[1]);
        Place(glyph->rectTransform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {100.0f, 88.0f});
        glyph->set_raycastTarget(false);
        // The method is given by name, so renaming it in the panel will not raise a compile error
        // here.
        button->gameObject()->AddComponent<engine::Button>()->onClick.AddPersistentListener(
            panel, rank ? "UpgradeRank" : "UpgradeStage");
        // Grouped so that the panel can switch them together. The progress bar goes with its cost
        // box as a child, while the next level and next value texts stay outside the group.
        std::vector<Ref<GameObject>> only = {arrow->gameObject(), costBox->gameObject(), button->gameObject()};
        if (rank) {
            panel->rankLevelText = level;
            panel->offlineCapText = value;
            panel->nextRankLevelText = next;
            panel->nextRankCapacityText = nextValue;
            panel->rankCostText = cost;
            panel->rankFill = fill;
            // Base first, then face.
            panel->rankButtonImages = {button, face};
            panel->rankOnlyObjects = only;
        } else {
            panel->stageLevelText = level;
            panel->stageIncomeText = value;
            panel->nextStageLevelText = next;
            panel->nextStageIncomeText = nextValue;
            panel->stageCostText = cost;
            panel->stageFill = fill;
            panel->stageButtonImages = {button, face};
            panel->stageOnlyObjects = only;
        }
        // The stage track is built first, so the page's fill 0 is the stage's and fill 1 the
        // rank's. Swapping the two calls below would swap the bars.
        page->fillImages.push_back(fill);
    };
    // The two boxes start 400 apart and are 380 tall, which leaves 20 between them.
    track("StageTrack", -210.0f, false);
    track("RankTrack", -610.0f, true);

    // Tab 1: the stage skins.
    auto skins = tabs.panels[1]->GetComponent<RectTransform>();
    made.skinList = TableList<StageSkinList, StageSkinRow>(skins, ListRowPrefabs::StageSkin);
    made.upgradePanel = panel;
}

// Puts the three gift buttons in one row node that the panel moves as a whole, then lays the
// countdown over the free one.
void BuildGiftPage(const Ref<MainPage>& page, Objects& made) {
    auto content = PageContent(page);
    auto row = Node("GiftRow", content);
    Place(row, {0.5f, 1.0f}, {0.0f, FreeGiftCountdownPanel::RowBase}, {PageWidth - 60.0f, 900.0f}, {0.5f, 1.0f});
    auto panel = content->gameObject()->AddComponent<FreeGiftCountdownPanel>();
    panel->rowRects.push_back(row);
    page->giftPanel = panel;
    // The three ways to a gift box, top to bottom; the countdown covers the free one.
    const char* methods[3] = {"ChooseFreeGift", "ChooseCoinGift", "ChoosePurchaseGift"};
    // The entries of the three arrays belong together by index. Mind the pairing: the coin method
    // goes with the premium icon and caption, and the purchase method with the coin icon.
    const char* icons[3] = {Art::TabNormal[2], Art::PremiumIcon, Art::CoinIcon};
    const char* captions[3] = {L10nKeys::GiftFree, L10nKeys::GiftPremium, L10nKeys::GiftBuy};
    Ref<RectTransform> freeButton;
    for (int i = 0; i < 3; ++i) {
        // Drops the six letters of Choose, so ChooseFreeGift gives a node named FreeGift. A method
        // name with another prefix would need another cut.
        auto button = Picture(std::string(methods[i]).substr(6), row, Art::Panel)->rectTransform();
        // Subtracting RowBase cancels the row's starting offset, so the buttons begin at 60, 310
        // and 560 below the content's top. Steps of 250 with a height of 220 leave gaps of 30.
        Place(button, {0.5f, 1.0f}, {0.0f, -FreeGiftCountdownPanel::RowBase - 60.0f - float(i) * 250.0f}, {PageWidth - 120.0f, 220.0f});
        auto icon = Picture("Icon", button, icons[i]);
        icon->set_raycastTarget(false);
        Place(icon->rectTransform(), {0.0f, 0.5f}, {110.0f, 0.0f}, {120.0f, 120.0f});
        auto caption = KeyedLabel("Caption", button, 44, Color::white(), captions[i]);
        Place(caption->rectTransform(), {0.5f, 0.5f}, {80.0f, 0.0f}, {560.0f, 64.0f});
        button->gameObject()->AddComponent<engine::Button>()->onClick.AddPersistentListener(panel, methods[i]);
        if (i == 0) freeButton = button;
    }
    // Added after the icon and caption so that it is drawn over them. ChooseFreeGift checks the
    // countdown itself, so refusing a press does not depend on this cover.
    auto cover = Picture("Countdown", freeButton, Art::PanelDark)->rectTransform();
    Stretch(cover);
    // The panel uses the cover and its label without a null check, so both must be set before its
    // first countdown update.
    panel->countdownPanel = cover->gameObject();
    panel->countdownLabel = Label("Time", cover, 64, Color::white());
    Stretch(panel->countdownLabel->rectTransform());
    made.giftPanel = panel;
}

// Stacks the progress text, its bar and the list at 20, 80 and 130 below the content's top.
void BuildAchievementPage(const Ref<MainPage>& page, Objects& made) {
    auto content = PageContent(page);
    auto panel = content->gameObject()->AddComponent<AchievementProgressPanel>();
    panel->progressLabel = Label("Progress", content, 36, Color::white());
    Place(panel->progressLabel->rectTransform(), {0.5f, 1.0f}, {0.0f, -20.0f}, {PageWidth - 80.0f, 50.0f});
    // This bar belongs to the panel alone; it is not added to the page's fill images, and no fill
    // mode is set for this page.
    panel->fillImage = FillBar("ProgressBar", content, {0.0f, -80.0f}, {PageWidth - 120.0f, 30.0f});
    page->achievementPanel = panel;
    auto listArea = Node("Achievements", content);
    Place(listArea, {0.5f, 1.0f}, {0.0f, -130.0f}, {PageWidth - 60.0f, PageHeight - 320.0f}, {0.5f, 1.0f});
    made.achievementList = TableList<AchievementList, AchievementListRow>(listArea, ListRowPrefabs::Achievement);
    made.achievementPanel = panel;
}

}  // namespace MainInterface
