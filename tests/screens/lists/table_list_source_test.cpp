// What the six data-table lists share: the lower anchor raised by the screen's shape, rows as
// high as the prefab, and a pooled row of another class never taken for the source's own.
#include "ui/lists/list_fixture.h"

#include "engine/core/application.h"
#include "screens/lists/table_list_source.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* Pool = "SharedPool";

class OwnRow : public RecyclingListItem {
    BW_OBJECT(OwnRow, RecyclingListItem)
public:
    std::string get_ReuseIdentifier() const override { return Pool; }
    void SetIndex(int i) override { index = i; }
    int index = -1;
};

// Another class under the same pool identifier.
class ForeignRow : public RecyclingListItem {
    BW_OBJECT(ForeignRow, RecyclingListItem)
public:
    std::string get_ReuseIdentifier() const override { return Pool; }
    void SetIndex(int) override {}
};

class OwnList : public TableListSource {
    BW_OBJECT(OwnList, TableListSource)
public:
    int itemCount = 4;
    int GetItemCount(RecyclingListView&) override { return itemCount; }
    RecyclingListItem* GetCell(RecyclingListView& list, int index) override { return GiveRow<OwnRow>(list, index); }
};

// Fills the list with foreign rows, which go to the shared pool when another source takes over.
class ForeignSource : public engine::MonoBehaviour, public IRecyclingListSource {
    BW_OBJECT(ForeignSource, engine::MonoBehaviour)
public:
    int GetItemCount(RecyclingListView&) override { return 4; }
    float GetItemHeight(RecyclingListView&, int) override { return 50.0f; }
    RecyclingListItem* GetCell(RecyclingListView&, int index) override {
        auto row = engine::GameObject::Create<engine::RectTransform>("Foreign")->AddComponent<ForeignRow>();
        row->SetIndex(index);
        return row.get();
    }
};

class TableListSourceTest : public bwtest::ListTest {
protected:
    void TearDown() override { engine::Screen::SetResolution(640, 1136); }
};

TEST_F(TableListSourceTest, APooledRowOfAnotherClassCountsAsNone) {
    list = bwtest::MakeList(300.0f, 10.0f);
    auto foreign = engine::GameObject::Create("Foreign")->AddComponent<ForeignSource>();
    list->set_DataSource(foreign.get());
    world.Step();
    ASSERT_GT(list->get_VisibleRange().second, 0);

    auto prefab = engine::GameObject::Create<engine::RectTransform>("Prefab");
    prefab->GetComponent<engine::RectTransform>()->set_sizeDelta({600.0f, 70.0f});
    auto own = engine::GameObject::Create<engine::RectTransform>("Own")->AddComponent<OwnList>();
    own->rowPrefab = prefab->AddComponent<OwnRow>();
    own->listView = list;
    own->itemCount = 2;
    world.Step();  // Start: the list's source
    world.Step();  // the list's reload
    ASSERT_EQ(list->get_DataSource(), own.get());
    // The four foreign rows went to the shared pool; two were taken out again and refused.
    EXPECT_EQ(list->PooledCount(Pool), 2);
    EXPECT_FLOAT_EQ(own->GetItemHeight(*list, 3), 70.0f);
    for (int i = 0; i < list->get_VisibleRange().second; ++i) {
        auto* row = list->GetVisibleCell(i);
        EXPECT_EQ(dynamic_cast<ForeignRow*>(row), nullptr) << i;
        ASSERT_NE(dynamic_cast<OwnRow*>(row), nullptr) << i;
        EXPECT_EQ(dynamic_cast<OwnRow*>(row)->index, i);
    }
}

TEST_F(TableListSourceTest, TheLowerAnchorRisesOnWiderScreensOnly) {
    struct Case {
        int width, height;
        float rise;
    } cases[] = {{720, 1280, 0.0f}, {768, 1024, 0.17174f}, {1080, 1920, 0.0f}, {640, 1136, 0.00107f}};
    for (const Case& c : cases) {
        engine::Screen::SetResolution(c.width, c.height);
        auto go = engine::GameObject::Create<engine::RectTransform>("Source");
        auto rect = go->GetComponent<engine::RectTransform>();
        rect->set_anchorMin({0.25f, 0.1f});
        auto source = go->AddComponent<OwnList>();
        source->listView = bwtest::MakeList(300.0f, 0.0f);
        source->rowPrefab = engine::GameObject::Create<engine::RectTransform>("Prefab")->AddComponent<OwnRow>();
        world.Step();
        EXPECT_NEAR(rect->anchorMin().y, 0.1f + c.rise, 1e-4f) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(rect->anchorMin().x, 0.25f);
    }
}

}  // namespace
