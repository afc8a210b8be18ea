// The tables that ship in resources/data: they load, and they hold what the rest of the game
// relies on (ids that screens, rewards and achievements use, store products, skin defaults).
#include "engine/core/game_object.h"
#include "engine/resources/resources.h"
#include "engine/testing/world.h"
#include "foundation/game_config.h"
#include "foundation/game_data_tables.h"
#include "foundation/json_parser.h"
#include "services/sdk_manager.h"
#include "support/prefs_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

class ShippedTables : public bwtest::PrefsStoreTest {
protected:
    void SetUp() override {
        PrefsStoreTest::SetUp();
        engine::Resources::ResetRoots();
        engine::GameObject::Create("Sdk")->AddComponent<SdkManager>();
        tables = engine::GameObject::Create("GameData")->AddComponent<GameDataTables>();
        tables->Show();
        ASSERT_EQ(tables->get_State(), PresentationItem::StateDone) << tables->get_LoadError().value_or("");
    }

    // The number of rows of a table array as the file has them.
    static int RawRows(const std::string& text, const char* member) {
        return JsonParser::Parse(text)[member]->get_Count();
    }

    template <class List>
    static std::vector<int> Ids(const List& list) {
        std::vector<int> ids;
        for (const auto& row : list) ids.push_back(row->get_Id());
        return ids;
    }

    static std::vector<int> Range(int first, int last) {
        std::vector<int> ids;
        for (int id = first; id <= last; ++id) ids.push_back(id);
        return ids;
    }

    engine::testing::World world;
    engine::Ref<GameDataTables> tables;
};

TEST_F(ShippedTables, ItemsStagesAndRanksMakeAPlayableTrack) {
    // Every item row kept (no id dropped as a duplicate), ids 1 to 15 as the item list shows them.
    EXPECT_EQ(tables->get_ItemCount(), RawRows(GameConfig::get_ProgressTableText(), "items"));
    EXPECT_EQ(tables->get_ItemCount(), GameConfig::get_ItemListCount());
    for (int id = 1; id <= tables->get_ItemCount(); ++id) {
        const WheelItemRecord& item = tables->GetItem(id);
        EXPECT_GT(item.get_Growth(), 1.0) << id;  // prices grow with every level
        EXPECT_GT(item.get_IncomePerLevel(), 0.0) << id;
        EXPECT_TRUE(item.get_NameKey() && item.get_IconName()) << id;
        if (id > 1) {
            EXPECT_GT(item.get_BasePrice(), tables->GetItem(id - 1).get_BasePrice()) << id;
            EXPECT_GT(item.get_IncomePerLevel(), tables->GetItem(id - 1).get_IncomePerLevel()) << id;
        }
    }
    EXPECT_GE(tables->get_ItemCount(), GameConfig::RestartThreshold);

    // Stages: unique ids, costs and the wheel look rising, looks 0 to 4.
    ASSERT_GT(tables->get_StageCount(), 25);  // the offer switches weights past stage 24
    int lastLook = 0;
    for (int i = 0; i < tables->get_StageCount(); ++i) {
        const StageRecord& stage = tables->stages()[i];
        if (i > 0) {
            EXPECT_GT(stage.get_Id(), tables->stages()[i - 1].get_Id());
            EXPECT_GT(stage.get_Cost(), tables->stages()[i - 1].get_Cost()) << i;
        }
        EXPECT_GE(stage.get_Income(), 1.0) << i;
        EXPECT_GE(stage.get_Number(), lastLook) << i;
        EXPECT_LE(stage.get_Number(), 4) << i;
        lastLook = stage.get_Number();
    }
    EXPECT_EQ(lastLook, 4);
    for (int i = 1; i < tables->get_RankCount(); ++i) {
        EXPECT_GT(tables->ranks()[i].get_Id(), tables->ranks()[i - 1].get_Id());
        EXPECT_GT(tables->ranks()[i].get_Cost(), tables->ranks()[i - 1].get_Cost());
        EXPECT_GT(tables->ranks()[i].get_Capacity(), 0.0);
    }

    // A new player earns a coin a tap, can hold offline earnings, and can afford item 1 soon.
    EXPECT_GE(tables->get_StageIncome(), 1.0);
    EXPECT_GT(tables->get_OfflineCap(), 0.0);
    EXPECT_LE(tables->GetItemPrice(1), 50.0);
}

