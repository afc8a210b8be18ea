/*
 * Serves texts by key in the current language and switches that language. Static calls and the
 * manager component share one State, in which a column of 0 or more selects a table column and -1
 * means none is selected. Get first brings the language in line with the stored choice, then looks
 * the key up. A switch goes through set_language to a table column or, failing that, to an asset
 * of the manager, and raises languageChanged last. Awake makes the manager's first choice and runs
 * the device detection once.
 */
#include "foundation/localization.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/resources/resources.h"
#include "engine/runtime/errors.h"
#include "engine/runtime/text.h"
#include "foundation/byte_line_reader.h"
#include "foundation/pref_keys.h"
#include "platform/ios/locale.h"

#include <utility>

namespace {

struct DeviceLanguage {
    const char* code;  // the first two letters of the device language, lower case
    const char* language;
};

// Used once, on the first run. Code 8 leads to one of two variants (below).
constexpr std::array<DeviceLanguage, 9> kDeviceLanguages = {{
    {"en", "English"},
    {"fr", "French"},
    {"de", "German"},
    {"es", "Spanish"},
    {"pt", "Portuguese"},
    {"ru", "Russian"},
    {"ja", "Japanese"},
    {"ko", "Korean"},
    {"zh", nullptr},
}};
// A device language of code 8 with one of these script or region tags is read in traditional
// characters, any other in simplified ones.
constexpr std::array<const char*, 4> kTraditionalMarkers = {"Hant", "TW", "HK", "MO"};
// Both names must match entries of LanguageNames exactly, since set_language compares whole names.
constexpr const char* kTraditional = "ChineseTraditional";
constexpr const char* kSimplified = "ChineseSimplified";

struct State {
    engine::Ref<Localization> instance;
    std::string deviceLanguage;
    std::optional<std::string> language;  // none until a language is set
    std::unordered_map<std::string, std::string> texts;
    std::unordered_map<std::string, std::vector<std::string>> table;
    int column = -1;
    EventOf<ChangeCallback> languageChanged;
};

State& S() {
    static State state;
    return state;
}

std::string StoredLanguage(std::string_view fallback) {
    return engine::PlayerPrefs::GetString(PrefKeys::Language, fallback);
}

}  // namespace

// ---- static service ----------------------------------------------------------------------

std::string Localization::get_language() { return S().language.value_or(std::string()); }

void Localization::set_language(const std::string& name) {
    State& s = S();
    // Lookups come through here too, so an unchanged name must cost little and raise no event.
    if (s.language && *s.language == name) return;
    if (!name.empty()) {
        // The table has priority. A failed SelectLanguage has also reset the column to -1, so the
        // asset search below starts without one.
        if (!s.table.empty() && SelectLanguage(name)) return;
        if (s.instance && !s.instance->languageAssets.empty()) {
            const auto& assets = s.instance->languageAssets;
            for (std::size_t i = 0; i < assets.size(); ++i) {
                if (assets[i] && assets[i]->name() == name) {
                    // Stored before the load, because the load raises languageChanged and a
                    // handler may read the index.
                    set_SavedLanguageIndex(static_cast<int>(i));
                    LoadLanguageAsset(assets[i]);
                    return;
                }
            }
        }
    }
    // No such language: the texts and the stored choice are dropped, and so is the current
    // name, so that the next lookup loads the default language again even when it was the
    // current one (keeping the name would leave every text showing its key).
    s.texts.clear();
    s.language.reset();
    engine::PlayerPrefs::DeleteKey(PrefKeys::Language);
}

bool Localization::SelectLanguage(const std::string& name) {
    State& s = S();
    s.column = -1;
    if (s.table.empty()) return false;
    auto header = s.table.find(HeaderKey);
    if (header == s.table.end()) return false;
    const std::vector<std::string>& names = header->second;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] != name) continue;
        s.texts.clear();
        // Header names and row texts both leave out the key cell, so one index fits both: with
        // names {English, French}, "French" gives 1, a row's second text.
        s.column = static_cast<int>(i);
        s.language = name;
        engine::PlayerPrefs::SetString(PrefKeys::Language, name);
        s.languageChanged.Raise();
        return true;
    }
    return false;
}

void Localization::LoadLanguageAsset(const std::shared_ptr<engine::TextAsset>& asset) {
    ByteLineReader reader(asset);
    ApplyLanguageData(asset->name(), reader.ReadDictionary());
}

void Localization::ApplyLanguageData(const std::string& name, std::unordered_map<std::string, std::string> texts) {
    State& s = S();
    // Name and stored choice are set before the event: a handler that calls Get then reaches
    // set_language with the current name and returns at once instead of starting another switch.
    s.language = name;
    engine::PlayerPrefs::SetString(PrefKeys::Language, name);
    s.texts = std::move(texts);
    s.column = -1;
    s.languageChanged.Raise();
}

