/*
 * Shows a long list with few rows by turning the scroll offset into a range of item indices and
 * filling the space around them with two spacers. Heights from the source become prefix sums, the
 * sums give the range, and rows enter or leave at its edges through the pools. Scrolling and
 * height changes only record state and set dirty_; the rows move later, in LateUpdate. Awake must
 * have run first, as it makes the spacers and the pool root that the layout steps use.
 * visibleRows_ and visibleRange_ describe the same rows and are changed together, step by step.
 */
#include "ui/lists/recycling_list_view.h"

#include "engine/runtime/errors.h"

#include <algorithm>
#include <charconv>

using engine::GameObject;
using engine::LayoutElement;
using engine::Ref;
using engine::RectTransform;

namespace {

Ref<LayoutElement> MakeSpacer(const char* name, const Ref<RectTransform>& content) {
    Ref<GameObject> go = GameObject::Create<RectTransform, LayoutElement>(name);
    go->transform()->SetParent(content, false);
    return go->GetComponent<LayoutElement>();
}

}  // namespace

void RecyclingListView::Awake() {
    isEmpty_ = true;
    scrollRect_ = gameObject()->GetComponent<engine::ScrollRect>();
    layoutGroup_ = gameObject()->GetComponentInChildren<engine::HorizontalOrVerticalLayoutGroup>(true);
    const Ref<RectTransform> content = get_Content();
    // ShowRow places rows by sibling index and relies on this order: top spacer first, bottom
    // spacer last.
    topSpacer_ = MakeSpacer(TopSpacerName, content);
    bottomSpacer_ = MakeSpacer(BottomSpacerName, content);
    visibleRows_.clear();
    Ref<GameObject> pool = GameObject::Create<RectTransform>(PoolName);
    pool->transform()->SetParent(transform(), false);
    pool->SetActive(false);
    poolRoot_ = pool->GetComponent<RectTransform>();
    pools_.clear();
}

Ref<RectTransform> RecyclingListView::get_Content() const {
    return scrollRect_ ? scrollRect_->content() : Ref<RectTransform>();
}

void RecyclingListView::OnEnable() {
    // The flag keeps the listener from being added twice, and lets OnDisable remove just what was
    // added here.
    if (scrollRect_ && !listening_) {
        scrollRect_->onValueChanged.AddListener({this, &RecyclingListView::OnScrollValueChanged});
        listening_ = true;
    }
}

void RecyclingListView::OnDisable() {
    if (scrollRect_ && listening_) scrollRect_->onValueChanged.RemoveListener({this, &RecyclingListView::OnScrollValueChanged});
    listening_ = false;
}

void RecyclingListView::Update() {
    if (reloadPending_) ReloadData();
}

void RecyclingListView::LateUpdate() {
    if (dirty_) UpdateVisibleRows();
}

void RecyclingListView::set_DataSource(IRecyclingListSource* source) {
    source_ = source;
    // The interface pointer cannot tell whether its object still exists, so a source that is an
    // engine object is also kept as a Ref. Any other source must outlive its use by the list.
    auto* object = dynamic_cast<engine::Object*>(source);
    sourceIsObject_ = object != nullptr;
    sourceObject_ = object ? Ref<engine::Object>(object) : Ref<engine::Object>();
    reloadPending_ = true;
}

IRecyclingListSource& RecyclingListView::Source() const {
    // sourceObject_ is null both for a destroyed object and for a source that never was one;
    // sourceIsObject_ tells the two apart.
    if (!source_ || (sourceIsObject_ && !sourceObject_))
        throw engine::NullReferenceError("the recycling list has no data source");
    return *source_;
}

float RecyclingListView::Spacing() const { return layoutGroup_ ? layoutGroup_->spacing() : 0.0f; }

float RecyclingListView::ViewportHeight() const { return gameObject()->GetComponent<RectTransform>()->rect().height; }

float RecyclingListView::RowHeight(int index) const {
    // Takes the spacing back out: with a source height of 40 and a spacing of 5, heights_[3] is 45
    // and the row gets 40.
    return heights_[static_cast<std::size_t>(index)] - (index >= 1 ? Spacing() : 0.0f);
}

void RecyclingListView::SetContentHeight(float height) {
    const Ref<RectTransform> content = get_Content();
    content->set_sizeDelta({content->sizeDelta().x, height});
}

