/*
 * Runs GameConfig and PlayerProgress against a PlayerPrefs store opened in a scratch directory for
 * each fixture test, and checks defaults, setter rules and totals derived from stored counts. Both
 * classes are used through static calls, so the open store is the state they share; some tests
 * also read or write raw keys to check the stored form. PlayerProgress::Restart brings the item,
 * character and stage values together. The last tests cover values from elsewhere: network state,
 * resource files and the country code bridge.
 */
#include "foundation/game_config.h"
#include "foundation/player_progress.h"
#include "foundation/pref_keys.h"

#include "engine/core/application.h"
#include "engine/prefs/player_prefs.h"
#include "engine/resources/resources.h"
#include "engine/runtime/errors.h"
#include "engine/runtime/culture.h"
#include "engine/testing/world.h"
#include "services/native/get_country_code_bridge.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using engine::PlayerPrefs;

// scratch_ is built before SetUp opens the store and destroyed after TearDown has closed it, so
// the store is no longer open when the directory object goes.
class SettingsTest : public ::testing::Test {
protected:
    // A failed open ends the test here: googletest skips the body after a fatal failure in SetUp.
    void SetUp() override { ASSERT_TRUE(PlayerPrefs::Open(scratch_ / "prefs.sqlite3")); }
    void TearDown() override { PlayerPrefs::Close(); }

    // Buys `levels` levels of each item.
    static void Buy(std::initializer_list<std::pair<int, int>> levels) {
        // Makes one RaiseItemLevel call per level, so the stored highest item follows along with
        // the levels.
        for (auto [id, count] : levels)
            for (int i = 0; i < count; ++i) PlayerProgress::RaiseItemLevel(id);
    }

    bwtest::ScratchDir scratch_;
};

TEST_F(SettingsTest, AFreshStoreReadsTheFirstRunDefaults) {
    EXPECT_EQ(PlayerProgress::get_StageLevel(), 1);
    EXPECT_EQ(PlayerProgress::get_RankLevel(), 1);
    EXPECT_TRUE(GameConfig::get_TutorialActive());
    EXPECT_FALSE(GameConfig::get_TutorialCheckpoint());
    EXPECT_FALSE(GameConfig::get_ReloadPending());
    EXPECT_FALSE(GameConfig::get_LinkPromptShown());
    EXPECT_FALSE(GameConfig::get_IncomeDoubled());
    EXPECT_EQ(GameConfig::get_MusicOn(), 1);
    EXPECT_EQ(GameConfig::get_SoundOn(), 1);
    EXPECT_EQ(GameConfig::get_NotificationsOn(), 1);
    EXPECT_EQ(GameConfig::get_CapacityLimit(), 25);
    EXPECT_EQ(GameConfig::get_RewardMax(), 0);
    EXPECT_EQ(GameConfig::get_WheelStage(), 0);
    EXPECT_EQ(GameConfig::get_LayoutIndex(), 0);
    EXPECT_EQ(GameConfig::get_ItemListCount(), 15);
    // Each of the three choices has its own default for a missing key, and none equals the value
    // its setter stores later.
    EXPECT_EQ(GameConfig::get_StageSkinChoiceA(), 4);
    EXPECT_EQ(GameConfig::get_StageSkinChoiceB(), -1);
    EXPECT_EQ(GameConfig::get_StageSkinChoiceC(), 3);
    EXPECT_FLOAT_EQ(GameConfig::GetNamedFloat("Shop"), -300.0f);
    EXPECT_EQ(GameConfig::get_StoredNote(), "");
    EXPECT_EQ(GameConfig::get_StoredNumber(), 0);

    EXPECT_EQ(PlayerProgress::get_CoinsText(), PlayerProgress::DefaultNumberText);
    EXPECT_EQ(PlayerProgress::get_OfflineEarningsText(), PlayerProgress::DefaultNumberText);
    EXPECT_FALSE(PlayerProgress::get_HasOfflineEarnings());
    EXPECT_EQ(PlayerProgress::get_PremiumCurrency(), 0);
    EXPECT_EQ(PlayerProgress::get_PlayerName(), "");
    EXPECT_EQ(PlayerProgress::get_HighestItemId(), 0);
    EXPECT_EQ(PlayerProgress::get_RestartCount(), 0);
    EXPECT_EQ(PlayerProgress::get_CapacityOffset(), 0);
    EXPECT_EQ(PlayerProgress::get_DailyGiftAmount(), -1);
    EXPECT_EQ(PlayerProgress::get_ScriptedGoalIndex(), 0);
    EXPECT_EQ(PlayerProgress::get_TotalCharacters(), 0);
    EXPECT_EQ(PlayerProgress::GetStageSlotChoice("Wheel"), 0);
}

