// A database that is damaged or cannot be made: logged, moved aside when damaged, and the game
// goes on.
#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"
#include "support/log_capture.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::LogType;
using engine::PlayerPrefs;

// Binary mode keeps each byte as stored, so the result can be compared with the exact text
// written. A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Names with -wal or -shm are left out, so a log moved along with its database does not raise the
// count the tests compare with 1.
std::vector<fs::path> AsideFiles(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        if (name.find(".corrupt-") != std::string::npos && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos) {
            found.push_back(entry.path());
        }
    }
    return found;
}

// Overwrites bytes of a file in place.
void Scribble(const std::string& path, off_t offset, std::size_t size) {
    // Opened without O_TRUNC, so the length and all bytes outside the given range stay as they
    // are.
    int fd = ::open(path.c_str(), O_WRONLY);
    // A failed ASSERT here returns from this helper only; the calling test runs on.
    ASSERT_GE(fd, 0);
    std::string junk(size, '\0');
    // 131 is odd, so the pattern passes through all 256 byte values before it repeats (7, 138, 13,
    // ...), and it is the same on each run.
    for (std::size_t i = 0; i < size; ++i) junk[i] = char((i * 131 + 7) & 0xff);
    ASSERT_EQ(pwrite(fd, junk.data(), junk.size(), offset), ssize_t(junk.size()));
    close(fd);
}

class PrefsRecovery : public ::testing::Test {
protected:
    void SetUp() override { PlayerPrefs::Close(); }
    // Runs before the fixture's members are destroyed, so the store is closed while its folder
    // object still exists.
    void TearDown() override { PlayerPrefs::Close(); }

    // Writes n values and closes, leaving a database of several pages without a WAL beside it.
    void WriteValues(int n) {
        ASSERT_TRUE(PlayerPrefs::Open(dbPath));
        for (int i = 0; i < n; ++i) PlayerPrefs::SetString("key" + std::to_string(i), "value " + std::to_string(i));
        PlayerPrefs::Close();
        // SQLite prefers a page's copy in the log to the one in the main file, so a log left here
        // could hide the damage a test does to the file.
        ASSERT_FALSE(fs::exists(dbPath + "-wal"));
    }

    // Must stay above dbPath, whose initializer uses it.
    bwtest::ScratchDir dir;
    std::string dbPath = dir / "prefs.sqlite3";
};

TEST_F(PrefsRecovery, AFileThatIsNoDatabaseIsMovedAsideAndAFreshStoreUsed) {
    const std::string garbage = "this is not a database\n" + std::string(5000, 'x');
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before Open reads it.
    std::ofstream(dbPath, std::ios::binary) << garbage;
    {
        bwtest::LogCapture log;
        EXPECT_TRUE(PlayerPrefs::Open(dbPath));
        EXPECT_TRUE(log.Has(LogType::Error, "is damaged"));
        EXPECT_TRUE(log.Has(LogType::Error, "moved aside to " + dbPath + ".corrupt-"));
    }
    auto aside = AsideFiles(dir.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), garbage);  // kept as it was, for a look later

    PlayerPrefs::SetInt("fresh", 7);
    PlayerPrefs::Close();
    bwtest::LogCapture log;
    // Opening the same path again without an error shows that the replacement left there is a
    // sound database.
    ASSERT_TRUE(PlayerPrefs::Open(dbPath));
    EXPECT_EQ(PlayerPrefs::GetInt("fresh"), 7);
    EXPECT_EQ(log.Count(LogType::Error), 0u);
}

TEST_F(PrefsRecovery, ADamagedDatabaseKeepsTheValuesThatStillRead) {
    WriteValues(2000);
    std::uintmax_t size = fs::file_size(dbPath);
    // With more than 32768 bytes, the 8192 bytes overwritten from the halfway point start beyond
    // the first 16384 and end before the end of the file, so the file does not grow.
    ASSERT_GT(size, 4096u * 8);
    Scribble(dbPath, off_t(size / 2), 4096 * 2);  // two pages in the middle

    bwtest::LogCapture log;
    EXPECT_TRUE(PlayerPrefs::Open(dbPath));
    EXPECT_TRUE(log.Has(LogType::Error, "moved aside"));
    EXPECT_EQ(AsideFiles(dir.path()).size(), 1u);

    // Whatever was carried over is the value written, never junk.
    int kept = 0;
    for (int i = 0; i < 2000; ++i) {
        std::string key = "key" + std::to_string(i);
        if (!PlayerPrefs::HasKey(key)) continue;
        ++kept;
        ASSERT_EQ(PlayerPrefs::GetString(key), "value " + std::to_string(i));
    }
    // Both bounds matter: above 0 shows that rows were rescued, below 2000 that the damage really
    // hit some.
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, 2000);
    // The fresh store holds them durably.
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dbPath));
    int reread = 0;
    for (int i = 0; i < 2000; ++i) reread += PlayerPrefs::HasKey("key" + std::to_string(i)) ? 1 : 0;
    // Equal counts show that the rescued values were written to the new file and were not just
    // held in memory.
    EXPECT_EQ(reread, kept);
}

TEST_F(PrefsRecovery, ADamagedHeaderIsMovedAsideAndItsRowsStillRead) {
    WriteValues(50);
    // SQLite's file header is exactly these 100 bytes, page size included, so all 50 values have
    // to be recovered without what it records.
    Scribble(dbPath, 0, 100);
    bwtest::LogCapture log;
    EXPECT_TRUE(PlayerPrefs::Open(dbPath));
    EXPECT_TRUE(log.Has(LogType::Error, "moved aside"));
    for (int i = 0; i < 50; ++i) EXPECT_EQ(PlayerPrefs::GetString("key" + std::to_string(i)), "value " + std::to_string(i));
    PlayerPrefs::SetInt("after", 1);
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dbPath));
    EXPECT_EQ(PlayerPrefs::GetInt("after"), 1);
}

TEST_F(PrefsRecovery, NoDatabaseAtAllKeepsValuesInMemory) {
    std::ofstream(dir / "blocker") << "a file where a folder should be";
    // A path below a regular file cannot be created whatever the user's rights, so this fails for
    // root too.
    const std::string impossible = dir / "blocker/prefs.sqlite3";
    bwtest::LogCapture log;
    EXPECT_FALSE(PlayerPrefs::Open(impossible));
    EXPECT_TRUE(log.Has(LogType::Error, "keeping preferences in memory only"));
    EXPECT_EQ(PlayerPrefs::path(), "");
    PlayerPrefs::SetInt("k", 3);
    PlayerPrefs::SetString("s", "v");
    // With no file behind the store, Save must leave the values in memory readable.
    PlayerPrefs::Save();
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 3);
    EXPECT_EQ(PlayerPrefs::GetString("s"), "v");
    EXPECT_EQ(ReadFile(dir / "blocker"), "a file where a folder should be");
}

}  // namespace
