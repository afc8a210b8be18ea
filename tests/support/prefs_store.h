// A preference store on a database in a scratch folder for the length of a test.
#pragma once

#include "engine/prefs/player_prefs.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace bwtest {

class PrefsStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(engine::PlayerPrefs::Open(dbPath)); }
    void TearDown() override { engine::PlayerPrefs::Close(); }
    // Commits, closes and opens the same database again, as a new run would.
    void Reopen() {
        engine::PlayerPrefs::Close();
        ASSERT_TRUE(engine::PlayerPrefs::Open(dbPath));
    }

    ScratchDir dir;
    std::string dbPath = dir / "prefs.sqlite3";
};

}  // namespace bwtest
