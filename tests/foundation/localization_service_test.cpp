/*
 * Tests the localisation service: lookups, language switches and their event, the single manager,
 * the comma-separated table and the first-run choice from the device. The service works through
 * static functions on one shared manager, and the chosen language also lives in PlayerPrefs. A
 * manager picks its language while it wakes, so preferences and locale variables must be in place
 * before MakeManager. Tests that imitate another launch therefore destroy the manager, call
 * ResetState, prepare the store and make a new manager. The last test covers the conversion of
 * locale names to language tags, on which the device language rests.
 */
#include "foundation/localization.h"

#include "engine/core/scene.h"
#include "engine/prefs/player_prefs.h"
#include "engine/runtime/errors.h"
#include "foundation/pref_keys.h"
#include "localization_support.h"
#include "platform/ios/locale.h"

#include <gtest/gtest.h>

namespace {

using engine::PlayerPrefs;
using l10ntest::Asset;
using l10ntest::DeviceLanguage;

class LocalizationServiceTest : public l10ntest::LocalizationTest {
protected:
    void SetUp() override {
        l10ntest::LocalizationTest::SetUp();
        PlayerPrefs::SetInt(PrefKeys::LanguageDetected, 1);  // not a first run unless a test says so
    }
};

TEST_F(LocalizationServiceTest, LookupRules) {
    MakeManager(SmallLanguages());
    EXPECT_EQ(Localization::get_language(), "English");
    EXPECT_EQ(Localization::Get(""), "");
    // The reserved key gives an empty text, whereas an unknown key, two lines below, gives itself.
    EXPECT_EQ(Localization::Get(Localization::ReservedKey), "");
    EXPECT_EQ(Localization::Get("hello"), "Hello");
    EXPECT_EQ(Localization::Get("no_such_key"), "no_such_key");
    EXPECT_EQ(Localization::Get("play"), "Tap to play");  // the platform's own variant wins
    EXPECT_EQ(Localization::Get("play_ios"), "Tap to play");

    // Exists ignores the platform suffix.
    EXPECT_TRUE(Localization::Exists("hello"));
    EXPECT_FALSE(Localization::Exists("no_such_key"));
    auto onlySuffixed = Asset("Korean", "tap_ios = Tap\n");
    // An asset added to a live manager is selectable at once; the switch below finds it by its
    // name.
    Localization::get_Instance()->languageAssets.push_back(onlySuffixed);
    Localization::set_language("Korean");
    // The table holds only tap_ios. Exists looks for the exact key, while Get also tries the
    // suffixed one, so a key can show a text and still not exist.
    EXPECT_FALSE(Localization::Exists("tap"));
    EXPECT_EQ(Localization::Get("tap"), "Tap");
}

TEST_F(LocalizationServiceTest, SwitchingRaisesOnceWithTheNewTextsInPlace) {
    MakeManager(SmallLanguages());
    std::vector<std::string> seen;
    // Looks a text up from inside the event: if the event came before the new table was in place,
    // "Hello" would be recorded here instead of "Hallo". The callback is kept in a variable so
    // that the same one can be removed later.
    auto handler = ChangeCallback([&] { seen.push_back(Localization::Get("hello")); });
    Localization::add_LanguageChanged(handler);

    Localization::set_language("English");  // already current
    EXPECT_TRUE(seen.empty());

    Localization::set_language("German");
    EXPECT_EQ(seen, std::vector<std::string>{"Hallo"});
    EXPECT_EQ(Localization::Get("bye"), "Tsch\xC3\xBC" "ss");
    EXPECT_EQ(Localization::Get("only_en"), "only_en");  // no fallback to another language's text
    EXPECT_EQ(PlayerPrefs::GetString(PrefKeys::Language), "German");
    // German is the third asset of SmallLanguages, at zero-based position 2.
    EXPECT_EQ(Localization::get_SavedLanguageIndex(), 2);

    Localization::remove_LanguageChanged(handler);
    Localization::set_language("French");
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(Localization::Get("hello"), "Bonjour");
}

TEST_F(LocalizationServiceTest, AnUnknownLanguageForgetsTheChoiceAndFallsBack) {
    MakeManager(SmallLanguages());
    // The two rounds differ in the fallback: from French it changes the language, from English it
    // returns to the same one and must raise the event all the same.
    for (const char* from : {"French", "English"}) {
        Localization::set_language(from);
        // Counting begins after the switch to the starting language, so the event of that switch
        // is not included.
        int raised = 0;
        auto handler = ChangeCallback([&] { ++raised; });
        Localization::add_LanguageChanged(handler);

        Localization::set_language("Klingon");
        EXPECT_EQ(raised, 0) << from;
        EXPECT_FALSE(PlayerPrefs::HasKey(PrefKeys::Language)) << from;
        // Has to stand before the next Get: Exists selects no language and sees the emptied table,
        // while Get would fill it again.
        EXPECT_FALSE(Localization::Exists("hello")) << from;

        // The next lookup selects the default language again, also when it was the one before.
        EXPECT_EQ(Localization::Get("hello"), "Hello") << from;
        EXPECT_EQ(Localization::get_language(), "English") << from;
        EXPECT_EQ(raised, 1) << from;
        // The callback holds a reference to this round's counter, so it must go before the counter
        // does.
        Localization::remove_LanguageChanged(handler);
    }
    Localization::set_language("");  // an empty name is no language either
    EXPECT_FALSE(PlayerPrefs::HasKey(PrefKeys::Language));
    EXPECT_EQ(Localization::Get("bye"), "Goodbye");

    // Bypasses set_language, so the lookup itself has to notice that no asset carries the stored
    // name and go back to the default.
    PlayerPrefs::SetString(PrefKeys::Language, "Klingon");  // a stored name of no language
    EXPECT_EQ(Localization::Get("bye"), "Goodbye");
}

TEST_F(LocalizationServiceTest, EveryLookupFollowsTheStoredChoice) {
    MakeManager(SmallLanguages());
    EXPECT_EQ(Localization::Get("hello"), "Hello");
    // Nothing but the preference changes here; the next Get sees the new name and switches before
    // it answers.
    PlayerPrefs::SetString(PrefKeys::Language, "French");  // the settings dialog stores the name too
    EXPECT_EQ(Localization::Get("hello"), "Bonjour");
    EXPECT_EQ(Localization::get_language(), "French");
}

TEST_F(LocalizationServiceTest, WithoutAManagerEveryKeyShowsItself) {
    // Unlike the label fixture, this one makes no manager in SetUp, so there is no asset to read
    // and no language to name.
    EXPECT_FALSE(Localization::get_HasInstance());
    EXPECT_EQ(Localization::Get("hello"), "hello");
    EXPECT_EQ(Localization::get_language(), "");
}

TEST_F(LocalizationServiceTest, AwakeSelectsStoredThenStartingThenFirstLanguage) {
    auto manager = MakeManager(SmallLanguages(), "German");
    EXPECT_EQ(Localization::get_language(), "German");  // nothing stored: the starting language

    // Removes the old manager at once, without a step, so that the next one does not wake as its
    // duplicate. ResetState then clears the service's own state but leaves the preferences, where
    // the first manager has stored German.
    engine::Object::DestroyImmediate(manager->gameObject());
    Localization::ResetState();
    manager = MakeManager(SmallLanguages(), "English");
    EXPECT_EQ(Localization::get_language(), "German");  // the stored choice rules

    engine::Object::DestroyImmediate(manager->gameObject());
    Localization::ResetState();
    // With the stored choice gone the starting language is asked again. LanguageDetected is still
    // 1, so the device has no say.
    PlayerPrefs::DeleteKey(PrefKeys::Language);
    MakeManager({Asset("French", "hello = Bonjour\n"), Asset("German", "hello = Hallo\n")}, "Elvish");
    EXPECT_EQ(Localization::get_language(), "French");  // unknown starting language: the first asset
}

TEST_F(LocalizationServiceTest, OneManagerSurvivesAndDuplicatesGo) {
    auto first = MakeManager(SmallLanguages(), Localization::DefaultLanguage, "First");
    auto second = MakeManager(SmallLanguages(), Localization::DefaultLanguage, "Second");
    EXPECT_EQ(Localization::get_Instance(), first);
    // The second manager gives way to the first, but its destruction is carried out by the step,
    // so the references are tested only after it.
    world.Step();
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_TRUE(first->gameObject()->dontDestroyOnLoad());
}

TEST_F(LocalizationServiceTest, InstanceIsFoundOrMade) {
    // With no manager in the world, get_Instance makes an object for one; later calls must return
    // that same manager, not another.
    auto made = Localization::get_Instance();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->gameObject()->name(), Localization::ManagerObjectName);
    EXPECT_TRUE(made->gameObject()->dontDestroyOnLoad());
    EXPECT_EQ(Localization::get_Instance(), made);
    EXPECT_TRUE(Localization::get_HasInstance());

