/*
 * Feeds mouse and touch input to a simulated world and checks which objects receive which pointer
 * events, and in what order. Test components write "<object>:<event>" lines to one shared list,
 * which SetUp empties and Take() reads and clears between checks. Input travels from InputFeed
 * through world.Step() to the input module, which raycasts the canvases and calls the handlers.
 * Further tests cover dragging, buttons, masks, sorting, failing handlers and canvases seen
 * through a camera.
 */
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/testing/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/input_module.h"
#include "engine/ui/mask.h"
#include "engine/scene/camera.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace engine;

// Global because the components that write to it have no link to the fixture. A single list also
// keeps the order of events across different objects. It outlives a test, so leftovers must be
// cleared before the next one.
std::vector<std::string> g_events;

// Records the pointer events it gets as "<object>:<event>".
class Recorder : public MonoBehaviour,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IScrollHandler {
    BW_OBJECT(Recorder, MonoBehaviour)
public:
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnPointerDown(PointerEventData& e) override {
        Note("down");
        // Kept apart from the log so that a test can compare the exact press point, which the
        // event names do not carry.
        lastPress = e.pressPosition();
    }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData& e) override {
        Note("click");
        // Taken from the raycast and not from this component, so it tells what was under the
        // pointer at the click.
        clickedOver = e.pointerCurrentRaycast().gameObject;
    }
    void OnScroll(PointerEventData& e) override {
        Note("scroll");
        scroll = e.scrollDelta();
    }
    void Note(const char* what) { g_events.push_back(name() + ":" + what); }

    Vector2 lastPress;
    Vector2 scroll;
    Ref<GameObject> clickedOver;
};

// Records drag events with their deltas.
class Dragger : public MonoBehaviour,
                public IInitializePotentialDragHandler,
                public IBeginDragHandler,
                public IDragHandler,
                public IEndDragHandler {
    BW_OBJECT(Dragger, MonoBehaviour)
public:
    // Arrives with the press, before any movement, so "init" in the log does not mean that a drag
    // has started.
    void OnInitializePotentialDrag(PointerEventData&) override { g_events.push_back(name() + ":init"); }
    void OnBeginDrag(PointerEventData& e) override {
        g_events.push_back(name() + ":begin");
        // The pointer's place in the frame that passed the threshold, which differs from the place
        // of the press.
        beginPosition = e.position();
    }
    void OnDrag(PointerEventData& e) override {
        g_events.push_back(name() + ":drag");
        deltas.push_back(e.delta());
        // Checked inside the handler because the flag describes the drag in progress and the event
        // data is not kept afterwards.
        EXPECT_TRUE(e.dragging());
    }
    void OnEndDrag(PointerEventData&) override { g_events.push_back(name() + ":end"); }
    Vector2 beginPosition;
    std::vector<Vector2> deltas;
};

// A button whose handlers note the call and go on to the base.
class NotingButton : public Button {
    BW_OBJECT(NotingButton, Button)
public:
    // The note is written before the base call, so it precedes whatever the button does in
    // response. The base call must stay: without it the override would replace the button's own
    // press handling.
    void OnPointerDown(PointerEventData& e) override {
        g_events.push_back("button:down");
        Button::OnPointerDown(e);
    }
    void OnPointerUp(PointerEventData& e) override {
        g_events.push_back("button:up");
        Button::OnPointerUp(e);
    }
    void OnPointerClick(PointerEventData& e) override {
        g_events.push_back("button:click");
        // Passing the click on is what lets onClick fire. The tests count those calls separately
        // from the "button:click" notes.
        Button::OnPointerClick(e);
    }
};

class UIEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The list still holds what an earlier test in the same process did not take.
        g_events.clear();
        Screen::SetResolution(640, 1136);
        canvasGo = GameObject::Create<RectTransform, Canvas, GraphicRaycaster>("Canvas");
        canvas = canvasGo->GetComponent<RectTransform>();
        auto es = GameObject::Create("EventSystem");
        es->AddComponent<EventSystem>();
        es->AddComponent<StandaloneInputModule>();
    }

    // A 100 x 100 image centred at a screen point (the canvas's centre is 320, 568).
    Ref<GameObject> Box(const char* name, Vector2 screenCentre, Ref<RectTransform> parent = nullptr,
                        Vector2 size = {100, 100}) {
        auto go = GameObject::Create<RectTransform, Image>(name);
        auto rt = go->GetComponent<RectTransform>();
        Ref<RectTransform> p = parent ? parent : canvas;
        rt->SetParent(p, false);
        rt->set_sizeDelta(size);
        // On an overlay canvas world units match screen pixels, so the screen point can be
        // converted as a world point. The position stays a screen point with a parent too: a row
        // at (320, 340) in a viewport centred at (320, 300) gets local (0, 40).
        Vector3 local = p->InverseTransformPoint(Vector3(screenCentre.x, screenCentre.y, 0));
        rt->set_localPosition(local);
        return go;
    }

    Ref<Recorder> Recorded(const char* name, Vector2 at, Ref<RectTransform> parent = nullptr) {
        return Box(name, at, parent)->AddComponent<Recorder>();
    }

    // Move, press and release take a frame each, so "enter" comes before "down". The mouse stays
    // where it was after the release, so unlike a lifted finger it causes no "exit".
    void Click(Vector2 at) {
        InputFeed::MouseMove(at);
        world.Step();
        InputFeed::MouseDown(0, at);
        world.Step();
        InputFeed::MouseUp(0, at);
        world.Step();
    }

    // Returns the events since the last call and empties the list, so that successive checks in a
    // test do not see each other's events.
    std::vector<std::string> Take() {
        auto e = g_events;
        g_events.clear();
        return e;
    }

    engine::testing::World world;
    Ref<GameObject> canvasGo;
    Ref<RectTransform> canvas;
};

using Events = std::vector<std::string>;

TEST_F(UIEventsTest, AClickArrivesAsDownUpClickOnTheObjectUnderThePointer) {
    auto a = Recorded("A", {220, 568});
    Recorded("B", {420, 568});
    // A covers x 170 to 270 and B covers 370 to 470, so the point lies in A alone. It is off A's
    // centre, which shows that the press position is the pointer's and not the object's.
    Click({230, 560});
    EXPECT_EQ(Take(), (Events{"A:enter", "A:down", "A:up", "A:click"}));
    EXPECT_EQ(a->lastPress, Vector2(230, 560));
    EXPECT_EQ(a->clickedOver, a->gameObject());

    // Moving over to B leaves A and enters B; nothing presses.
    InputFeed::MouseMove({420, 600});
    world.Step();
    EXPECT_EQ(Take(), (Events{"A:exit", "B:enter"}));
}

TEST_F(UIEventsTest, NoClickWhenReleasedOverAnotherObject) {
    Recorded("A", {220, 568});
    Recorded("B", {420, 568});
    InputFeed::TouchDown(0, {220, 568});
    world.Step();
    InputFeed::TouchMove(0, {420, 568});
    world.Step();
    InputFeed::TouchUp(0);
    world.Step();
    // The release goes to A, which took the press, though the finger is over B. B gets neither
    // "up" nor "click", just an "exit" once the lifted finger no longer exists as a pointer.
    EXPECT_EQ(Take(), (Events{"A:enter", "A:down", "A:exit", "B:enter", "A:up", "B:exit"}));

    // Released over nothing: the same, without a click.
    InputFeed::TouchDown(1, {220, 568});
    world.Step();
    InputFeed::TouchMove(1, {320, 900});
    world.Step();
    InputFeed::TouchUp(1);
    world.Step();
    // The finger had already left A and was over nothing, so no second "exit" follows the release.
    EXPECT_EQ(Take(), (Events{"A:enter", "A:down", "A:exit", "A:up"}));
}

