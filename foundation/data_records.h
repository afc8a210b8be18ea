// The records of the game's data tables: one object per element of a table array, read once
// when the tables load and never written afterwards (every field has a getter only).
//
// A record reads each field from one member of its row's JSON object through the document
// model's typed views, so a missing member reads 0, false or absent text, and a text that does
// not convert reads 0 (a flag reads true for any non-empty text that is not a boolean word).
// A row that is an array reads every member as missing; a row that is a plain value fails with
// NullReferenceError at its first numeric or flag member; an absent row fails at once.
//
// Texts are std::optional: a missing member is absent, which is not the same as empty.
#pragma once

#include "foundation/data_members.h"
#include "foundation/json_node.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

using OptionalText = std::optional<std::string>;

// A record the generic table readers can build: made empty, then filled from its row.
class IDataRecord {
public:
    virtual ~IDataRecord() = default;
    // The record's id: the key under which a keyed table stores it.
    virtual int GetKey() const = 0;
    // Fills every field from the row, in field order.
    virtual void ReadFrom(const JsonNodePtr& element) = 0;
};

class AchievementRecord : public IDataRecord {
public:
    AchievementRecord() = default;
    explicit AchievementRecord(const JsonNodePtr& element) { ReadFrom(element); }

    int get_Id() const { return id_; }
    int GetKey() const override { return id_; }
    void ReadFrom(const JsonNodePtr& element) override;

    const OptionalText& get_NameKey() const { return nameKey_; }
    // A format text: the description shown for the achievement.
    const OptionalText& get_Description() const { return description_; }
    // What the achievement asks for (its threshold).
    int get_Amount() const { return amount_; }
    bool get_Flag() const { return flag_; }
    const OptionalText& get_IconName() const { return iconName_; }

private:
    int id_ = 0;
    OptionalText nameKey_;
    OptionalText description_;
    int amount_ = 0;
    bool flag_ = false;
    OptionalText iconName_;
};

// A reward row: kinds 1 to 9, drawn by weight. C, D and E add fields of their own lists.
class RewardRecord : public IDataRecord {
public:
    RewardRecord() = default;
    explicit RewardRecord(const JsonNodePtr& element) { ReadFrom(element); }
    RewardRecord(int id, OptionalText nameKey, OptionalText description, OptionalText iconName, int kind,
                 float weight, float amount, int boostParam, int targetParam);

    int get_Id() const { return id_; }
    int GetKey() const override { return id_; }
    // The weight in a weighted draw; the base ignores the argument.
    virtual float GetWeight(bool useAlternative) const;
    void ReadFrom(const JsonNodePtr& element) override;

    const OptionalText& get_NameKey() const { return nameKey_; }
    const OptionalText& get_Description() const { return description_; }
    const OptionalText& get_IconName() const { return iconName_; }
    int get_Kind() const { return kind_; }
    float get_Amount() const { return amount_; }
    // Seconds of the boost kinds.
    int get_BoostParam() const { return boostParam_; }
    // The currency reason of the currency and item kinds.
    int get_TargetParam() const { return targetParam_; }

private:
    int id_ = 0;
    OptionalText nameKey_;
    OptionalText description_;
    OptionalText iconName_;
    int kind_ = 0;
    float weight_ = 0.0f;
    float amount_ = 0.0f;
    int boostParam_ = 0;
    int targetParam_ = 0;
};

// A reward of the offer table: a good reward (flag true) or a penalty, with a second weight.
class RewardRecordC : public RewardRecord {
public:
    RewardRecordC() = default;
    explicit RewardRecordC(const JsonNodePtr& element) { ReadFrom(element); }

    float GetWeight(bool useAlternative) const override { return useAlternative ? altWeight_ : RewardRecord::GetWeight(false); }
    void ReadFrom(const JsonNodePtr& element) override;

    bool get_Flag() const { return flag_; }
    float get_AltWeight() const { return altWeight_; }

private:
    bool flag_ = false;
    float altWeight_ = 0.0f;
};

class RewardRecordD : public RewardRecord {
public:
    RewardRecordD() = default;
    explicit RewardRecordD(const JsonNodePtr& element) { ReadFrom(element); }