    made->gameObject()->SetActive(false);  // OnDisable lets go of it
    EXPECT_FALSE(Localization::get_HasInstance());
    made->gameObject()->SetActive(true);  // OnEnable takes it back
    EXPECT_EQ(Localization::get_Instance(), made);
}

TEST_F(LocalizationServiceTest, GetFromAssetReadsAfresh) {
    auto manager = MakeManager(SmallLanguages());
    // Position 1 is French. The text comes straight from that asset, and the current language
    // stays English.
    EXPECT_EQ(manager->GetFromAsset("hello", 1), "Bonjour");
    EXPECT_EQ(manager->GetFromAsset("only_en", 1), "only_en");
    EXPECT_EQ(Localization::get_language(), "English");  // no switch
    // Three assets have positions 0 to 2, so 3 is the first one past the end.
    EXPECT_THROW(manager->GetFromAsset("hello", 3), engine::IndexOutOfRangeError);
    EXPECT_THROW(manager->GetFromAsset("hello", -1), engine::IndexOutOfRangeError);
}

TEST_F(LocalizationServiceTest, ConvertEncodingKeepsWellFormedText) {
    // The samples hold UTF-8 sequences of one, two, three and four bytes, and the empty text.
    for (const char* text : {"", "plain", "caf\xC3\xA9", "\xE6\x97\xA5\xE6\x9C\xAC", "\xF0\x9F\x8E\xB5 notes"})
        EXPECT_EQ(Localization::ConvertEncoding(text), text);
    // The byte FF occurs nowhere in UTF-8; it is replaced by U+FFFD, whose encoding is EF BF BD.
    EXPECT_EQ(Localization::ConvertEncoding("bad\xFF"), "bad\xEF\xBF\xBD");
}

