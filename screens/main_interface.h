// The interface of the main scene, built in code for the app and the tests alike: the
// interface canvas with its state, palette, sprite registry and navigator; the five pages with
// their entries, sliders and locators (the store page with its sub-pages and tabs); the menu
// with its lock and the two popups it opens (the settings and the song list); the coin
// details held from the top bar's counter; the boost
// panels and banner; the reload screen on a canvas in the world with its view, panel and
// celebration prefabs; and the navigation bar on a canvas of its own (it outlives the scene).
//
//   MainInterface::RegisterPrefabs();               // once, with the other prefabs
//   auto ui = MainInterface::Build();               // inside the main scene's function,
//                                                   // after the stage (its camera) exists
//
// The canvases scale a design 1080 x 1920 units to the screen's width. Sprites come from the
// build's atlases through the registry; a missing one is logged by the registry.
#pragma once

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "ui/art/sprite_registry.h"
#include "ui/art/ui_palette.h"
#include "ui/navigation/app_state.h"
#include "ui/navigation/menu_button.h"
#include "ui/navigation/navigation_bar.h"
#include "ui/navigation/screen_navigator.h"
#include "ui/navigation/store_controller.h"
#include "ui/panels/boost_countdown_banner.h"
#include "ui/panels/sliding_menu_panels.h"
#include "ui/reload/level_reload_screen.h"

#include <array>

class AchievementList;
class AchievementProgressPanel;
class FreeGiftCountdownPanel;
class HudTopBar;
class IncomeTableList;
class LevelUpgradePanel;
class MainPage;
class PlayerStatsText;
class PremiumPackList;
class StageSkinList;
class StatePanelButton;
class StoreItemList;
class WheelItemList;
class WheelItemShopPanel;

namespace MainInterface {

inline constexpr const char* ReloadViewPrefab = "Interface/ReloadView";
inline constexpr const char* ReloadPanelPrefab = "Interface/ReloadPanel";
inline constexpr const char* CelebrationPrefab = "Interface/Celebration";

// The design size of the canvases.
inline constexpr float DesignWidth = 1080.0f;
inline constexpr float DesignHeight = 1920.0f;
// The bar's height, the pages' size and the seconds a page takes to slide.
inline constexpr float BarHeight = 180.0f;
inline constexpr float PageWidth = 1000.0f;
inline constexpr float PageHeight = 1420.0f;
inline constexpr float PageSlideSeconds = 0.3f;
// Width of each page's title label (the title row fits its frame and filler to it).
inline constexpr float TitleLabelWidth = 260.0f;
// A page's or popup's title font size, and the least it shrinks to when the title is longer
// than its label (in some language).
inline constexpr int TitleFontSize = 46;
inline constexpr int TitleMinFontSize = 24;
// The menu's panel: its size, its row of the lock and the entries beside it (its height from
// the panel's middle), the entries' distance from the lock and their size; the statistics
// block fills the panel below the row.
inline constexpr engine::Vector2 MenuPanelSize{360.0f, 330.0f};
inline constexpr float MenuRowY = 65.0f;
inline constexpr float MenuEntryX = 120.0f;
inline constexpr engine::Vector2 MenuEntrySize{110.0f, 90.0f};
// The interface state the coin details hold while the counter is pressed.
inline constexpr int CoinDetailsState = 40;
// The store's sub-pages: the premium packs, the coin offers, the store items.
inline constexpr int StorePageCount = 3;
// The height of a store sub-page's list.
inline constexpr float StoreListHeight = 1100.0f;

struct Objects {
    engine::Ref<AppState> state;
    engine::Ref<UiPalette> palette;
    engine::Ref<SpriteRegistry> registry;
    engine::Ref<ScreenNavigator> navigator;
    engine::Ref<NavigationBar> bar;
    std::array<engine::Ref<NavigationBarButton>, 5> tabs;
    engine::Ref<engine::Button> storeButton;
    engine::Ref<MenuButton> menu;
    engine::Ref<engine::Button> menuButton;
    engine::Ref<engine::Button> lockButton;
    // The menu's entries: the settings and the song list.
    engine::Ref<engine::Button> settingsButton;
    engine::Ref<engine::Button> songsButton;
    // Held, the coin counter shows the coin details.
    engine::Ref<StatePanelButton> coinDetails;
    std::array<engine::Ref<MainPage>, 5> pages;
    engine::Ref<StoreController> store;
    std::array<engine::Ref<engine::Button>, StorePageCount> storeTabs;
    engine::Ref<PremiumPackList> packList;
    engine::Ref<IncomeTableList> incomeList;
    engine::Ref<StoreItemList> storeItemList;
    engine::Ref<WheelItemShopPanel> shop;
    engine::Ref<WheelItemList> itemList;
    engine::Ref<LevelUpgradePanel> upgradePanel;
    engine::Ref<StageSkinList> skinList;
    engine::Ref<FreeGiftCountdownPanel> giftPanel;
    engine::Ref<AchievementProgressPanel> achievementPanel;
    engine::Ref<AchievementList> achievementList;
    engine::Ref<SlidingMenuPanels> boostPanels;
    engine::Ref<BoostCountdownBanner> banner;
    engine::Ref<LevelReloadScreen> reload;
    engine::Ref<HudTopBar> topBar;
    engine::Ref<PlayerStatsText> stats;
};

void RegisterPrefabs();
Objects Build();

}  // namespace MainInterface
