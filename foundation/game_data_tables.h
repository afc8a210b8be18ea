// GameDataTables: the one holder of the game's parsed data and of its coin arithmetic.
//
// It is a scene component and the first item of the start-up presentation queue: its Show
// (LoadAll) reads the seven data tables in a fixed order (progress, goals, rewards, store,
// stage skins, scripted goals, keyed texts), derives the multipliers, item prices, stage
// income and rank capacity from the saved progress, loads the saved coins last and reports
// itself done, all in the one call. Everything else reads the tables only after that.
//
// The tables are read-only once loaded: they are reachable through const accessors only. The
// balance, the multipliers and the derived values are public fields, because the economy, the
// reward logic and the rhythm judgement write them; the operations below keep the balance at
// or above 0. None of them raises an event, plays a sound or saves the balance.
//
// A table that cannot be loaded (a missing or unparsable asset, a duplicate reward id or
// product id, an absent key) stops the load where it happened: the error is logged with the
// table, the row and the reason, the item stays in state 1 so the game never starts on broken
// data, and the item covers the screen with a message saying so, the reason below it.
#pragma once

#include "engine/runtime/collections.h"
#include "foundation/data_records.h"
#include "foundation/json_node.h"
#include "ui/presentation_item.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// What a store product identifier sells.
enum class ProductKind : int {
    PremiumPack = 0,
    StoreItem = 1,
    GiftBox = 2,
};

class GameDataTables : public PresentationItem {
    BW_OBJECT(GameDataTables, PresentationItem)
public:
    // The scene's instance, published in Awake.
    static engine::Ref<GameDataTables> Instance;

    // A pack or store item whose product identifier is this text is not sold through the
    // store; a premium pack's sub-line equal to it means the pack has none.
    static constexpr const char* NoProductText = "none";
    // The product that buys a gift box.
    static constexpr const char* GiftBoxProductId = "com.beatwheel.giftbox";

    // The three stage-skin categories. A chosen skin is saved by its category: the first as
    // GameConfig's choice C, the second as choice A, the third as choice B.
    static constexpr std::string_view StageSkinCategories[3] = {"floor", "lights", "backdrop"};

    // The member names of the table arrays, by asset.
    struct Tables {
        static constexpr std::string_view Items = "items";
        static constexpr std::string_view Stages = "stages";
        static constexpr std::string_view Ranks = "ranks";
        static constexpr std::string_view Goals = "goals";
        static constexpr std::string_view Achievements = "achievements";
        // Reward lists 1 to 7: the reward offer, the flying bonus, the free gift box, the
        // bought gift box, the missions, the video flying bonus, and rewards reached by id.
        static constexpr std::string_view RewardLists[7] = {"offer",   "flyingBonus", "giftBox", "boughtGiftBox",
                                                            "mission", "videoBonus",  "byId"};
        static constexpr std::string_view Packs = "packs";
        static constexpr std::string_view StoreItems = "items";
        static constexpr std::string_view Exchange = "exchange";
        static constexpr std::string_view Skins = "skins";
        static constexpr std::string_view ScriptedGoals = "goals";
        static constexpr std::string_view Texts = "texts";
    };

    GameDataTables();

    void Awake() override;
    // While a load has failed: the message over the whole screen.
    void OnGUI() override;

    // What the screen says when the data could not be loaded.
    static constexpr const char* LoadFailedMessage =
        "Beatwheel cannot start: its game data could not be read. Reinstalling the game should repair it.";

    // ---- Loading ----------------------------------------------------------------------

    // The presentation-queue entry: runs LoadAll.
    void Show() override { LoadAll(); }
    // state := 2.
    void OnClosed() override { MarkLoaded(); }
    void LoadAll();
    void MarkLoaded() { state = StateDone; }

    // The message of a load that failed (table, row and reason), also in the error log and on
    // the screen; none while none failed.
    const std::optional<std::string>& get_LoadError() const { return loadError_; }

    void LoadProgressTables();
    void LoadGoalTables();
    void LoadRewardTables();
    void LoadShopTables();
    void LoadStageSkinTable();
    void LoadScriptedGoals();
    void LoadKeyedTexts();

    // The generic readers. The keyed reader keeps the first row of an id and drops later ones;
    // both create their output before reading, and fail on an absent array.
    template <class T>
    void ReadKeyedTable(const JsonPtr<JsonArray>& array, engine::Dictionary<int, T>& out);
    template <class T>
    void ReadTableList(const JsonPtr<JsonArray>& array, engine::List<T>& out);

    // ---- The tables (read-only) ---------------------------------------------------------