TEST_F(SettingsTest, FlagsReadTrueOnlyForAStoredOne) {
    // The accessors fit plain function pointers because they are static; the key lets the loop
    // look at the stored int directly.
    struct Flag {
        const char* key;
        bool (*get)();
        void (*set)(bool);
    };
    const Flag flags[] = {
        {PrefKeys::TutorialActive, GameConfig::get_TutorialActive, GameConfig::set_TutorialActive},
        {PrefKeys::TutorialCheckpoint, GameConfig::get_TutorialCheckpoint, GameConfig::set_TutorialCheckpoint},
        {PrefKeys::ReloadPending, GameConfig::get_ReloadPending, GameConfig::set_ReloadPending},
        {PrefKeys::LinkPromptShown, GameConfig::get_LinkPromptShown, GameConfig::set_LinkPromptShown},
        {PrefKeys::IncomeDoubled, GameConfig::get_IncomeDoubled, GameConfig::set_IncomeDoubled},
        {PrefKeys::HasOfflineEarnings, PlayerProgress::get_HasOfflineEarnings, PlayerProgress::set_HasOfflineEarnings},
    };
    for (const Flag& f : flags) {
        f.set(true);
        // The fallback -1 makes a key that was never written differ from a stored 0 or 1.
        EXPECT_EQ(PlayerPrefs::GetInt(f.key, -1), 1) << f.key;
        EXPECT_TRUE(f.get()) << f.key;
        // The getter compares with 1 and does not test for nonzero, so a stored 2 reads as false.
        PlayerPrefs::SetInt(f.key, 2);
        EXPECT_FALSE(f.get()) << f.key;
        f.set(false);
        EXPECT_EQ(PlayerPrefs::GetInt(f.key, -1), 0) << f.key;
        EXPECT_FALSE(f.get()) << f.key;
    }
    // The on/off settings keep whatever int they are given.
    GameConfig::set_SoundOn(0);
    EXPECT_EQ(GameConfig::get_SoundOn(), 0);
    GameConfig::set_NotificationsOn(2);
    EXPECT_EQ(GameConfig::get_NotificationsOn(), 2);
}

TEST_F(SettingsTest, SettersStoreAtOnceAndKeepTheirRules) {
    // A negative amount is not rejected; it reads back as 0.
    PlayerProgress::set_PremiumCurrency(-5);
    EXPECT_EQ(PlayerProgress::get_PremiumCurrency(), 0);
    PlayerProgress::set_PremiumCurrency(40);
    EXPECT_EQ(PlayerProgress::get_PremiumCurrency(), 40);

    GameConfig::RaiseRewardMax(30);
    // The maximum can only rise, so 10 after 30 changes nothing.
    GameConfig::RaiseRewardMax(10);
    EXPECT_EQ(GameConfig::get_RewardMax(), 30);

    GameConfig::SetNamedFloat("Shop", 12.5f);
    GameConfig::SetNamedFloat("Songs", -4.0f);
    EXPECT_FLOAT_EQ(GameConfig::GetNamedFloat("Shop"), 12.5f);
    EXPECT_FLOAT_EQ(GameConfig::GetNamedFloat("Songs"), -4.0f);

    GameConfig::SetStageSkinChoiceAToZero();
    GameConfig::SetStageSkinChoiceBToOne();
    GameConfig::SetStageSkinChoiceCToTwo();
    EXPECT_EQ(GameConfig::get_StageSkinChoiceA(), 0);
    EXPECT_EQ(GameConfig::get_StageSkinChoiceB(), 1);
    EXPECT_EQ(GameConfig::get_StageSkinChoiceC(), 2);

    PlayerProgress::SetStageSlotChoice("Quarters", 2);
    PlayerProgress::SetStageSlotChoice("Wheel", 4);
    EXPECT_EQ(PlayerProgress::GetStageSlotChoice("Quarters"), 2);
    EXPECT_EQ(PlayerProgress::GetStageSlotChoice("Wheel"), 4);

    // Everything is in the store, not in memory: it survives closing and opening it again.
    PlayerProgress::set_StageLevel(7);
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(scratch_ / "prefs.sqlite3"));
    EXPECT_EQ(PlayerProgress::get_StageLevel(), 7);
    EXPECT_EQ(PlayerProgress::get_PremiumCurrency(), 40);
}

