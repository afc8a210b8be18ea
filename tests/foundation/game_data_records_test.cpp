/*
 * Checks how typed game-data records read their fields from JSON rows. Each test parses a literal
 * through Row, builds records straight from the node and compares the getters with what the
 * literal says. The cases run from full rows to missing members, texts that do not convert, and
 * rows that are no objects.
 */
#include "foundation/data_records.h"
#include "foundation/json_parser.h"

#include "engine/runtime/errors.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// A null node is reported with its text but still returned, because EXPECT does not end the test;
// the caller then builds its record from that null node.
JsonNodePtr Row(const char* json) {
    JsonNodePtr node = JsonParser::Parse(json);
    EXPECT_FALSE(node.IsNull()) << json;
    return node;
}

TEST(GameDataRecords, ReadsEveryFieldOfAStoreRowAndItsVariants) {
    // The price and the badge are written as texts, while amount and flagA are plain JSON values;
    // both forms have to convert.
    JsonNodePtr row = Row(R"({"id":7,"name":"pack.big","price":"4.99","premiumPrice":12,"amount":300,
        "icon":"gem_big","flagA":true,"badge":"true","textA":"a","badgeIcon":"badge_red","badgeText":"badge.best",
        "flagC":false,"label":"pack.bonus,20","productId":"bw.gems.big","itemValue":3})");

    PremiumPackRecord pack(row);
    EXPECT_EQ(pack.get_Id(), 7);
    EXPECT_EQ(pack.GetKey(), 7);
    EXPECT_EQ(pack.get_NameKey(), "pack.big");
    EXPECT_FLOAT_EQ(pack.get_Price(), 4.99f);
    EXPECT_FALSE(pack.get_IsFree());
    EXPECT_EQ(pack.get_PremiumPrice(), 12);
    EXPECT_EQ(pack.get_Amount(), 300);
    EXPECT_EQ(pack.get_IconName(), "gem_big");
    EXPECT_TRUE(pack.get_FlagA());
    EXPECT_TRUE(pack.get_FlagB());
    EXPECT_EQ(pack.get_TextA(), "a");
    EXPECT_EQ(pack.get_TextB(), "badge_red");
    EXPECT_EQ(pack.get_TextC(), "badge.best");
    EXPECT_FALSE(pack.get_FlagC());
    EXPECT_EQ(pack.get_LabelKey(), "pack.bonus,20");
    EXPECT_EQ(pack.get_ProductId(), "bw.gems.big");

    // The store item reads the same base fields through the base reader, then its own.
    StoreItemRecord item(row);
    EXPECT_EQ(item.get_Amount(), 300);
    EXPECT_EQ(item.get_TextC(), "badge.best");
    EXPECT_EQ(item.get_ItemValue(), 3);
    EXPECT_EQ(item.get_ProductId(), "bw.gems.big");

    // Free means a price of zero or below, so -1 counts as well as 0, while the 4.99 pack above
    // does not.
    EXPECT_TRUE(StoreEntryRecord(Row(R"({"price":0})")).get_IsFree());
    EXPECT_TRUE(StoreEntryRecord(Row(R"({"price":-1})")).get_IsFree());
}

TEST(GameDataRecords, SharedMembersFeedTheFieldsThatShareALabel) {
    // One row serves five record types: cost is a cost for stages and ranks but a base price for
    // items, and gain is income for a stage and capacity for a rank.
    JsonNodePtr row = Row(R"({"id":2,"name":"n","icon":"i","cost":150,"gain":2.5,"wheelStage":3,
        "incomePerLevel":0.5,"growth":1.15,"extra":"12","category":"floor","description":"d"})");

    StageRecord stage(row);
    EXPECT_DOUBLE_EQ(stage.get_Cost(), 150.0);
    EXPECT_DOUBLE_EQ(stage.get_Income(), 2.5);
    EXPECT_EQ(stage.get_Number(), 3);

    RankRecord rank(row);
    EXPECT_DOUBLE_EQ(rank.get_Cost(), 150.0);
    EXPECT_DOUBLE_EQ(rank.get_Capacity(), 2.5);

    WheelItemRecord item(row);
    EXPECT_DOUBLE_EQ(item.get_BasePrice(), 150.0);
    EXPECT_DOUBLE_EQ(item.get_IncomePerLevel(), 0.5);
    EXPECT_DOUBLE_EQ(item.get_Growth(), 1.15);

    // "extra" is a text for one reward list and the required stage level of a skin.
    StageSkinRecord skin(row);
    EXPECT_EQ(skin.get_Number(), 12);
    EXPECT_EQ(skin.get_Category(), "floor");
    EXPECT_EQ(skin.get_Description(), "d");
    RewardRecordD reward(row);
    EXPECT_EQ(reward.get_Text(), "12");
    EXPECT_EQ(reward.get_Description(), "d");
}

TEST(GameDataRecords, MissingMembersReadAsDefaultsAndAbsentTexts) {
    RewardRecord reward(Row(R"({"id":5})"));
    EXPECT_EQ(reward.get_Id(), 5);
    EXPECT_EQ(reward.get_Kind(), 0);
    EXPECT_EQ(reward.GetWeight(false), 0.0f);
    EXPECT_EQ(reward.get_Amount(), 0.0f);
    EXPECT_EQ(reward.get_BoostParam(), 0);
    EXPECT_EQ(reward.get_TargetParam(), 0);
    // A missing text is nullopt, not an empty string, whereas a missing number is a plain 0 that
    // looks the same as a written 0.
    EXPECT_EQ(reward.get_IconName(), std::nullopt);
    EXPECT_EQ(reward.get_NameKey(), std::nullopt);

    AchievementRecord withoutIcon(Row(R"({"id":1})"));
    EXPECT_EQ(withoutIcon.get_IconName(), std::nullopt);
}