// ---- the comma-separated table -----------------------------------------------------------

TEST_F(LocalizationServiceTest, CsvTableSelectsColumnsByHeaderName) {
    MakeManager(SmallLanguages());
    // A table needs at least one language column beside the keys. Neither an empty file nor one
    // with a lone key column has that, so both are refused and nothing is stored.
    EXPECT_FALSE(Localization::LoadCsv(Asset("empty", "")));
    EXPECT_FALSE(Localization::LoadCsv(Asset("narrow", "KEY\nhello\n")));
    EXPECT_TRUE(Localization::get_LanguageTable().empty());

    // The file opens with a byte order mark, which must not end up in a cell. The name of the
    // first header cell is free, because the key column is known by its position and only the
    // others are matched with language names.
    ASSERT_TRUE(Localization::LoadCsv(Asset("table",
                                            "\xEF\xBB\xBFwhatever,English,Italian\n"
                                            "hello,Hi,Ciao\n"
                                            "short,Only English\n"
                                            "play,Play,Gioca\n"
                                            "play_ios,Tap,Tocca\n"
                                            "bye_ios,Bye\n"
                                            "bye,See you,Arrivederci\n"
                                            "lonely\n")));
    EXPECT_EQ(Localization::get_language(), "English");  // loading selects nothing
    EXPECT_EQ(Localization::Get("hello"), "Hello");      // the asset's texts still answer

    // No asset is called Italian, so this selects the table's second language column.
    Localization::set_language("Italian");
    EXPECT_EQ(Localization::get_language(), "Italian");
    EXPECT_EQ(PlayerPrefs::GetString(PrefKeys::Language), "Italian");
    EXPECT_EQ(Localization::Get("hello"), "Ciao");
    EXPECT_EQ(Localization::Get("play"), "Tocca");        // the suffixed row wins
    EXPECT_EQ(Localization::Get("bye"), "Arrivederci");   // a short suffixed row: the plain row
    EXPECT_EQ(Localization::Get("short"), "short");       // a short row: the key itself
    EXPECT_EQ(Localization::Get("lonely"), "lonely");     // a one-cell row was not stored
    EXPECT_TRUE(Localization::Exists("short"));
    EXPECT_FALSE(Localization::Exists("lonely"));
    // The header row is kept in the same table under HeaderKey, without its first cell "whatever".
    EXPECT_EQ(Localization::get_LanguageTable().at(Localization::HeaderKey),
              (std::vector<std::string>{"English", "Italian"}));

    Localization::set_language("French");  // not a column: the asset of that name
    EXPECT_EQ(Localization::Get("hello"), "Bonjour");

    // Empties the asset's texts as well as the rows of the table: hello was still found in French
    // just above.
    Localization::ClearTables();
    EXPECT_TRUE(Localization::get_LanguageTable().empty());
    EXPECT_FALSE(Localization::Exists("hello"));
}

