// The shipped language tables: one per language, each with exactly the keys of the default
// language, every line a readable entry, and the same placeholders in every translation; every
// text key the shipped data tables name has a text in every language; and every sign of every text
// is one the game's font can draw.
#include "engine/core/game_object.h"
#include "engine/graphics/font.h"
#include "engine/prefs/player_prefs.h"
#include "engine/resources/resources.h"
#include "engine/runtime/number_text.h"
#include "engine/runtime/text.h"
#include "foundation/byte_line_reader.h"
#include "foundation/game_data_tables.h"
#include "foundation/localization.h"
#include "foundation/localization_keys.h"
#include "foundation/pref_keys.h"
#include "localization_support.h"
#include "services/sdk_manager.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Table = std::map<std::string, std::string>;

// Reads a shipped table line by line, reporting every line that is neither an entry, a
// comment nor empty, and every key given twice.
Table ReadTable(const std::string& language) {
    auto asset = engine::Resources::LoadTextAsset(std::string(Localization::LanguageFolder) + "/" + language);
    // An ASSERT_ macro returns without a value and cannot stand in a function that returns a
    // table, so a missing asset is reported here and an empty table handed back.
    EXPECT_TRUE(asset) << language << " has no table";
    Table table;
    if (!asset) return table;
    ByteLineReader reader(asset);
    while (auto line = reader.ReadLine()) {
        // The trimmed copy serves only to recognise empty lines and comments; ParseEntry gets the
        // line as it was read.
        std::string trimmed = engine::Trim(*line);
        if (trimmed.empty() || engine::StartsWith(trimmed, ByteLineReader::CommentPrefix)) continue;
        std::string key, value;
        if (!ByteLineReader::ParseEntry(*line, key, value)) {
            ADD_FAILURE() << language << ": the line \"" << *line << "\" is no entry";
            continue;
        }
        // emplace keeps the first text of a repeated key and reports false for the second.
        EXPECT_TRUE(table.emplace(key, value).second) << language << ": " << key << " is given twice";
        EXPECT_TRUE(engine::IsValidUtf8(value)) << language << ": " << key;
    }
    // The loop has used up every line, so the same reader must have nothing left for a dictionary.
    EXPECT_EQ(reader.ReadDictionary().size(), 0u);
    return table;
}

// Collects the placeholders with their repeats but without their order, so a translation may move
// them yet not drop, add or reformat one: "{0} of {1}" matches "{1} / {0}", while "{0}" does not
// match "{0:N0}".
std::multiset<std::string> Placeholders(const std::string& text) {
    // Matches a number in braces with an optional width and an optional format, such as {0},
    // {1,-5} or {0:N0}; a name in braces is no placeholder.
    static const std::regex placeholder(R"(\{\d+(,[-+]?\d+)?(:[^}]*)?\})");
    std::multiset<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator(); ++it)
        found.insert(it->str());
    return found;
}

TEST(LocalizationTablesTest, EveryLanguageHasExactlyTheKeysOfTheDefault) {
    const Table base = ReadTable(Localization::DefaultLanguage);
    // With an empty base the first loop below would check nothing, and the second would report
    // every key of every language.
    ASSERT_FALSE(base.empty());
    for (const char* language : Localization::LanguageNames) {
        if (std::string(language) == Localization::DefaultLanguage) continue;
        const Table table = ReadTable(language);
        for (const auto& [key, text] : base) {
            auto found = table.find(key);
            if (found == table.end()) {
                ADD_FAILURE() << language << " lacks " << key;
                continue;
            }
            EXPECT_EQ(Placeholders(found->second), Placeholders(text)) << language << ": " << key;
        }
        // The other direction: the loop above finds missing keys, this one finds keys that the
        // default language does not have.
        for (const auto& [key, text] : table)
            EXPECT_TRUE(base.count(key)) << language << " has " << key << ", which " << Localization::DefaultLanguage
                                         << " lacks";
    }
}

