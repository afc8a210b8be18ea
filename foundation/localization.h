// Localization: the texts of the chosen language, by key.
//
// A static service with a manager component in the first scene. The manager holds one text
// asset per language (key = value lines, the asset named as its language) and keeps itself
// across scene loads. The static side holds the current language's texts, selects and
// remembers the language (in the preference store), looks at the device's language on the
// very first run, and raises LanguageChanged after every switch, once the new texts are in
// place.
//
// Texts may also come from one comma-separated table (a header row of language names, then a
// key and one text per language on each row), loaded with LoadCsv. While no table is loaded
// every lookup uses the one-language texts.
//
// Get(key) tries the key followed by PlatformSuffix first, then the key itself; a key found
// nowhere comes back as it is, and an empty key (or ReservedKey) gives "".
#pragma once

#include "engine/resources/text_asset.h"
#include "engine/script/mono_behaviour.h"
#include "foundation/callbacks.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {
class Text;
}
class LocalizedLabel;

class Localization : public engine::MonoBehaviour {
    BW_OBJECT(Localization, engine::MonoBehaviour)
public:
    // The language every lookup falls back to.
    static constexpr const char* DefaultLanguage = "English";
    // The ten languages the game ships, in the game's order; the same names serve as asset
    // names, table header names, stored choices and the names the settings dialog passes.
    static constexpr std::array<const char*, 10> LanguageNames = {
        "English", "French", "German", "Spanish", "Portuguese",
        "Russian", "Japanese", "Korean", "ChineseTraditional", "ChineseSimplified"};
    // Resource folder of the language assets ("localization/English").
    static constexpr const char* LanguageFolder = "localization";
    // Appended to a key to look for this platform's own variant of a text first.
    static constexpr const char* PlatformSuffix = "_ios";
    // A key that stands for "no text".
    static constexpr const char* ReservedKey = "-";
    // The key under which a comma-separated table keeps its header row.
    static constexpr const char* HeaderKey = "KEY";
    // Name of the game object get_Instance creates when the scene has no manager.
    static constexpr const char* ManagerObjectName = "Localization";

    // Manager fields -----------------------------------------------------------------------
    // The language chosen on a first run before the device's language is looked at.
    std::string startingLanguage = DefaultLanguage;
    // One asset per language, each named by its language.
    std::vector<std::shared_ptr<engine::TextAsset>> languageAssets;

    // Static service -----------------------------------------------------------------------
    static std::string get_language();
    // Switches the language: a table column of that name, else the language asset of that
    // name. A name that matches neither empties the texts and forgets the stored choice.
    static void set_language(const std::string& name);

    static std::string Get(std::string_view key);
    // Shows Get(key) on a UI text.
    static void SetText(std::string_view key, const engine::Ref<engine::Text>& text);
    // With a table column selected, whether the table has a row for key; otherwise whether the
    // current texts have key. The platform suffix is not tried.
    static bool Exists(std::string_view key);

    static void add_LanguageChanged(const ChangeCallback& handler);
    static void remove_LanguageChanged(const ChangeCallback& handler);
    // Adds the label's OnLanguageChanged to LanguageChanged (labels stay registered; a
    // destroyed label's handler is dropped by the event).
    static void RegisterLabel(LocalizedLabel* label);

    // Loads the comma-separated language table; false (nothing changed) when the asset has no
    // header row of at least two cells. A key given twice throws engine::DuplicateKeyError.
    static bool LoadCsv(const std::shared_ptr<engine::TextAsset>& asset);
    // No table column, the table and the current texts emptied.
    static void ClearTables();

    static bool get_HasInstance();
    // The manager: the known one, else one found in the scene, else a new one on a new game
    // object kept across scene loads.
    static engine::Ref<Localization> get_Instance();

    // The stored index of the chosen language asset (0 until one is chosen).
    static int get_SavedLanguageIndex();
    static void set_SavedLanguageIndex(int index);

    // The language table, after selecting the saved language as Get does.
    static const std::unordered_map<std::string, std::vector<std::string>>& get_LanguageTable();

    // The text through UTF-8 to UTF-16 and back: well-formed text comes back unchanged.
    static std::string ConvertEncoding(std::string_view text);

    // The device's first preferred language ("fr-CA", "zh-Hant-TW"), as the platform reports it.
    static std::string GetDeviceLocale();
    // The device language string as last read by the first-run detection.
    static const std::string& get_DeviceLanguage();

    // The shipped language assets, one per name of LanguageNames that exists in the resources.
    static std::vector<std::shared_ptr<engine::TextAsset>> LoadShippedLanguageAssets();

    [[deprecated("Use Localization.language instead")]] static std::string get_currentLanguage() {
        return get_language();
    }
    [[deprecated("Use Localization.language instead")]] static void set_currentLanguage(const std::string& name) {
        set_language(name);
    }
    [[deprecated("Use Localization.Get instead")]] static std::string Localize(std::string_view key) { return Get(key); }

    // Manager operations -------------------------------------------------------------------
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Reads the asset at that index afresh and gives its text for key, or key itself. An index
    // outside the array throws engine::IndexOutOfRangeError.
    std::string GetFromAsset(std::string_view key, int assetIndex) const;

    // Back to the state of a fresh run: no language, no texts, no table, no listeners (tests).
    static void ResetState();

private:
    static bool SelectLanguage(const std::string& name);
    static void LoadLanguageAsset(const std::shared_ptr<engine::TextAsset>& asset);
    static void ApplyLanguageData(const std::string& name, std::unordered_map<std::string, std::string> texts);
    static void DetectDeviceLanguage();
    // The language name a device language string leads to; empty when its code is not known.
    static std::string LanguageForDevice(std::string_view deviceLanguage);
    static void SelectSavedLanguage();
    static std::string Lookup(std::string_view key);
};
