/*
 * Parses the JSON tables into lists and maps, then runs the derivations that need the saved
 * progress. LoadAll calls the steps in sequence, and each step records its table, part and row in
 * step_ as it goes, so that one catch can turn any standard exception into a message saying where
 * the load stopped. That message, kept in loadError_, is what OnGUI draws. The two lookups at the
 * end index the sorted lists by saved level, so they need a finished load.
 */
#include "foundation/game_data_tables.h"

#include "engine/log/log.h"
#include "engine/runtime/errors.h"
#include "foundation/game_config.h"
#include "foundation/game_data_error_screen.h"
#include "foundation/json_parser.h"
#include "foundation/player_progress.h"
#include "services/sdk_manager.h"

#include <exception>
#include <utility>

engine::Ref<GameDataTables> GameDataTables::Instance;

namespace {

// Compares instead of subtracting, because the difference of two ids far apart could overflow. Ids
// 3 and 7 give -1, 7 and 3 give 1, and equal ids give 0.
template <class T>
int CompareById(const T& a, const T& b) {
    return a.get_Id() < b.get_Id() ? -1 : (b.get_Id() < a.get_Id() ? 1 : 0);
}

int CompareByOrder(const ScriptedGoalRecord& a, const ScriptedGoalRecord& b) {
    return a.get_Order() < b.get_Order() ? -1 : (b.get_Order() < a.get_Order() ? 1 : 0);
}

// A text key that must be present: an absent one cannot key a map.
const std::string& RequireKey(const OptionalText& key, const char* what) {
    if (!key) throw engine::ArgumentError(std::string("The ") + what + " is missing (a key cannot be absent)");
    // The result refers to the text inside key, so the caller must use or copy it while key is
    // alive.
    return *key;
}

}  // namespace

GameDataTables::GameDataTables() = default;

void GameDataTables::Awake() { Instance = engine::Ref<GameDataTables>(this); }

void GameDataTables::OnGUI() {
    if (loadError_) GameDataErrorScreen::Draw(LoadFailedMessage, *loadError_);
}

// ---- The load ------------------------------------------------------------------------------

void GameDataTables::LoadAll() {
    state = StateShown;
    // Drops the message of an earlier failed load, so OnGUI stops drawing unless this load fails
    // too.
    loadError_.reset();
    try {
        LoadProgressTables();
        LoadGoalTables();
        LoadRewardTables();
        LoadShopTables();
        LoadStageSkinTable();
        LoadScriptedGoals();
        LoadKeyedTexts();
        // The derivations have no table of their own. Without this call a failure in them would be
        // blamed on the keyed texts, the last table read.
        Begin("progress", "the values derived from the saved progress");
        ComputeMultipliers();
        ComputeItemPrices();
        ComputeStageIncome();
        ComputeRankCapacity();
        LoadCoins();
    } catch (const std::exception& error) {
        // The data ships with the game, so this is a broken build or a damaged install. The
        // item stays in state 1: nothing may run on half-loaded tables.
        loadError_ = DescribeFailure(error);
        // step_ still points at the row that failed, since nothing between the throw and the
        // description moves it.
        engine::Debug::LogError(*loadError_);
        return;
    }
    // Reached only when no step threw; it sets the done state within this same call.
    OnClosed();
}

void GameDataTables::Begin(std::string_view table, std::string_view what) {
    step_.table = table;
    step_.what = what;
    // A row of -1 means that no row is being read, and the failure message then leaves the row
    // out. Real rows count from 0.
    step_.row = -1;
}

// Builds the message from step_ and the exception. A failure in the third element of the stages
// reads "The game data could not be loaded: the progress table, stages, row 2: ", followed by the
// error's type name, if it is an engine error, and its text.
std::string GameDataTables::DescribeFailure(const std::exception& error) const {
    std::string message = "The game data could not be loaded: the " + step_.table + " table";
    if (!step_.what.empty()) message += ", " + step_.what;
    if (step_.row >= 0) message += ", row " + std::to_string(step_.row);
    message += ": ";
    if (auto* engineError = dynamic_cast<const engine::Error*>(&error)) {
        message += engineError->TypeName();
        message += ": ";
    }
    message += error.what();
    return message;
}

JsonNodePtr GameDataTables::ParseTable(const std::string& text) {
    JsonNodePtr root = JsonParser::Parse(text);
    // Stops a null root here, so that callers can use the result without a check of their own.
    if (root.IsNull()) throw engine::NullReferenceError("The text holds no JSON object");
    return root;
}

JsonPtr<JsonArray> GameDataTables::TableArray(const JsonNodePtr& root, std::string_view member) {
    // A missing member reads as a new empty array; one that is there but is no array fails.
    JsonPtr<JsonArray> array = root->get_ItemByKey(member)->get_AsArray();
    if (array.IsNull()) throw engine::NullReferenceError("'" + std::string(member) + "' is not an array");
    return array;
}