    void ReadFrom(const JsonNodePtr& element) override;

    const OptionalText& get_Text() const { return text_; }

private:
    OptionalText text_;
};

class RewardRecordE : public RewardRecord {
public:
    RewardRecordE() = default;
    explicit RewardRecordE(const JsonNodePtr& element) { ReadFrom(element); }

    float GetWeight(bool useAlternative) const override { return useAlternative ? altWeight_ : RewardRecord::GetWeight(false); }
    void ReadFrom(const JsonNodePtr& element) override;

    float get_AltWeight() const { return altWeight_; }

private:
    float altWeight_ = 0.0f;
};

// An upgrade item of the wheel, bought in levels.
class WheelItemRecord : public IDataRecord {
public:
    WheelItemRecord() = default;
    explicit WheelItemRecord(const JsonNodePtr& element) { ReadFrom(element); }

    int get_Id() const { return id_; }
    int GetKey() const override { return id_; }
    void ReadFrom(const JsonNodePtr& element) override;

    const OptionalText& get_NameKey() const { return nameKey_; }
    const OptionalText& get_IconName() const { return iconName_; }
    // Coins per second that each level adds.
    double get_IncomePerLevel() const { return incomePerLevel_; }
    double get_BasePrice() const { return basePrice_; }
    double get_Growth() const { return growth_; }

    // Growth to the power of the level, times the base price (level 0: the base price).
    double PriceAtLevel(int level) const;
    // The same formula for any item; the price table uses it too.
    static double PriceAtLevel(double basePrice, double growth, int level);

private:
    int id_ = 0;
    OptionalText nameKey_;
    OptionalText iconName_;
    double incomePerLevel_ = 0.0;
    double basePrice_ = 0.0;
    double growth_ = 0.0;
};

// One step of the stage track; its index in the sorted table is the stage level.
class StageRecord : public IDataRecord {
public:
    StageRecord() = default;
    explicit StageRecord(const JsonNodePtr& element) { ReadFrom(element); }

    int get_Id() const { return id_; }
    int GetKey() const override { return id_; }
    void ReadFrom(const JsonNodePtr& element) override;

    const OptionalText& get_NameKey() const { return nameKey_; }
    const OptionalText& get_IconName() const { return iconName_; }
    // Coins needed to complete the stage.
    double get_Cost() const { return cost_; }
    // Tap income the stage adds once completed.
    double get_Income() const { return income_; }
    // The wheel's stage look (0 to 4) that comes with this stage.
    int get_Number() const { return number_; }

private:
    int id_ = 0;
    OptionalText nameKey_;
    OptionalText iconName_;
    double cost_ = 0.0;
    double income_ = 0.0;
    int number_ = 0;
};

// One step of the rank track; completing it raises the offline-earnings capacity.
class RankRecord : public IDataRecord {
public:
    RankRecord() = default;
    explicit RankRecord(const JsonNodePtr& element) { ReadFrom(element); }

    int get_Id() const { return id_; }
    int GetKey() const override { return id_; }
    void ReadFrom(const JsonNodePtr& element) override;

    const OptionalText& get_NameKey() const { return nameKey_; }
    const OptionalText& get_IconName() const { return iconName_; }
    double get_Cost() const { return cost_; }
    double get_Capacity() const { return capacity_; }

private:
    int id_ = 0;
    OptionalText nameKey_;
    OptionalText iconName_;
    double cost_ = 0.0;
    double capacity_ = 0.0;
};

// A mission type.
class GoalRecord : public IDataRecord {
public:
    GoalRecord() = default;
    explicit GoalRecord(const JsonNodePtr& element) { ReadFrom(element); }

    int get_Id() const { return id_; }
    int GetKey() const override { return id_; }
    void ReadFrom(const JsonNodePtr& element) override;

    const OptionalText& get_Description() const { return description_; }
    const OptionalText& get_Text() const { return text_; }

private:
    int id_ = 0;
    OptionalText description_;
    OptionalText text_;
};