void Localization::SelectSavedLanguage() {
    set_language(StoredLanguage(DefaultLanguage));
    // A stored name that selects nothing falls back to the default language at once.
    if (!S().language) set_language(DefaultLanguage);
}

// Tries the suffixed key's row, the suffixed key's text, the plain key's row, then the plain key's
// text. With column 1 and a one-cell row "title_ios", the key "title" skips the suffixed text and
// its own row decides; if that row is short as well, the key comes back without a look at the
// texts.
std::string Localization::Lookup(std::string_view key) {
    State& s = S();
    const std::string plain(key);
    const std::string suffixed = plain + PlatformSuffix;
    bool skipSuffixedText = false;
    if (s.column >= 0) {
        const auto column = static_cast<std::size_t>(s.column);
        if (auto row = s.table.find(suffixed); row != s.table.end()) {
            if (column < row->second.size()) return row->second[column];
            skipSuffixedText = true;  // a short row: straight to the plain key's row
        }
    }
    if (!skipSuffixedText) {
        if (auto text = s.texts.find(suffixed); text != s.texts.end()) return text->second;
    }
    if (s.column >= 0) {
        if (auto row = s.table.find(plain); row != s.table.end()) {
            const auto column = static_cast<std::size_t>(s.column);
            return column < row->second.size() ? row->second[column] : plain;
        }
    }
    if (auto text = s.texts.find(plain); text != s.texts.end()) return text->second;
    return plain;
}

std::string Localization::Get(std::string_view key) {
    if (key.empty() || key == ReservedKey) return {};
    // Without this a lookup before any switch would find no texts and give back the key.
    SelectSavedLanguage();
    return ConvertEncoding(Lookup(key));
}

// Unlike Get this selects no language first, so it answers from whatever is loaded now. A row
// counts even when it is too short for the current column.
bool Localization::Exists(std::string_view key) {
    State& s = S();
    std::string k(key);
    if (s.column >= 0) return s.table.count(k) != 0;
    return s.texts.count(k) != 0;
}

void Localization::add_LanguageChanged(const ChangeCallback& handler) { S().languageChanged.Add(handler); }
void Localization::remove_LanguageChanged(const ChangeCallback& handler) { S().languageChanged.Remove(handler); }

bool Localization::LoadCsv(const std::shared_ptr<engine::TextAsset>& asset) {
    ByteLineReader reader(asset);
    BufferList<std::string>* header = reader.ReadCsvRow();
    if (!header || header->size < 2) return false;

    State& s = S();
    s.table.clear();
    std::vector<std::string> names;
    // Starts at 1 to drop the key cell, as the rows do below: "play,Play,Jouer" is stored as play
    // with {Play, Jouer}.
    for (int i = 1; i < header->size; ++i) names.push_back((*header)[i]);
    s.table.emplace(HeaderKey, std::move(names));  // whatever the file's first cell holds
    while (BufferList<std::string>* row = reader.ReadCsvRow()) {
        if (row->size < 2) continue;
        const std::string& key = (*row)[0];
        // The header row went in first, so a data row keyed KEY counts as a duplicate too. Rows
        // read before the duplicate stay in the table when this throws.
        if (s.table.count(key))
            throw engine::DuplicateKeyError("The language table has the key '" + key + "' twice");
        std::vector<std::string> texts;
        texts.reserve(static_cast<std::size_t>(row->size - 1));
        for (int i = 1; i < row->size; ++i) texts.push_back((*row)[i]);
        s.table.emplace(key, std::move(texts));
    }
    return true;
}

void Localization::ClearTables() {
    State& s = S();
    s.column = -1;
    s.table.clear();
    s.texts.clear();
}

bool Localization::get_HasInstance() { return static_cast<bool>(S().instance); }

engine::Ref<Localization> Localization::get_Instance() {
    State& s = S();
    if (!s.instance) {
        s.instance = engine::Object::FindObjectOfType<Localization>();
        if (!s.instance) {
            engine::Ref<engine::GameObject> go = engine::GameObject::Create(ManagerObjectName);
            engine::Object::DontDestroyOnLoad(go);
            engine::Ref<Localization> made = go->AddComponent<Localization>();
            // AddComponent may already have run Awake or OnEnable, which set the instance
            // themselves; theirs is kept.
            if (!s.instance) s.instance = made;
        }
    }
    return s.instance;
}

int Localization::get_SavedLanguageIndex() { return engine::PlayerPrefs::GetInt(PrefKeys::LanguageIndex, 0); }
void Localization::set_SavedLanguageIndex(int index) { engine::PlayerPrefs::SetInt(PrefKeys::LanguageIndex, index); }