void GameDataTables::LoadProgressTables() {
    Begin("progress", "");
    JsonNodePtr root = ParseTable(GameConfig::get_ProgressTableText());
    // Setting only the part is enough within a table: Begin left the row at -1, and the readers
    // put it back to -1 when they finish.
    step_.what = "items";
    ReadKeyedTable(TableArray(root, Tables::Items), items_);
    step_.what = "stages";
    ReadTableList(TableArray(root, Tables::Stages), stages_);
    // GetCurrentStage uses the saved level as a position, so the order must come from the ids and
    // not from the file. Rows with ids 2, 0, 1 end up as 0, 1, 2, and level 0 finds id 0.
    stages_.Sort(CompareById<StageRecord>);
    step_.what = "ranks";
    ReadTableList(TableArray(root, Tables::Ranks), ranks_);
    ranks_.Sort(CompareById<RankRecord>);
    stageCount = stages_.Count();
    rankCount = ranks_.Count();
}

void GameDataTables::LoadGoalTables() {
    Begin("goals", "");
    JsonNodePtr root = ParseTable(GameConfig::get_GoalTableText());
    step_.what = "goals";
    ReadTableList(TableArray(root, Tables::Goals), goals_);
    goals_.Sort(CompareById<GoalRecord>);
    step_.what = "achievements";
    ReadTableList(TableArray(root, Tables::Achievements), achievements_);
    achievements_.Sort(CompareById<AchievementRecord>);
}

namespace {

// Reads one reward list in file order into its list and the by-id map; an id that another row
// of any list already has fails.
template <class T, class ListT>
void ReadRewardList(const JsonPtr<JsonArray>& array, ListT& list,
                    engine::Dictionary<int, std::shared_ptr<const RewardRecord>>& byId, int& row) {
    const int count = array->get_Count();
    for (int i = 0; i < count; ++i) {
        // row is a reference to the loader's step_.row, which lets this free function report its
        // position in a failure message.
        row = i;
        auto record = std::make_shared<T>();
        record->ReadFrom(array->get_ItemByIndex(i));
        // The list and the map share ownership of one record, so a reward found by id is the same
        // object as the one in its list.
        list.Add(record);
        byId.Add(record->get_Id(), record);
    }
    row = -1;
}

}  // namespace

void GameDataTables::LoadRewardTables() {
    Begin("rewards", "");
    JsonNodePtr root = ParseTable(GameConfig::get_RewardTableText());
    // Names the list before looking up its array. The call is an argument of ReadRewardList, so it
    // finishes before any row is read, and a bad row is reported under the right list: index 2
    // gives "list 'giftBox'".
    const auto list = [&](int index) {
        step_.what = "list '" + std::string(Tables::RewardLists[index]) + "'";
        return TableArray(root, Tables::RewardLists[index]);
    };
    // Index, record type and target list belong together in each of these calls. Index 5, for
    // example, is read as RewardRecordD into rewardsF_; changing one of the three means checking
    // the other two.
    ReadRewardList<RewardRecordC>(list(0), rewardsA_, rewardsById_, step_.row);
    ReadRewardList<RewardRecord>(list(1), rewardsB_, rewardsById_, step_.row);
    ReadRewardList<RewardRecordE>(list(2), rewardsC_, rewardsById_, step_.row);
    ReadRewardList<RewardRecord>(list(3), rewardsD_, rewardsById_, step_.row);
    ReadRewardList<RewardRecord>(list(4), rewardsE_, rewardsById_, step_.row);
    ReadRewardList<RewardRecordD>(list(5), rewardsF_, rewardsById_, step_.row);
    ReadRewardList<RewardRecord>(list(6), rewardsG_, rewardsById_, step_.row);
}

