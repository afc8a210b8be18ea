#include "screens/main_interface.h"

#include "screens/interface_parts.h"
#include "screens/main_pages.h"

#include "engine/core/application.h"
#include "engine/core/scene.h"
#include "engine/scene/animation.h"
#include "engine/scene/camera.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "foundation/localization.h"
#include "foundation/localization_keys.h"
#include "foundation/localized_label.h"
#include "screens/hud/hud_top_bar.h"
#include "screens/lists/income_table_list.h"
#include "screens/lists/list_row_prefabs.h"
#include "screens/lists/premium_pack_list.h"
#include "screens/lists/store_item_list.h"
#include "screens/pages/main_page.h"
#include "screens/panels/level_upgrade_panel.h"
#include "ui/art/interface_sprites.h"
#include "ui/locators/hud_locator.h"
#include "ui/locators/navigator_slots.h"
#include "ui/locators/prefab_spawner.h"
#include "ui/tweens/curve_mover.h"
#include "ui/tweens/panel_slider.h"
#include "ui/tweens/scale_tween.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Ref;
using engine::Text;
using engine::Vector2;
using engine::Vector3;

namespace MainInterface {
namespace {

namespace Art = InterfaceSprites;

template <class Slot>
void HoldEntry(const Ref<GameObject>& go, const Ref<ScreenEntry>& entry) {
    go->AddComponent<Slot>()->entry = entry;
}

// Page `screen`: a panel that slides up from below the screen, with its title row and content.
Ref<MainPage> BuildPage(int screen, const Ref<RectTransform>& parent, Objects& made) {
    auto page = Picture(std::string("Page") + std::to_string(screen), parent, Art::Page);
    auto rect = page->rectTransform();
    Vector3 hidden{0.0f, -DesignHeight - 40.0f, 0.0f};
    Place(rect, {0.5f, 1.0f}, {hidden.x, hidden.y}, {PageWidth, PageHeight});
    auto go = rect->gameObject();
    auto slider = go->AddComponent<PanelSlider>();
    slider->target = rect;
    slider->duration = PageSlideSeconds;
    slider->hiddenPosition = hidden;
    slider->shownPosition = {0.0f, ScreenNavigator::OffsetAt16By9, 0.0f};
    slider->hiddenReached = true;
    // The page's kind is its screen id (0 item shop, 1 upgrades, 2 gift, 3 store, 4 goals).
    auto controller = go->AddComponent<MainPage>();
    controller->kind = screen;

    // The title row: the frame fits the label, the filler takes the rest of the row.
    auto frame = Picture("TitleFrame", rect, Art::TitleFrame)->rectTransform();
    Place(frame, {0.0f, 1.0f}, {40.0f, -30.0f}, {TitleLabelWidth + ScreenNavigator::FrameMargin, 96.0f});
    auto title = KeyedLabel("Title", rect, TitleFontSize, Color::white(), L10nKeys::PageTitles[screen]);
    ShrinkToFit(title, TitleMinFontSize);
    auto label = title->rectTransform();
    Place(label, {0.0f, 1.0f}, {44.0f, -30.0f}, {TitleLabelWidth, 96.0f});
    // The filler: a thin rule from the frame to the page's right edge, through the row's middle
    // (an empty bar there read as a control with nothing in it).
    auto fill = Picture("TitleFill", rect, Art::Fill)->rectTransform();
    Place(fill, {1.0f, 1.0f}, {-40.0f, -74.0f}, {400.0f, 8.0f});
    fill->gameObject()->GetComponent<Image>()->set_color(Color(0.86f, 0.67f, 1.0f, 0.6f));
    auto handle = Picture("Handle", rect, Art::Handle)->rectTransform();
    Place(handle, {0.5f, 1.0f}, {0.0f, -8.0f}, {160.0f, 26.0f});

    // What the page shows, under its title row (PageContent finds it).
    auto content = Node(PageContentName, rect);
    Place(content, {0.5f, 1.0f}, {0.0f, -150.0f}, {PageWidth - 60.0f, PageHeight - 180.0f});

    // The navigator's content is the sliding page itself: it puts the page coming in last
    // among the pages, so that page is drawn over the one sliding out, and it follows the
    // page's height as the pager drags it.
    auto entry = go->AddComponent<ScreenEntry>();
    entry->content = rect;
    entry->fill = fill;
    entry->frame = frame;
    entry->label = label;
    entry->pageObject = go;
    entry->pageSlider = slider;
    entry->page = controller;
    // The locators sit on the pages' holder, which is always active, so they wake while the
    // pages wait inactive for their first show.
    auto holder = parent->gameObject();
    switch (screen) {
        case ScreenNavigator::Items: HoldEntry<NavigatorSlotB>(holder, entry); break;
        case ScreenNavigator::Gifts: HoldEntry<NavigatorSlotC>(holder, entry); break;
        case ScreenNavigator::Store: HoldEntry<NavigatorSlotD>(holder, entry); break;
        case ScreenNavigator::Achievements: HoldEntry<NavigatorSlotA>(holder, entry); break;
        default: {
            auto stage = holder->AddComponent<StageLocator>();
            stage->entry = entry;
        }
    }
    made.pages[std::size_t(screen)] = controller;
    go->SetActive(false);
    return controller;
}

// The store page's content: three tabs over three sub-pages, each a list of the store's rows.
void BuildStore(const Ref<MainPage>& page, Objects& made) {
    auto content = PageContent(page);
    // The controller sits on the pages' holder, awake while its page waits inactive.
    auto store = page->transform()->parent()->gameObject()->AddComponent<StoreController>();
    static constexpr const char* Icons[StorePageCount] = {Art::PremiumIcon, Art::CoinIcon, Art::TapBoostIcon};
    const float tabWidth = 290.0f;
    for (int i = 0; i < StorePageCount; ++i) {
        auto tab = Picture("StoreTab" + std::to_string(i), content, Art::StoreTab)->rectTransform();
        float x = (float(i) - 1.0f) * (tabWidth + 20.0f);
        Place(tab, {0.5f, 1.0f}, {x, 0.0f}, {tabWidth, 110.0f});
        auto lit = Picture("Highlight", tab, Art::StoreTabLit)->rectTransform();
        Stretch(lit);
        lit->gameObject()->GetComponent<Image>()->set_raycastTarget(false);
        auto icon = Picture("Icon", tab, Icons[i])->rectTransform();
        icon->gameObject()->GetComponent<Image>()->set_raycastTarget(false);
        auto button = tab->gameObject()->AddComponent<StoreTabButton>();
        button->tabState = AppState::Store;
        button->page = i;
        button->switchesPage = true;
        lit->gameObject()->SetActive(i == 0);
        store->tabHighlights.push_back(lit->gameObject());

        auto root = Node("StorePage" + std::to_string(i), content);
        Place(root, {0.5f, 1.0f}, {0.0f, -140.0f}, {PageWidth - 60.0f, StoreListHeight});
        switch (i) {
            case 0: made.packList = TableList<PremiumPackList, PremiumPackRow>(root, ListRowPrefabs::PremiumPack); break;
            case 1: made.incomeList = TableList<IncomeTableList, IncomeTableRow>(root, ListRowPrefabs::IncomeTable); break;
            default: made.storeItemList = TableList<StoreItemList, StoreItemRow>(root, ListRowPrefabs::StoreItem);
        }
        root->gameObject()->SetActive(i == 0);
        store->pageRoots.push_back(root->gameObject());
    }
    made.store = store;
}

// The menu: its button under the top bar, a panel sliding in from the left with the lock.
void BuildMenu(const Ref<RectTransform>& canvas, Objects& made) {
    auto panelImage = Picture("Menu", canvas, Art::Panel);
    auto panel = panelImage->rectTransform();
    // Its top edge 420 under the screen's, clear of the menu button.
    Vector3 hidden{-420.0f, -420.0f, 0.0f}, shown{40.0f, -420.0f, 0.0f};
    Place(panel, {0.0f, 1.0f}, {hidden.x, hidden.y}, MenuPanelSize);
    auto slider = panel->gameObject()->AddComponent<PanelSlider>();
    slider->target = panel;
    slider->duration = PageSlideSeconds;
    slider->hiddenPosition = hidden;
    slider->shownPosition = shown;
    auto menu = panel->gameObject()->AddComponent<MenuButton>();
    menu->lockSprites = {SpriteNamed(Art::Lock[0]), SpriteNamed(Art::Lock[1])};

    auto lockIcon = Picture("Lock", panel, Art::Lock[MenuButton::get_IsNavigationLocked() ? 1 : 0]);
    Place(lockIcon->rectTransform(), {0.5f, 0.5f}, {0.0f, MenuRowY}, lockIcon->rectTransform()->sizeDelta());
    auto lockButton = lockIcon->gameObject()->AddComponent<engine::Button>();
    lockButton->onClick.AddListener(Callback(menu, &MenuButton::ToggleNavigationLock));
    menu->lockIcon = lockIcon;

    auto buttonImage = Picture("MenuButton", canvas, Art::MenuButton);
    // Just under the top bar, clear of an open page's title row.
    Place(buttonImage->rectTransform(), {0.0f, 1.0f}, {30.0f, -196.0f}, {96.0f, 96.0f});
    auto button = buttonImage->gameObject()->AddComponent<engine::Button>();
    button->onClick.AddListener(Callback(menu, &MenuButton::ToggleMenu));
    menu->button = button;

    made.menu = menu;
    made.menuButton = button;
    made.lockButton = lockButton;
}

// The boost panels, sliding in from the left edge: the idle boost's, then the tap boost's four.
// In a scene with the bottom boost strip they stand in it, in one row over the navigation bar;
// otherwise in a column on the canvas's left side.
void BuildBoostPanels(const Ref<RectTransform>& canvas, Objects& made) {
    // Drawn 1.6 times its own size, so a panel's way from its start to its hidden place
    // (720 units past its own width) crosses the whole screen.
    constexpr float scale = 1.6f, height = 60.0f;
    auto strip = engine::Object::FindObjectOfType<BoostPanelLocator>();
    // The strip's row: the idle boost's panel, then the tap boost's title and time; its last
    // two panels (an icon each) find no room there and stay off.
    constexpr float rowWidth = 210.0f, rowGap = 10.0f, columnWidth = 250.0f;
    const float width = strip ? rowWidth : columnWidth;
    // The holder stands so far left that a panel at local x 0 is just off the screen.
    const float holderX = strip ? -scale * width - rowGap : -scale * width - 36.0f;
    auto holder = Node("BoostPanels", strip ? strip->GetComponent<RectTransform>() : canvas);
    float holderScale = scale;
    if (strip) {
        // The strip's canvas counts in pixels: scaled to the screen's width as the top bar is.
        auto stripCanvas = strip->GetComponentInParent<engine::Canvas>();
        if (stripCanvas && !stripCanvas->GetComponent<engine::CanvasScaler>())
            holderScale *= float(engine::Screen::width()) / DesignWidth;
        Place(holder, {0.0f, 0.5f}, {holderX * holderScale / scale, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.5f});
    } else {
        Place(holder, {0.0f, 1.0f}, {holderX, -640.0f}, {0.0f, 0.0f}, {0.0f, 0.5f});
    }
    holder->set_localScale({holderScale, holderScale, 1.0f});
    auto panels = holder->gameObject()->AddComponent<SlidingMenuPanels>();
    auto curve = engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    constexpr float iconX = 6.0f, iconSide = 48.0f, labelHeight = 50.0f;
    // A label between the icon and the panel's right edge.
    const float labelWidth = width - iconX - iconSide - 2.0f * iconX;
    const float labelX = (iconX + iconSide + iconX) / 2.0f;
    auto label = [&](const char* name, const Ref<RectTransform>& panel, int size) {
        auto text = Label(name, panel, size, Color::white());
        Place(text->rectTransform(), {0.5f, 0.5f}, {labelX, 0.0f}, {labelWidth, labelHeight});
        ShrinkToFit(text, TitleMinFontSize / 2);
        return text;
    };
    for (int i = 0; i <= SlidingMenuPanels::LastTapPanel; ++i) {
        auto panel = Picture("BoostPanel" + std::to_string(i), holder, Art::PanelDark)->rectTransform();
        float x = 40.0f / scale, y = i == 0 ? 0.0f : -float(i) * (height + 8.0f);
        if (strip) {
            x = rowGap + float(std::min(i, 2)) * (width + rowGap);
            y = 0.0f;
        }
        Place(panel, {0.0f, 0.5f}, {0.0f, y}, {width, height}, {0.0f, 0.5f});
        panel->set_localPosition({x - holderX / scale, y, 0.0f});
        auto icon = Picture("Icon", panel, i == 0 ? Art::IdleBoostIcon : Art::TapBoostIcon)->rectTransform();
        Place(icon, {0.0f, 0.5f}, {iconX, 0.0f}, {iconSide, iconSide}, {0.0f, 0.5f});
        panels->panels.push_back(panel);
        panels->openCurves.push_back(curve);
        panels->closeCurves.push_back(curve);
        if (i == 0) panels->idleBoostLabel = label("Label", panel, 20);
        else if (i == 1) panels->tapBoostTitleLabel = label("Title", panel, 20);
        else if (i == 2) panels->tapBoostTimeLabel = label("Time", panel, 24);
        else if (strip) panel->gameObject()->SetActive(false);
    }
    made.boostPanels = panels;
}

void BuildBanner(const Ref<RectTransform>& canvas, Objects& made) {
    auto holder = Node("BoostBanner", canvas);
    Place(holder, {0.5f, 1.0f}, {0.0f, -230.0f}, {0.0f, 0.0f});
    auto banner = holder->gameObject()->AddComponent<BoostCountdownBanner>();
    auto root = Picture("Banner", holder, Art::PanelDark)->rectTransform();
    Place(root, {0.5f, 0.5f}, {0.0f, 0.0f}, {600.0f, 120.0f});
    // The end clip: the banner swells and settles back twice over the boost's last 2 seconds.
    auto end = std::make_shared<engine::AnimationClip>(BoostCountdownBanner::EndClip, 2.0f);
    end->set_sampler([](GameObject& go, float t) {
        const float swell = 1.0f + 0.08f * std::fabs(std::sin(t * 3.14159265f));
        go.transform()->set_localScale({swell, swell, 1.0f});
    });
    root->gameObject()->AddComponent<engine::Animation>()->AddClip(end);
    banner->root = root->gameObject();
    banner->titleLabel = Label("Title", root, 36, Color(1.0f, 0.8f, 0.25f));
    Place(banner->titleLabel->rectTransform(), {0.5f, 1.0f}, {0.0f, -10.0f}, {560.0f, 50.0f});
    banner->firstLabel = Label("Total", root, 32, Color::white());
    Place(banner->firstLabel->rectTransform(), {0.5f, 0.0f}, {-60.0f, 10.0f}, {300.0f, 50.0f});
    banner->secondLabel = Label("Suffix", root, 32, Color::white());
    Place(banner->secondLabel->rectTransform(), {0.5f, 0.0f}, {130.0f, 10.0f}, {120.0f, 50.0f});
    banner->rateLabel = Label("Rate", root, 26, Color(0.86f, 0.67f, 1.0f));
    Place(banner->rateLabel->rectTransform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {560.0f, 36.0f});
    auto bar = Picture("Bar", root, Art::Fill)->rectTransform();
    Place(bar, {0.0f, 0.0f}, {0.0f, 0.0f}, {600.0f, 8.0f}, {0.0f, 0.0f});
    banner->slideGraphic = bar->gameObject()->GetComponent<Image>();
    root->gameObject()->SetActive(false);
    made.banner = banner;
}

// The top bar on the scene's HUD panel (the HUD locator's object): the coin counter and its
// suffix, the rate, and the premium balance, which opens the store when pressed. The
// counters' icons are the scene's, where the flying coins and gems land.
void BuildTopBar(Objects& made) {
    // The scene's locator, found by type: the scene's objects wake once it is built.
    auto locator = engine::Object::FindObjectOfType<HudLocator>();
    if (!locator) return;
    HudLocator& hud = *locator;
    // Laid out in design units: on a canvas that counts in pixels (no scaler of its own) the
    // bar is scaled to the screen's width.
    auto panel = Node("TopBar", hud.GetComponent<RectTransform>());
    auto canvas = hud.GetComponentInParent<engine::Canvas>();
    if (canvas && !canvas->GetComponent<engine::CanvasScaler>()) {
        const float scale = float(engine::Screen::width()) / DesignWidth;
        panel->set_localScale({scale, scale, 1.0f});
    }
    // Right of the coin counter's icon (the coins fly there) and of the premium one.
    hud.coinNumberText = Label("CoinNumber", panel, 52, Color::white());
    Place(hud.coinNumberText->rectTransform(), {0.5f, 0.5f}, {-140.0f, 14.0f}, {200.0f, 64.0f});
    hud.coinSuffixText = Label("CoinSuffix", panel, 40, Color(1.0f, 0.8f, 0.25f));
    Place(hud.coinSuffixText->rectTransform(), {0.5f, 0.5f}, {-10.0f, 14.0f}, {70.0f, 64.0f});
    hud.rateText = Label("Rate", panel, 26, Color(0.86f, 0.67f, 1.0f));
    Place(hud.rateText->rectTransform(), {0.5f, 0.5f}, {-110.0f, -36.0f}, {300.0f, 36.0f});
    hud.premiumText = Label("PremiumBalance", panel, 44, Color::white());
    Place(hud.premiumText->rectTransform(), {0.5f, 0.5f}, {370.0f, 0.0f}, {150.0f, 64.0f});
    // The premium counter, pressed, opens the store.
    auto premium = Node("PremiumButton", panel);
    Place(premium, {0.5f, 0.5f}, {320.0f, 0.0f}, {260.0f, 110.0f});
    premium->gameObject()->AddComponent<Image>()->set_color(Color(1.0f, 1.0f, 1.0f, 0.0f));
    auto bar = hud.gameObject()->AddComponent<HudTopBar>();
    premium->gameObject()->AddComponent<engine::Button>()->onClick.AddPersistentListener(bar, "OpenStore");
    made.topBar = bar;
}

// A statistics block hung from `anchor` of `parent`, `y` below it: the exact balance, the
// rates and the premium balance.
Ref<PlayerStatsText> StatsBlock(const Ref<RectTransform>& parent, Vector2 anchor, float y) {
    auto block = Node("Stats", parent);
    Place(block, anchor, {0.0f, y}, {340.0f, 150.0f}, {0.5f, 1.0f});
    auto stats = block->gameObject()->AddComponent<PlayerStatsText>();
    const auto line = [&](const char* name, float x, float lineY, float width) {
        auto text = Label(name, block, 26, Color::white());
        Place(text->rectTransform(), {0.0f, 1.0f}, {x, lineY}, {width, 34.0f}, {0.0f, 1.0f});
        return text;
    };
    stats->coinNumberText = line("Coins", 10.0f, 0.0f, 200.0f);
    stats->coinSuffixText = line("Suffix", 210.0f, 0.0f, 100.0f);
    stats->rateText = line("Rate", 10.0f, -38.0f, 320.0f);
    stats->tapsText = line("Taps", 10.0f, -76.0f, 320.0f);
    stats->premiumText = line("Premium", 10.0f, -114.0f, 320.0f);
    return stats;
}

// The menu panel's two popups, beside the lock: the settings (the top bar's popup A) and the
// song list (popup B).
void BuildMenuEntries(Objects& made) {
    if (!made.topBar) return;
    auto panel = made.menu->GetComponent<RectTransform>();
    const std::pair<const char*, int> entries[] = {{L10nKeys::SettingsTitle, HudTopBar::OpenA},
                                                   {L10nKeys::SongsTitle, HudTopBar::OpenB}};
    for (int i = 0; i < 2; ++i) {
        auto image = Picture(i == 0 ? "Settings" : "Songs", panel, Art::Button);
        Place(image->rectTransform(), {0.5f, 0.5f}, {MenuEntryX * float(2 * i - 1), MenuRowY}, MenuEntrySize);
        auto caption = KeyedLabel("Caption", image->rectTransform(), 22, Color::white(), entries[i].first);
        Stretch(caption->rectTransform());
        auto button = image->gameObject()->AddComponent<engine::Button>();
        button->onClick.AddPersistentListener(made.topBar, "OpenPopup", entries[i].second);
        (i == 0 ? made.settingsButton : made.songsButton) = button;
    }
}

// The coin details under the top bar: a state panel with the statistics texts, shown while
// the coin counter is held (its own interface state meanwhile, so nothing else of the main
// screen answers) or while a mouse rests on it.
void BuildCoinDetails(Objects& made) {
    if (!made.topBar) return;
    auto barTransform = made.topBar->transform()->Find("TopBar");
    if (!barTransform) return;
    auto bar = barTransform->GetComponent<RectTransform>();
    auto panelImage = Picture("CoinDetails", bar, Art::PanelDark);
    Place(panelImage->rectTransform(), {0.5f, 0.5f}, {-110.0f, -70.0f}, {360.0f, 170.0f}, {0.5f, 1.0f});
    panelImage->set_raycastTarget(false);
    StatsBlock(panelImage->rectTransform(), {0.5f, 1.0f}, -8.0f);
    panelImage->gameObject()->SetActive(false);

    auto group = bar->gameObject()->AddComponent<StatePanelGroup>();
    group->panels.push_back(panelImage->gameObject());
    // Over the coin counter and its rate: clear, taking the presses.
    auto area = Node("CoinDetailsArea", bar);
    Place(area, {0.5f, 0.5f}, {-110.0f, 0.0f}, {360.0f, 110.0f});
    area->gameObject()->AddComponent<Image>()->set_color(Color(1.0f, 1.0f, 1.0f, 0.0f));
    auto button = area->gameObject()->AddComponent<StatePanelButton>();
    button->stateId = CoinDetailsState;
    button->panelIndex = 0;
    button->group = group;
    auto trigger = area->gameObject()->AddComponent<engine::EventTrigger>();
    const std::pair<engine::EventTriggerType, const char*> wiring[] = {
        {engine::EventTriggerType::PointerDown, "Open"},        {engine::EventTriggerType::PointerUp, "Close"},
        {engine::EventTriggerType::PointerEnter, "ShowPanel"},  {engine::EventTriggerType::PointerExit, "HidePanel"},
        {engine::EventTriggerType::BeginDrag, "ForceHidePanel"}};
    for (const auto& [event, method] : wiring) trigger->Get(event).AddPersistentListener(button, method);
    made.coinDetails = button;
}

// The statistics block in the menu panel, under its row.
void BuildStats(Objects& made) {
    const float rowBottom = MenuRowY - MenuEntrySize.y * 0.5f;
    made.stats = StatsBlock(made.menu->GetComponent<RectTransform>(), {0.5f, 0.5f}, rowBottom - 15.0f);
}

// The bar: five tabs and the store button on a canvas of their own, kept across level loads.
void BuildBar(Objects& made) {
    auto canvas = Canvas("NavigationBar", 30);
    auto bar = canvas->gameObject()->AddComponent<NavigationBar>();
    auto back = Picture("Bar", canvas, Art::Bar)->rectTransform();
    Place(back, {0.5f, 0.0f}, {0.0f, -20.0f}, {DesignWidth + 40.0f, BarHeight + 20.0f});
    for (int i = 0; i < 5; ++i) {
        auto image = Picture(std::string("Tab") + std::to_string(i), canvas, Art::TabNormal[std::size_t(i)]);
        Place(image->rectTransform(), {0.0f, 0.0f}, {100.0f + 180.0f * float(i), 90.0f},
              image->rectTransform()->sizeDelta(), {0.5f, 0.5f});
        auto tab = image->gameObject()->AddComponent<NavigationBarButton>();
        tab->set_transition(engine::Selectable::Transition::None);
        tab->tabState = i;
        tab->tabImage = image;
        tab->normalSprite = SpriteNamed(Art::TabNormal[std::size_t(i)]);
        tab->pressedSprite = SpriteNamed(Art::TabPressed[std::size_t(i)]);
        // Each tab names itself to the debug log hook when clicked, one handler per tab.
        static constexpr const char* LoggerMethods[] = {"OnClickA", "OnClickB", "OnClickC", "OnClickD", "OnClickE"};
        tab->onClick.AddPersistentListener(image->gameObject()->AddComponent<ButtonClickLogger>(), LoggerMethods[i]);
        bar->tabButtons.push_back(tab);
        bar->tabImages.push_back(image);
        bar->tabSprites.push_back(tab->normalSprite);
        made.tabs[std::size_t(i)] = tab;
    }
    auto store = Picture("StoreButton", canvas, Art::StoreButton);
    Place(store->rectTransform(), {1.0f, 0.0f}, {-90.0f, 95.0f}, store->rectTransform()->sizeDelta(), {0.5f, 0.5f});
    auto button = store->gameObject()->AddComponent<engine::Button>();
    button->onClick.AddListener(Callback(bar, &NavigationBar::OpenStore));
    bar->storeImage = store;
    bar->storeHighlightSprite = SpriteNamed(Art::StoreHighlight);
    made.bar = bar;
    made.storeButton = button;
}

// The reload screen on a canvas in the world, centred on the stage camera's axis, so the
// flying view's way to the middle leads to the screen's middle.
void BuildReloadScreen(Objects& made) {
    auto go = GameObject::Create<RectTransform, engine::Canvas, engine::GraphicRaycaster>("ReloadScreen");
    auto canvas = go->GetComponent<engine::Canvas>();
    canvas->set_renderMode(engine::RenderMode::WorldSpace);
    if (auto camera = engine::Camera::main()) canvas->set_worldCamera(camera);
    auto rect = go->GetComponent<RectTransform>();
    rect->set_sizeDelta({DesignWidth, DesignHeight});
    // Ten world units (the stage camera's view) over the design height.
    float unit = 10.0f / DesignHeight;
    rect->set_localScale({unit, unit, 1.0f});
    auto dim = go->AddComponent<Image>();
    dim->set_color(Color(0.0f, 0.0f, 0.0f, 0.35f));
    dim->set_raycastTarget(false);
    dim->set_enabled(false);
    auto screen = go->AddComponent<LevelReloadScreen>();
    screen->behaviourToEnable = dim;
    screen->panelAnimation = go->AddComponent<engine::Animation>();
    screen->viewPrefab = engine::Prefabs::Find(ReloadViewPrefab)->gameObject();
    screen->panelPrefab = engine::Prefabs::Find(ReloadPanelPrefab)->gameObject();
    auto stage = Node("CharacterStage", rect);
    stage->gameObject()->AddComponent<ScaleTween>()->from = {0.6f, 0.6f, 1.0f};
    stage->gameObject()->SetActive(false);
    screen->characterStage = stage->gameObject();
    auto spawner = Node("Celebration", rect)->gameObject()->AddComponent<PrefabSpawner>();
    spawner->prefab = engine::Prefabs::Find(CelebrationPrefab)->gameObject();
    made.reload = screen;
}

Ref<GameObject> ReloadView() {
    auto image = GameObject::Create<RectTransform, Image, CurveMover>("ReloadView");
    auto rect = image->GetComponent<RectTransform>();
    // From the left edge, just outside the screen.
    Place(rect, {0.0f, 0.62f}, {0.0f, 0.0f}, {300.0f, 220.0f}, {1.0f, 0.5f});
    auto mover = image->GetComponent<CurveMover>();
    mover->mover = rect;
    mover->frameImage = image->GetComponent<Image>();
    for (const char* frame : Art::ViewFrames) mover->frames.push_back(SpriteNamed(frame));
    mover->frameImage->set_sprite(mover->frames.front());
    mover->pathCurve = engine::AnimationCurve({engine::Keyframe(0.0f, 0.0f), engine::Keyframe(1.0f, 1.0f),
                                               engine::Keyframe(2.0f, 1.0f)});
    mover->hoverCurve = engine::AnimationCurve({engine::Keyframe(0.0f, 0.0f), engine::Keyframe(0.5f, 0.002f),
                                                engine::Keyframe(1.0f, 0.0f)});
    auto beam = Node("Beam", rect);
    Place(beam, {0.5f, 0.0f}, {0.0f, 0.0f}, {180.0f, 420.0f}, {0.5f, 1.0f});
    beam->gameObject()->AddComponent<Image>()->set_sprite(SpriteNamed(Art::ReloadBeam));
    beam->gameObject()->GetComponent<Image>()->set_color(Color(1.0f, 1.0f, 1.0f, 0.8f));
    beam->gameObject()->SetActive(false);
    mover->revealObject = beam->gameObject();
    auto hop = Node("HopPoint", rect);
    Place(hop, {0.5f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    mover->hopPoint = hop;
    return image;
}

Ref<GameObject> ReloadPanelPrefabObject() {
    auto image = GameObject::Create<RectTransform, Image, ReloadPanel, ScaleTween>("ReloadPanel");
    auto rect = image->GetComponent<RectTransform>();
    auto background = image->GetComponent<Image>();
    background->set_sprite(SpriteNamed(Art::Panel));
    background->set_type(Image::Type::Sliced);
    rect->set_sizeDelta({820.0f, 620.0f});
    auto panel = image->GetComponent<ReloadPanel>();
    panel->tween = image->GetComponent<ScaleTween>();
    panel->tween->from = {0.2f, 0.2f, 1.0f};
    panel->badgeSprites = {SpriteNamed(Art::ReloadBadges[0]), SpriteNamed(Art::ReloadBadges[1])};
    panel->badge = Picture("Badge", rect, Art::ReloadBadges[1]);
    Place(panel->badge->rectTransform(), {0.5f, 1.0f}, {0.0f, -40.0f}, panel->badge->rectTransform()->sizeDelta());
    panel->nameLabel = Label("Name", rect, 44, Color::white());
    Place(panel->nameLabel->rectTransform(), {0.5f, 0.5f}, {0.0f, -40.0f}, {760.0f, 70.0f});
    auto extra = Label("Restart", rect, 34, Color(0.86f, 0.67f, 1.0f));
    extra->gameObject()->AddComponent<LocalizedLabel>()->key = L10nKeys::RestartTitle;
    Place(extra->rectTransform(), {0.5f, 0.5f}, {0.0f, 40.0f}, {760.0f, 60.0f});
    extra->gameObject()->SetActive(false);
    panel->extraObject = extra->gameObject();
    auto buttonImage = Picture("Button", rect, Art::Button);
    Place(buttonImage->rectTransform(), {0.5f, 0.0f}, {0.0f, 50.0f}, {360.0f, 110.0f});
    panel->button = buttonImage->gameObject()->AddComponent<engine::Button>();
    KeyedLabel("Caption", buttonImage->rectTransform(), 40, Color::white(), L10nKeys::ButtonOk);
    return image;
}

Ref<GameObject> Celebration() {
    auto image = GameObject::Create<RectTransform, Image, ScaleTween>("Celebration");
    image->GetComponent<Image>()->set_sprite(SpriteNamed(Art::ReloadBadges[0]));
    image->GetComponent<Image>()->SetNativeSize();
    image->GetComponent<ScaleTween>()->from = {0.0f, 0.0f, 1.0f};
    return image;
}

}  // namespace

void RegisterPrefabs() {
    engine::Prefabs::Register(ReloadViewPrefab, ReloadView);
    engine::Prefabs::Register(ReloadPanelPrefab, ReloadPanelPrefabObject);
    engine::Prefabs::Register(CelebrationPrefab, Celebration);
    ListRowPrefabs::RegisterPrefabs();
}

Objects Build() {
    Objects made;
    // The interface canvas carries the state (its canvas is the state's own component), the
    // palette, the registry holding every sprite of the atlases, and the navigator.
    auto canvas = Canvas("Interface", 20);
    auto go = canvas->gameObject();
    made.state = go->AddComponent<AppState>();
    made.palette = go->AddComponent<UiPalette>();
    made.registry = go->AddComponent<SpriteRegistry>();
    made.registry->sprites = ShippedSprites();
    go->AddComponent<PanelRoutineRunner>();
    made.navigator = go->AddComponent<ScreenNavigator>();

    // The menu under the pages: a page shown covers it, and the menu's close slides the page
    // out before the menu.
    BuildMenu(canvas, made);
    BuildStats(made);

    // The pages, under the pager that drags the shown one.
    auto pages = Node("Pages", canvas);
    Stretch(pages);
    auto pager = pages->gameObject()->AddComponent<PageSwipeHandler>();
    pager->canvas = go->GetComponent<engine::Canvas>();
    pager->upperLimit = ScreenNavigator::OffsetAt16By9 + 200.0f;
    pager->lowerLimit = -DesignHeight + 500.0f;
    pager->handleSprites = {SpriteNamed(Art::Handle), SpriteNamed(Art::HandleDragged)};
    for (int screen = 0; screen < ScreenNavigator::ScreenCount; ++screen) {
        auto page = BuildPage(screen, pages, made);
        pager->pages.push_back(page->GetComponent<RectTransform>());
    }
    BuildStore(made.pages[ScreenNavigator::Store], made);
    BuildShopPage(made.pages[ScreenNavigator::Items], made);
    BuildUpgradePage(made.pages[ScreenNavigator::Upgrades], made);
    BuildGiftPage(made.pages[ScreenNavigator::Gifts], made);
    BuildAchievementPage(made.pages[ScreenNavigator::Achievements], made);

    BuildTopBar(made);
    BuildMenuEntries(made);
    BuildCoinDetails(made);
    BuildBoostPanels(canvas, made);
    BuildBanner(canvas, made);
    BuildReloadScreen(made);
    BuildBar(made);
    return made;
}

}  // namespace MainInterface
