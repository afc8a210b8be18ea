/*
 * Checks how the JSON tables become sorted lists and lookups by id, and what a load does when the
 * data is bad. Tests put replacement files in place with Table before loading, because a table is
 * read at load time. Where success is expected they go through Load, which asserts StateDone;
 * failure tests call Show or LoadAll themselves. A failed load stops at the first bad step, keeps
 * its reason in get_LoadError, logs it and stays in StateShown, which in turn holds the
 * presentation queue.
 */
#include "game_data_fixture.h"

#include "engine/runtime/errors.h"
#include "foundation/player_progress.h"
#include "foundation/game_data_error_screen.h"
#include "gameplay/presentation_queue.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using bwtest::GameDataTest;

std::vector<int> Ids(const auto& list) {
    std::vector<int> ids;
    for (const auto& row : list) {
        // Some lists hold pointer-like rows and others plain values. The choice has to be made
        // with if constexpr, since an ordinary if would compile both calls for each row type and
        // one of them would not build.
        if constexpr (requires { row->get_Id(); }) ids.push_back(row->get_Id());
        else ids.push_back(row.get_Id());
    }
    return ids;
}

TEST_F(GameDataTest, LoadsEveryTableSortedAndReportsDone) {
    EXPECT_EQ(tables->get_State(), PresentationItem::StateNew);
    // Instance is set as soon as the component is added, before anything is loaded.
    EXPECT_EQ(GameDataTables::Instance, tables);
    Load();
    EXPECT_FALSE(tables->get_LoadError());

    EXPECT_EQ(tables->get_ItemCount(), 2);
    EXPECT_EQ(Ids(tables->stages()), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(tables->get_StageCount(), 3);
    EXPECT_EQ(Ids(tables->ranks()), (std::vector<int>{0, 1}));
    EXPECT_EQ(tables->get_RankCount(), 2);
    EXPECT_EQ(Ids(tables->goals()), (std::vector<int>{1, 2}));
    EXPECT_EQ(Ids(tables->achievements()), (std::vector<int>{1, 26}));
    EXPECT_EQ(Ids(tables->stageSkins()), (std::vector<int>{3, 4}));
    EXPECT_EQ(Ids(tables->premiumPacks()), (std::vector<int>{1, 2}));

    // Reward lists keep file order; every row is also reachable by id, as its own class.
    EXPECT_EQ(Ids(tables->rewardsA()), (std::vector<int>{1, 2, 8}));
    EXPECT_EQ(tables->rewardsById().Count(), 11);
    // The pointer form of dynamic_cast gives null on a mismatch, so this proves that the row kept
    // its derived class in the shared lookup.
    EXPECT_NE(dynamic_cast<const RewardRecordD*>(&tables->GetReward(31)), nullptr);
    EXPECT_EQ(tables->GetReward(35).get_Kind(), 9);
    EXPECT_THROW(tables->GetReward(99), engine::KeyNotFoundError);

    // Asserted rather than expected, because the lines below dereference the pointer.
    ASSERT_NE(tables->scriptedGoals(), nullptr);
    ASSERT_EQ(tables->scriptedGoals()->Count(), 2);
    EXPECT_EQ((*tables->scriptedGoals())[0].get_GoalId(), 1);
    EXPECT_EQ(tables->keyedTexts().At("Dance").get_FirstTextKey(), "category.dance.message");
}

TEST_F(GameDataTest, StoreProductsSkipTheNoProductRowsAndEndWithTheGiftBox) {
    Load();
    // The error screen is drawn during a frame, so without this step the check below would pass
    // even after a failed load.
    world.Step();
    EXPECT_FALSE(GameDataErrorScreen::WasDrawn(GameDataTables::LoadFailedMessage));
    // The no-product pack is listed and has an amount, but is neither requested nor typed.
    EXPECT_EQ(tables->productIds().Items(),
              (std::vector<std::string>{"p.big", "i.capacity", GameDataTables::GiftBoxProductId}));
    EXPECT_EQ(tables->packAmounts().At(GameDataTables::NoProductText), 50);
    EXPECT_EQ(tables->packAmounts().At("p.big"), 500);
    EXPECT_FALSE(tables->productKinds().ContainsKey(GameDataTables::NoProductText));
    EXPECT_EQ(tables->productKinds().At("p.big"), ProductKind::PremiumPack);
    EXPECT_EQ(tables->productKinds().At("i.capacity"), ProductKind::StoreItem);
    EXPECT_EQ(tables->productKinds().At(GameDataTables::GiftBoxProductId), ProductKind::GiftBox);
    EXPECT_EQ(tables->itemAmounts().At("i.capacity"), 35);
    // The same list, in the same order, goes to the store for its prices.
    EXPECT_EQ(sdk->get_RequestedProducts(), tables->productIds().Items());
    EXPECT_EQ(tables->productPrices.Count(), 0);
    // Looking up a product that is not there fails and adds nothing.
    EXPECT_THROW(tables->productPrices["p.big"].get(), engine::KeyNotFoundError);
    EXPECT_EQ(tables->productPrices.Count(), 0);
}

TEST_F(GameDataTest, TheFirstRowOfAnItemIdWins) {
    Table("progress", R"({"items": [
        {"id": 1, "name": "first", "incomePerLevel": 0.5, "cost": 10, "growth": 2},
        {"id": 3, "name": "other", "cost": 5},
        {"id": 1, "name": "second", "incomePerLevel": 9, "cost": 99, "growth": 3}],
      "stages": [{"id": 0}], "ranks": [{"id": 0}]})");
    Load();
    // Three rows but two distinct ids: the second row with id 1 is dropped without an error, and
    // its cost of 99 must not show up in the price, which is 10 x 2^0 = 10.
    EXPECT_EQ(tables->get_ItemCount(), 2);
    EXPECT_EQ(tables->GetItem(1).get_NameKey(), "first");
    EXPECT_DOUBLE_EQ(tables->GetItemPrice(1), 10.0);
    // The fixture's own item 2 is gone, since an override replaces the whole table and is not
    // merged with it.
    EXPECT_THROW(tables->GetItem(2), engine::KeyNotFoundError);
}

