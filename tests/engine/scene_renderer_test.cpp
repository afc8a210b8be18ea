/*
 * Checks the renderer side of drawing: private copies of shared materials, sorting layers kept by
 * name, and the world bounds of a sprite. Each test makes its own World and works on objects
 * directly, without stepping, because the results can be read right after the setters.
 */
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/texture2d.h"
#include "engine/scene/renderer.h"
#include "engine/testing/world.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(RendererTest, MaterialGivesEachRendererItsOwnCopy) {
    engine::testing::World world;
    auto shared = std::make_shared<Material>(Shader::Find("Custom/Glow"));
    shared->set_name("Glow");
    shared->SetFloat("_Intensity", 0.5f);
    auto a = GameObject::Create("a")->AddComponent<SpriteRenderer>();
    auto b = GameObject::Create("b")->AddComponent<SpriteRenderer>();
    a->set_sharedMaterial(shared);
    b->set_sharedMaterial(shared);

    // The first call to material() clones the shared material and puts the clone in its place on
    // this renderer. The tint therefore reaches neither shared nor b, while values set before,
    // such as _Intensity, carry over.
    a->material()->SetColor("_TintColor", Color::red());
    EXPECT_EQ(a->material(), a->material());  // one copy, made once
    EXPECT_NE(a->sharedMaterial(), shared);
    EXPECT_EQ(a->material()->name(), "Glow (Instance)");
    EXPECT_EQ(a->material()->GetColor("_TintColor"), Color::red());
    EXPECT_FLOAT_EQ(a->material()->GetFloat("_Intensity"), 0.5f);
    EXPECT_EQ(a->material()->shader(), Shader::Find("Custom/Glow"));
    EXPECT_FALSE(shared->HasProperty("_TintColor"));
    EXPECT_EQ(b->sharedMaterial(), shared);

    // A copy of the object shares the instance until it asks for its own.
    auto c = Object::Instantiate(a);
    EXPECT_EQ(c->sharedMaterial(), a->sharedMaterial());
    // Asking for the material splits c from a; without that, blue would show on both.
    c->material()->SetColor("_TintColor", Color::blue());
    EXPECT_EQ(a->material()->GetColor("_TintColor"), Color::red());

    // Missing properties read as nothing; a renderer without a material gets a default one.
    EXPECT_EQ(shared->GetColor("_Nope"), Color(0, 0, 0, 0));
    EXPECT_EQ(shared->GetTexture("_MainTex"), nullptr);
    auto bare = GameObject::Create("bare")->AddComponent<Renderer>();
    EXPECT_EQ(bare->sharedMaterial(), nullptr);
    EXPECT_EQ(bare->material()->color(), Color::white());
}

TEST(RendererTest, SortingLayersByNameKeepTheirDrawingOrder) {
    engine::testing::World world;
    // A layer's value is its position in this list: Background 0, Default 1, Effects 2.
    SortingLayer::SetLayers({"Background", "Default", "Effects"});
    auto r = GameObject::Create("r")->AddComponent<SpriteRenderer>();
    EXPECT_EQ(r->sortingLayerName(), "Default");
    r->set_sortingLayerName("Effects");
    r->set_sortingOrder(999);
    EXPECT_EQ(r->sortingLayerName(), "Effects");
    EXPECT_EQ(SortingLayer::GetLayerValueFromID(r->sortingLayerID()), 2);
    EXPECT_EQ(SortingLayer::GetLayerValueFromID(SortingLayer::NameToID("Background")), 0);
    r->set_sortingLayerName("Overlay");  // unknown: added last
    EXPECT_EQ(SortingLayer::layers().back(), "Overlay");
    // An unknown id falls back to Default, whereas an unknown name adds a layer.
    r->set_sortingLayerID(12345);
    EXPECT_EQ(r->sortingLayerName(), "Default");
}

TEST(RendererTest, SpriteBoundsFollowTheSpritePivotFlipAndTransform) {
    engine::testing::World world;
    auto tex = std::make_shared<Texture2D>(200, 100);
    // 200 x 100 pixels at 100 per unit: 2 x 1 units, pivot at the left quarter.
    auto sprite = Sprite::Create(tex, Rect(0, 0, 200, 100), Vector2(0.25f, 0.5f), 100.0f);
    ASSERT_TRUE(sprite);
    auto go = GameObject::Create("s");
    go->transform()->set_position({10, 0, 0});
    go->transform()->set_localScale({2, 2, 1});
    auto r = go->AddComponent<SpriteRenderer>();
    // Without a sprite the bounds have no size.
    EXPECT_EQ(r->bounds().size(), Vector3::zero());
    r->set_sprite(sprite);
    Bounds b = r->bounds();
    // The pivot leaves 0.5 units on the left and 1.5 on the right. Scaled by 2 that is 1 and 3, so
    // x runs from 10 - 1 = 9 to 10 + 3 = 13.
    EXPECT_EQ(b.min(), Vector3(9, -1, 0));
    EXPECT_EQ(b.max(), Vector3(13, 1, 0));
    // Flipping mirrors about the pivot, not the sprite's centre: now 3 units lie left and 1 right,
    // giving 7 to 11.
    r->set_flipX(true);
    b = r->bounds();
    EXPECT_EQ(b.min(), Vector3(7, -1, 0));
    EXPECT_EQ(b.max(), Vector3(11, 1, 0));
}

}  // namespace
