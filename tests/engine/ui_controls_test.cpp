/*
 * Drives sliders, toggles, input fields, scroll areas and their events in a simulated world, then
 * checks the values, layout and notices that come out. The fixture builds one canvas with a
 * raycaster plus an event system, so a fed touch passes from the input module through a raycast to
 * a control. Fed input is picked up by the next world.Step(), which is why a press and its release
 * are stepped separately. Checks that need no pointer call the controls directly. Listeners append
 * to vectors, so the order and number of notices are tested along with the final value.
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
#include "engine/ui/input_field.h"
#include "engine/ui/input_module.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace engine;

class UIControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The screen points used below depend on this size: half of 640 x 1136 gives the canvas
        // centre (320, 568), and a 200 wide control there spans x 220 to 420.
        Screen::SetResolution(640, 1136);
        auto canvasGo = GameObject::Create<RectTransform, Canvas, GraphicRaycaster>("Canvas");
        canvas = canvasGo->GetComponent<RectTransform>();
        auto es = GameObject::Create("EventSystem");
        es->AddComponent<EventSystem>();
        es->AddComponent<StandaloneInputModule>();
    }

    // An object with an Image, centred on the canvas (screen 320, 568) unless placed.
    template <class C>
    Ref<C> Make(const char* name, Vector2 size, Ref<RectTransform> parent = nullptr) {
        auto go = GameObject::Create<RectTransform, Image>(name);
        auto rt = go->GetComponent<RectTransform>();
        rt->SetParent(parent ? parent : canvas, false);
        rt->set_sizeDelta(size);
        // The object was created with its RectTransform, so asking for that type returns the
        // existing one instead of adding a component.
        if constexpr (std::is_same_v<C, RectTransform>) return rt;
        else return go->AddComponent<C>();
    }

    // Press and release get a frame each. Fed together before a single step, they would not give
    // the control a frame in which the finger is down.
    void Tap(Vector2 at) {
        InputFeed::TouchDown(0, at);
        world.Step();
        InputFeed::TouchUp(0);
        world.Step();
    }

    // Declared before canvas, so it is built before SetUp creates the first object and is
    // destroyed after the canvas reference has gone.
    engine::testing::World world;
    Ref<RectTransform> canvas;
};

// Slider --------------------------------------------------------------------------------------

TEST_F(UIControlsTest, ASliderClampsRoundsAndNotifiesChanges) {
    auto slider = Make<Slider>("Slider", {200, 20});
    std::vector<float> heard;
    slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    // The listener is attached before the range changes, so moving the value up to 10 counts as a
    // change and is the first entry in heard.
    slider->set_minValue(10);
    slider->set_maxValue(20);
    EXPECT_EQ(slider->value(), 10.0f);  // raised to the new minimum
    slider->set_value(12.5f);
    slider->set_value(12.5f);  // unchanged: no notice
    slider->set_value(99);
    EXPECT_EQ(slider->value(), 20.0f);
    // Five calls that could change the value give three notices: 10 from the new range, 12.5 once
    // although it was set twice, and 20, which is the clamped value and not the 99 asked for.
    EXPECT_EQ(heard, (std::vector<float>{10.0f, 12.5f, 20.0f}));
    slider->set_wholeNumbers(true);
    slider->set_value(13.4f);
    EXPECT_EQ(slider->value(), 13.0f);
    // The fraction is taken from the rounded value: (13 - 10) / (20 - 10) = 0.3, not the 0.34 that
    // 13.4 would give.
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.3f);
    // Rounding applies on this path as well: 10 + 0.55 * 10 = 15.5, which then becomes a whole
    // number.
    slider->set_normalizedValue(0.55f);
    EXPECT_EQ(slider->value(), 16.0f);  // 15.5 rounded half to even
}

TEST_F(UIControlsTest, ASliderFollowsThePointerAndPlacesFillAndHandle) {
    auto slider = Make<Slider>("Slider", {200, 20});
    auto fillArea = Make<RectTransform>("Fill Area", {200, 20}, slider->GetComponent<RectTransform>());
    auto fill = Make<RectTransform>("Fill", {0, 0}, fillArea);
    auto handleArea = Make<RectTransform>("Handle Area", {200, 20}, slider->GetComponent<RectTransform>());
    auto handle = Make<RectTransform>("Handle", {20, 20}, handleArea);
    handle->GetComponent<Image>()->set_raycastTarget(false);
    slider->set_fillRect(fill);
    slider->set_handleRect(handle);
    // The slider spans x 220 to 420, so 370 gives (370 - 220) / 200 = 0.75. The press alone sets
    // the value, before any movement.
    InputFeed::TouchDown(0, {320 + 50, 568});  // three quarters along
    world.Step();
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
    // Fill and handle are placed through their anchors, as fractions of their parent areas: the
    // fill stretches up to the value, while the handle sits at it.
    EXPECT_EQ(fill->anchorMax(), Vector2(0.75f, 1.0f));
    EXPECT_EQ(handle->anchorMin(), Vector2(0.75f, 0.0f));
    // x = 230 gives (230 - 220) / 200 = 0.05. y = 600 is outside the slider's 558 to 578 band, so
    // this also shows that a drag goes on after the finger leaves the control.
    InputFeed::TouchMove(0, {320 - 90, 600});  // drags at once: no threshold for sliders
    world.Step();
    EXPECT_FLOAT_EQ(slider->value(), 0.05f);
    InputFeed::TouchUp(0);
    world.Step();
    slider->set_direction(Slider::Direction::RightToLeft);
    // Reversing the direction keeps the value and mirrors the layout: the fill now runs from 1 -
    // 0.05 = 0.95 to the right edge.
    EXPECT_EQ(fill->anchorMin(), Vector2(0.95f, 0.0f));
    slider->set_interactable(false);
    // Read from right to left, this tap would mean (420 - 370) / 200 = 0.25, so an unchanged 0.05
    // proves that the press was ignored.
    Tap({320 + 50, 568});
    EXPECT_FLOAT_EQ(slider->value(), 0.05f);
}

// Toggle --------------------------------------------------------------------------------------

TEST_F(UIControlsTest, TogglesFlipOnClickAndAGroupKeepsOneOn) {
    auto group = canvas->gameObject()->AddComponent<ToggleGroup>();
    auto a = Make<Toggle>("A", {100, 50});
    auto b = Make<Toggle>("B", {100, 50});
    // Both toggles start at the canvas centre, where the later sibling B would cover A. Moved up
    // by 100, B spans y 643 to 693 and A keeps 543 to 593, so the taps reach A.
    b->GetComponent<RectTransform>()->set_anchoredPosition({0, 100});
    auto check = Make<Image>("Check", {10, 10}, a->GetComponent<RectTransform>());
    check->set_raycastTarget(false);
    a->set_graphic(check);
    std::vector<std::string> heard;
    a->onValueChanged.AddListener([&](bool on) { heard.push_back(std::string("A") + (on ? "+" : "-")); });
    b->onValueChanged.AddListener([&](bool on) { heard.push_back(std::string("B") + (on ? "+" : "-")); });

    EXPECT_EQ(check->canvasRenderer()->GetAlpha(), 0.0f);
    Tap({320, 568});
    EXPECT_TRUE(a->isOn());
    // The graphic changes over several frames, so its alpha is read after the fade has had time to
    // finish, while isOn is already true right after the tap.
    world.Steps(10);
    EXPECT_EQ(check->canvasRenderer()->GetAlpha(), 1.0f);  // the check mark faded in
    Tap({320, 568});
    EXPECT_FALSE(a->isOn());

    // The toggles join while both are off. Until now A could be switched off freely; from here the
    // group decides.
    a->set_group(group);
    b->set_group(group);
    a->set_isOn(true);
    // Turning B on makes the group turn A off first, so heard gets "A-" ahead of "B+".
    b->set_isOn(true);
    EXPECT_FALSE(a->isOn());
    a->set_isOn(false);  // off, but b is still on: fine
    b->set_isOn(false);  // the last one on stays on (and says so)
    EXPECT_TRUE(b->isOn());
    // With this set the group accepts having none on, so the same call that was refused above now
    // goes through.
    group->set_allowSwitchOff(true);
    b->set_isOn(false);
    EXPECT_FALSE(group->AnyTogglesOn());
    // The first two entries are the taps and the third is A set on in the group, followed by the
    // switch to B. Setting A off again adds nothing, the refused switch-off repeats "B+", and the
    // permitted one gives "B-".
    EXPECT_EQ(heard, (std::vector<std::string>{"A+", "A-", "A+", "A-", "B+", "B+", "B-"}));
}

// InputField ----------------------------------------------------------------------------------

TEST_F(UIControlsTest, AnInputFieldTakesTypingWithinItsLimitAndReportsTheEndOfAnEdit) {
    auto field = Make<InputField>("Name", {300, 40});
    auto label = GameObject::Create<RectTransform, Text>("Text");
    label->GetComponent<RectTransform>()->SetParent(field->transform(), false);
    // Text and placeholder lie over the field, so both are taken out of raycasts and the tap lands
    // on the field's own image.
    label->GetComponent<Text>()->set_raycastTarget(false);
    auto placeholder = Make<Image>("Placeholder", {10, 10}, field->GetComponent<RectTransform>());
    placeholder->set_raycastTarget(false);
    field->set_textComponent(label->GetComponent<Text>());
    field->set_placeholder(placeholder);
    field->set_characterLimit(6);
    std::vector<std::string> ended, changed;
    field->onEndEdit.AddListener([&](std::string s) { ended.push_back(s); });
    field->onValueChanged.AddListener([&](std::string s) { changed.push_back(s); });
    EXPECT_TRUE(placeholder->enabled());

    Tap({320, 568});
    EXPECT_TRUE(field->isFocused());
    InputFeed::TypeText("Zoë");
    world.Step();
    InputFeed::TypeText("Quartz");
    world.Step();
    // The limit counts characters, not UTF-8 bytes: "Zoë" uses three of six, so "Qua" still fits
    // and "rtz" is dropped. Counting bytes, where ë takes two, would have stopped at "ZoëQu".
    EXPECT_EQ(field->text(), "ZoëQua");
    EXPECT_EQ(label->GetComponent<Text>()->text(), "ZoëQua");
    EXPECT_FALSE(placeholder->enabled());
    InputFeed::KeyDown(KeyCode::Backspace);
    world.Step();
    InputFeed::KeyUp(KeyCode::Backspace);
    InputFeed::KeyDown(KeyCode::Return);
    world.Step();
    EXPECT_FALSE(field->isFocused());
    // Return ends the edit with exactly one notice, carrying the text as it stood after the
    // Backspace. Typing and deleting are reported through onValueChanged instead.
    EXPECT_EQ(ended, (std::vector<std::string>{"ZoëQu"}));
    EXPECT_EQ(changed.back(), "ZoëQu");

    // Escape restores the text the edit started from, then ends it.
    field->ActivateInputField();
    // These calls go straight to the field, without InputFeed or a step. The text has five
    // characters here, so the "x" fits the limit and Escape has something to undo.
    field->ProcessTypedText("x");
    field->ProcessKey(InputField::EditKey::Escape);
    EXPECT_EQ(field->text(), "ZoëQu");
    // The end of a cancelled edit is reported too, with the restored text and not the discarded
    // "ZoëQux".
    EXPECT_EQ(ended.back(), "ZoëQu");

    // Setting the text from code is cut to the limit.
    field->set_text("far too long");
    EXPECT_EQ(field->text(), "far to");
}

TEST_F(UIControlsTest, ContentTypesFilterWhatCanBeTyped) {
    auto field = Make<InputField>("Field", {300, 40});
    // One typed string per content type, and what should be left of it. The number types take a
    // minus only at the front, and DecimalNumber keeps the first point. Alphanumeric drops é along
    // with the punctuation. Name fixes capitals by word, leaving the letter after an apostrophe
    // small, and reduces two spaces to one.
    struct Case {
        InputField::ContentType type;
        const char* typed;
        const char* text;
    } cases[] = {
        {InputField::ContentType::Standard, "a-1 b\n", "a-1 b"},
        {InputField::ContentType::IntegerNumber, "-12-3.4x", "-1234"},
        {InputField::ContentType::DecimalNumber, "1.2.3-", "1.23"},
        {InputField::ContentType::Alphanumeric, "ab_9 é", "ab9"},
        {InputField::ContentType::Name, "jOHN  o'neil", "John O'neil"},
        {InputField::ContentType::EmailAddress, "a@b@c.d", "a@bc.d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The field is shared by the cases, so the text is emptied before the type changes and the
        // edit is closed at the end of the pass. Otherwise leftovers such as a leading minus would
        // affect what the next case accepts.
        field->set_text("");
        field->set_contentType(c.type);
        field->ActivateInputField();
        field->ProcessTypedText(c.typed);
        EXPECT_EQ(field->text(), c.text);
        field->DeactivateInputField();
    }
    auto label = GameObject::Create<RectTransform, Text>("Text");
    field->set_textComponent(label->GetComponent<Text>());
    field->set_contentType(InputField::ContentType::Password);
    field->set_text("pässword");
    // The label shows one star per character: "pässword" has eight characters, though nine bytes
    // in UTF-8.
    EXPECT_EQ(label->GetComponent<Text>()->text(), "********");
}

// ScrollRect ----------------------------------------------------------------------------------

class UIScrollTest : public UIControlsTest {
protected:
    // Builds a 200 x 300 view onto content 900 high that scrolls vertically. Anchored and pivoted
    // at its top edge, the content has y = 0 when its top shows and y = 900 - 300 = 600 at the
    // bottom.
    void SetUp() override {
        UIControlsTest::SetUp();
        scroll = Make<ScrollRect>("Scroll", {200, 300});
        content = Make<RectTransform>("Content", {0, 900}, scroll->GetComponent<RectTransform>());
        content->set_anchorMin({0, 1});
        content->set_anchorMax({1, 1});
        content->set_pivot({0.5f, 1});
        // Set after the anchors and pivot, because the anchored position is measured from them.
        content->set_anchoredPosition({0, 0});
        content->GetComponent<Image>()->set_raycastTarget(false);
        scroll->set_content(content);
        scroll->set_horizontal(false);
        scroll->onValueChanged.AddListener([&](Vector2 p) { heard.push_back(p.y); });
        // Lets the first layout happen and then drops the notices it caused, so that heard begins
        // with what the test itself does.
        world.Step();
        heard.clear();
    }

    // ys needs at least one entry: the first is the press, and the others are moves of one frame
    // each. The release gets its own frame at the last position.
    void Drag(std::vector<float> ys) {
        InputFeed::TouchDown(0, {320, ys.front()});
        world.Step();
        for (std::size_t i = 1; i < ys.size(); ++i) {
            InputFeed::TouchMove(0, {320, ys[i]});
            world.Step();
        }
        InputFeed::TouchUp(0);
        world.Step();
    }

    Ref<ScrollRect> scroll;
    Ref<RectTransform> content;
    std::vector<float> heard;
};

TEST_F(UIScrollTest, NormalizedPositionsGetAndSetTheContentsPlace) {
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);  // the top is showing
    scroll->set_verticalNormalizedPosition(0.0f);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 600.0f);
    scroll->set_verticalNormalizedPosition(0.25f);
    // (1 - 0.25) * 600 = 450: the fraction counts from the bottom, the position from the top.
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 450.0f);
    EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, 0.25f);
    world.Step();
    ASSERT_FALSE(heard.empty());
    EXPECT_FLOAT_EQ(heard.back(), 0.25f);
}

TEST_F(UIScrollTest, ElasticOverscrollLeavesZeroToOneAndSpringsBack) {
    // Pulling the top of the content 100 px down: rubber-banded, past 1.
    Drag({568, 558, 458});
    // The move from 568 to 558 starts the drag without shifting the content, so the first notice
    // belongs to the 100 px pull from 558 to 458.
    float overscroll = heard.at(0);
    // 100 * 0.55 / 300 + 1 is about 1.183, so the 100 px pull moves the content about 46.5. Over
    // the 600 of scroll range that gives a position near 1.077.
    float rubber = (1.0f - 1.0f / (100.0f * 0.55f / 300.0f + 1.0f)) * 300.0f;
    EXPECT_LT(content->anchoredPosition().y, -40.0f);  // still pulled down in the frame of the release
    EXPECT_GT(overscroll, 1.05f);
    EXPECT_NEAR(overscroll, 1.0f + rubber / 600.0f, 1e-3f);
    world.RunFor(1.5f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-3f);
    EXPECT_EQ(scroll->velocity(), Vector2::zero());

    // Clamped movement never leaves the range.
    scroll->set_movementType(ScrollRect::MovementType::Clamped);
    heard.clear();
    Drag({568, 558, 458});
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
}

TEST_F(UIScrollTest, AFlingKeepsMovingWithInertiaAndSlowsDown) {
    InputFeed::TouchDown(0, {320, 500});
    world.Step();
    // The first move starts the drag, and the next three carry the content up 20 px per frame,
    // which gives it a speed to keep on release.
    for (float y : {510.f, 530.f, 550.f, 570.f}) {
        InputFeed::TouchMove(0, {320, y});
        world.Step();
    }
    InputFeed::TouchUp(0);
    world.Step();
    float released = content->anchoredPosition().y;
    float v = scroll->velocity().y;
    EXPECT_GT(v, 100.0f);
    world.Steps(10);
    EXPECT_GT(content->anchoredPosition().y, released);
    EXPECT_LT(scroll->velocity().y, v);
    world.RunFor(5.0f);
    // The speed must reach exactly zero, not just a small value, so that the content comes to rest
    // and the position check below can use equality.
    EXPECT_EQ(scroll->velocity().y, 0.0f);
    float stopped = content->anchoredPosition().y;
    world.Steps(5);
    EXPECT_EQ(content->anchoredPosition().y, stopped);

    // The wheel moves it too (up shows what lies above).
    scroll->set_verticalNormalizedPosition(0.5f);
    scroll->set_inertia(false);
    // The wheel goes to what lies under the mouse, so the pointer is moved over the scroll area
    // and stepped before it turns.
    InputFeed::MouseMove({320, 568});
    world.Step();
    InputFeed::MouseScroll({0, 40});
    world.Step();
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 300.0f - 40.0f);
}

// Serialisable events -------------------------------------------------------------------------

class Volume : public MonoBehaviour {
    BW_OBJECT(Volume, MonoBehaviour)
public:
    // Maps names to methods for persistent listeners, which store a string and look the method up
    // here. OnAnything is left out, so the test reaches it through a runtime listener holding a
    // pointer.
    static void Methods(MethodTable<Volume>& t) {
        t.Add("SetVolume", &Volume::SetVolume);
        t.Add("Mute", &Volume::Mute);
        t.Add("Preset", &Volume::Preset);
    }
    void SetVolume(float v) { calls.push_back("set " + std::to_string(int(v * 100))); }
    void Mute() { calls.push_back("mute"); }
    void Preset(int n) { calls.push_back("preset " + std::to_string(n)); }
    void OnAnything() { calls.push_back("runtime"); }
    std::vector<std::string> calls;
};

TEST_F(UIControlsTest, EventsCallPersistentListenersByNameThenRuntimeOnes) {
    auto slider = Make<Slider>("Slider", {200, 20});
    auto volume = slider->gameObject()->AddComponent<Volume>();
    slider->onValueChanged.AddPersistentListener(volume, "SetVolume");
    slider->onValueChanged.AddPersistentListener(volume, "Mute");
    // The three methods differ in what they receive: SetVolume gets the event's value, Mute takes
    // nothing, and Preset gets the 3 stored with the listener.
    slider->onValueChanged.AddPersistentListener(volume, "Preset", MethodArg(3));
    slider->onValueChanged.AddListener([v = volume.get()](float) { v->OnAnything(); });
    slider->set_value(0.5f);
    EXPECT_EQ(volume->calls, (std::vector<std::string>{"set 50", "mute", "preset 3", "runtime"}));

    // RemoveAllListeners takes the runtime ones only.
    volume->calls.clear();
    slider->onValueChanged.RemoveAllListeners();
    EXPECT_EQ(slider->onValueChanged.GetPersistentEventCount(), 3);
    EXPECT_EQ(slider->onValueChanged.GetPersistentMethodName(2), "Preset");
    // Index 1 is Mute. Switched off, it keeps its place in the list but is skipped when the event
    // fires.
    slider->onValueChanged.SetPersistentListenerState(1, UIEventCallState::Off);
    slider->set_value(0.25f);
    EXPECT_EQ(volume->calls, (std::vector<std::string>{"set 25", "preset 3"}));

    // A copy keeps the persistent listeners, pointed at the copy's own component.
    slider->onValueChanged.AddListener([v = volume.get()](float) { v->OnAnything(); });
    volume->calls.clear();
    auto copy = Object::Instantiate(slider);
    auto copyVolume = copy->GetComponent<Volume>();
    copy->set_value(1.0f);
    EXPECT_TRUE(volume->calls.empty());
    // Mute is missing here too, so the Off state was copied. There is no "runtime" entry, because
    // the listener added just before the copy stayed with the original.
    EXPECT_EQ(copyVolume->calls, (std::vector<std::string>{"set 100", "preset 3"}));
    EXPECT_EQ(copy->onValueChanged.listenerCount(), 0);

    // Member listeners come off by their object and method; a name nobody has is logged.
    UIEvent<int, bool> pair;
    struct Counter : public MonoBehaviour {
        BW_OBJECT(Counter, MonoBehaviour)
    public:
        void On(int n, bool b) { total += b ? n : -n; }
        int total = 0;
    };
    auto counter = slider->gameObject()->AddComponent<Counter>();
    pair.AddListener({counter.get(), &Counter::On});
    pair.Invoke(5, true);
    pair.Invoke(2, false);
    // An object and method pair can be matched again for removal. The total shows it worked: 5 - 2
    // = 3, where a listener still attached would have added 100.
    pair.RemoveListener({counter.get(), &Counter::On});
    pair.Invoke(100, true);
    EXPECT_EQ(counter->total, 3);
    UIEvent<> click;
    click.AddPersistentListener(volume, "Vanish");
    click.Invoke();
    EXPECT_TRUE(world.Logged(LogType::Error, "Vanish"));
}

}  // namespace
