// TableListSource: what the six lists of data-table records share. Each list is a source on
// its panel that hands itself to a RecyclingListView, and a row class on its row prefab that
// fills itself from one record with SetIndex.
//
//   class StoreItemList : public TableListSource {
//       int GetItemCount(RecyclingListView&) override { return ...; }
//       RecyclingListItem* GetCell(RecyclingListView& v, int i) override { return GiveRow<StoreItemRow>(v, i); }
//   };
//   source->rowPrefab = prefabRow; source->listView = list;   // Start binds them
//
// Awake keeps the source's own rect; Start makes the source its list's data source (the list
// reloads in its next Update) and raises the rect's lower anchor on screens wider than 16:9
// portrait: its y grows by (16/9 - height / width) x AnchorSlope, x unchanged (about 0.17 on
// a 4:3 screen). Every row is as high as the row prefab's rect. A row is a pooled row of the
// prefab's class when the list holds one, else a copy of the prefab (made active); either way
// it is then bound to the index. The prefab must be set and carry a rect transform.
#pragma once

#include "engine/script/mono_behaviour.h"
#include "engine/ui/rect_transform.h"
#include "ui/lists/recycling_list_view.h"

class TableListSource : public engine::MonoBehaviour, public IRecyclingListSource {
    BW_OBJECT(TableListSource, engine::MonoBehaviour)
public:
    static constexpr float AnchorSlope = 0.38638976f;

    engine::Ref<RecyclingListItem> rowPrefab;
    engine::Ref<RecyclingListView> listView;
    engine::Ref<engine::RectTransform> ownRect;

    TableListSource() = default;
    TableListSource(const TableListSource& other)
        : MonoBehaviour(other), rowPrefab(other.rowPrefab), listView(other.listView) {}

    void Awake() override;
    void Start() override;
    float GetItemHeight(RecyclingListView& list, int index) override;

    // The lower anchor's rise for a screen of that size.
    static float AnchorRise(int width, int height);

protected:
    template <class Row>
    Row* GiveRow(RecyclingListView& list, int index) {
        auto* row = dynamic_cast<Row*>(list.DequeueReusableCell(rowPrefab->get_ReuseIdentifier()));
        if (!row) {
            engine::Ref<RecyclingListItem> copy = engine::Object::Instantiate(rowPrefab);
            copy->gameObject()->SetActive(true);
            row = dynamic_cast<Row*>(copy.get());
        }
        row->SetIndex(index);
        return row;
    }
};