TEST_F(LocalizationServiceTest, CsvTableWithADuplicateKeyFails) {
    EXPECT_THROW(Localization::LoadCsv(Asset("dup", "KEY,English\na,1\nb,2\na,3\n")), engine::DuplicateKeyError);
    // The header already occupies its own key in the table, so a row called KEY collides with it.
    EXPECT_THROW(Localization::LoadCsv(Asset("dup", "KEY,English\nKEY,x\n")), engine::DuplicateKeyError);
}

// ---- the device language on the first run ------------------------------------------------

struct FirstRunCase {
    // Variables left out are unset by DeviceLanguage, so the empty map stands for a device without
    // any locale setting.
    std::map<std::string, std::string> environment;
    const char* language;
};

TEST_F(LocalizationServiceTest, FirstRunFollowsTheDeviceLanguage) {
    // For Chinese the script or region decides: Hant, TW, HK and MO lead to the traditional table,
    // CN, SG and a bare zh to the simplified one. The starting language is German rather than the
    // default, so rows that detect nothing can be told from a fallback to English.
    const FirstRunCase cases[] = {
        {{{"LANG", "fr_FR.UTF-8"}}, "French"},
        {{{"LANG", "de_AT.UTF-8"}}, "German"},
        {{{"LANGUAGE", "de:fr"}, {"LANG", "fr_FR.UTF-8"}}, "German"},   // LANGUAGE comes first
        {{{"LC_ALL", "es_MX.UTF-8"}, {"LANG", "fr_FR.UTF-8"}}, "Spanish"},
        {{{"LANG", "ja_JP.UTF-8"}}, "Japanese"},
        {{{"LANG", "zh_TW.UTF-8"}}, "ChineseTraditional"},
        {{{"LANG", "zh_HK.UTF-8"}}, "ChineseTraditional"},
        {{{"LANG", "zh_MO"}}, "ChineseTraditional"},
        {{{"LANGUAGE", "zh-Hant"}}, "ChineseTraditional"},
        {{{"LANG", "zh_CN.UTF-8"}}, "ChineseSimplified"},
        {{{"LANG", "zh_SG.UTF-8"}}, "ChineseSimplified"},
        {{{"LANGUAGE", "zh"}}, "ChineseSimplified"},
        {{{"LANG", "nl_NL.UTF-8"}}, "German"},  // a code not in the map: the starting language stays
        {{{"LANG", "C.UTF-8"}}, "German"},
        {{}, "German"},
    };
    // Every language gets an asset, so each detected name can really be selected; the text inside
    // does not matter.
    std::vector<std::shared_ptr<engine::TextAsset>> all;
    for (const char* name : Localization::LanguageNames) all.push_back(Asset(name, "hello = hi\n"));

    for (const FirstRunCase& c : cases) {
        // Also deletes the LanguageDetected flag set by SetUp, which makes every round a first
        // run.
        PlayerPrefs::DeleteAll();
        Localization::ResetState();
        DeviceLanguage device(c.environment);
        auto manager = MakeManager(all, "German");
        // The map is sorted by variable name, so LANG gives the label whenever it is present: the
        // row with LANGUAGE de:fr is reported as fr_FR.UTF-8.
        std::string label = c.environment.empty() ? "(none)" : c.environment.begin()->second;
        EXPECT_EQ(Localization::get_language(), c.language) << label;
        EXPECT_EQ(PlayerPrefs::GetString(PrefKeys::Language), c.language) << label;
        // The flag is set even when the device named no usable language, so detection is not tried
        // again. The default of -1 would show a flag that was never stored.
        EXPECT_EQ(PlayerPrefs::GetInt(PrefKeys::LanguageDetected, -1), 1) << label;
        // Otherwise the manager would outlive the round and the next one would wake as its
        // duplicate.
        engine::Object::DestroyImmediate(manager->gameObject());
    }
}