TEST_F(ShippedTables, GoalsAndAchievementsCoverTheIdsTheTrackersUse) {
    std::vector<int> goals;
    for (const GoalRecord& goal : tables->goals()) goals.push_back(goal.get_Id());
    EXPECT_EQ(goals, Range(1, 7));
    ASSERT_NE(tables->scriptedGoals(), nullptr);
    for (const ScriptedGoalRecord& scripted : *tables->scriptedGoals())
        EXPECT_TRUE(std::count(goals.begin(), goals.end(), scripted.get_GoalId())) << scripted.get_GoalId();

    std::set<int> achievements;
    for (const AchievementRecord& a : tables->achievements()) {
        EXPECT_TRUE(achievements.insert(a.get_Id()).second) << "duplicate achievement " << a.get_Id();
        EXPECT_TRUE(a.get_NameKey() && a.get_Description()) << a.get_Id();
    }
    for (int id = 1; id <= tables->get_ItemCount(); ++id) EXPECT_TRUE(achievements.count(id)) << id;
    for (int id = 26; id <= 36; ++id) EXPECT_TRUE(achievements.count(id)) << id;
    // Rows 0 to 14 of the list name the items 1 to 15.
    for (int i = 0; i < tables->get_ItemCount(); ++i) EXPECT_EQ(tables->achievements()[i].get_Id(), i + 1);
}

TEST_F(ShippedTables, RewardsHoldTheIdsTheirUsersRelyOn) {
    // The offer's cards are ids 1 to n in row order (a card's sprite is at id - 1), 8 among them.
    const std::vector<int> offer = Ids(tables->rewardsA());
    EXPECT_EQ(offer, Range(1, static_cast<int>(offer.size())));
    EXPECT_GE(offer.size(), 9u);  // the fallback cards are 1, 3 and 9
    EXPECT_EQ(tables->GetReward(8).get_Kind(), 6);  // left out while no item is owned

    const std::vector<int> flying = Ids(tables->rewardsB());
    EXPECT_TRUE(std::count(flying.begin(), flying.end(), 14));
    for (const auto& reward : tables->rewardsB()) {
        // A plain flying bonus shows coins when its amount is above 1, the second counter if not.
        if (reward->get_Amount() > 1.0f) {
            EXPECT_EQ(reward->get_Kind(), 1) << reward->get_Id();
        }
    }
    EXPECT_EQ(Ids(tables->rewardsC()), Range(15, 20));  // the gift box sprites
    EXPECT_EQ(Ids(tables->rewardsD()), Range(21, 26));
    EXPECT_EQ(Ids(tables->rewardsF()), Range(29, 34));  // the video bonus sprites; 31 is never drawn
    EXPECT_FALSE(tables->rewardsE().Items().empty());

    // Every reward id once over the seven lists (the loader fails otherwise); all nine kinds.
    int rows = 0;
    const std::string text = GameConfig::get_RewardTableText();
    for (std::string_view list : GameDataTables::Tables::RewardLists) rows += RawRows(text, std::string(list).c_str());
    EXPECT_EQ(tables->rewardsById().Count(), rows);
    std::set<int> kinds;
    for (const auto& [id, reward] : tables->rewardsById()) {
        kinds.insert(reward->get_Kind());
        EXPECT_TRUE(reward->get_Description()) << id;
        EXPECT_GE(reward->GetWeight(false), 0.0f) << id;
        if (reward->get_Kind() == 3 || reward->get_Kind() == 4) {
            EXPECT_GT(reward->get_BoostParam(), 0) << id;
        }
    }
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));

    // Each draw category has something to draw for a new player.
    for (int category = 4; category <= 9; ++category) EXPECT_GT(tables->PickReward(category, false), 0) << category;
}