void RecyclingListView::ReloadData() {
    IRecyclingListSource& source = Source();
    const int count = source.GetItemCount(*this);
    // A negative count is treated as an empty list.
    heights_.assign(static_cast<std::size_t>(std::max(count, 0)), 0.0f);
    isEmpty_ = count <= 0;
    if (isEmpty_) {
        // Nothing to show: no room and no spacers either, so an empty list cannot be scrolled
        // over blank space. The reload stays pending until the source has items.
        ClearVisibleRows();
        SetContentHeight(0.0f);
        topSpacer_->gameObject()->SetActive(false);
        bottomSpacer_->gameObject()->SetActive(false);
        return;
    }
    itemEnds_.assign(static_cast<std::size_t>(count), 0.0f);
    // Marks every prefix sum as not computed, so sums of the previous items are not reused.
    lastEndIndex_ = -1;
    const float spacing = Spacing();
    for (int i = 0; i < count; ++i)
        heights_[static_cast<std::size_t>(i)] = source.GetItemHeight(*this, i) + (i >= 1 ? spacing : 0.0f);
    SetContentHeight(GetItemEnd(count - 1));
    // The old rows go to the pools before the layout, so the source can take them again for the
    // new items.
    ClearVisibleRows();
    LayoutVisibleRows();
    // Cleared last: if the source throws on the way, the reload is tried again in the next Update.
    reloadPending_ = false;
}

// Extends the sums from the last computed item up to index, which must be a valid item. Heights
// 40, 45, 45 give the ends 40, 85, 130; a second call for the same index adds nothing.
float RecyclingListView::GetItemEnd(int index) {
    while (lastEndIndex_ < index) {
        ++lastEndIndex_;
        const auto i = static_cast<std::size_t>(lastEndIndex_);
        itemEnds_[i] = heights_[i] + (lastEndIndex_ >= 1 ? itemEnds_[i - 1] : 0.0f);
    }
    return itemEnds_[static_cast<std::size_t>(index)];
}