    const engine::Dictionary<int, WheelItemRecord>& items() const { return items_; }
    const engine::Dictionary<int, double>& itemPrices() const { return itemPrices_; }
    // Sorted by id; the index is the stage level, the rank level.
    const engine::List<StageRecord>& stages() const { return stages_; }
    const engine::List<RankRecord>& ranks() const { return ranks_; }
    const engine::List<GoalRecord>& goals() const { return goals_; }
    const engine::List<AchievementRecord>& achievements() const { return achievements_; }
    const engine::List<StageSkinRecord>& stageSkins() const { return stageSkins_; }
    // The reward lists in file order, and every reward by id.
    const engine::List<std::shared_ptr<const RewardRecordC>>& rewardsA() const { return rewardsA_; }
    const engine::List<std::shared_ptr<const RewardRecord>>& rewardsB() const { return rewardsB_; }
    const engine::List<std::shared_ptr<const RewardRecordE>>& rewardsC() const { return rewardsC_; }
    const engine::List<std::shared_ptr<const RewardRecord>>& rewardsD() const { return rewardsD_; }
    const engine::List<std::shared_ptr<const RewardRecord>>& rewardsE() const { return rewardsE_; }
    const engine::List<std::shared_ptr<const RewardRecordD>>& rewardsF() const { return rewardsF_; }
    const engine::List<std::shared_ptr<const RewardRecord>>& rewardsG() const { return rewardsG_; }
    const engine::Dictionary<int, std::shared_ptr<const RewardRecord>>& rewardsById() const { return rewardsById_; }
    // The reward of an id (KeyNotFoundError for an id no list holds).
    const RewardRecord& GetReward(int id) const { return *rewardsById_.At(id); }
    const engine::List<PremiumPackRecord>& premiumPacks() const { return premiumPacks_; }
    const engine::List<StoreItemRecord>& storeItems() const { return storeItems_; }
    // The offers that trade premium currency for coins.
    const engine::List<StoreEntryRecord>& storeEntries() const { return storeEntries_; }
    // The product identifiers asked of the store, ending with the gift box's.
    const engine::List<std::string>& productIds() const { return productIds_; }
    const engine::Dictionary<std::string, ProductKind>& productKinds() const { return productKinds_; }
    // Product identifier of a pack -> its premium amount; of a store item -> its reward id.
    const engine::Dictionary<std::string, int>& packAmounts() const { return packAmounts_; }
    const engine::Dictionary<std::string, int>& itemAmounts() const { return itemAmounts_; }
    // Sorted by order; null once every scripted goal is done (the list is then not loaded).
    const engine::List<ScriptedGoalRecord>* scriptedGoals() const {
        return scriptedGoals_ ? &*scriptedGoals_ : nullptr;
    }
    const engine::Dictionary<std::string, MessageRecord>& keyedTexts() const { return keyedTexts_; }

    // Product identifier -> the price text the store reported; empty until the product list
    // arrives, filled by the purchase handling.
    engine::Dictionary<std::string, std::string> productPrices;

    const WheelItemRecord& GetItem(int id) const { return items_.At(id); }
    int get_ItemCount() const { return items_.Count(); }
    int get_StageCount() const { return stageCount; }
    int get_RankCount() const { return rankCount; }
    // The row at the saved stage (rank) level; ArgumentOutOfRangeError past the end.
    const StageRecord& GetCurrentStage() const;
    const RankRecord& GetCurrentRank() const;

    // ---- Balance, multipliers and derived values ---------------------------------------

    // Multiply the per-second item income (the idle boost), the tap income (the tap boost and
    // the combo), and both base incomes. All 1 at construction.
    double idleBoost = 1.0;
    double tapBoost = 1.0;
    double comboMultiplier = 1.0;
    double itemIncomeMultiplier = 1.0;
    double stageIncomeMultiplier = 1.0;
    // 2 once income doubling is owned.
    int incomeFactor = 1;
    // The coin balance.
    double coins = 0.0;
    // Coins per second: the sum over the items of level x income per level.
    double itemIncome = 0.0;
    // Coins per tap: the income of the completed stages.
    double stageIncome = 0.0;
    int stageCount = 0;
    int rankCount = 0;
    // The most coins offline earnings can hold: the capacity of the completed ranks.
    double offlineCap = 0.0;
    // The cost of the next stage (rank); 0 once all are completed.
    double stageTarget = 0.0;
    double rankTarget = 0.0;

    double get_Coins() const { return coins; }
    void set_Coins(double value);
    double get_ItemIncome() const { return itemIncome * itemIncomeMultiplier; }
    double get_ItemIncomePerTick() const { return itemIncome * itemIncomeMultiplier * idleBoost; }
    double get_StageIncome() const { return stageIncome * stageIncomeMultiplier; }
    double get_StageIncomeMultiplier() const { return stageIncomeMultiplier; }
    double get_ItemIncomeMultiplier() const { return itemIncomeMultiplier; }
    int get_MultiplierFactor() const { return incomeFactor; }
    // The coins one tap earns.
    double get_BoostedStageIncome() const { return stageIncome * stageIncomeMultiplier * (tapBoost * comboMultiplier); }
    double get_BoostMultiplier() const { return tapBoost * comboMultiplier; }
    void set_BoostMultiplierA(double value) { tapBoost = value; }
    // The current price of an item (KeyNotFoundError for an id without one).
    double GetItemPrice(int id) const { return itemPrices_.At(id); }
    // 1 when the coins reach the price, else coins / price.
    float GetItemAffordRatio(int id) const;
    double get_StageTarget() const { return stageTarget; }
    double get_RankTarget() const { return rankTarget; }
    // 1 when the coins reach the target (also when it is 0), else coins / target.
    float get_StageProgress() const;
    float get_RankProgress() const;
    double get_OfflineCap() const { return offlineCap; }
    // Seconds until the waiting offline earnings fill the capacity; -1 without income.
    int SecondsUntilOfflineCapFull() const;

