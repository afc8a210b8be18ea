// Rectangle-transform helpers: sizes around the pivot and corners placed at a point.
#include "ui/rect_transform_util.h"

#include "engine/testing/world.h"

#include <gtest/gtest.h>

using engine::GameObject;
using engine::Ref;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;
using RT = RectTransformExtensions;

namespace {

// Checks the static RectTransformExtensions helpers on a 40 by 20 box that SetUp makes anew for
// each test. Resizing is judged by the offsets and the size, placing by the local position. The
// box starts at z 7, so a placement that reset z would be noticed.
class RectUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt = GameObject::Create<RectTransform>("Box")->GetComponent<RectTransform>();
        rt->set_sizeDelta(Vector2{40, 20});
        rt->set_localPosition(Vector3{0, 0, 7});
    }
    engine::testing::World world;
    Ref<RectTransform> rt;
};

TEST_F(RectUtilTest, SetSizeGrowsAroundThePivot) {
    Vector2 min = rt->offsetMin(), max = rt->offsetMax();
    // Setting the size the box already has must leave both offsets where they were.
    RT::SetSize(rt, RT::GetSize(rt));
    EXPECT_EQ(rt->offsetMin(), min);
    EXPECT_EQ(rt->offsetMax(), max);

    RT::SetSize(rt, Vector2{50, 40});
    // The box grows by 10 and 20, and half goes to each side: min moves by (-5, -10) and max by
    // (5, 10).
    EXPECT_EQ(rt->offsetMin(), (Vector2{min.x - 5, min.y - 10}));
    EXPECT_EQ(rt->offsetMax(), (Vector2{max.x + 5, max.y + 10}));
    EXPECT_EQ(RT::GetSize(rt), (Vector2{50, 40}));

    rt->set_pivot(Vector2{0, 1});
    RT::SetWidth(rt, 60);
    RT::SetHeight(rt, 10);
    EXPECT_EQ(RT::GetWidth(rt), 60.0f);
    EXPECT_EQ(RT::GetHeight(rt), 10.0f);
    RT::SetSize(rt, 30.0f, 30.0f);
    EXPECT_EQ(RT::GetSize(rt), (Vector2{30, 30}));
}

TEST_F(RectUtilTest, CornersLandOnThePointAndZStays) {
    rt->set_pivot(Vector2{0.25f, 0.5f});
    struct Case {
        void (*place)(const RT::RectRef&, Vector2);
        Vector3 expected;
    };
    // w 40, h 20, pivot (0.25, 0.5), point (100, 50).
    for (Case c : {Case{&RT::SetPositionOfPivot, {100, 50, 7}}, Case{&RT::SetLeftBottomPosition, {110, 60, 7}},
                   Case{&RT::SetLeftTopPosition, {110, 40, 7}}, Case{&RT::SetRightBottomPosition, {70, 60, 7}},
                   Case{&RT::SetRightTopPosition, {70, 40, 7}}}) {
        // For the left bottom corner the pivot lies 0.25 * 40 = 10 right of and 0.5 * 20 = 10
        // above the point, giving (110, 60). For the right top it lies 0.75 * 40 = 30 left and 10
        // below, giving (70, 40).
        c.place(rt, Vector2{100, 50});
        EXPECT_EQ(rt->localPosition(), c.expected);
    }
}

TEST_F(RectUtilTest, PivotAnchorsAndScale) {
    rt->set_localScale(Vector3{2, 3, 4});
    RT::SetDefaultScale(rt);
    EXPECT_EQ(rt->localScale(), Vector3::one());
    RT::SetPivotAndAnchors(rt, Vector2{0, 1});
    EXPECT_EQ(rt->pivot(), (Vector2{0, 1}));
    EXPECT_EQ(rt->anchorMin(), (Vector2{0, 1}));
    EXPECT_EQ(rt->anchorMax(), (Vector2{0, 1}));
}

}  // namespace
