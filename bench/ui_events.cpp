// UI: the cost of one pointer event over a canvas of 1,000 graphics (raycast, enter and exit,
// down, up and click dispatch), and of laying out a list of 1,000 rows.
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/testing/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/input_module.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/text.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace engine;

// A 640 x 1136 canvas with 1,000 buttons of 16 x 16 in a grid of 40 by 25, each inside a panel
// of its row, and an event system.
struct ButtonGrid {
    engine::testing::World world;
    Ref<StandaloneInputModule> module;
    int clicks = 0;

    ButtonGrid() {
        Screen::SetResolution(640, 1136);
        auto canvasGo = GameObject::Create<RectTransform, Canvas, GraphicRaycaster>("Canvas");
        auto canvas = canvasGo->GetComponent<RectTransform>();
        for (int row = 0; row < 25; ++row) {
            auto panel = GameObject::Create<RectTransform>("Row");
            auto prt = panel->GetComponent<RectTransform>();
            prt->SetParent(canvas, false);
            prt->set_sizeDelta({640, 20});
            prt->set_anchoredPosition({0, 500.0f - float(row) * 24.0f});
            for (int col = 0; col < 40; ++col) {
                auto go = GameObject::Create<RectTransform, Image, Button>("Button");
                auto rt = go->GetComponent<RectTransform>();
                rt->SetParent(prt, false);
                rt->set_sizeDelta({14, 14});
                rt->set_anchoredPosition({-312.0f + float(col) * 16.0f, 0});
                go->GetComponent<Button>()->onClick.AddListener([this] { ++clicks; });
            }
        }
        auto es = GameObject::Create("EventSystem");
        es->AddComponent<EventSystem>();
        module = es->AddComponent<StandaloneInputModule>();
        world.Step();
    }
};

void BM_PointerClickOver1000Graphics(benchmark::State& state) {
    ButtonGrid grid;
    // Alternate between two buttons so every click also exits one and enters another.
    const Vector2 at[2] = {{8 + 16 * 20, 568 + 500 - 24 * 12}, {8 + 16 * 3, 568 + 500 - 24 * 20}};
    PointerInputFrame down, up;
    down.mousePresent = up.mousePresent = true;
    down.mouseDown[0] = true;
    up.mouseUp[0] = true;
    int i = 0;
    for (auto _ : state) {
        down.mousePosition = up.mousePosition = at[i++ & 1];
        grid.module->ProcessFrame(down);
        grid.module->ProcessFrame(up);
        // The rest of a frame (the buttons' colour fades step, ended routines are dropped).
        state.PauseTiming();
        grid.world.Step();
        state.ResumeTiming();
    }
    if (grid.clicks != int(state.iterations())) state.SkipWithError("the clicks did not arrive");
    state.SetItemsProcessed(state.iterations() * 2);
    state.SetLabel("per item: one pointer frame (raycast + dispatch)");
}
BENCHMARK(BM_PointerClickOver1000Graphics)->Unit(benchmark::kMicrosecond);

void BM_RaycastOver1000Graphics(benchmark::State& state) {
    ButtonGrid grid;
    auto es = EventSystem::current();
    PointerEventData data(es.get());
    data.set_position({320, 568});
    std::vector<RaycastResult> results;
    for (auto _ : state) {
        es->RaycastAll(data, results);
        benchmark::DoNotOptimize(results.data());
    }
}
BENCHMARK(BM_RaycastOver1000Graphics)->Unit(benchmark::kMicrosecond);

// A scroll list's content: a vertical group of 1,000 rows, each with a layout element and a
// text label, in a fitter that makes the content as tall as its rows.
struct RowList {
    engine::testing::World world;
    Ref<RectTransform> content;
    std::vector<Ref<LayoutElement>> rows;

    RowList() {
        auto canvasGo = GameObject::Create<RectTransform, Canvas>("Canvas");
        auto go = GameObject::Create<RectTransform, VerticalLayoutGroup>("Content");
        content = go->GetComponent<RectTransform>();
        content->SetParent(canvasGo->GetComponent<RectTransform>(), false);
        content->set_sizeDelta({600, 0});
        auto group = go->GetComponent<VerticalLayoutGroup>();
        group->set_spacing(4);
        group->set_childForceExpandHeight(false);
        for (int i = 0; i < 1000; ++i) {
            auto row = GameObject::Create<RectTransform, LayoutElement>("Row");
            row->GetComponent<RectTransform>()->SetParent(content, false);
            auto e = row->GetComponent<LayoutElement>();
            e->set_preferredHeight(80);
            rows.push_back(e);
            auto label = GameObject::Create<RectTransform, Text>("Label");
            auto lrt = label->GetComponent<RectTransform>();
            lrt->SetParent(row->GetComponent<RectTransform>(), false);
            lrt->set_anchorMin({0, 0});
            lrt->set_anchorMax({1, 1});
            lrt->set_sizeDelta({-20, -10});
            label->GetComponent<Text>()->set_text("Song " + std::to_string(i));
        }
        world.Step();
    }
};

void BM_LayoutOf1000Rows(benchmark::State& state) {
    RowList list;
    int i = 0;
    for (auto _ : state) {
        // One row changes height: every row below it moves.
        list.rows[0]->set_preferredHeight((i++ & 1) ? 80.0f : 120.0f);
        LayoutRebuilder::ForceRebuildLayoutImmediate(list.content);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    state.SetLabel("items: rows laid out");
}
BENCHMARK(BM_LayoutOf1000Rows)->Unit(benchmark::kMicrosecond);

void BM_FrameWith1000RowsAndNothingChanged(benchmark::State& state) {
    RowList list;
    for (auto _ : state) Canvas::ForceUpdateCanvases();
}
BENCHMARK(BM_FrameWith1000RowsAndNothingChanged)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
