// The rhythm step's overlay: it covers its canvas around its own rect and never inside it,
// with the window anywhere from well inside the canvas to past its edges.
#include "gameplay/tutorial/spotlight_dimmer.h"

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/testing/world.h"
#include "engine/ui/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using engine::Ref;
using engine::Vector2;

namespace {

constexpr float kCanvasWidth = 200.0f;
constexpr float kCanvasHeight = 100.0f;

struct Box {
    float left, bottom, right, top;
    float Area() const { return std::max(0.0f, right - left) * std::max(0.0f, top - bottom); }
    Box Within(const Box& o) const {
        return {std::max(left, o.left), std::max(bottom, o.bottom), std::min(right, o.right), std::min(top, o.top)};
    }
};

// The quads of a vertex list, each as its box.
std::vector<Box> Quads(const std::vector<engine::UIVertex>& vertices) {
    std::vector<Box> quads;
    for (std::size_t i = 0; i + 3 < vertices.size(); i += 4) {
        Box b{vertices[i].position.x, vertices[i].position.y, vertices[i].position.x, vertices[i].position.y};
        for (std::size_t k = i; k < i + 4; ++k) {
            b.left = std::min(b.left, vertices[k].position.x);
            b.bottom = std::min(b.bottom, vertices[k].position.y);
            b.right = std::max(b.right, vertices[k].position.x);
            b.top = std::max(b.top, vertices[k].position.y);
        }
        quads.push_back(b);
    }
    return quads;
}

TEST(SpotlightDimmer, CoversTheCanvasAroundItsRectAndNothingInsideIt) {
    // The window's centre and size in the canvas's space (its middle at 0, 0: the canvas runs
    // from -100 to 100 across and -50 to 50 up).
    struct Row { const char* name; Vector2 at, size; };
    const Row rows[] = {
        {"well inside", {30.0f, 10.0f}, {40.0f, 20.0f}},
        {"one unit short of the left edge", {-79.0f, 0.0f}, {40.0f, 20.0f}},
        {"on the left edge", {-80.0f, 0.0f}, {40.0f, 20.0f}},
        {"one unit past the left edge", {-81.0f, 0.0f}, {40.0f, 20.0f}},
        {"past the top edge", {0.0f, 50.0f}, {40.0f, 40.0f}},
        {"as large as the canvas", {0.0f, 0.0f}, {kCanvasWidth, kCanvasHeight}},
        {"larger than the canvas", {0.0f, 0.0f}, {kCanvasWidth + 20.0f, kCanvasHeight + 20.0f}},
        {"wholly off the canvas", {kCanvasWidth, 0.0f}, {40.0f, 20.0f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::testing::World world;
        engine::Screen::SetResolution(int(kCanvasWidth), int(kCanvasHeight));
        auto canvasGo = engine::GameObject::Create<engine::RectTransform, engine::Canvas>("Canvas");
        auto go = engine::GameObject::Create<engine::RectTransform, SpotlightDimmer>("Overlay");
        auto rect = go->GetComponent<engine::RectTransform>();
        rect->SetParent(canvasGo->transform(), false);
        rect->set_sizeDelta(row.size);
        rect->set_anchoredPosition(row.at);
        auto dimmer = go->GetComponent<SpotlightDimmer>();
        dimmer->set_color(engine::Color(0.0f, 0.0f, 0.0f, 0.5f));
        world.Step();
        EXPECT_FALSE(dimmer->raycastTarget());

        // In the overlay's own space, where its rect is centred on 0, 0.
        const Box canvas{-kCanvasWidth * 0.5f - row.at.x, -kCanvasHeight * 0.5f - row.at.y,
                         kCanvasWidth * 0.5f - row.at.x, kCanvasHeight * 0.5f - row.at.y};
        const Box window{-row.size.x * 0.5f, -row.size.y * 0.5f, row.size.x * 0.5f, row.size.y * 0.5f};
        float covered = 0.0f;
        for (const Box& quad : Quads(dimmer->vertices())) {
            EXPECT_GT(quad.Area(), 0.0f);
            EXPECT_EQ(quad.Within(window).Area(), 0.0f) << "a band lies over the window";
            EXPECT_EQ(quad.Within(canvas).Area(), quad.Area()) << "a band reaches past the canvas";
            covered += quad.Area();
        }
        // Bands that do not overlap, inside the canvas and outside the window: their areas add
        // up to the canvas less the part of it the window takes.
        EXPECT_FLOAT_EQ(covered + 1.0f, canvas.Area() - window.Within(canvas).Area() + 1.0f);
    }
}

}  // namespace
