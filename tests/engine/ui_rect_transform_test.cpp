/*
 * Checks the arithmetic of anchored rects against numbers worked out by hand, then how a canvas
 * scales to the screen, and last how an object's lookup of its UI components keeps up with
 * changes. A rect's size is its anchors' share of the parent plus sizeDelta, and its anchored
 * position is the distance of its pivot from a point between the anchors. The tests change one of
 * these values, or the parent, and read the others back straight away. Expected places count from
 * the parent's pivot, with y pointing up.
 */
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/testing/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_interfaces.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using engine::Canvas;
using engine::CanvasScaler;
using engine::GameObject;
using engine::Rect;
using engine::RectTransform;
using engine::Ref;
using engine::Vector2;
using engine::Vector3;

// Makes a rect on its own, or under a parent if one is given. Passing false to SetParent keeps the
// anchored values, so a new child starts centred on its parent whatever the parent's place in the
// world.
Ref<RectTransform> NewRect(const char* name, Ref<RectTransform> parent = nullptr) {
    auto go = GameObject::Create<RectTransform>(name);
    auto rt = go->GetComponent<RectTransform>();
    if (parent) rt->SetParent(parent, false);
    return rt;
}

class RectTransformTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent = NewRect("Parent");
        parent->set_sizeDelta({400, 200});  // centred pivot: rect (-200, -100, 400, 200)
    }
    // Being a member, the world already exists when SetUp creates the parent.
    engine::testing::World world;
    Ref<RectTransform> parent;
};

// One row of the table below: the values from anchorMin to anchoredPosition are set on a child,
// and those from rect on are what must be read back.
struct Case {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Rect rect;              // local rect
    Vector2 localPosition;  // in the parent's space
    // Distance of the lower left corner from the anchorMin point, and of the upper right corner
    // from the anchorMax point.
    Vector2 offsetMin, offsetMax;
};