TEST_F(GameDataTest, LaterStoreItemOfOneProductKeepsTheLastAmount) {
    Table("store", R"({"packs": [], "items": [
        {"id": 1, "productId": "none", "amount": 40},
        {"id": 2, "productId": "none", "amount": 41}], "exchange": []})");
    Load();
    // Two rows may share the no-product text without a duplicate error. The later amount
    // overwrites the earlier, and neither row reaches the product list.
    EXPECT_EQ(tables->itemAmounts().At("none"), 41);
    EXPECT_EQ(tables->productIds().Items(), (std::vector<std::string>{GameDataTables::GiftBoxProductId}));
}

TEST_F(GameDataTest, ScriptedGoalsAreAbsentOnceAllAreDone) {
    PlayerProgress::set_ScriptedGoalIndex(-1);
    Load();
    // The list is null here, not empty, so callers have to test the pointer before using it.
    EXPECT_EQ(tables->scriptedGoals(), nullptr);
}

TEST_F(GameDataTest, AMissingTableMemberIsAnEmptyTable) {
    Table("progress", R"({"items": [], "stages": [{"id": 0, "gain": 1}]})");
    tables->LoadProgressTables();
    EXPECT_EQ(tables->ranks().Count(), 0);
    EXPECT_EQ(tables->get_RankCount(), 0);
    // Levels start at 1 and serve as row positions, so an empty rank table and a stage table with
    // only row 0 both lack the current row.
    EXPECT_THROW(tables->GetCurrentRank(), engine::ArgumentOutOfRangeError);
    EXPECT_THROW(tables->GetCurrentStage(), engine::ArgumentOutOfRangeError);

    // Deriving the capacity of rank level 1 then needs a row that is not there.
    bwtest::LogCapture log;
    tables->LoadAll();
    EXPECT_EQ(tables->get_State(), PresentationItem::StateShown);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "offline capacity"));
}

TEST_F(GameDataTest, AFailedLoadLogsTableRowAndReasonAndStaysUnfinished) {
    // Saved coins that are not 0 make the later check meaningful: a balance of 0 then shows that
    // loading the coins was not reached.
    PlayerProgress::set_CoinsText("500");
    // Reward 5 is in the offer list and again in the gift box list.
    Table("rewards", R"({"offer": [{"id": 5}, {"id": 6}], "flyingBonus": [{"id": 7}],
        "giftBox": [{"id": 4}, {"id": 5}]})");
    bwtest::LogCapture log;
    tables->Show();

    EXPECT_EQ(tables->get_State(), PresentationItem::StateShown);
    ASSERT_TRUE(tables->get_LoadError());
    const std::string& message = *tables->get_LoadError();
    EXPECT_NE(message.find("rewards table"), std::string::npos) << message;
    // Rows are counted from 0 within their list, so the second gift box entry is row 1. Reward ids
    // must be unique across all the lists, not just within one.
    EXPECT_NE(message.find("list 'giftBox', row 1"), std::string::npos) << message;
    EXPECT_NE(message.find("DuplicateKeyError"), std::string::npos) << message;
    EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
    EXPECT_TRUE(log.Has(engine::LogType::Error, message));

    // The screen says so, with the reason.
    world.Step();
    EXPECT_TRUE(GameDataErrorScreen::WasDrawn(GameDataTables::LoadFailedMessage));
    EXPECT_TRUE(GameDataErrorScreen::WasDrawn(message));

    // Nothing after the failing table ran: no store, no derived values, no coins.
    EXPECT_EQ(tables->get_Coins(), 0.0);
    EXPECT_EQ(tables->productIds().Count(), 0);
    EXPECT_EQ(tables->stageSkins().Count(), 0);
    EXPECT_EQ(tables->itemPrices().Count(), 0);
}

