// A scene with the data tables over the small fixture tables in tests/fixtures/data/minimal,
// a fresh preference store, and a scratch folder whose tables take the place of the fixture's
// (write one with Table before loading).
#pragma once

#include "engine/core/game_object.h"
#include "engine/resources/resources.h"
#include "engine/testing/world.h"
#include "foundation/game_data_tables.h"
#include "services/sdk_manager.h"
#include "support/prefs_store.h"
#include "support/scratch_dir.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace bwtest {

class GameDataTest : public PrefsStoreTest {
protected:
    void SetUp() override {
        PrefsStoreTest::SetUp();
        std::filesystem::create_directories(overrides.path() / "data");
        engine::Resources::set_roots({overrides.path().string(), std::string(BW_FIXTURES_DIR) + "/data/minimal"});
        sdk = engine::GameObject::Create("Sdk")->AddComponent<SdkManager>();
        tables = engine::GameObject::Create("GameData")->AddComponent<GameDataTables>();
    }
    void TearDown() override {
        engine::Resources::ResetRoots();
        PrefsStoreTest::TearDown();
    }

    // Replaces one table ("progress", "rewards", ...) of the fixture set.
    void Table(const std::string& name, const std::string& json) {
        std::ofstream(overrides.path() / "data" / (name + ".json")) << json;
    }

    // Loads and expects the load to finish.
    void Load() {
        tables->Show();
        ASSERT_EQ(tables->get_State(), PresentationItem::StateDone) << tables->get_LoadError().value_or("");
    }

    engine::testing::World world;
    ScratchDir overrides;
    engine::Ref<SdkManager> sdk;
    engine::Ref<GameDataTables> tables;
};

}  // namespace bwtest