    // Each returns what it added (or took).
    double AddStageIncome();
    double AddIncomeForSeconds(float seconds);
    double AddItemIncomeTick();
    double SpendCoinFraction(double fraction);
    void AddPremiumCurrency(int amount);
    void ApplyIncomeDoubling();

    // Purchases: the out value gets the price, cost or coins in every case.
    bool TryBuyItem(int id, double& price);
    bool TryCompleteStage(double& cost);
    bool TryCompleteRank(double& cost);
    bool TryBuyCoins(int index, double& coinsGained);
    void RemoveTopItemLevel();

    void AccrueOfflineEarnings(int seconds);
    double CollectOfflineEarnings();

    // A reward id drawn by weight from one reward list (categories 4 to 9).
    int PickReward(int category, bool useAlternative) const;

    // Start-up derivations, in the order LoadAll runs them.
    void ComputeMultipliers();
    void ComputeItemPrices();
    void ComputeStageIncome();
    void ComputeRankCapacity();
    void LoadCoins();
    void UpdateItemPrice(int id);
    void UpdateStageTarget();
    void UpdateRankTarget();

private:
    // Where the load is, for the message of a failure.
    struct LoadStep {
        std::string table;
        std::string what;
        int row = -1;
    };
    void Begin(std::string_view table, std::string_view what);
    // The array of a table member: an empty one for a missing member, absent for one that is
    // not an array.
    static JsonPtr<JsonArray> TableArray(const JsonNodePtr& root, std::string_view member);
    static JsonNodePtr ParseTable(const std::string& text);
    std::string DescribeFailure(const std::exception& error) const;

    engine::Dictionary<int, WheelItemRecord> items_;
    engine::Dictionary<int, double> itemPrices_;
    engine::List<StageRecord> stages_;
    engine::List<RankRecord> ranks_;
    engine::List<GoalRecord> goals_;
    engine::List<AchievementRecord> achievements_;
    engine::List<StageSkinRecord> stageSkins_;
    engine::List<std::shared_ptr<const RewardRecordC>> rewardsA_;
    engine::List<std::shared_ptr<const RewardRecord>> rewardsB_;
    engine::List<std::shared_ptr<const RewardRecordE>> rewardsC_;
    engine::List<std::shared_ptr<const RewardRecord>> rewardsD_;
    engine::List<std::shared_ptr<const RewardRecord>> rewardsE_;
    engine::List<std::shared_ptr<const RewardRecordD>> rewardsF_;
    engine::List<std::shared_ptr<const RewardRecord>> rewardsG_;
    engine::Dictionary<int, std::shared_ptr<const RewardRecord>> rewardsById_;
    engine::List<PremiumPackRecord> premiumPacks_;
    engine::List<StoreItemRecord> storeItems_;
    engine::List<StoreEntryRecord> storeEntries_;
    engine::List<std::string> productIds_;
    engine::Dictionary<std::string, ProductKind> productKinds_;
    engine::Dictionary<std::string, int> packAmounts_;
    engine::Dictionary<std::string, int> itemAmounts_;
    std::optional<engine::List<ScriptedGoalRecord>> scriptedGoals_;
    engine::Dictionary<std::string, MessageRecord> keyedTexts_;

    LoadStep step_;
    std::optional<std::string> loadError_;
};

template <class T>
void GameDataTables::ReadKeyedTable(const JsonPtr<JsonArray>& array, engine::Dictionary<int, T>& out) {
    out = engine::Dictionary<int, T>();
    if (array->get_Count() < 1) return;
    for (int i = 0; i < array->get_Count(); ++i) {
        step_.row = i;
        T record;
        record.ReadFrom(array->get_ItemByIndex(i));
        if (!out.ContainsKey(record.GetKey())) out.Add(record.GetKey(), std::move(record));
    }
    step_.row = -1;
}

template <class T>
void GameDataTables::ReadTableList(const JsonPtr<JsonArray>& array, engine::List<T>& out) {
    out = engine::List<T>();
    const int count = array->get_Count();
    for (int i = 0; i < count; ++i) {
        step_.row = i;
        T record;
        record.ReadFrom(array->get_ItemByIndex(i));
        out.Add(std::move(record));
    }
    step_.row = -1;
}
