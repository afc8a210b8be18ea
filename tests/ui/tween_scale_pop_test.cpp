// The popup's show and hide animation: growth from nothing, shrinking from wherever it
// stands, the guards between the two, and a clean start after the object was disabled.
#include "ui/tweens/scale_pop_tween.h"

#include "engine/testing/world.h"

#include <gtest/gtest.h>

using engine::GameObject;
using engine::Ref;
using engine::Vector3;

namespace {

constexpr float Frame = 0.02f;

class ScalePopTest : public ::testing::Test {
protected:
    void SetUp() override {
        pop = GameObject::Create("Popup")->AddComponent<ScalePopTween>();
        pop->transform()->set_localScale(Vector3{2, 2, 1});
    }
    Vector3 scale() const { return pop->transform()->localScale(); }

    engine::testing::World world;
    Ref<ScalePopTween> pop;
    int shown = 0, hidden = 0;
    Callback onShown{[this] { ++shown; }};
    Callback onHidden{[this] { ++hidden; }};
};

TEST_F(ScalePopTest, ShowGrowsFromNothingToTheScaleFoundAtTheFirstShow) {
    pop->PlayShow(onShown);
    EXPECT_TRUE(pop->initialised);
    EXPECT_EQ(pop->collapsedScale, (Vector3{2, 0, 1}));
    EXPECT_EQ(scale(), Vector3::zero());
    world.Step(Frame);
    // Blended from the collapsed scale: only y grows.
    EXPECT_EQ(scale().x, 2.0f);
    EXPECT_NEAR(scale().y, 0.2f, 1e-5f);
    world.Steps(8, Frame);
    EXPECT_TRUE(pop->showing);
    EXPECT_EQ(shown, 0);
    world.Step(Frame);
    EXPECT_EQ(scale(), (Vector3{2, 2, 1}));
    EXPECT_FALSE(pop->showing);
    EXPECT_EQ(pop->progress, 1.0f);
    EXPECT_EQ(shown, 1);
}

TEST_F(ScalePopTest, HideDuringAShowShrinksFromWhereTheShowGot) {
    pop->PlayShow(onShown);
    world.Steps(5, Frame);
    float reached = scale().y;
    pop->PlayHide(onHidden);
    EXPECT_FALSE(pop->showing);
    EXPECT_TRUE(pop->hiding);
    world.Step(Frame);
    EXPECT_NEAR(scale().y, reached * 0.9f, 1e-5f);

    pop->PlayShow(onShown);  // refused while hiding
    pop->PlayHide(onHidden);  // refused while hiding
    world.Steps(9, Frame);
    EXPECT_EQ(scale(), (Vector3{2, 0, 1}));
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(shown, 0);
}

TEST_F(ScalePopTest, ShowIsRefusedWhileShowing) {
    pop->PlayShow(onShown);
    world.Steps(3, Frame);
    pop->PlayShow(onShown);
    world.Steps(7, Frame);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(scale(), (Vector3{2, 2, 1}));
}

// Closed mid-show without a hide (a popup that does not animate its close), then reused.
TEST_F(ScalePopTest, AnObjectDisabledMidShowPlaysItsShowWhenReused) {
    pop->PlayShow(onShown);
    world.Step(Frame);
    pop->gameObject()->SetActive(false);
    EXPECT_FALSE(pop->showing);
    EXPECT_FALSE(pop->hiding);

    pop->gameObject()->SetActive(true);
    pop->PlayShow(onShown);
    world.Steps(10, Frame);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(scale(), (Vector3{2, 2, 1}));  // the full scale of the first show is kept
}

TEST_F(ScalePopTest, WithoutStepsBothRunsEndInsideTheCall) {
    pop->showDuration = 0.0f;
    pop->hideDuration = 0.01f;
    pop->PlayShow(onShown);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(scale(), (Vector3{2, 2, 1}));
    pop->PlayHide(onHidden);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(scale(), (Vector3{2, 0, 1}));
}

}  // namespace