TEST_F(SettingsTest, ItemLevelsFollowTheHighestOwnedItem) {
    Buy({{3, 1}, {7, 2}});
    EXPECT_EQ(PlayerProgress::get_HighestItemId(), 7);
    EXPECT_EQ(PlayerProgress::GetItemLevel(3), 1);
    EXPECT_EQ(PlayerProgress::GetItemLevel(7), 2);

    // Takes one level from the highest item. When that item reaches 0, the next lower one that
    // still has a level becomes the highest: 7 goes from 2 to 1 to 0, then 3 takes over, and at
    // last 0 stands for none owned.
    PlayerProgress::LowerHighestItemLevel();
    EXPECT_EQ(PlayerProgress::get_HighestItemId(), 7);  // item 7 still has a level
    PlayerProgress::LowerHighestItemLevel();
    EXPECT_EQ(PlayerProgress::GetItemLevel(7), 0);
    EXPECT_EQ(PlayerProgress::get_HighestItemId(), 3);
    PlayerProgress::LowerHighestItemLevel();
    EXPECT_EQ(PlayerProgress::get_HighestItemId(), 0);
    PlayerProgress::LowerHighestItemLevel();  // nothing owned: nothing happens
    EXPECT_EQ(PlayerProgress::get_HighestItemId(), 0);

    // Item 0 always reads 1, also after it was raised.
    PlayerProgress::RaiseItemLevel(0);
    EXPECT_EQ(PlayerProgress::GetItemLevel(0), 1);

    PlayerProgress::AddItemLevels(5, 4);
    EXPECT_EQ(PlayerProgress::GetItemLevel(5), 4);
    EXPECT_EQ(PlayerProgress::FindHighestOwnedItem(), 5);
    PlayerProgress::DeleteItemLevels();
    EXPECT_EQ(PlayerProgress::GetItemLevel(5), 0);
    EXPECT_EQ(PlayerProgress::get_HighestItemId(), 0);
    // A stored 0 would also read as level 0; this check shows that the key itself is gone.
    EXPECT_FALSE(PlayerPrefs::HasKey(std::string(PrefKeys::ItemLevelPrefix) + "5"));
}

TEST_F(SettingsTest, CharactersByTier) {
    // Characters of the run and kept ones are counted apart. These calls give 3 run characters, 2
    // of them in tier 3.
    PlayerProgress::AddCharacter(1);
    PlayerProgress::AddCharacter(3);
    PlayerProgress::AddCharacter(3);
    EXPECT_EQ(PlayerProgress::get_RunCharacters(), 3);
    EXPECT_EQ(PlayerProgress::get_HighestTier(), 3);
    EXPECT_EQ(PlayerProgress::GetRunTierCount(3), 2);
    EXPECT_EQ(PlayerProgress::GetCharacterCount(0), 1);  // the lead, always there
    EXPECT_EQ(PlayerProgress::GetRunTierCount(0), 1);
    EXPECT_EQ(PlayerProgress::GetKeptTierCount(0), 0);

    PlayerProgress::SetKeptTierCount(3, 2);
    PlayerProgress::SetKeptTierCount(3, 1);  // adds
    EXPECT_EQ(PlayerProgress::GetKeptTierCount(3), 3);
    EXPECT_EQ(PlayerProgress::get_KeptHighestTier(), 3);
    // The run's 2 and the 3 kept ones are added.
    EXPECT_EQ(PlayerProgress::GetCharacterCount(3), 5);
    // The kept total is a number of its own, not a sum over the tiers: 3 run characters plus the 4
    // set here give 7, although tier 3 holds only 3 kept ones.
    PlayerProgress::set_KeptCharacters(4);
    EXPECT_EQ(PlayerProgress::get_TotalCharacters(), 7);

    PlayerProgress::DeleteRunTierCounts();
    EXPECT_EQ(PlayerProgress::GetRunTierCount(3), 0);
    EXPECT_EQ(PlayerProgress::get_HighestTier(), 0);
    EXPECT_EQ(PlayerProgress::GetKeptTierCount(3), 3);
}