// A sign neither the bundled face nor its fallback has draws as an empty box.
TEST(LocalizationTablesTest, TheFontDrawsEverySignOfEveryLanguage) {
    const auto& font = engine::Font::Default();
    ASSERT_NE(font, nullptr);
    for (const char* language : Localization::LanguageNames) {
        // Holds each missing sign once, so the report names a sign with the first key that uses it
        // and does not repeat it for every text.
        std::set<char32_t> missing;
        std::string where;
        for (const auto& [key, text] : ReadTable(language)) {
            // The loop has no step of its own: DecodeUtf8At moves i past the sign it reads.
            for (std::size_t i = 0; i < text.size();) {
                const char32_t c = engine::DecodeUtf8At(text, i);
                // Control characters such as line breaks are not drawn and need no glyph.
                if (c < U' ' || font->HasCharacter(c)) continue;
                if (missing.insert(c).second) where += " U+" + engine::FormatHex(c, 4) + " in " + key;
            }
        }
        EXPECT_TRUE(missing.empty()) << language << " has signs the font cannot draw:" << where;
    }
}

// Chinese and Japanese set their sentence marks full width ("！", "：", "（", "……"); a half-width one
// among them reads as a slip. Digits keep their half-width grouping commas and percent signs, and
// placeholders their format.
TEST(LocalizationTablesTest, ChineseAndJapaneseTextsUseFullWidthMarks) {
    // Two full stops in a row stand for a half-width ellipsis; a single one is allowed, as in a
    // decimal number. Commas and percent signs are absent from the pattern on purpose.
    static const std::regex halfWidthMark(R"([!?:;()]|\.\.)");
    static const std::regex placeholder(R"(\{[^}]*\})");
    for (const char* language : {"Japanese", "ChineseSimplified", "ChineseTraditional"}) {
        for (const auto& [key, text] : ReadTable(language)) {
            // Placeholders go first, because the colon in one like {0:N0} would count as a
            // half-width mark.
            const std::string bare = std::regex_replace(text, placeholder, "");
            EXPECT_FALSE(std::regex_search(bare, halfWidthMark)) << language << ": " << key << " = " << text;
        }
    }
}

TEST(LocalizationTablesTest, TheDefaultLanguageHasEveryKeyTheGameNames) {
    const Table base = ReadTable(Localization::DefaultLanguage);
    for (const char* key : L10nKeys::All) EXPECT_TRUE(base.count(key)) << key;
    // Tips are numbered without gaps from 0 to TipCount - 1, so raising the count calls for a new
    // text under the next number.
    for (int i = 0; i < L10nKeys::TipCount; ++i)
        EXPECT_TRUE(base.count(L10nKeys::TipPrefix + std::to_string(i))) << "tip " << i;
    // A platform variant stands beside the key it varies.
    for (const auto& [key, text] : base) {
        if (engine::EndsWith(key, Localization::PlatformSuffix)) {
            // Cuts the suffix off to get the plain key: play_ios has 8 characters, the suffix 4,
            // which leaves play.
            EXPECT_TRUE(base.count(key.substr(0, key.size() - std::string(Localization::PlatformSuffix).size()))) << key;
        }
    }
}

// The text keys of the shipped data tables as the game reads them, each with where it comes from.
std::vector<std::pair<std::string, std::string>> DataTableKeys(const GameDataTables& tables) {
    std::vector<std::pair<std::string, std::string>> keys;
    // A record without a key is added with an empty one instead of being skipped, so the caller
    // still sees it together with its place.
    auto add = [&keys](const OptionalText& key, const std::string& where) { keys.emplace_back(key.value_or(""), where); };
    for (const auto& [id, item] : tables.items()) add(item.get_NameKey(), "item " + std::to_string(id) + " name");
    for (const StageRecord& stage : tables.stages()) add(stage.get_NameKey(), "stage " + std::to_string(stage.get_Id()) + " name");
    for (const RankRecord& rank : tables.ranks()) add(rank.get_NameKey(), "rank " + std::to_string(rank.get_Id()) + " name");
    for (const GoalRecord& goal : tables.goals()) {
        add(goal.get_Description(), "goal " + std::to_string(goal.get_Id()) + " description");
        add(goal.get_Text(), "goal " + std::to_string(goal.get_Id()) + " title");
    }
    for (const AchievementRecord& a : tables.achievements()) {
        add(a.get_NameKey(), "achievement " + std::to_string(a.get_Id()) + " name");
        add(a.get_Description(), "achievement " + std::to_string(a.get_Id()) + " description");
    }
    for (const auto& [id, reward] : tables.rewardsById()) {
        add(reward->get_NameKey(), "reward " + std::to_string(id) + " name");
        add(reward->get_Description(), "reward " + std::to_string(id) + " description");
    }
    // Gem packs, store items and coin offers share this base record, so their common keys are
    // gathered in one place. The badge key counts only while its flag is set.
    auto addEntry = [&](const StoreEntryRecord& entry, const std::string& what) {
        add(entry.get_NameKey(), what + " name");
        if (entry.get_FlagB()) add(entry.get_TextC(), what + " badge");
    };
    for (const PremiumPackRecord& pack : tables.premiumPacks()) {
        const std::string what = "gem pack " + std::to_string(pack.get_Id());
        addEntry(pack, what);
        // The sub-line is a key and its argument joined by a comma, or the marker for none.
        const std::string label = pack.get_LabelKey().value_or(GameDataTables::NoProductText);
        // A label "some_key,20" gives some_key. Without a comma, find returns npos and substr
        // takes the whole label. An absent label was turned into the marker above and is skipped
        // as well.
        if (label != GameDataTables::NoProductText) add(label.substr(0, label.find(',')), what + " sub-line");
    }
    for (const StoreItemRecord& item : tables.storeItems()) addEntry(item, "store item " + std::to_string(item.get_Id()));
    for (const StoreEntryRecord& offer : tables.storeEntries()) addEntry(offer, "coin offer " + std::to_string(offer.get_Id()));
    for (const StageSkinRecord& skin : tables.stageSkins()) {
        add(skin.get_NameKey(), "stage skin " + std::to_string(skin.get_Id()) + " name");
        add(skin.get_Description(), "stage skin " + std::to_string(skin.get_Id()) + " description");
    }
    for (const auto& [key, record] : tables.keyedTexts()) {
        add(record.get_FirstTextKey(), "category " + key + " message");
        add(record.get_SecondTextKey(), "category " + key + " hint");
    }
    return keys;
}