TEST_F(GameDataTest, DataErrorsFailTheLoadWithTheirReason) {
    struct Case {
        const char* table;
        const char* json;
        const char* reason;
    };
    // Each entry breaks one table and names a piece of text the error must contain. The store
    // cases cover a missing id, an id shared by a pack and an item, and an item that claims the
    // gift box's own id.
    const Case cases[] = {
        {"progress", R"({"items": [], "stages": {"id": 0}})", "'stages' is not an array"},
        {"goals", "no JSON here", "holds no JSON object"},
        {"store", R"({"packs": [{"id": 1, "amount": 5}]})", "product id is missing"},
        {"store", R"({"packs": [{"id": 1, "productId": "dup"}], "items": [{"id": 1, "productId": "dup"}]})",
         "DuplicateKeyError"},
        {"store", R"({"items": [{"id": 1, "productId": "com.beatwheel.giftbox"}]})", "the gift box product"},
        {"keyed_texts", R"({"texts": [{"first": "a"}]})", "text key is missing"},
        {"keyed_texts", R"({"texts": [{"key": "Pop"}, {"key": "Pop"}]})", "row 1: DuplicateKeyError"},
        {"stage_skins", R"({"skins": ["plain"]})", "stage skins table, skins, row 0: NullReferenceError"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Clears the table of the previous case. Left in place, the broken progress table of the
        // first case could stop later loads before they reach their own.
        std::filesystem::remove_all(overrides.path() / "data");
        std::filesystem::create_directories(overrides.path() / "data");
        Table(c.table, c.json);
        // A fresh instance each time: an instance loads its tables once.
        auto fresh = engine::GameObject::Create("GameData")->AddComponent<GameDataTables>();
        // A capture for each case keeps the expected count of one error to that case's load.
        bwtest::LogCapture log;
        fresh->LoadAll();
        EXPECT_EQ(fresh->get_State(), PresentationItem::StateShown);
        ASSERT_TRUE(fresh->get_LoadError());
        EXPECT_NE(fresh->get_LoadError()->find(c.reason), std::string::npos) << *fresh->get_LoadError();
        EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
    }
}

TEST_F(GameDataTest, TheStoreTablesNeedTheServicesHub) {
    // Removes the hub at once, not at the end of the frame, so LoadAll already runs without it and
    // fails at the product request.
    engine::Object::DestroyImmediate(sdk);
    tables->LoadAll();
    ASSERT_TRUE(tables->get_LoadError());
    EXPECT_NE(tables->get_LoadError()->find("the product request: NullReferenceError"), std::string::npos)
        << *tables->get_LoadError();
}

// The start sequence queues the tables first: a load that succeeds lets the queue go on at
// once; one that fails holds everything after it back.
TEST_F(GameDataTest, TheStartQueueGoesOnOnlyAfterALoadThatSucceeded) {
    for (bool broken : {false, true}) {
        SCOPED_TRACE(broken ? "broken tables" : "good tables");
        Table("goals", broken ? "broken" : R"({"goals": []})");
        auto queue = engine::GameObject::Create("Queue")->AddComponent<PresentationQueue>();
        auto data = engine::GameObject::Create("GameData")->AddComponent<GameDataTables>();
        auto next = engine::GameObject::Create("Next")->AddComponent<QueueCallbackItem>();
        int reached = 0;
        next->add_Reached(Callback([&] { ++reached; }));
        bwtest::LogCapture log;

        PresentationQueue::EnqueueItem(data);
        PresentationQueue::EnqueueItem(next);
        // Gives the queue time to pass both items. With good tables the callback item is reached;
        // with broken ones the data item must still be the current one after the full three
        // seconds.
        world.RunFor(3.0f);
        EXPECT_EQ(reached, broken ? 0 : 1);
        EXPECT_EQ(queue->get_CurrentItem() == data, broken);
        EXPECT_EQ(log.Count(engine::LogType::Error), broken ? 1u : 0u);
        // EnqueueItem is static and takes no queue, so this one has to go before the next pass
        // creates its own.
        engine::Object::DestroyImmediate(queue->gameObject());
    }
}

TEST_F(GameDataTest, AMissingTableAssetNamesItsPath) {
    // Drops the fixture folder and leaves only the scratch root, whose data folder is empty. Every
    // table is then missing, and the error names the progress table because it is the first one
    // loaded.
    engine::Resources::set_roots({overrides.path().string()});
    tables->LoadAll();
    ASSERT_TRUE(tables->get_LoadError());
    EXPECT_NE(tables->get_LoadError()->find("the progress table"), std::string::npos);
    EXPECT_NE(tables->get_LoadError()->find("data/progress"), std::string::npos) << *tables->get_LoadError();
}

}  // namespace