TEST_F(SettingsTest, RestartKeepsCharactersOnlyFromTheThreshold) {
    struct Case {
        int highestItem;
        int restarts;
        int kept1, kept2, keptCharacters;
    };
    // A run with characters 2 x tier 1 and 1 x tier 2, on top of 1 kept tier-1 character.
    const Case cases[] = {{9, 0, 1, 0, 1}, {10, 1, 3, 1, 4}};
    for (const Case& c : cases) {
        // Both rows share one store, so it is emptied before each of them.
        PlayerPrefs::DeleteAll();
        PlayerProgress::SetKeptTierCount(1, 1);
        PlayerProgress::set_KeptCharacters(1);
        PlayerProgress::AddCharacter(1);
        PlayerProgress::AddCharacter(1);
        PlayerProgress::AddCharacter(2);
        // Item 2 is bought last and to more levels, yet the highest item goes by id and stays the
        // first one.
        Buy({{c.highestItem, 1}, {2, 3}});
        PlayerProgress::set_StageLevel(5);
        PlayerProgress::set_RankLevel(3);
        GameConfig::set_WheelStage(2);
        PlayerProgress::set_PremiumCurrency(9);

        PlayerProgress::Restart();

        SCOPED_TRACE(c.highestItem);
        EXPECT_EQ(PlayerProgress::get_StageLevel(), 1);
        EXPECT_EQ(PlayerProgress::get_RankLevel(), 1);
        EXPECT_EQ(GameConfig::get_WheelStage(), 0);
        EXPECT_EQ(PlayerProgress::get_RestartCount(), c.restarts);
        EXPECT_EQ(PlayerProgress::GetKeptTierCount(1), c.kept1);
        EXPECT_EQ(PlayerProgress::GetKeptTierCount(2), c.kept2);
        EXPECT_EQ(PlayerProgress::get_KeptCharacters(), c.keptCharacters);
        EXPECT_EQ(PlayerProgress::get_RunCharacters(), 0);
        EXPECT_EQ(PlayerProgress::GetRunTierCount(1), 0);
        EXPECT_EQ(PlayerProgress::get_HighestTier(), 0);
        EXPECT_EQ(PlayerProgress::get_HighestItemId(), 0);
        EXPECT_EQ(PlayerProgress::GetItemLevel(2), 0);
        EXPECT_EQ(PlayerProgress::get_PremiumCurrency(), 9);  // not touched by a restart
    }
}

TEST_F(SettingsTest, TimesAreKeptInSixtyFourBits) {
    const char* key = PrefKeys::LastSeenTime;
    EXPECT_EQ(GameConfig::GetStoredInt64(key, -1), -1);
    const std::int64_t in2100 = 4102444800;  // past the 32-bit range
    GameConfig::SetStoredInt64(key, in2100);
    EXPECT_EQ(GameConfig::GetStoredInt64(key, -1), in2100);
    GameConfig::SetStoredInt64(key, -7);
    EXPECT_EQ(GameConfig::GetStoredInt64(key, 0), -7);

    // The reader also accepts a value stored as an int. A text that is no number and a stored
    // float both give the fallback, so 3.5 is not cut to 3.
    PlayerPrefs::SetInt(key, 1700000000);  // an int stored by an earlier build
    EXPECT_EQ(GameConfig::GetStoredInt64(key, -1), 1700000000);
    PlayerPrefs::SetString(key, "soon");
    EXPECT_EQ(GameConfig::GetStoredInt64(key, -1), -1);
    PlayerPrefs::SetFloat(key, 3.5f);
    EXPECT_EQ(GameConfig::GetStoredInt64(key, -1), -1);
}