// Finds the first item whose end is at or below the position in the content. With ends 40, 85,
// 130, position 60 gives item 1 and position 40 exactly still gives item 0. A position past the
// last end gives the last item, and a negative one gives item 0.
int RecyclingListView::FindIndexAt(float position) {
    int low = 0, high = static_cast<int>(heights_.size()) - 1;
    while (low < high) {
        const int mid = (low + high) / 2;
        if (GetItemEnd(mid) >= position)
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

// With ends 40, 85, 130, an offset of 60 and a viewport of 50, the edges 60 and 110 fall in items
// 1 and 2, so the range is {1, 2}: first index 1, two rows.
RecyclingListView::Range RecyclingListView::GetVisibleRange() {
    const int first = FindIndexAt(scrollOffset_);
    const int last = FindIndexAt(scrollOffset_ + ViewportHeight());
    return {first, last - first + 1};
}

void RecyclingListView::LayoutVisibleRows() {
    const Range range = GetVisibleRange();
    for (int i = range.first; i <= LastIndex(range); ++i) {
        ShowRow(i, true);
        // The range grows row by row, so a failing row leaves the list consistent.
        visibleRange_ = {range.first, i - range.first + 1};
    }
    visibleRange_ = range;
    UpdateSpacers();
}

void RecyclingListView::ShowRow(int index, bool atEnd) {
    // Asked for before anything changes, so a null row leaves the list as it was.
    RecyclingListItem* row = Source().GetCell(*this, index);
    if (!row) throw engine::NullReferenceError("the list's source gave no row for item " + std::to_string(index));
    row->gameObject()->set_name(std::string(row->ClassName()) + RowNameSeparator + std::to_string(index));
    const Ref<RectTransform> content = get_Content();
    row->transform()->SetParent(content, false);
    Ref<LayoutElement> layout = row->gameObject()->GetComponent<LayoutElement>();
    // Added once per row; a pooled row comes back with the element it already has.
    if (!layout) layout = row->gameObject()->AddComponent<LayoutElement>();
    layout->set_preferredHeight(RowHeight(index));
    // Recorded before the event below, so a listener can get the row with GetVisibleCell.
    visibleRows_[index] = Ref<RecyclingListItem>(row);
    // The row is already a child and is counted. With two rows shown, the children are the top
    // spacer, two rows, the bottom spacer and this one, 5 in all; index 3 puts it just before the
    // bottom spacer. Index 1 is just after the top spacer.
    row->transform()->SetSiblingIndex(atEnd ? content->childCount() - 2 : 1);
    rowVisibilityChanged.Invoke(index, true);
}

// Takes one row off an end of a range that must not be empty: {3, 4} becomes {4, 3} at the start
// or {3, 3} at the end. The event comes last, when the row is no longer among the visible ones.
void RecyclingListView::RecycleEdgeRow(bool atEnd) {
    const int index = atEnd ? LastIndex(visibleRange_) : visibleRange_.first;
    auto it = visibleRows_.find(index);
    if (it != visibleRows_.end()) {
        RecycleRow(it->second.get());
        visibleRows_.erase(it);
    }
    --visibleRange_.second;
    if (!atEnd) ++visibleRange_.first;
    rowVisibilityChanged.Invoke(index, false);
}

void RecyclingListView::RecycleRow(RecyclingListItem* row) {
    if (!row) return;  // destroyed while shown
    const std::string identifier = row->get_ReuseIdentifier();
    if (identifier.empty()) {
        engine::Object::Destroy(row->gameObject());
        return;
    }
    pools_[identifier].push_back(Ref<RecyclingListItem>(row));
    // Parked, not deactivated: the hidden pool root hides it.
    row->transform()->SetParent(poolRoot_, false);
}

void RecyclingListView::ClearVisibleRows() {
    // Each pass shortens the range by one, so the loop ends even when a row is missing from the
    // map.
    while (!visibleRows_.empty()) {
        if (visibleRange_.second <= 0) {
            // Rows outside the range (only after a failed layout): recycle them as they are.
            for (auto& [index, row] : visibleRows_) RecycleRow(row.get());
            visibleRows_.clear();
            break;
        }
        RecycleEdgeRow(false);
    }
    visibleRange_ = {0, 0};
}

RecyclingListItem* RecyclingListView::DequeueReusableCell(const std::string& reuseIdentifier) {
    auto it = pools_.find(reuseIdentifier);
    if (it == pools_.end()) return nullptr;
    std::deque<Ref<RecyclingListItem>>& pool = it->second;
    while (!pool.empty()) {
        // The row is still under the pool root when it is handed out; ShowRow moves it to the
        // content.
        Ref<RecyclingListItem> row = pool.front();
        pool.pop_front();
        if (row) return row.get();  // a pooled row destroyed meanwhile is dropped
    }
    return nullptr;
}

RecyclingListItem* RecyclingListView::GetVisibleCell(int index) const {
    auto it = visibleRows_.find(index);
    return it == visibleRows_.end() ? nullptr : it->second.get();
}

int RecyclingListView::PooledCount(const std::string& reuseIdentifier) const {
    auto it = pools_.find(reuseIdentifier);
    // Counts entries, including rows destroyed while pooled that no dequeue has met yet.
    return it == pools_.end() ? 0 : static_cast<int>(it->second.size());
}

int RecyclingListView::LastIndex(Range range) {
    if (range.second == 0) throw engine::InvalidOperationError(EmptyRangeMessage);
    return range.first + range.second - 1;
}

int RecyclingListView::RowIndexOf(std::string_view rowName) {
    // The last separator counts, so a class name may contain one itself: "Score_Row_12" gives 12.
    const std::size_t at = rowName.rfind(RowNameSeparator);
    if (at == std::string_view::npos) return -1;
    const std::string_view digits = rowName.substr(at + std::string_view(RowNameSeparator).size());
    int index = -1;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // The digits must fill the rest of the name. "Row_", "Row_12a", "Row_-3" and a number too
    // large for int all give -1.
    return error == std::errc() && end == digits.data() + digits.size() && index >= 0 ? index : -1;
}

void RecyclingListView::UpdateVisibleRows() {
    // Cleared before the work, so a listener that scrolls during this pass gets another pass in a
    // later LateUpdate.
    dirty_ = false;
    if (isEmpty_) return;
    const Range next = GetVisibleRange();
    if (visibleRange_.second == 0) {  // nothing laid out yet (a layout that failed part way)
        ClearVisibleRows();
        LayoutVisibleRows();
        return;
    }
    const int oldFirst = visibleRange_.first;
    const int oldLast = LastIndex(visibleRange_);
    const int newLast = LastIndex(next);
    // No item in common. Past this check the ranges overlap, so the trimming below leaves at least
    // one row and LastIndex has a range to work on.
    if (next.first > oldLast || newLast < oldFirst) {
        ClearVisibleRows();
        LayoutVisibleRows();
        return;
    }
    // Rows leave before others enter, so the source can reuse them at once. Going from 3..6 to
    // 5..9 recycles 3 and 4, then shows 7, 8 and 9.
    for (int i = oldFirst; i < next.first; ++i) RecycleEdgeRow(false);
    for (int i = newLast; i < oldLast; ++i) RecycleEdgeRow(true);
    // Goes upwards from the nearest item, because each row is put directly under the top spacer;
    // the other direction would reverse their order.
    for (int i = visibleRange_.first - 1; i >= next.first; --i) {
        ShowRow(i, false);
        visibleRange_ = {i, visibleRange_.second + 1};
    }
    for (int i = LastIndex(visibleRange_) + 1; i <= newLast; ++i) {
        ShowRow(i, true);
        ++visibleRange_.second;
    }
    visibleRange_ = next;
    UpdateSpacers();
}

void RecyclingListView::UpdateSpacers() {
    // The prefix sums add the heights in the same order as a running sum would.
    const float above = visibleRange_.first > 0 ? GetItemEnd(visibleRange_.first - 1) : 0.0f;
    topSpacer_->set_preferredHeight(above);
    topSpacer_->gameObject()->SetActive(above > 0.0f);
    // With ends 40, 85, 130, 175, spacing 5 and items 1 and 2 visible, above is 40 and below is
    // 175 - 130 - 5 = 40. The spacing is taken off because the layout puts a gap before the bottom
    // spacer too. With the last item visible, below is -5 and the spacer is hidden.
    const float through = GetItemEnd(LastIndex(visibleRange_));
    const float below = get_Content()->sizeDelta().y - through - Spacing();
    bottomSpacer_->set_preferredHeight(below);
    bottomSpacer_->gameObject()->SetActive(below > 0.0f);
}

void RecyclingListView::CheckIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(heights_.size()))
        throw engine::IndexOutOfRangeError("item " + std::to_string(index) + " is outside the list's " +
                                           std::to_string(heights_.size()) + " items");
}