void GameDataTables::LoadShopTables() {
    Begin("store", "");
    productIds_ = engine::List<std::string>();
    productKinds_ = engine::Dictionary<std::string, ProductKind>();
    // Packs, store items and the gift box all register here, so a product id must be unique across
    // the three: the map's Add fails on a second use. The list keeps the order of registration.
    const auto addProduct = [this](const OptionalText& productId, ProductKind kind) {
        const std::string& id = RequireKey(productId, "product id");
        productIds_.Add(id);
        productKinds_.Add(id, kind);
    };

    JsonNodePtr root = ParseTable(GameConfig::get_StoreTableText());
    step_.what = "packs";
    JsonPtr<JsonArray> packs = TableArray(root, Tables::Packs);
    ReadTableList(packs, premiumPacks_);
    premiumPacks_.Sort(CompareById<PremiumPackRecord>);
    for (const PremiumPackRecord& pack : premiumPacks_) {
        // Sorting has broken the link between position and file row, so a failure here is reported
        // by the pack's id instead.
        step_.what = "the pack with id " + std::to_string(pack.get_Id());
        // An absent product id is not equal to NoProductText, so it goes on to RequireKey and
        // stops the load; only the explicit text skips the registration.
        if (pack.get_ProductId() != NoProductText) addProduct(pack.get_ProductId(), ProductKind::PremiumPack);
    }

    step_.what = "packs";
    step_.row = -1;
    packAmounts_ = engine::Dictionary<std::string, int>();
    // This second pass walks the raw array, not the sorted records, so the row number matches the
    // file again.
    for (int i = 0; i < packs->get_Count(); ++i) {
        step_.row = i;
        JsonNodePtr element = packs->get_ItemByIndex(i);
        packAmounts_.Add(element->get_ItemByKey(DataMembers::ProductId)->get_Value().value_or(std::string()),
                         element->get_ItemByKey(DataMembers::Amount)->get_AsInt());
    }

    step_.what = "items";
    step_.row = -1;
    JsonPtr<JsonArray> storeItems = TableArray(root, Tables::StoreItems);
    itemAmounts_ = engine::Dictionary<std::string, int>();
    for (int i = 0; i < storeItems->get_Count(); ++i) {
        step_.row = i;
        JsonNodePtr element = storeItems->get_ItemByIndex(i);
        // Several store items may carry NoProductText, so this uses Set, where a later row
        // replaces an earlier one. The packs above use Add, which refuses a repeated id.
        itemAmounts_.Set(element->get_ItemByKey(DataMembers::ProductId)->get_Value().value_or(std::string()),
                         element->get_ItemByKey(DataMembers::Amount)->get_AsInt());
    }
    ReadTableList(storeItems, storeItems_);
    storeItems_.Sort(CompareById<StoreItemRecord>);
    for (const StoreItemRecord& item : storeItems_) {
        step_.what = "the store item with id " + std::to_string(item.get_Id());
        if (item.get_ProductId() != NoProductText) addProduct(item.get_ProductId(), ProductKind::StoreItem);
    }

    step_.what = "exchange offers";
    ReadTableList(TableArray(root, Tables::Exchange), storeEntries_);
    storeEntries_.Sort(CompareById<StoreEntryRecord>);

    step_.what = "the gift box product";
    step_.row = -1;
    // Registered in code because its id is a constant and not a table row. Coming last, it also
    // fails if a pack or store item already uses that id.
    addProduct(std::string(GiftBoxProductId), ProductKind::GiftBox);

    // The prices arrive later; the purchase handling stores them into productPrices.
    step_.what = "the product request";
    // Must follow every addProduct call, since the request carries just the ids gathered so far.
    SdkManager::Instance->RequestProducts(productIds_.ToArray());
}

void GameDataTables::LoadStageSkinTable() {
    Begin("stage skins", "skins");
    stageSkins_ = engine::List<StageSkinRecord>();
    JsonPtr<JsonArray> skins = TableArray(ParseTable(GameConfig::get_StageSkinTableText()), Tables::Skins);
    for (int i = 0; i < skins->get_Count(); ++i) {
        step_.row = i;
        stageSkins_.Add(StageSkinRecord(skins->get_ItemByIndex(i)));
    }
    step_.row = -1;
    stageSkins_.Sort(CompareById<StageSkinRecord>);
}

void GameDataTables::LoadScriptedGoals() {
    Begin("scripted goals", "goals");
    if (PlayerProgress::get_ScriptedGoalIndex() == -1) {
        // Every scripted goal is done: the list stays absent, not empty.
        scriptedGoals_.reset();
        return;
    }
    JsonPtr<JsonArray> goals = TableArray(ParseTable(GameConfig::get_ScriptedGoalTableText()), Tables::ScriptedGoals);
    // Filled and sorted as a local list and moved into the member at the end, so a bad row never
    // leaves a partly read list behind scriptedGoals().
    engine::List<ScriptedGoalRecord> list;
    for (int i = 0; i < goals->get_Count(); ++i) {
        step_.row = i;
        list.Add(ScriptedGoalRecord(goals->get_ItemByIndex(i)));
    }
    step_.row = -1;
    list.Sort(CompareByOrder);
    scriptedGoals_ = std::move(list);
}

void GameDataTables::LoadKeyedTexts() {
    Begin("keyed texts", "texts");
    keyedTexts_ = engine::Dictionary<std::string, MessageRecord>();
    JsonPtr<JsonArray> texts = TableArray(ParseTable(GameConfig::get_KeyedTextTableText()), Tables::Texts);
    if (texts->get_Count() < 1) return;
    for (int i = 0; i < texts->get_Count(); ++i) {
        step_.row = i;
        MessageRecord record(texts->get_ItemByIndex(i));
        // Copies the key, because the next line moves the record that owns the original text.
        // Binding a reference here would leave the key tied to a record being emptied.
        const std::string key = RequireKey(record.get_Key(), "text key");
        keyedTexts_.Add(key, std::move(record));
    }
    step_.row = -1;
}

// ---- Lookups -------------------------------------------------------------------------------

const StageRecord& GameDataTables::GetCurrentStage() const { return stages_[PlayerProgress::get_StageLevel()]; }

// The level is a position in the list sorted by id, not an id to search for: level 2 gives the
// third row, whatever its id.
const RankRecord& GameDataTables::GetCurrentRank() const { return ranks_[PlayerProgress::get_RankLevel()]; }