TEST_F(RectTransformTest, RectsForAnchorAndPivotCases) {
    // Take the stretch across the top: the anchors span 400 x 0, and sizeDelta (0, 30) makes that
    // 400 x 30. The pivot in the middle of the top edge gives the local rect (-200, -30). The
    // anchor point is (0, 100), and moving it by (0, -5) gives (0, 95). offsetMin is the position
    // less pivot times sizeDelta, (0, -35), and offsetMax adds sizeDelta to that, (0, -5).
    const Case cases[] = {
        {"centre point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {10, 20},
         Rect(-50, -25, 100, 50), {10, 20}, {-40, -5}, {60, 45}},
        {"lower left corner, pivot at its corner", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20},
         Rect(0, 0, 100, 50), {-190, -80}, {10, 20}, {110, 70}},
        {"upper right corner, pivot upper right", {1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -20},
         Rect(-100, -50, 100, 50), {190, 80}, {-110, -70}, {-10, -20}},
        {"full stretch with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -40}, {0, 0},
         Rect(-190, -80, 380, 160), {0, 0}, {10, 20}, {-10, -20}},
        {"stretch across the top, pivot at the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 30}, {0, -5},
         Rect(-200, -30, 400, 30), {0, 95}, {0, -35}, {0, -5}},
        {"stretch down the left, pivot left", {0, 0}, {0, 1}, {0, 0.5f}, {60, -10}, {5, 0},
         Rect(0, -95, 60, 190), {-195, 0}, {5, 5}, {65, -5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new child for each case, so that nothing set for the case before can help or hide a
        // mistake.
        auto rt = NewRect("Child", parent);
        rt->set_anchorMin(c.anchorMin);
        rt->set_anchorMax(c.anchorMax);
        rt->set_pivot(c.pivot);
        rt->set_sizeDelta(c.sizeDelta);
        rt->set_anchoredPosition(c.anchoredPosition);
        EXPECT_EQ(rt->rect(), c.rect);
        EXPECT_EQ(Vector2(rt->localPosition()), c.localPosition);
        EXPECT_EQ(rt->offsetMin(), c.offsetMin);
        EXPECT_EQ(rt->offsetMax(), c.offsetMax);
        // Read last, after the local position and the offsets have been worked out, to show that
        // asking for those leaves it unchanged.
        EXPECT_EQ(rt->anchoredPosition(), c.anchoredPosition);
    }
}

TEST_F(RectTransformTest, NestedRectsFollowTheirParentsSize) {
    // A stretched child of a stretched child: both track the outer parent's size.
    auto middle = NewRect("Middle", parent);
    middle->set_anchorMin({0, 0});
    middle->set_anchorMax({1, 1});
    middle->set_sizeDelta({-40, -40});  // 360 x 160
    auto inner = NewRect("Inner", middle);
    // The anchors cover the right half of the middle rect at full height, and the pivot sits on
    // the lower left anchor: size 180 x 160, placed at x = 0 and y = -80.
    inner->set_anchorMin({0.5f, 0});
    inner->set_anchorMax({1, 1});
    inner->set_pivot({0, 0});
    inner->set_sizeDelta({0, 0});
    inner->set_anchoredPosition({0, 0});
    auto pinned = NewRect("Pinned", middle);  // upper left corner, 20 x 20
    pinned->set_anchorMin({0, 1});
    pinned->set_anchorMax({0, 1});
    pinned->set_sizeDelta({20, 20});
    pinned->set_anchoredPosition({10, -10});
    EXPECT_EQ(inner->rect(), Rect(0, 0, 180, 160));
    EXPECT_EQ(Vector2(inner->localPosition()), Vector2(0, -80));
    // The middle rect's upper left corner is at (-180, 80); moved by (10, -10) that is (-170, 70).
    EXPECT_EQ(Vector2(pinned->localPosition()), Vector2(-170, 70));

    // Only the outermost rect is touched. The new size has to pass through the middle rect to
    // reach the inner ones, so a size remembered at any level would show here.
    parent->set_sizeDelta({600, 300});  // middle becomes 560 x 260
    EXPECT_EQ(middle->rect(), Rect(-280, -130, 560, 260));
    EXPECT_EQ(inner->rect(), Rect(0, 0, 280, 260));
    EXPECT_EQ(Vector2(inner->localPosition()), Vector2(0, -130));
    // The distance from the corner stays the same, while the local position follows the corner,
    // now at (-280, 130).
    EXPECT_EQ(pinned->anchoredPosition(), Vector2(10, -10));
    EXPECT_EQ(Vector2(pinned->localPosition()), Vector2(-270, 120));

    // World corners go through every parent's position and scale.
    parent->set_localPosition({1000, 500, 0});
    parent->set_localScale({2, 2, 1});
    auto corners = pinned->GetWorldCorners();
    // The pinned rect is 20 x 20 around (-270, 120), so its lower left is (-280, 110) and its
    // upper right (-260, 130). Doubled and moved by the parent's position, these become (440, 720)
    // and (480, 760).
    EXPECT_EQ(corners[0], Vector3(1000 + 2 * -280, 500 + 2 * 110, 0));
    EXPECT_EQ(corners[2], Vector3(1000 + 2 * -260, 500 + 2 * 130, 0));
}

TEST_F(RectTransformTest, OffsetsAndEdgeInsetsMoveTheRightEdges) {
    auto rt = NewRect("Child", parent);
    rt->set_anchorMin({0, 0});
    rt->set_anchorMax({1, 1});
    // With stretched anchors the offsets are margins: 400 - 10 - 30 = 360 wide and 200 - 20 - 40 =
    // 140 high.
    rt->set_offsetMin({10, 20});
    rt->set_offsetMax({-30, -40});
    EXPECT_EQ(rt->rect().size(), Vector2(360, 140));
    EXPECT_EQ(rt->offsetMin(), Vector2(10, 20));
    EXPECT_EQ(rt->offsetMax(), Vector2(-30, -40));
    auto c = rt->GetLocalCorners();
    // Local corners are counted from the rect's own pivot, so its local position has to be added
    // before comparing with the parent's corner at (-200, -100).
    EXPECT_EQ(Vector2(rt->localPosition()) + Vector2(c[0]), Vector2(-190, -80));

    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 5, 50);
    EXPECT_EQ(rt->rect().height, 50.0f);
    // The parent sits at the world's origin without scale, so world heights are the same as
    // heights in the parent.
    auto world = rt->GetWorldCorners();
    EXPECT_FLOAT_EQ(world[1].y, 95.0f);  // 5 below the parent's top edge at 100
    // Takes the width that is wanted, whereas the sizeDelta for that width depends on how far the
    // anchors are apart.
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
    EXPECT_EQ(rt->rect().width, 100.0f);
}