TEST_F(UIEventsTest, ATouchSequenceReachesTheEventSystemAndCanceledCountsAsEnded) {
    Recorded("A", {220, 568});
    InputFeed::TouchDown(3, {220, 568});
    world.Step();
    InputFeed::TouchMove(3, {225, 570});
    world.Step();
    // A frame without new input must add no events while the finger is still held down.
    world.Step();  // stationary
    InputFeed::TouchUp(3);
    world.Step();
    EXPECT_EQ(Take(), (Events{"A:enter", "A:down", "A:up", "A:click", "A:exit"}));

    InputFeed::TouchDown(4, {220, 568});
    world.Step();
    InputFeed::TouchCancel(4);
    world.Step();
    // A cancelled touch gives the same list as a lifted one, click included.
    EXPECT_EQ(Take(), (Events{"A:enter", "A:down", "A:up", "A:click", "A:exit"}));
    // The pointer of a finished touch is forgotten, so its id no longer counts as being over A.
    EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject(4));
}

TEST_F(UIEventsTest, DragEventsStartPastTheThresholdWithEachFramesDelta) {
    auto a = Box("A", {220, 568});
    a->AddComponent<Recorder>();
    auto drag = a->AddComponent<Dragger>();
    InputFeed::TouchDown(0, {220, 568});
    world.Step();
    InputFeed::TouchMove(0, {223, 568});  // 3 px: below the 5 px threshold
    world.Step();
    // "init" is there because the press found a drag handler, but "begin" has to wait for more
    // movement.
    EXPECT_EQ(Take(), (Events{"A:enter", "A:down", "A:init"}));
    // (230, 572) is about 10.8 px from the press at (220, 568), past the threshold, so "begin" and
    // the first "drag" fall in this same frame.
    InputFeed::TouchMove(0, {230, 572});
    world.Step();
    InputFeed::TouchMove(0, {240, 560});
    world.Step();
    InputFeed::TouchUp(0);
    world.Step();
    // The object that got the press drags itself: the click still comes.
    EXPECT_EQ(Take(), (Events{"A:begin", "A:drag", "A:drag", "A:up", "A:click", "A:end", "A:exit"}));
    EXPECT_EQ(drag->beginPosition, Vector2(230, 572));
    ASSERT_EQ(drag->deltas.size(), 2u);
    // Measured from the previous frame's (223, 568), not from the press, which would give (10, 4).
    // The small move below the threshold is therefore missing from the deltas.
    EXPECT_EQ(drag->deltas[0], Vector2(7, 4));
    EXPECT_EQ(drag->deltas[1], Vector2(10, -12));
}

TEST_F(UIEventsTest, ADragOfAParentCancelsTheChildsPress) {
    auto list = Box("List", {320, 568}, nullptr, {400, 400});
    list->AddComponent<Dragger>();
    // The button handles presses but no drags, so the press goes to the row while the drag goes to
    // the list around it.
    auto button = Box("Row", {320, 568}, list->GetComponent<RectTransform>())->AddComponent<NotingButton>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    InputFeed::MouseDown(0, {320, 568});
    world.Step();
    // 32 px passes the threshold, yet y = 600 is still inside the row's 518 to 618. The missing
    // click is thus due to the drag and not to where the mouse is released.
    InputFeed::MouseMove({320, 600});
    world.Step();
    InputFeed::MouseUp(0, {320, 600});
    world.Step();
    // "button:up" comes between "begin" and the first "drag": the press is withdrawn as soon as
    // another object starts dragging. The real release then brings just "List:end".
    EXPECT_EQ(Take(), (Events{"button:down", "List:init", "List:begin", "button:up", "List:drag", "List:end"}));
    EXPECT_EQ(clicks, 0);
}

TEST_F(UIEventsTest, ButtonsClickOnlyWhileInteractable) {
    auto button = Box("Buy", {320, 568})->AddComponent<NotingButton>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Click({320, 568});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Take(), (Events{"button:down", "button:up", "button:click"}));

    button->set_interactable(false);
    Click({320, 568});
    EXPECT_EQ(clicks, 1);
    button->set_interactable(true);
    // The group sits on the canvas, so it disables the button from above while the button's own
    // flag stays true.
    auto group = canvasGo->AddComponent<CanvasGroup>();
    group->set_interactable(false);
    Click({320, 568});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Disabled);
    group->set_interactable(true);
    Click({320, 568});
    // Lifting the group's block is enough: the button works again without being touched itself.
    EXPECT_EQ(clicks, 2);
}