// A row of the store. Its own table holds the offers that trade premium currency for coins;
// for those, the amount is the seconds of item income granted. For a store item the amount is
// the reward id it grants.
class StoreEntryRecord : public IDataRecord {
public:
    StoreEntryRecord() = default;
    explicit StoreEntryRecord(const JsonNodePtr& element) { ReadFrom(element); }

    int get_Id() const { return id_; }
    int GetKey() const override { return id_; }
    void ReadFrom(const JsonNodePtr& element) override;

    const OptionalText& get_NameKey() const { return nameKey_; }
    // The displayed real-money price.
    float get_Price() const { return price_; }
    bool get_IsFree() const { return !(price_ > 0.0f); }
    int get_PremiumPrice() const { return premiumPrice_; }
    int get_Amount() const { return amount_; }
    const OptionalText& get_IconName() const { return iconName_; }
    bool get_FlagA() const { return flagA_; }
    // Whether the row shows its badge.
    bool get_FlagB() const { return flagB_; }
    const OptionalText& get_TextA() const { return textA_; }
    // The badge's sprite name.
    const OptionalText& get_TextB() const { return textB_; }
    // The localisation key of the badge text.
    const OptionalText& get_TextC() const { return textC_; }
    bool get_FlagC() const { return flagC_; }

private:
    int id_ = 0;
    OptionalText nameKey_;
    float price_ = 0.0f;
    int premiumPrice_ = 0;
    int amount_ = 0;
    OptionalText iconName_;
    bool flagA_ = false;
    bool flagB_ = false;
    OptionalText textA_;
    OptionalText textB_;
    OptionalText textC_;
    bool flagC_ = false;
};

// A pack of premium currency sold for real money.
class PremiumPackRecord : public StoreEntryRecord {
public:
    PremiumPackRecord() = default;
    explicit PremiumPackRecord(const JsonNodePtr& element) { ReadFrom(element); }

    void ReadFrom(const JsonNodePtr& element) override;

    // An optional sub-line: a localisation key and an argument joined by a comma, or the
    // store's no-product text for none.
    const OptionalText& get_LabelKey() const { return labelKey_; }
    // The store product identifier.
    const OptionalText& get_ProductId() const { return productId_; }

private:
    OptionalText labelKey_;
    OptionalText productId_;
};

class StoreItemRecord : public StoreEntryRecord {
public:
    StoreItemRecord() = default;
    explicit StoreItemRecord(const JsonNodePtr& element) { ReadFrom(element); }

    void ReadFrom(const JsonNodePtr& element) override;

    int get_ItemValue() const { return itemValue_; }
    const OptionalText& get_ProductId() const { return productId_; }

private:
    int itemValue_ = 0;
    OptionalText productId_;
};

// A look for the stage, unlocked at a stage level, in one of three categories.
class StageSkinRecord {
public:
    explicit StageSkinRecord(const JsonNodePtr& element);

    int get_Id() const { return id_; }
    const OptionalText& get_NameKey() const { return nameKey_; }
    const OptionalText& get_Description() const { return description_; }
    const OptionalText& get_IconName() const { return iconName_; }
    // The stage level the skin needs.
    int get_Number() const { return number_; }
    const OptionalText& get_Category() const { return category_; }

private:
    int id_ = 0;
    OptionalText nameKey_;
    OptionalText description_;
    OptionalText iconName_;
    int number_ = 0;
    OptionalText category_;
};

// The goal the missions start at one position of the scripted sequence.
class ScriptedGoalRecord {
public:
    explicit ScriptedGoalRecord(const JsonNodePtr& element);

    int get_Order() const { return order_; }
    int get_GoalId() const { return goalId_; }

private:
    int order_ = 0;
    int goalId_ = 0;
};

// A keyed pair of localisation keys (the messages shown for a song category).
class MessageRecord {
public:
    explicit MessageRecord(const JsonNodePtr& element);

    const OptionalText& get_Key() const { return key_; }
    const OptionalText& get_FirstTextKey() const { return texts_[0]; }
    const OptionalText& get_SecondTextKey() const { return texts_[1]; }

private:
    OptionalText key_;
    std::array<OptionalText, 2> texts_;
};