// Needs no localisation state: the language tables are read directly from their assets, with no
// manager.
class LocalizationDataTablesTest : public bwtest::PrefsStoreTest {
protected:
    engine::testing::World world;
};

TEST_F(LocalizationDataTablesTest, EveryKeyTheShippedTablesNameHasATextInEveryLanguage) {
    engine::Resources::ResetRoots();
    engine::GameObject::Create("Sdk")->AddComponent<SdkManager>();
    auto tables = engine::GameObject::Create("GameData")->AddComponent<GameDataTables>();
    tables->Show();
    // No step runs after Show, so the load has to be complete when it returns; on failure the
    // loader's own error is printed.
    ASSERT_EQ(tables->get_State(), PresentationItem::StateDone) << tables->get_LoadError().value_or("");
    const auto keys = DataTableKeys(*tables);
    // Guards against a pass without any check, which an empty list would give.
    ASSERT_FALSE(keys.empty());
    for (const char* language : Localization::LanguageNames) {
        // Searches the table itself and not through Localization::Get, which answers a missing key
        // with the key and would hide the gap.
        const Table table = ReadTable(language);
        for (const auto& [key, where] : keys)
            EXPECT_TRUE(table.count(key)) << language << " has no text for " << where << " (\"" << key << "\")";
    }
}

class LocalizationShippedTest : public l10ntest::LocalizationTest {};

TEST_F(LocalizationShippedTest, EveryShippedLanguageCanBeSelected) {
    // Set before the manager wakes, so the environment of the machine does not choose the first
    // language.
    engine::PlayerPrefs::SetInt(PrefKeys::LanguageDetected, 1);
    auto assets = Localization::LoadShippedLanguageAssets();
    ASSERT_EQ(assets.size(), Localization::LanguageNames.size());
    MakeManager(assets);
    const Table base = ReadTable(Localization::DefaultLanguage);
    std::set<std::string> cancelTexts;
    for (const char* language : Localization::LanguageNames) {
        Localization::set_language(language);
        EXPECT_EQ(Localization::get_language(), language);
        // The line break at the start of this text must survive the reading of the table; trimming
        // the finished value would lose it.
        EXPECT_EQ(Localization::Get(L10nKeys::PopupNotEnoughTail).substr(0, 1), "\n") << language;
        // Get returns the key when it finds no text, so a result that differs from the key proves
        // that the selected language has one.
        for (const auto& [key, text] : base) EXPECT_NE(Localization::Get(key), key) << language << ": " << key;
        cancelTexts.insert(Localization::Get(L10nKeys::ButtonCancel));
    }
    // The set drops equal texts. Asking for 8 different ones, not one per language, leaves room
    // for languages that share the same word.
    EXPECT_GE(cancelTexts.size(), 8u);  // translated, not copied
}

}  // namespace