float RecyclingListView::GetItemOffset(int index, bool atStart) {
    CheckIndex(index);
    const float end = GetItemEnd(index);
    // For ends 40, 85, 130 and heights_[2] = 45, item 2 starts at 85, the end of item 1.
    return atStart ? end - heights_[static_cast<std::size_t>(index)] : end;
}

float RecyclingListView::GetMaxScrollOffset() const { return get_Content()->sizeDelta().y - ViewportHeight(); }

void RecyclingListView::SetScrollOffset(float offset) {
    if (isEmpty_ || heights_.empty()) return;
    offset = std::clamp(offset, 0.0f, GetItemOffset(static_cast<int>(heights_.size()) - 1, true));
    if (offset == scrollOffset_) return;
    // Set here and not left to the scroll event, which the list does not hear while it is
    // disabled.
    scrollOffset_ = offset;
    dirty_ = true;
    // The normalized position runs from 1 at the top to 0 at the bottom: offset 50 of a maximum of
    // 125 gives 0.6.
    const float max = GetMaxScrollOffset();
    // Everything fits: the view stays at the top (there is no offset to divide by).
    scrollRect_->set_verticalNormalizedPosition(max > 0.0f ? 1.0f - offset / max : 1.0f);
}

void RecyclingListView::OnScrollValueChanged(engine::Vector2 position) {
    // The inverse of the step in SetScrollOffset: 0.6 with a maximum of 125 gives 50. It is not
    // clamped; FindIndexAt settles positions beyond either end on the first or last item.
    scrollOffset_ = (1.0f - position.y) * GetMaxScrollOffset();
    dirty_ = true;
}

void RecyclingListView::RefreshItem(int index) {
    CheckIndex(index);
    const auto i = static_cast<std::size_t>(index);
    const float old = heights_[i];
    const float fresh = Source().GetItemHeight(*this, index) + (index >= 1 ? Spacing() : 0.0f);
    // The source and the layout element are both looked up before any state changes, so a failure
    // in either leaves heights and sums as they were.
    Ref<LayoutElement> layout;
    if (RecyclingListItem* row = GetVisibleCell(index)) {
        layout = row->gameObject()->GetComponent<LayoutElement>();
        if (!layout) throw engine::NullReferenceError("a shown row has no layout element");
    }
    heights_[i] = fresh;
    // Sums before this item stay valid and later ones are computed again when needed. The minimum
    // keeps sums not yet computed from counting as done; for item 0 the result is -1.
    lastEndIndex_ = std::min(lastEndIndex_, index - 1);
    if (layout) layout->set_preferredHeight(RowHeight(index));
    // Moving the total by the difference avoids summing all items: a change from 40 to 70 adds 30.
    SetContentHeight(get_Content()->sizeDelta().y + fresh - old);
    // A new height can bring items into the viewport or push them out, so the range is checked
    // again.
    dirty_ = true;
}

// Every row is asked for again, but the stored heights stay; a changed height needs RefreshItem or
// ReloadData.
void RecyclingListView::RefreshVisibleRows() {
    ClearVisibleRows();
    LayoutVisibleRows();
}