TEST_F(LocalizationServiceTest, OnlyTheFirstRunLooksAtTheDevice) {
    // Undoes the fixture's flag, so the manager below meets a first run.
    PlayerPrefs::DeleteKey(PrefKeys::LanguageDetected);
    {
        DeviceLanguage device(std::map<std::string, std::string>{{"LANG", "fr_CA.UTF-8"}});
        auto manager = MakeManager(SmallLanguages());
        EXPECT_EQ(Localization::get_language(), "French");
        // The full tag keeps its region, although the choice of French needs only the fr part.
        EXPECT_EQ(Localization::get_DeviceLanguage(), "fr-CA");
        Localization::set_language("German");  // the player's choice
        engine::Object::DestroyImmediate(manager->gameObject());
    }
    Reopen();
    // Plays a later launch: the service's state is fresh, but the stored German and the detection
    // flag remain, so the English device is passed over.
    Localization::ResetState();
    DeviceLanguage device(std::map<std::string, std::string>{{"LANG", "en_US.UTF-8"}});
    MakeManager(SmallLanguages());
    EXPECT_EQ(Localization::get_language(), "German");
    EXPECT_EQ(Localization::get_DeviceLanguage(), "");  // not read again
}

TEST_F(LocalizationServiceTest, DeviceLanguageOfAMissingAssetIsStillRemembered) {
    PlayerPrefs::DeleteKey(PrefKeys::LanguageDetected);
    DeviceLanguage device(std::map<std::string, std::string>{{"LANG", "ko_KR.UTF-8"}});
    MakeManager(SmallLanguages());
    // Read before the first lookup, because that lookup gives Korean up for the default.
    EXPECT_EQ(PlayerPrefs::GetString(PrefKeys::Language), "Korean");
    EXPECT_EQ(Localization::Get("hello"), "Hello");  // no Korean texts: back to the default
    EXPECT_EQ(Localization::get_language(), "English");
}

}  // namespace

namespace {

TEST(LocalizationDeviceTagTest, LocaleNamesBecomeLanguageTags) {
    // The encoding after the dot is dropped, and a modifier such as @latin becomes a script
    // between language and region: sr_RS@latin gives sr-Latn-RS. Chinese gains its script from the
    // region, so zh_TW gives zh-Hant-TW. Names that are already tags only have their case
    // corrected, and names that denote no language give an empty tag.
    const std::pair<const char*, const char*> cases[] = {
        {"fr_CA.UTF-8", "fr-CA"},    {"de", "de"},           {"pt_BR.ISO-8859-1", "pt-BR"},
        {"sr_RS@latin", "sr-Latn-RS"}, {"uz_UZ@cyrillic", "uz-Cyrl-UZ"}, {"zh_TW.UTF-8", "zh-Hant-TW"},
        {"zh_CN.GB18030", "zh-Hans-CN"}, {"zh-Hant", "zh-Hant"}, {"zh-hant-hk", "zh-Hant-HK"},
        {"es_419", "es-419"},        {"EN_us", "en-US"},     {"C", ""},
        {"POSIX", ""},               {"C.UTF-8", ""},        {"", ""},
        {"1x_YY", ""},               {"/etc/passwd", ""},
    };
    for (auto [name, tag] : cases) EXPECT_EQ(platform::Locale::ToLanguageTag(name), tag) << name;

    // LANGUAGE is a list parted by colons; its two empty entries are skipped and it_IT, the first
    // real one, wins. The region is taken from LANG instead, hence CH and not IT.
    l10ntest::DeviceLanguage device(std::map<std::string, std::string>{{"LANGUAGE", "::it_IT:en"}, {"LANG", "de_CH.UTF-8"}});
    EXPECT_EQ(platform::Locale::PreferredLanguage(), "it-IT");
    EXPECT_EQ(platform::Locale::RegionCode(), "CH");
}

}  // namespace
