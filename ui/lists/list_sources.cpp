/*
 * Feeds recycling lists with rows and moves a list's offset over time. Each source registers
 * itself in Start; the list later asks it for heights and cells, and a cell is a pooled row
 * rebound to the item or a new copy of the template. A slider change travels through heightChanged
 * to SetHeight, which stores it and makes the list ask for that height again.
 */
#include "ui/lists/list_sources.h"

#include "engine/core/application.h"
#include "engine/math/mathf.h"
#include "engine/time/time.h"

namespace {

// A pooled row of the template's identifier, or a fresh copy of the template.
template <class Row>
Row* TakeRow(RecyclingListView& list, const engine::Ref<Row>& rowTemplate, const char* prefix, int& created,
             bool& fresh) {
    fresh = false;
    if (auto* pooled = dynamic_cast<Row*>(list.DequeueReusableCell(rowTemplate->get_ReuseIdentifier()))) return pooled;
    engine::Ref<Row> row = engine::Object::Instantiate(rowTemplate);
    row->gameObject()->SetActive(true);
    // The count rises first, so the first copy gets number 1; the list renames the row when it
    // shows it.
    row->gameObject()->set_name(prefix + std::to_string(++created));
    fresh = true;
    return row.get();
}

}  // namespace

// Rewritten every frame from index, because this row's SetIndex does nothing.
void SliderHeightRow::Update() { label->set_text(RowLabel + std::to_string(index)); }

void SliderHeightListSource::Start() {
    heights_.clear();
    list->set_DataSource(this);
}

float SliderHeightListSource::GetItemHeight(RecyclingListView&, int index) {
    auto it = heights_.find(index);
    return it != heights_.end() ? it->second : rowTemplate->GetHeight();
}

RecyclingListItem* SliderHeightListSource::GetCell(RecyclingListView& view, int index) {
    bool fresh = false;
    SliderHeightRow* row = TakeRow(view, rowTemplate, NamingPrefix, createdRows_, fresh);
    // Only a new row is wired: a pooled one still has its listener, and a second would call
    // SetHeight twice per change.
    if (fresh) row->heightChanged.AddListener({this, &SliderHeightListSource::SetHeight});
    // The index must be set before the height, since moving the slider reports (index, height). A
    // row last used for item 3 and now bound to item 12 would otherwise store item 12's height
    // under 3.
    row->index = index;
    row->SetHeight(GetItemHeight(view, index));
    return row;
}

void SliderHeightListSource::SetHeight(int index, float height) {
    if (height == GetItemHeight(*list, index)) return;
    // Stored before the refresh, because RefreshItem reads the height back through GetItemHeight.
    heights_[index] = height;
    list->RefreshItem(index);
}

void SliderHeightListSource::OpenLink() { engine::Application::OpenURL(LinkAddress); }

void ShowCountRow::SetIndex(int index) { label->set_text(RowLabel + std::to_string(index)); }

void ShowCountRow::CountShown() {
    // The count belongs to the row, not the item, so a reused row carries on from its old count.
    ++showCount_;
    countLabel->set_text(CountLabel + std::to_string(showCount_));
}

void FixedHeightListSource::Start() {
    list->rowVisibilityChanged.AddListener({this, &FixedHeightListSource::OnRowVisibilityChanged});
    list->set_DataSource(this);
}

float FixedHeightListSource::GetItemHeight(RecyclingListView&, int) { return rowTemplate->gameObject()->GetComponent<engine::RectTransform>()->rect().height; }

RecyclingListItem* FixedHeightListSource::GetCell(RecyclingListView& view, int index) {
    bool fresh = false;
    ShowCountRow* row = TakeRow(view, rowTemplate, NamingPrefix, createdRows_, fresh);
    row->SetIndex(index);
    return row;
}

void FixedHeightListSource::OnRowVisibilityChanged(int index, bool visible) {
    if (!visible) return;
    // The list records the row before it raises the event, so the lookup finds it here.
    if (auto* row = dynamic_cast<ShowCountRow*>(list->GetVisibleCell(index))) row->CountShown();
}

void FixedHeightListSource::OpenLink() { engine::Application::OpenURL(SliderHeightListSource::LinkAddress); }

void ScrollJumpControls::ScrollToTop() { AnimateScrollTo(0.0f, JumpSeconds); }

void ScrollJumpControls::ScrollToEnd() { list->SetScrollOffset(list->GetMaxScrollOffset()); }

void ScrollJumpControls::ScrollToItemTen() { AnimateScrollTo(list->GetItemOffset(JumpItem, true), JumpSeconds); }

void ScrollJumpControls::AnimateScrollTo(float target, float duration) { StartCoroutine(AnimateScrollRoutine(target, duration)); }

engine::Coroutine ScrollJumpControls::AnimateScrollRoutine(float target, float duration) {
    const float start = engine::Time::time();
    const float from = list->get_ScrollOffset();
    const float end = start + duration;
    // With start 10 and duration 2, time 10.5 gives t = 0.25, so a glide from 400 to 0 stands at
    // 300. A duration of 0 skips the loop and lands at once.
    while (engine::Time::time() < end) {
        const float t = engine::Mathf::InverseLerp(start, end, engine::Time::time());
        list->SetScrollOffset(engine::Mathf::Lerp(from, target, t));
        co_yield engine::WaitForEndOfFrame{};
    }
    list->SetScrollOffset(target);
}