TEST_F(RectTransformTest, ReparentingKeepsAnchoredOrWorldPosition) {
    auto other = NewRect("Other");
    other->set_sizeDelta({1000, 1000});
    auto rt = NewRect("Child", parent);
    rt->set_anchorMin({0, 0});
    rt->set_anchorMax({0, 0});
    rt->set_anchoredPosition({50, 60});
    rt->SetParent(other, false);
    EXPECT_EQ(rt->anchoredPosition(), Vector2(50, 60));
    // The anchor is now the lower left corner of a 1000 x 1000 parent, at (-500, -500), and (50,
    // 60) from there is (-450, -440).
    EXPECT_EQ(Vector2(rt->localPosition()), Vector2(-450, -440));

    Vector3 world = rt->position();
    rt->SetParent(parent, true);
    EXPECT_EQ(rt->position(), world);
    // Keeping the place in the world means that the anchored position has to change: counted from
    // the old parent's corner at (-200, -100) it is now (-250, -340).
    EXPECT_EQ(rt->anchoredPosition(), Vector2(world.x + 200, world.y + 100));

    // Moving it through the plain transform moves the anchored position with it.
    rt->set_localPosition({0, 0, 7});
    // The parent's middle is 200 to the right of its lower left corner and 100 above it; the depth
    // of 7 shows only in the 3D form.
    EXPECT_EQ(rt->anchoredPosition(), Vector2(200, 100));
    EXPECT_EQ(rt->anchoredPosition3D(), Vector3(200, 100, 7));

    // Places given through the plain transform and never read back since count when the
    // rect moves to another parent: its own anchored position, and its children's.
    auto child = NewRect("Grandchild", rt);
    // Overtaken by the next line. If this older value came back during the move, the child would
    // not be found at (0, -30).
    child->set_anchoredPosition({5, 5});
    child->set_localPosition({0, -30, 0});
    rt->set_localPosition({10, 20, 0});
    rt->SetParent(other, false);
    // The local position (10, 20) was 210 and 120 away from the old parent's corner, and that
    // distance is what the move has to keep. Nothing reads it before the move, so the move itself
    // must bring it up to date.
    EXPECT_EQ(rt->anchoredPosition(), Vector2(210, 120));
    EXPECT_EQ(Vector2(child->localPosition()), Vector2(0, -30));
}

TEST(CanvasTest, AnOverlayCanvasCoversTheScreenAtItsScale) {
    engine::testing::World world;
    // Set before the canvas is made. The scaler is still in its first mode, so the canvas is as
    // large as the screen in pixels and is centred at half of that.
    engine::Screen::SetResolution(640, 1136);
    auto go = GameObject::Create<RectTransform, Canvas, CanvasScaler>("Canvas");
    auto canvas = go->GetComponent<Canvas>();
    auto rt = go->GetComponent<RectTransform>();
    EXPECT_EQ(rt->rect().size(), Vector2(640, 1136));
    EXPECT_EQ(rt->position(), Vector3(320, 568, 0));

    auto scaler = go->GetComponent<CanvasScaler>();
    scaler->set_uiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->set_referenceResolution({320, 568});
    scaler->set_matchWidthOrHeight(0.5f);
    // Both directions agree: 640 / 320 and 1136 / 568 are 2. The rect shrinks to the screen size
    // divided by 2, and a scale of 2 makes it cover the screen again.
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
    EXPECT_EQ(rt->rect().size(), Vector2(320, 568));
    EXPECT_EQ(rt->localScale(), Vector3(2, 2, 2));
    // Screen points land in canvas units around the centre.
    EXPECT_EQ(canvas->ScreenToCanvasPoint({320, 568}), Vector2(0, 0));
    // The lower right of the screen is (320, -568) from the centre, which divided by the scale
    // gives (160, -284).
    EXPECT_EQ(canvas->ScreenToCanvasPoint({640, 0}), Vector2(160, -284));
    EXPECT_EQ(canvas->CanvasToScreenPoint({160, -284}), Vector2(640, 0));

    // Halfway in log scale between matching the width (x4) and the height (x1) is x2.
    engine::Screen::SetResolution(1280, 568);
    // The root of 4 * 1 is 2; a plain average of the two factors would give 2.5.
    EXPECT_FLOAT_EQ(scaler->ComputeScaleFactor({1280, 568}), 2.0f);
    scaler->set_screenMatchMode(CanvasScaler::ScreenMatchMode::Expand);
    // Expand takes the smaller of the two factors and Shrink the larger.
    EXPECT_FLOAT_EQ(scaler->ComputeScaleFactor({1280, 568}), 1.0f);
    scaler->set_screenMatchMode(CanvasScaler::ScreenMatchMode::Shrink);
    EXPECT_FLOAT_EQ(scaler->ComputeScaleFactor({1280, 568}), 4.0f);
    scaler->set_screenMatchMode(CanvasScaler::ScreenMatchMode::MatchWidthOrHeight);
    // The step lets the canvas take up the new resolution before its position is read.
    world.Step();
    EXPECT_EQ(rt->position(), Vector3(640, 284, 0));
    // The resolution is static and outlives this test, so it is put back to the value used at the
    // start.
    engine::Screen::SetResolution(640, 1136);
}