TEST_F(ShippedTables, StoreProductsAreCompleteAndUnique) {
    // No absent product id, each product once, the gift box last.
    const auto& ids = tables->productIds();
    ASSERT_GT(ids.Count(), 0);
    EXPECT_EQ(ids[ids.Count() - 1], GameDataTables::GiftBoxProductId);
    EXPECT_EQ(tables->productKinds().Count(), ids.Count());
    for (const PremiumPackRecord& pack : tables->premiumPacks()) {
        ASSERT_TRUE(pack.get_ProductId()) << pack.get_Id();
        EXPECT_GT(tables->packAmounts().At(*pack.get_ProductId()), 0);
        EXPECT_TRUE(pack.get_LabelKey()) << pack.get_Id();
        EXPECT_GT(pack.get_Price(), 0.0f);
    }

    // Positions 0 and 1 sell for premium currency; 2 raises the capacity limit to 50; 3 doubles
    // the income. Each item's amount is the reward it grants.
    const auto& items = tables->storeItems();
    ASSERT_EQ(items.Count(), 4);
    for (int i = 0; i < items.Count(); ++i) {
        ASSERT_TRUE(items[i].get_ProductId()) << i;
        const RewardRecord& reward = tables->GetReward(items[i].get_Amount());
        if (i < 2) {
            EXPECT_TRUE(items[i].get_IsFree()) << i;
            EXPECT_GT(items[i].get_PremiumPrice(), 0) << i;
        } else {
            EXPECT_FALSE(items[i].get_IsFree()) << i;
            EXPECT_EQ(tables->productKinds().At(*items[i].get_ProductId()), ProductKind::StoreItem);
            EXPECT_EQ(tables->itemAmounts().At(*items[i].get_ProductId()), items[i].get_Amount());
        }
        if (i == 2) {
            EXPECT_TRUE(reward.get_Kind() == 9 && reward.get_Amount() == 50.0f);
        }
        if (i == 3) {
            EXPECT_EQ(reward.get_Kind(), 8);
        }
    }
    EXPECT_EQ(items[2].get_Amount(), 35);
    EXPECT_EQ(items[3].get_Amount(), 36);

    ASSERT_GT(tables->storeEntries().Count(), 0);
    for (const StoreEntryRecord& offer : tables->storeEntries()) {
        EXPECT_GT(offer.get_PremiumPrice(), 0);
        EXPECT_GT(offer.get_Amount(), 0);  // seconds of item income
    }
}

TEST_F(ShippedTables, StageSkinDefaultsAreValidChoices) {
    const auto find = [&](int id) -> const StageSkinRecord* {
        for (const StageSkinRecord& skin : tables->stageSkins())
            if (skin.get_Id() == id) return &skin;
        return nullptr;
    };
    const StageSkinRecord* first = find(GameConfig::get_StageSkinChoiceC());
    const StageSkinRecord* second = find(GameConfig::get_StageSkinChoiceA());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->get_Category(), GameDataTables::StageSkinCategories[0]);
    EXPECT_EQ(second->get_Category(), GameDataTables::StageSkinCategories[1]);
    EXPECT_LE(first->get_Number(), 1);  // unlocked from the first stage level
    EXPECT_LE(second->get_Number(), 1);
    EXPECT_EQ(GameConfig::get_StageSkinChoiceB(), -1);

    std::set<int> ids;
    for (const StageSkinRecord& skin : tables->stageSkins()) {
        EXPECT_TRUE(ids.insert(skin.get_Id()).second);
        ASSERT_TRUE(skin.get_Category());
        EXPECT_TRUE(std::count(std::begin(GameDataTables::StageSkinCategories),
                               std::end(GameDataTables::StageSkinCategories), *skin.get_Category()))
            << *skin.get_Category();
        EXPECT_LE(skin.get_Number(), tables->get_StageCount());
    }
}

TEST_F(ShippedTables, KeyedTextsHaveBothKeys) {
    ASSERT_GT(tables->keyedTexts().Count(), 0);
    for (const auto& [key, record] : tables->keyedTexts()) {
        EXPECT_FALSE(key.empty());
        EXPECT_TRUE(record.get_FirstTextKey() && record.get_SecondTextKey()) << key;
    }
}

}  // namespace
