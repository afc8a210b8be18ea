// Two small sources for recycling lists and their rows, and buttons that move a list.
//
//   SliderHeightListSource: rows whose own slider sets their item's height; the source keeps
//     each height moved away from the template's and refreshes that item in the list.
//   FixedHeightListSource: rows of the template's height that count how often they were shown
//     (the list's row-visibility event, which the source follows from Start).
//   ScrollJumpControls: ScrollToTop and ScrollToItemTen glide there over JumpSeconds;
//     ScrollToEnd goes to the maximum offset at once (the list's clamp applies).
//
//   source->rowTemplate = row; source->list = list; source->itemCount = 40;  // Start binds it
//   jumps->list = list; button->onClick.AddPersistentListener(jumps, "ScrollToTop");
//
// Each source makes itself its list's source in Start, so the list reloads in its next
// Update. A new row is a copy of the template (made active), named NamingPrefix plus the
// count of rows made so far; a pooled row is taken first. ScrollToItemTen on a list of fewer
// than eleven items throws the list's IndexOutOfRangeError before anything moves.
#pragma once

#include "engine/script/mono_behaviour.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event.h"
#include "ui/lists/recycling_list_view.h"

#include <map>
#include <string>

class SliderHeightRow : public RecyclingListItem {
    BW_OBJECT(SliderHeightRow, RecyclingListItem)
public:
    static constexpr const char* RowLabel = "Row ";
    // (index, height).
    class HeightChangedEvent : public engine::UIEvent<int, float> {};

    static void Methods(engine::MethodTable<SliderHeightRow>& t) { t.Add("OnSliderChanged", &SliderHeightRow::OnSliderChanged); }

    engine::Ref<engine::Text> label;
    engine::Ref<engine::Slider> slider;
    HeightChangedEvent heightChanged;
    int index = 0;

    SliderHeightRow() = default;
    SliderHeightRow(const SliderHeightRow& other)
        : RecyclingListItem(other), label(other.label), slider(other.slider), heightChanged(other.heightChanged),
          index(other.index) {}

    int get_Index() const { return index; }
    void set_Index(int value) { index = value; }
    // The slider's value by its own rule (rounded for whole numbers).
    float GetHeight() const { return slider->value(); }
    // Sets the slider, which notifies its listeners (OnSliderChanged among them).
    void SetHeight(float height) { slider->set_value(height); }
    void OnSliderChanged(float value) { heightChanged.Invoke(index, value); }
    // The source writes `index` itself.
    void SetIndex(int) override {}
    void Update() override;
};

class SliderHeightListSource : public engine::MonoBehaviour, public IRecyclingListSource {
    BW_OBJECT(SliderHeightListSource, engine::MonoBehaviour)
public:
    static constexpr const char* NamingPrefix = "SliderRow";
    static constexpr const char* LinkAddress = "https://beatwheel.example/lists";

    static void Methods(engine::MethodTable<SliderHeightListSource>& t) { t.Add("OpenLink", &SliderHeightListSource::OpenLink); }

    engine::Ref<SliderHeightRow> rowTemplate;
    engine::Ref<RecyclingListView> list;
    int itemCount = 0;

    SliderHeightListSource() = default;
    SliderHeightListSource(const SliderHeightListSource& other)
        : MonoBehaviour(other), rowTemplate(other.rowTemplate), list(other.list), itemCount(other.itemCount) {}

    void Start() override;
    int GetItemCount(RecyclingListView&) override { return itemCount; }
    float GetItemHeight(RecyclingListView& list, int index) override;
    RecyclingListItem* GetCell(RecyclingListView& list, int index) override;
    // Stores a height that differs from the item's current one and refreshes the item.
    void SetHeight(int index, float height);
    void OpenLink();
    int get_CreatedRows() const { return createdRows_; }

private:
    int createdRows_ = 0;
    std::map<int, float> heights_;
};

class ShowCountRow : public RecyclingListItem {
    BW_OBJECT(ShowCountRow, RecyclingListItem)
public:
    static constexpr const char* RowLabel = "Row ";
    static constexpr const char* CountLabel = "Shown ";

    engine::Ref<engine::Text> label;
    engine::Ref<engine::Text> countLabel;

    ShowCountRow() = default;
    ShowCountRow(const ShowCountRow& other) : RecyclingListItem(other), label(other.label), countLabel(other.countLabel) {}

    void SetIndex(int index) override;
    void CountShown();
    int get_ShowCount() const { return showCount_; }

private:
    int showCount_ = 0;
};

class FixedHeightListSource : public engine::MonoBehaviour, public IRecyclingListSource {
    BW_OBJECT(FixedHeightListSource, engine::MonoBehaviour)
public:
    static constexpr const char* NamingPrefix = "CountRow";

    static void Methods(engine::MethodTable<FixedHeightListSource>& t) { t.Add("OpenLink", &FixedHeightListSource::OpenLink); }

    engine::Ref<ShowCountRow> rowTemplate;
    engine::Ref<RecyclingListView> list;
    int itemCount = 0;

    FixedHeightListSource() = default;
    FixedHeightListSource(const FixedHeightListSource& other)
        : MonoBehaviour(other), rowTemplate(other.rowTemplate), list(other.list), itemCount(other.itemCount) {}

    void Start() override;
    int GetItemCount(RecyclingListView&) override { return itemCount; }
    // The template's rect height, for every item.
    float GetItemHeight(RecyclingListView& list, int index) override;
    RecyclingListItem* GetCell(RecyclingListView& list, int index) override;
    void OnRowVisibilityChanged(int index, bool visible);
    void OpenLink();
    int get_CreatedRows() const { return createdRows_; }

private:
    int createdRows_ = 0;
};

class ScrollJumpControls : public engine::MonoBehaviour {
    BW_OBJECT(ScrollJumpControls, engine::MonoBehaviour)
public:
    static constexpr float JumpSeconds = 2.0f;
    static constexpr int JumpItem = 10;

    static void Methods(engine::MethodTable<ScrollJumpControls>& t) {
        t.Add("ScrollToTop", &ScrollJumpControls::ScrollToTop);
        t.Add("ScrollToEnd", &ScrollJumpControls::ScrollToEnd);
        t.Add("ScrollToItemTen", &ScrollJumpControls::ScrollToItemTen);
    }

    engine::Ref<RecyclingListView> list;

    ScrollJumpControls() = default;
    ScrollJumpControls(const ScrollJumpControls& other) : MonoBehaviour(other), list(other.list) {}

    void ScrollToTop();
    void ScrollToEnd();
    void ScrollToItemTen();
    // Glides the list's offset to `target` over `duration` seconds of frame time, one step at
    // the end of each frame, landing on the target.
    void AnimateScrollTo(float target, float duration);

private:
    engine::Coroutine AnimateScrollRoutine(float target, float duration);
};