TEST_F(SettingsTest, StoredAmountsIgnoreThePlayersCulture) {
    // German writes decimals with a comma and groups with points, so code bound to the culture
    // would store 1234,5 and could read 1.15 as 115. A stored amount must keep its value when the
    // player's language changes.
    engine::ScopedCulture german(engine::Culture::ByName("de-DE"));
    // The general form with at most 15 significant digits: plain up to 15 digits, exponent
    // form from 1E+15 on.
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.0, "0"},
        {100000.0, "100000"},
        {120000000.0, "120000000"},
        {999999999999999.0, "999999999999999"},
        {1e15, "1E+15"},
        {1000000000000001.0, "1E+15"},
        {1.23456789012346e20, "1.23456789012346E+20"},
        {1234.5, "1234.5"},
        {-42.0, "-42"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlayerProgress::FormatStoredNumber(c.value), c.text);
        // Compared with the value of the text, not with the original number: 1000000000000001 has
        // 16 digits and is stored as 1E+15, which loses the last one. std::stod follows the C
        // locale, not the engine's culture.
        EXPECT_EQ(PlayerProgress::ParseStoredNumber(c.text), std::stod(c.text, nullptr)) << c.text;
    }
    // Texts stored before read as they did.
    EXPECT_EQ(PlayerProgress::ParseStoredNumber("1E+05"), 100000.0);
    EXPECT_EQ(PlayerProgress::ParseStoredNumber("1.2E+08"), 120000000.0);
    EXPECT_EQ(PlayerProgress::ParseStoredNumber("1.15"), 1.15);  // never read as 115
    EXPECT_EQ(PlayerProgress::ParseStoredNumber("1.2E+20"), 1.2e20);
    // Unreadable and empty texts give nullopt, so a caller can tell them from a stored 0.
    EXPECT_EQ(PlayerProgress::ParseStoredNumber("lots"), std::nullopt);
    EXPECT_EQ(PlayerProgress::ParseStoredNumber(""), std::nullopt);
}

TEST_F(SettingsTest, ValuesThatAreNotStored) {
    // The state is asked for at each call, and mobile data counts as online just like a local
    // network.
    engine::Application::set_internetReachability(engine::NetworkReachability::NotReachable);
    EXPECT_FALSE(GameConfig::get_IsOnline());
    engine::Application::set_internetReachability(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_TRUE(GameConfig::get_IsOnline());
    engine::Application::set_internetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_TRUE(GameConfig::get_IsOnline());

    EXPECT_FALSE(GameConfig::get_Busy());
    GameConfig::set_Busy(true);
    EXPECT_TRUE(GameConfig::get_Busy());
    // Put back by hand, because the flag is not in the store and closing that would not reset it.
    GameConfig::set_Busy(false);
    EXPECT_EQ(GameConfig::RestartThreshold, 10);
}

TEST_F(SettingsTest, DataTableTextsComeFromTheResources) {
    // std::ofstream does not create missing directories; without this line the write would fail
    // silently.
    std::filesystem::create_directories(scratch_.path() / "res" / "data");
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // it is read.
    std::ofstream(scratch_ / "res/data/progress.json") << "{\"items\": []}";
    engine::Resources::set_roots({scratch_ / "res"});
    EXPECT_EQ(GameConfig::get_ProgressTableText(), "{\"items\": []}");
    // No store table was written under the only root, and a missing table throws instead of giving
    // an empty text.
    EXPECT_THROW(GameConfig::get_StoreTableText(), engine::NullReferenceError);
    // The roots outlive the test; without the reset later tests would go on looking in this
    // scratch directory.
    engine::Resources::ResetRoots();
}

}  // namespace

namespace {

TEST(CatalogLink, TheCountryCodeIsAPathSegmentOfLettersOnly) {
    // Declared before bridge so that it outlives it: locals are destroyed in reverse order.
    engine::testing::World world;
    auto bridge = GetCountryCodeBridge::get_Instance();
    // Two letters pass in either case and keep it, while the other rows fall back to US. USAX
    // shows that the length counts as well as the letters; a slash or percent sign would change
    // the path of the link.
    const std::pair<const char*, const char*> cases[] = {
        {"FR", "FR"}, {"gb", "gb"}, {"../../x", "US"}, {"", "US"}, {"a/b", "US"}, {"USAX", "US"}, {"F%2F", "US"},
    };
    for (auto [code, shown] : cases) {
        // The same bridge object is changed for each row, so the link has to read the code anew at
        // every call.
        bridge->countryCode = code;
        EXPECT_EQ(GameConfig::GetCatalogLink(),
                  std::string(GameConfig::CatalogLinkPrefix) + shown + GameConfig::CatalogLinkSuffix)
            << code;
    }
}

}  // namespace
