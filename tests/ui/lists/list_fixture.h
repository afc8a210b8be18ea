// A recycling list in a 300-unit viewport, its source of fixed-height items with two row
// classes and an unpooled one, and the row-visibility events it raised.
#pragma once

#include "engine/testing/world.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "ui/lists/recycling_list_view.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace bwtest {

// A row that records what the list does to it. The two counters show when it was switched on and
// off, and `index` stays -1 until the source gives it an item.
class PlainRow : public RecyclingListItem {
    BW_OBJECT(PlainRow, RecyclingListItem)
public:
    void SetIndex(int i) override { index = i; }
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
    int index = -1;
    int enables = 0;
    int disables = 0;
};

// A second class lets a test check that rows of different kinds are pooled apart.
class OtherRow : public PlainRow {
    BW_OBJECT(OtherRow, PlainRow)
};

// Not pooled: destroyed when it leaves.
class LooseRow : public PlainRow {
    BW_OBJECT(LooseRow, PlainRow)
public:
    std::string get_ReuseIdentifier() const override { return {}; }
};

// A source whose answers a test can change through its public fields.
class TestSource : public engine::MonoBehaviour, public IRecyclingListSource {
    BW_OBJECT(TestSource, engine::MonoBehaviour)
public:
    int count = 100;
    float height = 50.0f;
    // Counts just the rows built anew, so a test can tell reuse from creation when more rows are
    // shown.
    int created = 0;
    // Makes GetCell return null before it touches the pool or the counter.
    bool giveNull = false;
    // The row class of an index (PlainRow unless set).
    std::function<int(int)> kindOf = [](int) { return 0; };

    int GetItemCount(RecyclingListView&) override { return count; }
    float GetItemHeight(RecyclingListView&, int) override { return height; }
    RecyclingListItem* GetCell(RecyclingListView& list, int index) override {
        if (giveNull) return nullptr;
        const int kind = kindOf(index);
        const char* identifier = kind == 1 ? "OtherRow" : "PlainRow";
        // The pool is asked first, except for kind 2, which is built new each time. A null from
        // the pool means that no row of that class is free, and one is created.
        RecyclingListItem* row = kind == 2 ? nullptr : list.DequeueReusableCell(identifier);
        if (!row) {
            ++created;
            auto go = engine::GameObject::Create<engine::RectTransform>("Row");
            row = kind == 1 ? static_cast<RecyclingListItem*>(go->AddComponent<OtherRow>().get())
                  : kind == 2 ? static_cast<RecyclingListItem*>(go->AddComponent<LooseRow>().get())
                              : static_cast<RecyclingListItem*>(go->AddComponent<PlainRow>().get());
        }
        // Done for new and reused rows alike, since a reused one still carries the index of its
        // former item.
        row->SetIndex(index);
        return row;
    }
};

// The list on a scroll view `viewport` high, its content stacked with `spacing`.
inline engine::Ref<RecyclingListView> MakeList(float viewport, float spacing) {
    auto go = engine::GameObject::Create<engine::RectTransform, engine::ScrollRect>("List");
    auto rect = go->GetComponent<engine::RectTransform>();
    rect->set_sizeDelta({640.0f, viewport});
    auto content = engine::GameObject::Create<engine::RectTransform, engine::VerticalLayoutGroup>("Content");
    auto contentRect = content->GetComponent<engine::RectTransform>();
    contentRect->SetParent(rect, false);
    // Both anchors lie on the viewport's top edge and the pivot is at the content's top, so the
    // content hangs from there and grows downwards. Because the anchors share one y, sizeDelta.y
    // is the full height, which ContentHeight relies on.
    contentRect->set_anchorMin({0.0f, 1.0f});
    contentRect->set_anchorMax({1.0f, 1.0f});
    contentRect->set_pivot({0.5f, 1.0f});
    contentRect->set_sizeDelta({0.0f, 0.0f});
    auto layout = content->GetComponent<engine::VerticalLayoutGroup>();
    layout->set_spacing(spacing);
    // Otherwise the layout would stretch the rows to fill spare room and their heights would no
    // longer be the source's.
    layout->set_childForceExpandHeight(false);
    auto scroll = go->GetComponent<engine::ScrollRect>();
    scroll->set_content(contentRect);
    scroll->set_horizontal(false);
    // Without inertia an offset set by a test stays put in the frames that follow.
    scroll->set_inertia(false);
    // The list comes last, when the scroll view already has its content and layout.
    return go->AddComponent<RecyclingListView>();
}

class ListTest : public ::testing::Test {
protected:
    // Sets up the list and its source and runs one frame, so the first rows are in place on
    // return. The defaults give rows 60 apart in a viewport of 300.
    void Build(int count, float height = 50.0f, float spacing = 10.0f, float viewport = 300.0f) {
        list = MakeList(viewport, spacing);
        source = engine::GameObject::Create("Source")->AddComponent<TestSource>();
        source->count = count;
        source->height = height;
        // The listener is added before the data source, so that `events` also holds the first rows
        // becoming visible.
        list->rowVisibilityChanged.AddListener(
            engine::Delegate<void(int, bool)>([this](int i, bool v) { events.emplace_back(i, v); }));
        // The list gets a plain pointer here, while the fixture's `source` reference holds the
        // object for the rest of the test.
        list->set_DataSource(source.get());
        world.Step();
    }
    float ContentHeight() const { return list->get_Content()->sizeDelta().y; }
    // The spacer's preferred height, or -1 while it is hidden.
    static float Spacer(const engine::Ref<engine::LayoutElement>& s) {
        // No height is negative, so -1 tells a hidden spacer from a shown one of height 0.
        return s->gameObject()->activeSelf() ? s->preferredHeight() : -1.0f;
    }

    // Declared first, so the world exists before the references below and is destroyed after them.
    engine::testing::World world;
    engine::Ref<RecyclingListView> list;
    engine::Ref<TestSource> source;
    std::vector<std::pair<int, bool>> events;
};

}  // namespace bwtest
