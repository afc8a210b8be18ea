// The renderer benchmark's world scene, shared by the programs that measure against it: 200
// pictures of 64 to 128 pixels scattered over a 640 x 1136 screen and 50 text lines of 24
// pixels, drawn as world sprites and text meshes over a camera's background.
//
//   engine::testing::World world;
//   bench::BuildWorldScene();
//   engine::render::SceneRenderer renderer(threads);
//   renderer.Render(frame);
#pragma once

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/graphics/sprite.h"
#include "engine/random/random.h"
#include "engine/scene/camera.h"
#include "engine/scene/renderer.h"
#include "engine/scene/text_mesh.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace bench {

inline constexpr int kWidth = 640;
inline constexpr int kHeight = 1136;
inline constexpr int kImages = 200;
inline constexpr int kTexts = 50;

// A soft disc of `side` pixels, coloured by position.
inline std::shared_ptr<engine::Texture2D> Picture(int side) {
    using engine::Color;
    auto t = std::make_shared<engine::Texture2D>(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            float dx = (x + 0.5f) / side - 0.5f, dy = (y + 0.5f) / side - 0.5f;
            float a = std::clamp((0.5f - std::sqrt(dx * dx + dy * dy)) * side / 2.0f, 0.0f, 1.0f);
            t->SetPixel(x, y, Color(float(x) / side, float(y) / side, 0.6f, a));
        }
    t->Apply();
    return t;
}

inline void BuildWorldScene() {
    using namespace engine;
    Screen::SetResolution(kWidth, kHeight);
    auto camGo = GameObject::Create("Camera");
    camGo->transform()->set_position({0, 0, -10});
    auto cam = camGo->AddComponent<Camera>();
    cam->set_orthographic(true);
    cam->set_orthographicSize(kHeight / 200.0f);  // 100 pixels per unit
    cam->set_clearFlags(CameraClearFlags::SolidColor);
    cam->set_backgroundColor(Color(0.1f, 0.12f, 0.2f));
    auto sprite = Sprite::Create(Picture(96), Rect(0, 0, 96, 96), {0.5f, 0.5f}, 100);
    for (int i = 0; i < kImages; ++i) {
        auto go = GameObject::Create("Picture");
        go->transform()->set_position({Random::Range(-3.0f, 3.0f), Random::Range(-5.4f, 5.4f), 0});
        float s = Random::Range(0.66f, 1.33f);
        go->transform()->set_localScale({s, s, 1});
        auto r = go->AddComponent<SpriteRenderer>();
        r->set_sprite(sprite);
        r->set_color(Color(1, 1, 1, Random::Range(0.5f, 1.0f)));
        r->set_sortingOrder(i);
    }
    for (int i = 0; i < kTexts; ++i) {
        auto go = GameObject::Create("Label");
        go->transform()->set_position({Random::Range(-2.0f, 2.0f), Random::Range(-5.4f, 5.4f), 0});
        auto t = go->AddComponent<TextMesh>();
        t->set_text("Score " + std::to_string(i * 1234) + " coins");
        t->set_fontSize(24);
        t->set_characterSize(0.1f);  // one font pixel, one screen pixel
        t->set_anchor(TextAnchor::MiddleCenter);
    }
}

}  // namespace bench
