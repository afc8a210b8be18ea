// RecyclingListView: the interface's vertical scroll list. It asks a source for the number of
// items, each item's height and the row of an item, makes rows only for the items that meet
// the viewport, and reuses rows that scroll away through pools keyed by reuse identifier.
//
//   list->set_DataSource(this);             // reloads in the list's next Update
//   list->ReloadData();                     // or at once
//   list->SetScrollOffset(125.0f);          // rows follow in this frame's LateUpdate
//   list->rowVisibilityChanged.AddListener({this, &Panel::OnRow});   // (index, visible)
//
// Set-up: the component sits on the object of a vertical ScrollRect (whose rect is the
// viewport); a VerticalLayoutGroup among the list's children (on the scroll view's content)
// stacks the content's children, and only its spacing is read. The content's two vertical
// anchors coincide, so the y of its size delta is its height; the list sets it to the bottom
// of the last item. The content holds, top to bottom: a top spacer standing for the rows
// above the visible ones, the visible rows in index order, a bottom spacer for the rest.
//
// Heights carry the spacing: heights[i] is the source's height plus, from index 1 on, the
// layout's spacing; an item's bottom (GetItemOffset) is the prefix sum through it, computed
// lazily up to the highest index asked for. The visible range is found by bisection.
//
// Frames: a pending reload runs in Update; a scroll (the scroll view's value-changed event),
// SetScrollOffset or RefreshItem marks the range dirty, and LateUpdate brings the rows up to
// date at most once a frame. When the new range overlaps the old one only the rows that
// leave are recycled and only those that enter are asked for, at the matching edge; a jump
// recycles everything and lays the new range out from its top.
//
// Rows: a shown row is named "<class><RowNameSeparator><index>" (the song row reads its index
// from its name), parented to the content, and given a LayoutElement whose preferred height
// is the source's height. A recycled row goes to the end of its identifier's pool under the
// hidden pool root (its components get OnDisable there, and OnEnable when shown again);
// DequeueReusableCell takes the oldest. A row with an empty identifier is destroyed.
//
// Empty sources: a reload that finds no items recycles every row, sets the content's height
// to 0 and hides both spacers; the reload stays pending, so it repeats every frame until
// the source has items. While empty, SetScrollOffset and range updates do nothing. A content
// no taller than the viewport puts the scroll view at its top.
//
// Errors (thrown, so the loop logs them with the component's name; nothing has changed when
// they are thrown): a source that gives a null row (NullReferenceError), an index outside
// the items in GetItemOffset or RefreshItem (IndexOutOfRangeError), LastIndex of an empty
// range (InvalidOperationError). A source that is a scene object and has been destroyed
// reads as a null source (NullReferenceError).
#pragma once

#include "engine/core/ref.h"
#include "engine/script/mono_behaviour.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_event.h"
#include "ui/recycling_list_item.h"

#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class RecyclingListView;

// What a recycling list shows. GetCell never returns null; sources build it the same way:
// DequeueReusableCell with the row prefab's reuse identifier, a new copy of the prefab when
// that gives nothing, then SetIndex (or the row's own fields) for the index.
class IRecyclingListSource {
public:
    virtual ~IRecyclingListSource() = default;
    virtual int GetItemCount(RecyclingListView& list) = 0;
    // The item's height, without spacing.
    virtual float GetItemHeight(RecyclingListView& list, int index) = 0;
    virtual RecyclingListItem* GetCell(RecyclingListView& list, int index) = 0;
};

class RecyclingListView : public engine::MonoBehaviour {
    BW_OBJECT(RecyclingListView, engine::MonoBehaviour)
public:
    // (index, visible): a row entered (true) or left (false) the visible set.
    class RowVisibilityEvent : public engine::UIEvent<int, bool> {};
    // (first index, count).
    using Range = std::pair<int, int>;

    static constexpr const char* TopSpacerName = "TopSpacer";
    static constexpr const char* BottomSpacerName = "BottomSpacer";
    static constexpr const char* PoolName = "Pool";
    static constexpr const char* RowNameSeparator = "_";
    static constexpr const char* EmptyRangeMessage = "the visible range is empty";

