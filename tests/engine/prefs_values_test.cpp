/*
 * Checks what the preference store gives back for each value type, both from memory and after the
 * store is closed and opened again. The tests set values through the static PlayerPrefs calls,
 * then use the fixture's Reopen so that later reads depend on what reached the file. Defaults
 * passed to the getters mostly differ from the stored values, so a lost value cannot pass for a
 * kept one. Because the store is shared static state, the test that switches to another folder has
 * to open the fixture's path again before it ends.
 */
#include "engine/core/application.h"
#include "engine/core/frame_hooks.h"
#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"
#include "support/prefs_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

namespace {

using engine::PlayerPrefs;

class PrefsValues : public bwtest::PrefsStoreTest {};

TEST_F(PrefsValues, MissingKeysGiveTheCallersDefault) {
    EXPECT_EQ(PlayerPrefs::GetInt("none"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("none", -7), -7);
    EXPECT_EQ(PlayerPrefs::GetFloat("none", 2.5f), 2.5f);
    EXPECT_EQ(PlayerPrefs::GetString("none"), "");
    EXPECT_EQ(PlayerPrefs::GetString("none", "dflt"), "dflt");
    EXPECT_FALSE(PlayerPrefs::HasKey("none"));
}

TEST_F(PrefsValues, AKeyReadAsAnotherTypeGivesTheDefault) {
    PlayerPrefs::SetInt("i", 5);
    PlayerPrefs::SetFloat("f", 1.5f);
    PlayerPrefs::SetString("s", "12");
    // The first pass reads before any reopening; the Reopen at its end makes the second pass read
    // what was stored. The type has to survive along with the value: "12" stays text, and GetInt
    // on it gives -1, not 12.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "in memory" : "after reopening");
        EXPECT_EQ(PlayerPrefs::GetInt("i", -1), 5);
        EXPECT_EQ(PlayerPrefs::GetFloat("i", -1.0f), -1.0f);
        EXPECT_EQ(PlayerPrefs::GetString("i", "d"), "d");
        EXPECT_EQ(PlayerPrefs::GetFloat("f", -1.0f), 1.5f);
        EXPECT_EQ(PlayerPrefs::GetInt("f", -1), -1);
        EXPECT_EQ(PlayerPrefs::GetString("f", "d"), "d");
        EXPECT_EQ(PlayerPrefs::GetString("s", "d"), "12");
        EXPECT_EQ(PlayerPrefs::GetInt("s", -1), -1);
        EXPECT_EQ(PlayerPrefs::GetFloat("s", -1.0f), -1.0f);
        EXPECT_TRUE(PlayerPrefs::HasKey("i") && PlayerPrefs::HasKey("f") && PlayerPrefs::HasKey("s"));
        Reopen();
    }
    // A set of another type replaces the value and its type.
    PlayerPrefs::SetString("i", "now text");
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("i", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("i"), "now text");
}

TEST_F(PrefsValues, ValuesReadBackExactlyAfterReopening) {
    // The arrays hold the edges of each type: both int limits, a float so small that it is
    // subnormal, infinities, text with quotes and SQL in it, and a 200000-character string.
    const int ints[] = {0, 1, -1, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    const float floats[] = {0.1f, -300.0f, 1e-45f, std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    // The explicit length 10 keeps the zero byte and what follows; built from the bare literal,
    // the string would end at "nul". The key of length 3 below needs the same.
    const std::string strings[] = {"", "plain", "h\xC3\xA9llo \xE2\x9C\x93", std::string("nul\0inside", 10),
                                   "'); DROP TABLE prefs; --", std::string(200000, 'z')};
    const std::string keys[] = {"", "key with spaces", std::string("k\0k", 3), "\xE2\x98\x83", "'\"; --"};
    for (std::size_t i = 0; i < std::size(ints); ++i) PlayerPrefs::SetInt("int" + std::to_string(i), ints[i]);
    for (std::size_t i = 0; i < std::size(floats); ++i) PlayerPrefs::SetFloat("float" + std::to_string(i), floats[i]);
    for (std::size_t i = 0; i < std::size(strings); ++i) PlayerPrefs::SetString("str" + std::to_string(i), strings[i]);
    for (std::size_t i = 0; i < std::size(keys); ++i) PlayerPrefs::SetInt(keys[i], int(i) + 100);
    PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    Reopen();
    // The default 42 is none of the stored ints, so a missing row fails even where the stored
    // value is 0. The "x" for strings does the same for the empty one.
    for (std::size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(PlayerPrefs::GetInt("int" + std::to_string(i), 42), ints[i]);
    for (std::size_t i = 0; i < std::size(floats); ++i) {
        EXPECT_EQ(PlayerPrefs::GetFloat("float" + std::to_string(i), 42.0f), floats[i]);
    }
    for (std::size_t i = 0; i < std::size(strings); ++i) {
        EXPECT_EQ(PlayerPrefs::GetString("str" + std::to_string(i), "x"), strings[i]) << i;
    }
    for (std::size_t i = 0; i < std::size(keys); ++i) EXPECT_EQ(PlayerPrefs::GetInt(keys[i]), int(i) + 100) << i;
    // NaN is unequal to itself, so it cannot go in the floats array, which is checked with
    // EXPECT_EQ. SQLite turns a NaN bound as a real into NULL, so its return is not a matter of
    // course.
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan", 1.0f)));
}

TEST_F(PrefsValues, DeletesStickAcrossReopening) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::SetInt("c", 3);
    PlayerPrefs::Save();
    // "a" is already committed by the Save above, so this delete has to reach the file and not
    // just drop a pending set.
    PlayerPrefs::DeleteKey("a");
    PlayerPrefs::DeleteKey("never-set");
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetInt("a", -1), -1);
    Reopen();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);

    // DeleteAll then sets in the same frame: only the later sets remain.
    PlayerPrefs::DeleteAll();
    // "b" must read as gone at once, before anything is committed.
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    PlayerPrefs::SetInt("c", 30);
    Reopen();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    EXPECT_EQ(PlayerPrefs::GetInt("c"), 30);
}

// A frame's changes are committed as where they end: whatever order of sets and deletes of a
// key (committed before or not), the store reopened holds the last one.
TEST_F(PrefsValues, AFramesSetsAndDeletesCommitAsTheyEnd) {
    struct Case {
        const char* name;
        bool storedBefore;        // "k" holds 1, committed, before the frame
        const char* steps;        // s: set to the next number, d: delete, a: delete all
        std::optional<int> after;  // what "k" holds once reopened
    };
    const Case cases[] = {
        {"set", false, "s", 2},
        {"set twice", true, "ss", 3},
        {"set then deleted", false, "sd", std::nullopt},
        {"stored, set then deleted", true, "sd", std::nullopt},
        {"stored, deleted then set", true, "ds", 3},
        {"deleted, set, deleted, set", true, "dsds", 5},
        {"set, all deleted, set", true, "sas", 4},
        {"set, all deleted", true, "sa", std::nullopt},
    };
    for (const Case& c : cases) {
        PlayerPrefs::DeleteAll();
        // A witness key: it must still be 7 after steps on "k" alone and be gone after a delete
        // all.
        PlayerPrefs::SetInt("other", 7);
        if (c.storedBefore) PlayerPrefs::SetInt("k", 1);
        // Commits the starting state, so the steps below form a separate set of changes.
        PlayerPrefs::Save();
        int next = 1;
        for (const char* step = c.steps; *step; ++step) {
            // Counts deletes too, so each set writes a number that tells its place. For "dsds" the
            // steps are numbered 2 to 5, the sets write 3 and 5, and 5 must remain.
            ++next;
            if (*step == 's') PlayerPrefs::SetInt("k", next);
            if (*step == 'd') PlayerPrefs::DeleteKey("k");
            if (*step == 'a') PlayerPrefs::DeleteAll();
        }
        engine::RunFrameHooks(engine::FramePhase::EndOfFrame);
        Reopen();
        EXPECT_EQ(PlayerPrefs::HasKey("k"), c.after.has_value()) << c.name;
        if (c.after) {
            EXPECT_EQ(PlayerPrefs::GetInt("k"), *c.after) << c.name;
        }
        EXPECT_EQ(PlayerPrefs::GetInt("other"), std::strchr(c.steps, 'a') ? 0 : 7) << c.name;
    }
}

TEST_F(PrefsValues, FirstUseWithoutOpenTakesTheDataFolder) {
    // The fixture's store has to be closed first, or SetInt would use it and never choose a
    // default path.
    PlayerPrefs::Close();
    bwtest::ScratchDir data;
    engine::Application::set_persistentDataPath(data.path().string());
    PlayerPrefs::SetInt("where", 1);
    EXPECT_EQ(PlayerPrefs::path(), data / "prefs.sqlite3");
    EXPECT_EQ(PlayerPrefs::DefaultPath(), data / "prefs.sqlite3");
    // Commits the pending set through the frame hook, before Close is called.
    engine::RunFrameHooks(engine::FramePhase::EndOfFrame);
    PlayerPrefs::Close();
    EXPECT_TRUE(PlayerPrefs::Open(data / "prefs.sqlite3"));
    EXPECT_EQ(PlayerPrefs::GetInt("where"), 1);
    PlayerPrefs::Close();
    engine::Debug::SetLogFile("");
    engine::Application::ResetForTesting();
    // Puts the store back on the fixture's file; the folder used above belongs to a local object
    // that ends with this test.
    ASSERT_TRUE(PlayerPrefs::Open(dbPath));
}

}  // namespace
