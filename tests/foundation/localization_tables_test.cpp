// The shipped language tables: one per language, each with exactly the keys of the default
// language, every line a readable entry, and the same placeholders in every translation.
#include "engine/prefs/player_prefs.h"
#include "engine/resources/resources.h"
#include "engine/runtime/text.h"
#include "foundation/byte_line_reader.h"
#include "foundation/localization.h"
#include "foundation/localization_keys.h"
#include "foundation/pref_keys.h"
#include "localization_support.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>

namespace {

using Table = std::map<std::string, std::string>;

// Reads a shipped table line by line, reporting every line that is neither an entry, a
// comment nor empty, and every key given twice.
Table ReadTable(const std::string& language) {
    auto asset = engine::Resources::LoadTextAsset(std::string(Localization::LanguageFolder) + "/" + language);
    EXPECT_TRUE(asset) << language << " has no table";
    Table table;
    if (!asset) return table;
    ByteLineReader reader(asset);
    while (auto line = reader.ReadLine()) {
        std::string trimmed = engine::Trim(*line);
        if (trimmed.empty() || engine::StartsWith(trimmed, ByteLineReader::CommentPrefix)) continue;
        std::string key, value;
        if (!ByteLineReader::ParseEntry(*line, key, value)) {
            ADD_FAILURE() << language << ": the line \"" << *line << "\" is no entry";
            continue;
        }
        EXPECT_TRUE(table.emplace(key, value).second) << language << ": " << key << " is given twice";
        EXPECT_TRUE(engine::IsValidUtf8(value)) << language << ": " << key;
    }
    EXPECT_EQ(reader.ReadDictionary().size(), 0u);
    return table;
}

std::multiset<std::string> Placeholders(const std::string& text) {
    static const std::regex placeholder(R"(\{\d+(,[-+]?\d+)?(:[^}]*)?\})");
    std::multiset<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator(); ++it)
        found.insert(it->str());
    return found;
}

TEST(LocalizationTablesTest, EveryLanguageHasExactlyTheKeysOfTheDefault) {
    const Table base = ReadTable(Localization::DefaultLanguage);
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
        for (const auto& [key, text] : table)
            EXPECT_TRUE(base.count(key)) << language << " has " << key << ", which " << Localization::DefaultLanguage
                                         << " lacks";
    }
}

TEST(LocalizationTablesTest, TheDefaultLanguageHasEveryKeyTheGameNames) {
    const Table base = ReadTable(Localization::DefaultLanguage);
    for (const char* key : L10nKeys::All) EXPECT_TRUE(base.count(key)) << key;
    for (int i = 0; i < L10nKeys::TipCount; ++i)
        EXPECT_TRUE(base.count(L10nKeys::TipPrefix + std::to_string(i))) << "tip " << i;
    // A platform variant stands beside the key it varies.
    for (const auto& [key, text] : base) {
        if (engine::EndsWith(key, Localization::PlatformSuffix)) {
            EXPECT_TRUE(base.count(key.substr(0, key.size() - std::string(Localization::PlatformSuffix).size()))) << key;
        }
    }
}

class LocalizationShippedTest : public l10ntest::LocalizationTest {};

TEST_F(LocalizationShippedTest, EveryShippedLanguageCanBeSelected) {
    engine::PlayerPrefs::SetInt(PrefKeys::LanguageDetected, 1);
    auto assets = Localization::LoadShippedLanguageAssets();
    ASSERT_EQ(assets.size(), Localization::LanguageNames.size());
    MakeManager(assets);
    const Table base = ReadTable(Localization::DefaultLanguage);
    std::set<std::string> cancelTexts;
    for (const char* language : Localization::LanguageNames) {
        Localization::set_language(language);
        EXPECT_EQ(Localization::get_language(), language);
        EXPECT_EQ(Localization::Get(L10nKeys::PopupNotEnoughTail).substr(0, 1), "\n") << language;
        for (const auto& [key, text] : base) EXPECT_NE(Localization::Get(key), key) << language << ": " << key;
        cancelTexts.insert(Localization::Get(L10nKeys::ButtonCancel));
    }
    EXPECT_GE(cancelTexts.size(), 8u);  // translated, not copied
}

}  // namespace