const std::unordered_map<std::string, std::vector<std::string>>& Localization::get_LanguageTable() {
    SelectSavedLanguage();
    return S().table;
}

std::string Localization::ConvertEncoding(std::string_view text) { return engine::FromUtf16(engine::ToUtf16(text)); }

std::string Localization::GetDeviceLocale() { return platform::Locale::PreferredLanguage(); }

const std::string& Localization::get_DeviceLanguage() { return S().deviceLanguage; }

std::vector<std::shared_ptr<engine::TextAsset>> Localization::LoadShippedLanguageAssets() {
    std::vector<std::shared_ptr<engine::TextAsset>> assets;
    for (const char* name : LanguageNames) {
        auto asset = engine::Resources::LoadTextAsset(std::string(LanguageFolder) + "/" + name);
        // A missing asset leaves no gap, so positions can differ from LanguageNames: without
        // French, German sits at index 1 instead of 2.
        if (asset)
            assets.push_back(std::move(asset));
        else
            engine::Debug::LogError(std::string("The language asset ") + LanguageFolder + "/" + name + " is missing");
    }
    return assets;
}

std::string Localization::LanguageForDevice(std::string_view deviceLanguage) {
    // A device language too short to hold a code leads nowhere.
    if (engine::Utf16Length(deviceLanguage) < 2) return {};
    // "pt-BR" gives "pt" and so Portuguese; "zh-Hant-TW" contains the marker Hant and gives the
    // traditional variant, "zh-Hans-CN" contains none and gives the simplified one.
    const std::string code = engine::ToLower(engine::Utf16Substring(deviceLanguage, 0, 2));
    for (const DeviceLanguage& entry : kDeviceLanguages) {
        if (code != entry.code) continue;
        if (entry.language) return entry.language;
        for (const char* marker : kTraditionalMarkers)
            if (engine::Contains(deviceLanguage, marker)) return kTraditional;
        return kSimplified;
    }
    return {};
}

void Localization::DetectDeviceLanguage() {
    State& s = S();
    s.deviceLanguage = GetDeviceLocale();
    std::string language = LanguageForDevice(s.deviceLanguage);
    if (language.empty()) return;
    set_language(language);
    // Needed after set_language, which deletes the stored choice when it finds no such language;
    // this way the name is still there for the next lookup to try.
    engine::PlayerPrefs::SetString(PrefKeys::Language, language);
}

void Localization::ResetState() {
    State& s = S();
    // Only the state in memory is reset; stored preferences stay.
    s.instance = nullptr;
    s.deviceLanguage.clear();
    s.language.reset();
    s.texts.clear();
    s.table.clear();
    s.column = -1;
    s.languageChanged.Clear();
}

// ---- manager -----------------------------------------------------------------------------

void Localization::Awake() {
    State& s = S();
    // A second manager removes its own game object and leaves the registered one and the shared
    // state alone.
    if (s.instance && s.instance.get() != this) {
        Destroy(gameObject());
        return;
    }
    s.instance = this;
    DontDestroyOnLoad(gameObject());
    // Skipped when texts or a table are already loaded, so a manager that arrives later does not
    // undo an earlier choice.
    if (s.texts.empty() && s.table.empty()) set_language(StoredLanguage(startingLanguage));
    if (get_language().empty() && !languageAssets.empty() && languageAssets.front())
        set_language(languageAssets.front()->name());
    // The flag is stored even when the device language is unknown, so detection is not repeated on
    // later runs. It comes after the choices above so that a recognised device language replaces
    // them.
    if (engine::PlayerPrefs::GetInt(PrefKeys::LanguageDetected, -1) == -1) {
        DetectDeviceLanguage();
        engine::PlayerPrefs::SetInt(PrefKeys::LanguageDetected, 1);
    }
}

void Localization::OnEnable() {
    if (!S().instance) S().instance = this;
}

void Localization::OnDisable() {
    // Only the registered manager clears the reference; a duplicate being destroyed must not.
    if (S().instance.get() == this) S().instance = nullptr;
}

std::string Localization::GetFromAsset(std::string_view key, int assetIndex) const {
    if (assetIndex < 0 || static_cast<std::size_t>(assetIndex) >= languageAssets.size())
        throw engine::IndexOutOfRangeError("Index " + std::to_string(assetIndex) + " is outside the language assets.");
    // The whole asset is parsed on each call; the current language and its texts stay as they are,
    // and the platform suffix is not tried.
    ByteLineReader reader(languageAssets[static_cast<std::size_t>(assetIndex)]);
    auto texts = reader.ReadDictionary();
    auto found = texts.find(std::string(key));
    return ConvertEncoding(found != texts.end() ? found->second : std::string(key));
}