TEST_F(UIEventsTest, RaycastsHitTheTopmostTargetRespectingGroupsAndMasks) {
    auto back = Recorded("Back", {320, 568});
    auto front = Recorded("Front", {320, 568});  // a later sibling: drawn on top
    // Asks the event system directly, without a step, so a change to an object shows in the very
    // next call. The first result is the topmost hit, and "-" stands for no hit.
    auto hit = [&](Vector2 p) {
        PointerEventData data(EventSystem::current().get());
        data.set_position(p);
        std::vector<RaycastResult> results;
        EventSystem::current()->RaycastAll(data, results);
        return results.empty() ? std::string("-") : results.front().gameObject->name();
    };
    EXPECT_EQ(hit({320, 568}), "Front");
    front->GetComponent<Image>()->set_raycastTarget(false);
    EXPECT_EQ(hit({320, 568}), "Back");
    front->GetComponent<Image>()->set_raycastTarget(true);
    front->gameObject()->AddComponent<CanvasGroup>()->set_blocksRaycasts(false);
    EXPECT_EQ(hit({320, 568}), "Back");
    // Disabling the group component cancels its effect, although blocksRaycasts is still false on
    // it.
    front->GetComponent<CanvasGroup>()->set_enabled(false);
    EXPECT_EQ(hit({320, 568}), "Front");
    front->gameObject()->SetActive(false);
    EXPECT_EQ(hit({320, 568}), "Back");
    back->GetComponent<Image>()->set_enabled(false);
    // Front is inactive and Back's image is off, so nothing is left at this point. An object
    // without an enabled graphic cannot be hit.
    EXPECT_EQ(hit({320, 568}), "-");

    // A child sticking out of a masked viewport is hit only inside the viewport.
    auto viewport = Box("Viewport", {320, 300}, nullptr, {100, 100});
    viewport->AddComponent<RectMask2D>();
    Recorded("Row", {320, 340}, viewport->GetComponent<RectTransform>());  // spans y 290..390
    EXPECT_EQ(hit({320, 320}), "Row");
    // The viewport covers y 250 to 350, so 320 is inside both it and the row, while 380 is in the
    // row's part that sticks out.
    EXPECT_EQ(hit({320, 380}), "-");
    viewport->GetComponent<RectMask2D>()->set_enabled(false);
    EXPECT_EQ(hit({320, 380}), "Row");

    // A canvas sorted above the first wins over it wherever both have graphics.
    auto top = GameObject::Create<RectTransform, Canvas, GraphicRaycaster>("Top");
    top->GetComponent<Canvas>()->set_sortingOrder(5);
    // The popup covers y 250 to 350 and overlaps the row at y = 320. Sorting between canvases
    // decides here, before sibling order within one of them.
    Recorded("Popup", {320, 300}, top->GetComponent<RectTransform>());
    EXPECT_EQ(hit({320, 320}), "Popup");
}

TEST_F(UIEventsTest, TheWheelScrollsWhatIsUnderTheMouse) {
    auto a = Recorded("A", {220, 568});
    InputFeed::MouseMove({220, 568});
    // This step puts the mouse over A before the wheel turns, so the log has "enter" first.
    world.Step();
    InputFeed::MouseScroll({0, 2});
    world.Step();
    EXPECT_EQ(Take(), (Events{"A:enter", "A:scroll"}));
    // The wheel amount reaches the handler unscaled.
    EXPECT_EQ(a->scroll, Vector2(0, 2));
}

