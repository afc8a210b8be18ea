// Reading the rows of a store's file page by page: the newest committed version of each row,
// rows cut off from a damaged parent page, and never a row that was deleted.
#include "engine/prefs/player_prefs.h"
#include "engine/prefs/prefs_salvage.h"
#include "support/child_process.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;
using engine::PlayerPrefs;
using engine::prefs::SalvageRows;

constexpr std::size_t kPageSize = 4096;

std::string Key(int i) { return "key" + std::to_string(1000 + i); }
std::string Text(int i, const std::string& tag) { return tag + " " + std::to_string(i) + std::string(200, 'x'); }

std::map<std::string, std::string> Salvaged(const std::string& path) {
    std::map<std::string, std::string> texts;
    for (auto& row : SalvageRows(path, "prefs")) texts[row.key] = row.value.text;
    return texts;
}

class PrefsSalvage : public ::testing::Test {
protected:
    void SetUp() override { PlayerPrefs::Close(); }
    void TearDown() override { PlayerPrefs::Close(); }

    bwtest::ScratchDir dir;
    std::string path = dir / "prefs.sqlite3";
};

TEST_F(PrefsSalvage, TheLogGivesTheLastIntactCommit) {
    const int status = bwtest::RunChild(
        [&] {
            PlayerPrefs::Open(path);
            for (int i = 0; i < 100; ++i) PlayerPrefs::SetString(Key(i), Text(i, "first"));
            PlayerPrefs::Save();
            for (int i = 0; i < 100; i += 10) PlayerPrefs::SetString(Key(i), Text(i, "second"));
            PlayerPrefs::DeleteKey(Key(5));
            PlayerPrefs::Save();
        },
        bwtest::Ending::Killed);  // the log is never folded into the file
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(fs::exists(path + "-wal"));
    auto rows = Salvaged(path);
    EXPECT_EQ(rows.size(), 99u);
    EXPECT_EQ(rows[Key(10)], Text(10, "second"));
    EXPECT_EQ(rows[Key(11)], Text(11, "first"));
    EXPECT_EQ(rows.count(Key(5)), 0u);

    // A torn last commit (its final frame cut short) counts as never made.
    fs::resize_file(path + "-wal", fs::file_size(path + "-wal") - 100);
    rows = Salvaged(path);
    EXPECT_EQ(rows.size(), 100u);
    EXPECT_EQ(rows[Key(10)], Text(10, "first"));
    EXPECT_EQ(rows[Key(5)], Text(5, "first"));
}

TEST_F(PrefsSalvage, ADamagedParentCutsNoRowOff) {
    ASSERT_TRUE(PlayerPrefs::Open(path));
    for (int i = 0; i < 200; ++i) PlayerPrefs::SetString(Key(i), Text(i, "v"));
    PlayerPrefs::Close();
    ASSERT_GT(fs::file_size(path), 8 * kPageSize);
    // Page 2 is the table's root, an interior page once the rows fill several pages; the rows
    // kept in its own cells go with it.
    const std::size_t before = Salvaged(path).size();
    int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    const std::string junk(kPageSize, '\x5a');
    ASSERT_EQ(::pwrite(fd, junk.data(), junk.size(), kPageSize), ssize_t(kPageSize));
    ::close(fd);
    auto rows = Salvaged(path);
    EXPECT_EQ(before, 200u);
    EXPECT_GT(rows.size(), 180u);
    for (const auto& [key, text] : rows) EXPECT_EQ(text, Text(std::stoi(key.substr(3)) - 1000, "v"));
}

TEST_F(PrefsSalvage, DeletedRowsStayDeleted) {
    // Built directly, with secure deletion off (as many builds of the database have it), so
    // the emptied pages on the free list still hold the deleted rows.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    std::string script =
        "PRAGMA secure_delete=OFF; PRAGMA journal_mode=WAL;"
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
        "BEGIN;";
    for (int i = 0; i < 200; ++i) script += "INSERT INTO prefs VALUES ('" + Key(i) + "', 2, '" + Text(i, "v") + "');";
    script += "COMMIT; BEGIN;";
    for (int i = 0; i < 200; ++i) {
        if (i % 4 != 0) script += "DELETE FROM prefs WHERE key = '" + Key(i) + "';";
    }
    script += "COMMIT;";
    ASSERT_EQ(sqlite3_exec(db, script.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);  // folds the log into the file
    ASSERT_FALSE(fs::exists(path + "-wal"));

    auto rows = Salvaged(path);
    EXPECT_EQ(rows.size(), 50u);
    for (const auto& [key, text] : rows) EXPECT_EQ((std::stoi(key.substr(3)) - 1000) % 4, 0) << key;
}

}  // namespace
