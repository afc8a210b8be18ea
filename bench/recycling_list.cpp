// One frame of a recycling list scrolling 37 units a frame (the list's update and its layout,
// the canvas layout included) in a 640 x 1136 viewport, with rows of 50 units carrying a text,
// at 100, 10,000 and 100,000 items. Only the rows in view exist, so the frame should cost the
// same at every count (within 1.1x of 100 rows); "rows_made" counts rows created after warm-up
// (it should stay 0).
#include "engine/core/player_loop.h"
#include "engine/testing/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "ui/lists/recycling_list_view.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

class TextRow : public RecyclingListItem {
    BW_OBJECT(TextRow, RecyclingListItem)
public:
    engine::Ref<engine::Text> label;
    // Six digits at every count, so each row's text costs the same to lay out whatever the
    // number of items (a longer number is more glyphs to place, not more list work).
    void SetIndex(int index) override {
        char digits[16];
        std::snprintf(digits, sizeof digits, "Row %06d", index);
        label->set_text(digits);
    }
};

class BenchSource : public engine::MonoBehaviour, public IRecyclingListSource {
    BW_OBJECT(BenchSource, engine::MonoBehaviour)
public:
    int count = 0;
    int made = 0;
    int GetItemCount(RecyclingListView&) override { return count; }
    float GetItemHeight(RecyclingListView&, int) override { return 50.0f; }
    RecyclingListItem* GetCell(RecyclingListView& list, int index) override {
        auto* row = static_cast<TextRow*>(list.DequeueReusableCell("TextRow"));
        if (!row) {
            ++made;
            auto go = engine::GameObject::Create<engine::RectTransform>("Row");
            row = go->AddComponent<TextRow>().get();
            row->label = go->AddComponent<engine::Text>();
        }
        row->SetIndex(index);
        return row;
    }
};

void ScrollFrame(benchmark::State& state) {
    engine::testing::World world;
    auto canvas = engine::GameObject::Create<engine::RectTransform, engine::Canvas>("Canvas");
    auto go = engine::GameObject::Create<engine::RectTransform, engine::ScrollRect>("List");
    auto rect = go->GetComponent<engine::RectTransform>();
    rect->SetParent(canvas->transform(), false);
    rect->set_sizeDelta({640.0f, 1136.0f});
    auto content = engine::GameObject::Create<engine::RectTransform, engine::VerticalLayoutGroup>("Content");
    auto contentRect = content->GetComponent<engine::RectTransform>();
    contentRect->SetParent(rect, false);
    contentRect->set_anchorMin({0.0f, 1.0f});
    contentRect->set_anchorMax({1.0f, 1.0f});
    contentRect->set_pivot({0.5f, 1.0f});
    content->GetComponent<engine::VerticalLayoutGroup>()->set_childForceExpandHeight(false);
    auto scroll = go->GetComponent<engine::ScrollRect>();
    scroll->set_content(contentRect);
    scroll->set_horizontal(false);
    scroll->set_inertia(false);
    auto list = go->AddComponent<RecyclingListView>();
    auto source = engine::GameObject::Create("Source")->AddComponent<BenchSource>();
    source->count = static_cast<int>(state.range(0));
    list->set_DataSource(source.get());
    world.Step();
    // Back and forth between the top and the furthest offset that still fills the view, so
    // every frame shows a full screen of rows and only moves its edges, at every count (a
    // wrap to the top would be a jump, relaid in full, far more often with few rows).
    const float end = list->GetMaxScrollOffset();
    float offset = 0.0f, step = 37.0f;
    auto frame = [&] {
        if (offset + step > end || offset + step < 0.0f) step = -step;
        offset += step;
        list->SetScrollOffset(offset);
        world.Step();
    };
    // Warm-up: one screen of scrolling, so the pool holds what the view needs.
    for (int i = 0; i < 60; ++i) frame();
    const int warm = source->made;
    for (auto _ : state) frame();
    state.counters["rows_made"] = source->made - warm;
}

}  // namespace

BENCHMARK(ScrollFrame)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