TEST(GameDataRecords, UnconvertibleTextsReadZeroAndFlagsReadTrueWhenNotEmpty) {
    // A goal has to be a whole number: 3.5 gives 0, not 3, though blanks around the 4 are
    // accepted. For flags, False and the empty text read false; the other texts here read true,
    // even 0.
    struct Case {
        const char* row;
        int amount;
        bool flag;
    };
    const Case cases[] = {
        {R"({"goal":"ten","flag":"yes"})", 0, true},
        {R"({"goal":"12","flag":"TRUE"})", 12, true},
        {R"({"goal":"3.5","flag":"False"})", 0, false},
        {R"({"goal":" 4 ","flag":""})", 4, false},
        {R"({"flag":"0"})", 0, true},
    };
    for (const Case& c : cases) {
        AchievementRecord record(Row(c.row));
        EXPECT_EQ(record.get_Amount(), c.amount) << c.row;
        EXPECT_EQ(record.get_Flag(), c.flag) << c.row;
    }
}

TEST(GameDataRecords, WeightsUseTheAlternativeOnlyWhereARecordHasOne) {
    // altWeight is an explicit 0, so getting 0 and not 3 from GetWeight(true) shows that a zero
    // alternative counts and does not fall back to weight.
    JsonNodePtr row = Row(R"({"id":1,"weight":3,"altWeight":0,"good":true,"extra":"x"})");
    RewardRecordC c(row);
    EXPECT_EQ(c.GetWeight(false), 3.0f);
    EXPECT_EQ(c.GetWeight(true), 0.0f);
    EXPECT_TRUE(c.get_Flag());

    RewardRecordE e(Row(R"({"weight":2,"altWeight":9})"));
    EXPECT_EQ(e.GetWeight(false), 2.0f);
    EXPECT_EQ(e.GetWeight(true), 9.0f);

    const RewardRecord& base = RewardRecord(row);
    EXPECT_EQ(base.GetWeight(true), 3.0f);
    RewardRecordD d(row);
    const RewardRecord& asBase = d;
    EXPECT_EQ(asBase.GetWeight(true), 3.0f);
    // Through the base type the same argument gives 0 here and 3 for the two records before, so
    // the object's real type decides, not the reference.
    const RewardRecord& cAsBase = c;
    EXPECT_EQ(cAsBase.GetWeight(true), 0.0f);
}

TEST(GameDataRecords, PriceGrowsByTheFactorPerLevel) {
    WheelItemRecord item(Row(R"({"id":1,"cost":100,"growth":2})"));
    // The price is the base times growth to the power of the level: 100 * 2^3 = 800, and level 0
    // leaves 100. The static form takes the values directly: 10 * 1.5^2 = 22.5.
    EXPECT_DOUBLE_EQ(item.PriceAtLevel(0), 100.0);
    EXPECT_DOUBLE_EQ(item.PriceAtLevel(3), 800.0);
    EXPECT_DOUBLE_EQ(WheelItemRecord::PriceAtLevel(10.0, 1.5, 2), 22.5);
}

TEST(GameDataRecords, RowsThatAreNotObjects) {
    // An array row reads every member as missing.
    RewardRecordC fromArray(Row(R"([1,2,3])"));
    EXPECT_EQ(fromArray.get_Id(), 0);
    EXPECT_EQ(fromArray.get_NameKey(), std::nullopt);
    EXPECT_FALSE(fromArray.get_Flag());

    // A plain value has no members: numbers and flags fail, texts read absent.
    JsonNodePtr plain = Row(R"(["just text"])")[0];
    // The braces matter: with parentheses this statement would declare a variable named plain
    // instead of building a record from the node.
    EXPECT_THROW(GoalRecord{plain}, engine::NullReferenceError);
    EXPECT_THROW(StageSkinRecord{plain}, engine::NullReferenceError);
    MessageRecord message(plain);
    EXPECT_EQ(message.get_Key(), std::nullopt);
    EXPECT_EQ(message.get_FirstTextKey(), std::nullopt);

    // An absent row fails at once, even for a record of texts only.
    EXPECT_THROW(MessageRecord{JsonNodePtr()}, engine::NullReferenceError);
    EXPECT_THROW(AchievementRecord{JsonNodePtr()}, engine::NullReferenceError);
}

TEST(GameDataRecords, KeyedAndScriptedRows) {
    MessageRecord message(Row(R"({"key":"Dance","first":"cat.dance.a","second":"cat.dance.b"})"));
    EXPECT_EQ(message.get_Key(), "Dance");
    EXPECT_EQ(message.get_FirstTextKey(), "cat.dance.a");
    EXPECT_EQ(message.get_SecondTextKey(), "cat.dance.b");

    ScriptedGoalRecord scripted(Row(R"({"order":4,"id":6})"));
    EXPECT_EQ(scripted.get_Order(), 4);
    EXPECT_EQ(scripted.get_GoalId(), 6);

    GoalRecord goal(Row(R"({"id":3,"description":"goal.taps","text":"t"})"));
    EXPECT_EQ(goal.GetKey(), 3);
    EXPECT_EQ(goal.get_Description(), "goal.taps");
    EXPECT_EQ(goal.get_Text(), "t");
}

}  // namespace