// A raycast filter whose component part is not its first base, so that its interface and its
// behaviour sit at different addresses from its start.
class SideFilter : public engine::ICanvasRaycastFilter, public engine::UIBehaviour {
    BW_OBJECT(SideFilter, engine::UIBehaviour)
public:
    // Lets every point through; the test below looks only at how the filter is listed.
    bool IsRaycastLocationValid(Vector2, const engine::Camera*) const override { return true; }
};

// A script that is nothing to the UI.
class Note : public engine::MonoBehaviour {
    BW_OBJECT(Note, engine::MonoBehaviour)
};

// What the object's UI lookup holds, entry by entry, inactive entries marked.
std::string Describe(const RectTransform& rt) {
    // The text built here is compared as a whole, so the order of the entries, the spaces and the
    // separators all belong to what is checked.
    const engine::detail::UIComponents& ui = rt.uiComponents();
    std::string out;
    // An empty reference prints as a dash, so a missing graphic or canvas can be told from an
    // unnamed one.
    auto name = [](const Ref<engine::Component>& c) { return c ? std::string(c->ClassName()) : std::string("-"); };
    // Works for each of the four entry lists, which share ref, flag and active(). Where no flag is
    // expected the name is empty, and a flag set by mistake would still show up as a pair of empty
    // brackets.
    auto list = [&](const char* what, const auto& entries, const char* flagName) {
        out += what;
        out += ':';
        for (const auto& e : entries) {
            out += ' ' + name(e.ref);
            if (e.flag) out += std::string("(") + flagName + ")";
            if (!e.active()) out += "(off)";
        }
        out += "; ";
    };
    out += "graphic: " + name(ui.graphic) + "; canvas: " + name(ui.canvas) + "; group: " + name(ui.canvasGroup) + "; ";
    list("filters", ui.raycastFilters, "rect mask");
    list("elements", ui.layoutElements, "");
    list("controllers", ui.layoutControllers, "self");
    list("ignorers", ui.layoutIgnorers, "");
    out += ui.hasLayoutGroup ? "layout group; behaviours:" : "behaviours:";
    // Behaviours are listed as bare references without an active mark, so a disabled one looks the
    // same here as an enabled one.
    for (const auto& b : ui.behaviours) out += ' ' + name(b);
    return out;
}

