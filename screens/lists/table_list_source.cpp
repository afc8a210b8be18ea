/*
 * Connects a list to its source and fits the panel's lower edge to the screen's shape; Awake must
 * run before Start, which uses the rect found there.
 */
#include "screens/lists/table_list_source.h"

#include "engine/core/application.h"
#include "ui/navigation/screen_navigator.h"

void TableListSource::Awake() { ownRect = GetComponent<engine::RectTransform>(); }

float TableListSource::AnchorRise(int width, int height) {
    return ScreenNavigator::AspectGap(width, height) * AnchorSlope;
}

void TableListSource::Start() {
    listView->set_DataSource(this);
    // Without a rect the list is still bound; just the anchor step is skipped.
    if (!ownRect) return;
    engine::Vector2 anchor = ownRect->anchorMin();
    anchor.y += AnchorRise(engine::Screen::width(), engine::Screen::height());
    ownRect->set_anchorMin(anchor);
}

float TableListSource::GetItemHeight(RecyclingListView&, int) {
    return rowPrefab->GetComponent<engine::RectTransform>()->rect().height;
}