    RowVisibilityEvent rowVisibilityChanged;

    RecyclingListView() = default;
    RecyclingListView(const RecyclingListView& other) : MonoBehaviour(other), rowVisibilityChanged(other.rowVisibilityChanged) {}

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;

    // Stores the source; the reload follows in the next Update.
    void set_DataSource(IRecyclingListSource* source);
    IRecyclingListSource* get_DataSource() const { return source_; }

    void ReloadData();
    // Asks the source again for one item's height; later items move by the difference.
    void RefreshItem(int index);
    // Recycles every row and lays the visible range out again.
    void RefreshVisibleRows();

    // The oldest free row of that identifier (taken out of its pool), or null.
    RecyclingListItem* DequeueReusableCell(const std::string& reuseIdentifier);
    // The row of the index while it is shown, else null.
    RecyclingListItem* GetVisibleCell(int index) const;

    float get_ScrollOffset() const { return scrollOffset_; }
    // Clamped to 0 .. the start of the last item; moves the scroll view.
    void SetScrollOffset(float offset);
    // The bottom of the item (from the content's top), or its start (the bottom of the
    // previous item, its spacing included) when atStart.
    float GetItemOffset(int index, bool atStart);
    // Content height minus viewport height (0 or less when everything fits).
    float GetMaxScrollOffset() const;

    Range get_VisibleRange() const { return visibleRange_; }
    bool get_IsEmpty() const { return isEmpty_; }
    void set_IsEmpty(bool value) { isEmpty_ = value; }
    bool get_ReloadPending() const { return reloadPending_; }

    // first + count - 1; InvalidOperationError for a count of 0.
    static int LastIndex(Range range);
    // The index a row name carries after its separator (-1 when it carries none).
    static int RowIndexOf(std::string_view rowName);

    // The parts the list made in Awake (tests and the scene's wiring read them).
    engine::Ref<engine::LayoutElement> get_TopSpacer() const { return topSpacer_; }
    engine::Ref<engine::LayoutElement> get_BottomSpacer() const { return bottomSpacer_; }
    engine::Ref<engine::RectTransform> get_PoolRoot() const { return poolRoot_; }
    engine::Ref<engine::RectTransform> get_Content() const;
    // Free rows of that identifier.
    int PooledCount(const std::string& reuseIdentifier) const;

private:
    IRecyclingListSource& Source() const;
    float GetItemEnd(int index);
    int FindIndexAt(float position);
    Range GetVisibleRange();
    void LayoutVisibleRows();
    void ShowRow(int index, bool atEnd);
    void RecycleEdgeRow(bool atEnd);
    void RecycleRow(RecyclingListItem* row);
    void ClearVisibleRows();
    void UpdateVisibleRows();
    void UpdateSpacers();
    float ViewportHeight() const;
    float Spacing() const;
    float RowHeight(int index) const;
    void SetContentHeight(float height);
    void OnScrollValueChanged(engine::Vector2 position);
    void CheckIndex(int index) const;

    IRecyclingListSource* source_ = nullptr;
    // Set when the source is a scene object: a destroyed one reads null here.
    engine::Ref<engine::Object> sourceObject_;
    bool sourceIsObject_ = false;
    bool reloadPending_ = false;
    engine::Ref<engine::HorizontalOrVerticalLayoutGroup> layoutGroup_;
    engine::Ref<engine::ScrollRect> scrollRect_;
    engine::Ref<engine::LayoutElement> topSpacer_;
    engine::Ref<engine::LayoutElement> bottomSpacer_;
    std::vector<float> heights_;
    std::vector<float> itemEnds_;
    int lastEndIndex_ = -1;
    std::map<int, engine::Ref<RecyclingListItem>> visibleRows_;
    Range visibleRange_{0, 0};
    engine::Ref<engine::RectTransform> poolRoot_;
    std::map<std::string, std::deque<engine::Ref<RecyclingListItem>>, std::less<>> pools_;
    float scrollOffset_ = 0.0f;
    bool dirty_ = false;
    bool isEmpty_ = true;
    bool listening_ = false;
};