TEST_F(UIEventsTest, AHandlerThatThrowsIsLoggedAndTheOthersStillRun) {
    class Thrower : public MonoBehaviour, public IPointerDownHandler {
        BW_OBJECT(Thrower, MonoBehaviour)
    public:
        void OnPointerDown(PointerEventData&) override { throw NullReferenceError("broken handler"); }
    };
    auto box = Box("A", {220, 568});
    // The throwing handler is added ahead of the recorder on the same object, so "A:down" in the
    // log shows that the error did not stop the remaining handlers.
    box->AddComponent<Thrower>();
    box->AddComponent<Recorder>();
    InputFeed::MouseDown(0, {220, 568});
    world.Step();
    InputFeed::MouseUp(0, {220, 568});
    world.Step();
    EXPECT_TRUE(world.Logged(LogType::Error, "broken handler"));
    // The press itself survives the error as well: the release still counts as a click on A.
    EXPECT_EQ(Take(), (Events{"A:enter", "A:down", "A:up", "A:click"}));
}

TEST_F(UIEventsTest, CanvasesSeenThroughACameraAreHitAlongItsRays) {
    // Takes the fixture's overlay canvas out of play, leaving the canvases built below to answer
    // the raycasts.
    canvasGo->SetActive(false);
    auto camGo = GameObject::Create("Camera");
    camGo->transform()->set_position({0, 0, -10});
    auto cam = camGo->AddComponent<Camera>();

    // A camera canvas covers the view at its plane distance, one canvas unit per pixel.
    auto screenCanvas = GameObject::Create<RectTransform, Canvas, GraphicRaycaster>("ScreenCanvas");
    auto sc = screenCanvas->GetComponent<Canvas>();
    sc->set_renderMode(RenderMode::ScreenSpaceCamera);
    sc->set_planeDistance(10);
    sc->set_worldCamera(cam);
    auto srt = screenCanvas->GetComponent<RectTransform>();
    // The camera stands at z = -10 and the plane is 10 in front of it, which puts the canvas at z
    // = 0.
    EXPECT_NEAR(srt->position().z, 0.0f, 1e-4f);
    Vector2 onCanvas = sc->ScreenToCanvasPoint({420, 568});
    // Canvas points count from the centre: 420 - 320 = 100 across, and 568 - 568 = 0 up.
    EXPECT_NEAR(onCanvas.x, 100.0f, 0.01f);
    EXPECT_NEAR(onCanvas.y, 0.0f, 0.01f);
    auto box = GameObject::Create<RectTransform, Image>("Box");
    box->GetComponent<RectTransform>()->SetParent(srt, false);
    box->GetComponent<RectTransform>()->set_anchoredPosition({100, 0});
    box->AddComponent<Recorder>();
    Click({420, 570});
    EXPECT_EQ(Take(), (Events{"Box:enter", "Box:down", "Box:up", "Box:click"}));
    Click({320, 568});
    // The centre is 100 units left of the box's middle, so the mouse leaves the box on its way and
    // the press there reaches nothing.
    EXPECT_EQ(Take(), (Events{"Box:exit"}));

    // A world canvas: 200 x 200 units scaled to 2 x 2 at the origin, seen by the main camera.
    screenCanvas->SetActive(false);
    // The world canvas is given no camera of its own, so this tag is what lets its raycaster find
    // one.
    camGo->set_tag("MainCamera");
    auto worldCanvas = GameObject::Create<RectTransform, Canvas, GraphicRaycaster, Image, Recorder>("Board");
    worldCanvas->GetComponent<Canvas>()->set_renderMode(RenderMode::WorldSpace);
    auto wrt = worldCanvas->GetComponent<RectTransform>();
    wrt->set_sizeDelta({200, 200});
    wrt->set_localScale({0.01f, 0.01f, 0.01f});
    wrt->set_position({0, 0, 0});  // it was placed as an overlay until its mode changed
    // The board reaches from -1 to 1 on both axes (200 * 0.01 = 2 units), so 0.9 is just inside
    // its corner and the 1.1 used below is just outside its edge. The camera turns both into the
    // pixels that Click needs.
    Vector3 corner = cam->WorldToScreenPoint({0.9f, 0.9f, 0});
    Click({corner.x, corner.y});
    EXPECT_EQ(Take(), (Events{"Board:enter", "Board:down", "Board:up", "Board:click"}));
    Vector3 outside = cam->WorldToScreenPoint({1.1f, 0.0f, 0});
    Click({outside.x, outside.y});
    EXPECT_EQ(Take(), (Events{"Board:exit"}));
}

}  // namespace
