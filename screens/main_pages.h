// The content of the navigator's pages, part of the main interface built in code: the item
// shop (the shop panel and the item list on two tabs), the upgrades (the level upgrade panel
// with the stage skins on its second tab), the free gift (the countdown over its free button)
// and the achievements (the progress line over the list). The store's lists are the store's.
//
//   MainInterface::BuildShopPage(made.pages[0], made);   // from MainInterface::Build
#pragma once

#include "screens/interface_parts.h"
#include "screens/lists/list_row_prefabs.h"
#include "screens/main_interface.h"

namespace MainInterface {

// The states the pages' tab buttons claim while pressed (released, the click finds the main
// screen entered from them); 36 and 37 are the settings dialog's.
inline constexpr int ShopTabsState = 20;
inline constexpr int UpgradeTabsState = 21;
// Items on the shop panel, and its grid.
inline constexpr int ShopItemCount = 15;
inline constexpr int ShopColumns = 5;
// The level icons, by the stage records' icon numbers (0 to 4 in the shipped table): the
// icons of the data tables' stages.
inline constexpr int LevelIconCount = 5;
inline constexpr const char* LevelIconPrefix = "stage_";
// How much of an upgrade button's shaded base shows under its face.
inline constexpr float UpgradeButtonEdge = 10.0f;

// The node under a page's title row that holds what the page shows.
inline constexpr const char* PageContentName = "Content";
engine::Ref<engine::RectTransform> PageContent(const engine::Ref<MainPage>& page);

void BuildShopPage(const engine::Ref<MainPage>& page, Objects& made);
void BuildUpgradePage(const engine::Ref<MainPage>& page, Objects& made);
void BuildGiftPage(const engine::Ref<MainPage>& page, Objects& made);
void BuildAchievementPage(const engine::Ref<MainPage>& page, Objects& made);

// A list of data-table rows filling `parent`: the source on the parent's own rect, the list
// view under it, rows from the prefab registered under `prefab`.
template <class Source, class Row>
engine::Ref<Source> TableList(const engine::Ref<engine::RectTransform>& parent, const char* prefab) {
    auto source = parent->gameObject()->AddComponent<Source>();
    source->listView = ScrollList("List", parent, parent->sizeDelta(), ListRowPrefabs::RowSpacing);
    source->rowPrefab = ListRowPrefabs::Row<Row>(prefab);
    return source;
}

}  // namespace MainInterface