// The lookup is kept as components come and go: each step changes the object, and the lookup
// read right after it must hold exactly what the object now has, in component order.
TEST(RectTransformUIComponentsTest, TheLookupFollowsAddedRemovedAndDestroyedComponents) {
    engine::testing::World world;
    auto go = GameObject::Create<RectTransform>("Panel");
    auto rt = go->GetComponent<RectTransform>();
    Ref<RectTransform> other = NewRect("Other");
    // Kept outside the steps, because a later step disables or destroys what an earlier one has
    // added.
    Ref<engine::Mask> mask;
    Ref<SideFilter> side;
    Ref<engine::Image> image;
    // A change together with the full description expected after it. The changes capture the
    // locals by reference, so they can only run while this test's variables are alive.
    struct Step {
        const char* what;
        std::function<void()> change;
        std::string expected;
    };
    // The steps build on one another and depend on their order: each expected text describes the
    // object after all the changes so far.
    const std::vector<Step> steps = {
        {"only the transform", [] {},
         "graphic: -; canvas: -; group: -; filters:; elements:; controllers:; ignorers:; behaviours:"},
        {"a picture", [&] { image = go->AddComponent<engine::Image>(); },
         "graphic: Image; canvas: -; group: -; filters:; elements: Image; controllers:; ignorers:; behaviours: Image"},
        {"a mask and a filter added together", [&] {
             // Two additions with no reading in between, so the lookup has to take in both when it
             // is next asked.
             mask = go->AddComponent<engine::Mask>();
             side = go->AddComponent<SideFilter>();
         },
         "graphic: Image; canvas: -; group: -; filters: Mask(rect mask) SideFilter; elements: Image; controllers:; "
         "ignorers:; behaviours: Image Mask SideFilter"},
        {"a disabled filter reads as inactive", [&] { side->set_enabled(false); },
         "graphic: Image; canvas: -; group: -; filters: Mask(rect mask) SideFilter(off); elements: Image; "
         "controllers:; ignorers:; behaviours: Image Mask SideFilter"},
        {"a fitter and a layout group", [&] {
             // Switched on again, so the mark for an inactive entry must disappear while the
             // filter keeps its place.
             side->set_enabled(true);
             go->AddComponent<engine::ContentSizeFitter>();
             // A layout group counts both as an element and as a controller. The fitter controls
             // its own rect, which the flag "self" shows, and is no element.
             go->AddComponent<engine::VerticalLayoutGroup>();
         },
         "graphic: Image; canvas: -; group: -; filters: Mask(rect mask) SideFilter; elements: Image "
         "VerticalLayoutGroup; controllers: ContentSizeFitter(self) VerticalLayoutGroup; ignorers:; layout group; "
         "behaviours: Image Mask SideFilter ContentSizeFitter VerticalLayoutGroup"},
        {"the mask removed from the middle", [&] { engine::Object::DestroyImmediate(mask); },
         "graphic: Image; canvas: -; group: -; filters: SideFilter; elements: Image VerticalLayoutGroup; "
         "controllers: ContentSizeFitter(self) VerticalLayoutGroup; ignorers:; layout group; "
         "behaviours: Image SideFilter ContentSizeFitter VerticalLayoutGroup"},
        {"one added after a removal", [&] { go->AddComponent<engine::LayoutElement>(); },
         "graphic: Image; canvas: -; group: -; filters: SideFilter; elements: Image VerticalLayoutGroup "
         "LayoutElement; controllers: ContentSizeFitter(self) VerticalLayoutGroup; ignorers: LayoutElement; "
         "layout group; behaviours: Image SideFilter ContentSizeFitter VerticalLayoutGroup LayoutElement"},
        {"the picture destroyed at the frame's end", [&] {
             // Destroy puts the removal off until the end of the frame, so a step is needed before
             // the lookup is read; DestroyImmediate in the other steps needs none.
             engine::Object::Destroy(image);
             world.Step();
         },
         "graphic: -; canvas: -; group: -; filters: SideFilter; elements: VerticalLayoutGroup LayoutElement; "
         "controllers: ContentSizeFitter(self) VerticalLayoutGroup; ignorers: LayoutElement; layout group; "
         "behaviours: SideFilter ContentSizeFitter VerticalLayoutGroup LayoutElement"},
        {"the last one removed, then two scripts added", [&] {
             // One component goes and two come, with no reading in between. The object ends up
             // with one more than before, so the number of components alone would not reveal the
             // removal, and the two notes must appear in no list.
             engine::Object::DestroyImmediate(go->GetComponent<engine::LayoutElement>());
             go->AddComponent<Note>();
             go->AddComponent<Note>();
         },
         "graphic: -; canvas: -; group: -; filters: SideFilter; elements: VerticalLayoutGroup; "
         "controllers: ContentSizeFitter(self) VerticalLayoutGroup; ignorers:; layout group; "
         "behaviours: SideFilter ContentSizeFitter VerticalLayoutGroup"},
        {"a group and a canvas", [&] {
             go->AddComponent<engine::CanvasGroup>();
             // A canvas and a canvas group each have a single place in the lookup, and are also
             // listed among the behaviours in the order they were added.
             go->AddComponent<engine::Canvas>();
         },
         "graphic: -; canvas: Canvas; group: CanvasGroup; filters: SideFilter; elements: VerticalLayoutGroup; "
         "controllers: ContentSizeFitter(self) VerticalLayoutGroup; ignorers:; layout group; "
         "behaviours: SideFilter ContentSizeFitter VerticalLayoutGroup CanvasGroup Canvas"},
        {"moved under another parent", [&] { rt->SetParent(other, false); },
         "graphic: -; canvas: Canvas; group: CanvasGroup; filters: SideFilter; elements: VerticalLayoutGroup; "
         "controllers: ContentSizeFitter(self) VerticalLayoutGroup; ignorers:; layout group; "
         "behaviours: SideFilter ContentSizeFitter VerticalLayoutGroup CanvasGroup Canvas"},
        {"inactive with its new parent", [&] { other->gameObject()->SetActive(false); },
         "graphic: -; canvas: Canvas; group: CanvasGroup; filters: SideFilter(off); "
         "elements: VerticalLayoutGroup(off); controllers: ContentSizeFitter(self)(off) VerticalLayoutGroup(off); "
         "ignorers:; layout group; behaviours: SideFilter ContentSizeFitter VerticalLayoutGroup CanvasGroup Canvas"},
    };
    for (const Step& step : steps) {
        // Each reading follows its change directly, with a frame in between only where the change
        // itself steps the world.
        step.change();
        EXPECT_EQ(Describe(*rt), step.expected) << step.what;
    }
}

}  // namespace
