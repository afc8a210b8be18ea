// The row prefabs of the data-table lists, built in code and registered by name, each with
// its height (the rect of the prefab's root, which the list sources read for every row).
//
//   ListRowPrefabs::RegisterPrefabs();                        // once, with the other prefabs
//   source->rowPrefab = ListRowPrefabs::Row<StoreItemRow>(ListRowPrefabs::StoreItem);
#pragma once

#include "engine/core/scene.h"
#include "ui/recycling_list_item.h"

namespace ListRowPrefabs {

inline constexpr const char* PremiumPack = "Interface/Rows/PremiumPack";
inline constexpr const char* StoreItem = "Interface/Rows/StoreItem";
inline constexpr const char* IncomeTable = "Interface/Rows/IncomeTable";
inline constexpr const char* Achievement = "Interface/Rows/Achievement";
inline constexpr const char* WheelItem = "Interface/Rows/WheelItem";
inline constexpr const char* StageSkin = "Interface/Rows/StageSkin";

// Row heights and width, in interface units.
inline constexpr float StoreRowHeight = 150.0f;
inline constexpr float ProgressRowHeight = 140.0f;
inline constexpr float RowWidth = 900.0f;
// Between two rows of a list.
inline constexpr float RowSpacing = 16.0f;

void RegisterPrefabs();

// The row component on the template of the prefab registered under `path`.
template <class RowClass>
engine::Ref<RecyclingListItem> Row(const char* path) {
    return engine::Prefabs::Find(path)->gameObject()->GetComponent<RowClass>();
}

}  // namespace ListRowPrefabs
