// Shared pieces of the localisation tests: a fresh preference store, engine and localisation
// state per test, language assets made from text, and the device language set through the
// environment.
#pragma once

#include "engine/core/game_object.h"
#include "engine/resources/text_asset.h"
#include "engine/testing/world.h"
#include "foundation/localization.h"
#include "support/prefs_store.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace l10ntest {

inline std::shared_ptr<engine::TextAsset> Asset(std::string name, std::string_view text) {
    return std::make_shared<engine::TextAsset>(std::move(name), std::vector<std::uint8_t>(text.begin(), text.end()));
}

// Sets the locale variables for its lifetime and puts the old values back afterwards.
class DeviceLanguage {
public:
    // Every variable not given is unset.
    explicit DeviceLanguage(std::map<std::string, std::string> values) {
        for (const char* name : kNames) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
            auto it = values.find(name);
            if (it != values.end())
                setenv(name, it->second.c_str(), 1);
            else
                unsetenv(name);
        }
    }
    ~DeviceLanguage() {
        for (auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    DeviceLanguage(const DeviceLanguage&) = delete;
    DeviceLanguage& operator=(const DeviceLanguage&) = delete;

private:
    static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::map<std::string, std::optional<std::string>> saved_;
};

class LocalizationTest : public bwtest::PrefsStoreTest {
protected:
    void SetUp() override {
        bwtest::PrefsStoreTest::SetUp();
        Localization::ResetState();
    }
    void TearDown() override {
        Localization::ResetState();
        bwtest::PrefsStoreTest::TearDown();
    }

    // A manager whose fields are set before it wakes.
    engine::Ref<Localization> MakeManager(std::vector<std::shared_ptr<engine::TextAsset>> assets,
                                          std::string starting = Localization::DefaultLanguage,
                                          std::string objectName = "Localization") {
        auto go = engine::GameObject::Create(std::move(objectName));
        go->SetActive(false);
        auto manager = go->AddComponent<Localization>();
        manager->languageAssets = std::move(assets);
        manager->startingLanguage = std::move(starting);
        go->SetActive(true);
        return manager;
    }

    // Three small languages: English has a platform variant of one key.
    static std::vector<std::shared_ptr<engine::TextAsset>> SmallLanguages() {
        return {
            Asset("English", "hello = Hello\nbye = Goodbye\nplay = Play\nplay_ios = Tap to play\nonly_en = English only\n"),
            Asset("French", "hello = Bonjour\nbye = Au revoir\nplay = Jouer\n"),
            Asset("German", "hello = Hallo\nbye = Tsch\xC3\xBCss\nplay = Spielen\n"),
        };
    }

    engine::testing::World world;
};

}  // namespace l10ntest
