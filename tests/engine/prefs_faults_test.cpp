// The store on a disk that fails: nothing readable is ever lost, and a file is moved aside only
// when it is proven damaged. Each case runs on a real file of 200 values.
#include "engine/core/frame_hooks.h"
#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"
#include "support/disk_faults.h"
#include "support/log_capture.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::FramePhase;
using engine::LogType;
using engine::PlayerPrefs;

constexpr int kValues = 200;
constexpr std::size_t kPageSize = 4096;  // the page size of a store this build makes

std::string Key(int i) {
    char key[16];
    std::snprintf(key, sizeof key, "k%04d", i);
    return key;
}

std::string Text(int i) { return "value " + std::to_string(i) + " " + std::string(300 + i % 50, char('a' + i % 26)); }

// Ints, floats and texts, each value different; the texts spread the rows over many pages.
void SetValue(int i) {
    if (i % 3 == 0)
        PlayerPrefs::SetInt(Key(i), i * 7);
    else if (i % 3 == 1)
        PlayerPrefs::SetFloat(Key(i), static_cast<float>(i) + 0.5f);
    else
        PlayerPrefs::SetString(Key(i), Text(i));
}

// Whether the store holds value i exactly; `absent` is set when it holds nothing for it.
bool HoldsValue(int i, bool& absent) {
    absent = !PlayerPrefs::HasKey(Key(i));
    if (absent) return false;
    if (i % 3 == 0) return PlayerPrefs::GetInt(Key(i), -1) == i * 7;
    if (i % 3 == 1) return PlayerPrefs::GetFloat(Key(i), -1.0f) == static_cast<float>(i) + 0.5f;
    return PlayerPrefs::GetString(Key(i)) == Text(i);
}

std::vector<char> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The pages a key's bytes sit on.
std::set<std::size_t> PagesOf(const std::vector<char>& file, const std::string& key) {
    std::set<std::size_t> pages;
    auto at = file.begin();
    while ((at = std::search(at, file.end(), key.begin(), key.end())) != file.end()) {
        pages.insert(static_cast<std::size_t>(at - file.begin()) / kPageSize);
        ++at;
    }
    return pages;
}

// The database files moved aside (their logs beside them not counted).
std::vector<fs::path> AsideFiles(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".corrupt-") != std::string::npos && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos)
            found.push_back(entry.path());
    }
    return found;
}

std::size_t ErrorsWith(const bwtest::LogCapture& log, const std::string& text) {
    std::size_t n = 0;
    for (const auto& e : log.entries) n += e.type == LogType::Error && e.message.find(text) != std::string::npos;
    return n;
}

class PrefsFaults : public ::testing::Test {
protected:
    void SetUp() override { PlayerPrefs::Close(); }
    void TearDown() override { PlayerPrefs::Close(); }

    // A run that stores the 200 values and ends cleanly (the log folded into the file).
    void WriteStore() {
        fs::create_directories(folder);
        ASSERT_TRUE(PlayerPrefs::Open(path()));
        for (int i = 0; i < kValues; ++i) SetValue(i);
        PlayerPrefs::Close();
        ASSERT_FALSE(fs::exists(path() + "-wal"));
    }

    std::string path() const { return (folder / "prefs.sqlite3").string(); }

    // The values of `readable` are all there exactly; any other value there is exact too,
    // but for those the test changed.
    void ExpectValues(const std::set<int>& readable, const std::set<int>& changed = {}) {
        for (int i = 0; i < kValues; ++i) {
            if (changed.count(i)) continue;
            bool absent = false;
            bool holds = HoldsValue(i, absent);
            if (readable.count(i)) {
                EXPECT_TRUE(holds) << Key(i) << (absent ? " is missing" : " has another value");
            } else {
                EXPECT_TRUE(holds || absent) << Key(i) << " holds junk";
            }
        }
    }

    static std::set<int> All() {
        std::set<int> all;
        for (int i = 0; i < kValues; ++i) all.insert(i);
        return all;
    }

    // A fault that may pass: the run with it reads every value, keeps its changes in memory,
    // says so once and moves nothing aside; once it is gone, the changes go in, and the next
    // run reads everything.
    void ExpectNothingLost(const std::function<void()>& faultOn, const std::function<void()>& faultOff) {
        WriteStore();
        faultOn();
        {
            bwtest::LogCapture log;
            EXPECT_FALSE(PlayerPrefs::Open(path()));
            ExpectValues(All());
            PlayerPrefs::SetInt(Key(0), -1);
            PlayerPrefs::DeleteKey(Key(1));
            PlayerPrefs::SetString("during", "the fault");
            for (int frame = 0; frame < 3; ++frame) engine::RunFrameHooks(FramePhase::EndOfFrame);
            PlayerPrefs::Save();
            EXPECT_EQ(PlayerPrefs::GetInt(Key(0)), -1);
            EXPECT_EQ(PlayerPrefs::GetString("during"), "the fault");
            EXPECT_EQ(ErrorsWith(log, "cannot write the store"), 1u);
            EXPECT_EQ(log.Count(LogType::Error), 1u);
        }
        EXPECT_TRUE(AsideFiles(folder).empty());
        faultOff();
        {
            bwtest::LogCapture log;
            engine::RunFrameHooks(FramePhase::EndOfFrame);
            EXPECT_TRUE(log.Has(LogType::Log, "works again"));
        }
        PlayerPrefs::Close();
        ASSERT_TRUE(PlayerPrefs::Open(path()));
        ExpectValues(All(), {0, 1});
        EXPECT_EQ(PlayerPrefs::GetInt(Key(0)), -1);
        EXPECT_FALSE(PlayerPrefs::HasKey(Key(1)));
        EXPECT_EQ(PlayerPrefs::GetString("during"), "the fault");
        EXPECT_TRUE(AsideFiles(folder).empty());
    }

    // A damaged file: moved aside (kept as it was), and every value outside the damage is in
    // the fresh store, this run and the next.
    void ExpectReadableKept(const std::set<int>& readable) {
        const std::vector<char> damaged = ReadBytes(path());
        {
            bwtest::LogCapture log;
            EXPECT_TRUE(PlayerPrefs::Open(path()));
            EXPECT_TRUE(log.Has(LogType::Error, "is damaged"));
            EXPECT_TRUE(log.Has(LogType::Error, "moved aside"));
            ExpectValues(readable);
        }
        const std::vector<fs::path> aside = AsideFiles(folder);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(ReadBytes(aside[0]) == damaged) << "the moved-aside file is not as it was";
        PlayerPrefs::Close();
        bwtest::LogCapture log;
        ASSERT_TRUE(PlayerPrefs::Open(path()));
        EXPECT_EQ(log.Count(LogType::Error), 0u);
        ExpectValues(readable);
    }

    bwtest::ScratchDir dir;
    fs::path folder = dir.path() / "data";
};

TEST_F(PrefsFaults, ADiskFullAtStartLosesNothing) {
    bwtest::SmallDisk disk(folder);
    SCOPED_TRACE("the full disk is " + disk.how());
    ExpectNothingLost([&] { disk.Fill(); }, [&] { disk.Free(); });
}

TEST_F(PrefsFaults, AReadOnlyFolderLosesNothing) {
    WriteStore();
    {
        bwtest::ReadOnlyFolder probe(folder);
        if (!probe.ok()) GTEST_SKIP() << "no way to make a read-only folder here: " << probe.how();
    }
    std::unique_ptr<bwtest::ReadOnlyFolder> readOnly;
    ExpectNothingLost([&] { readOnly = std::make_unique<bwtest::ReadOnlyFolder>(folder); },
                      [&] { readOnly->Undo(); });
}

TEST_F(PrefsFaults, ALogThatIsAFolderLosesNothing) {
    ExpectNothingLost([&] { fs::create_directory(path() + "-wal"); }, [&] { fs::remove(path() + "-wal"); });
}

TEST_F(PrefsFaults, AnOverwrittenPageLosesOnlyItsOwnRows) {
    WriteStore();
    const std::vector<char> file = ReadBytes(path());
    // A page of rows in the middle of the keys, so rows sort both before and after it.
    const std::set<std::size_t> where = PagesOf(file, Key(kValues / 2));
    ASSERT_EQ(where.size(), 1u);
    const std::size_t page = *where.begin();
    ASSERT_GT(page, 1u) << "the rows should not share the first pages with the file's header and root";
    std::set<int> readable;
    for (int i = 0; i < kValues; ++i) {
        if (!PagesOf(file, Key(i)).count(page)) readable.insert(i);
    }
    ASSERT_LT(readable.size(), static_cast<std::size_t>(kValues));
    ASSERT_GT(readable.size(), static_cast<std::size_t>(kValues) / 2);

    int fd = ::open(path().c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    std::string junk(kPageSize, '\0');
    for (std::size_t i = 0; i < junk.size(); ++i) junk[i] = char((i * 131 + 7) & 0xff);
    ASSERT_EQ(::pwrite(fd, junk.data(), junk.size(), static_cast<off_t>(page * kPageSize)), ssize_t(junk.size()));
    ::close(fd);

    ExpectReadableKept(readable);
}

TEST_F(PrefsFaults, ATruncatedFileLosesOnlyWhatWasCutOff) {
    WriteStore();
    const std::vector<char> file = ReadBytes(path());
    const std::size_t pages = file.size() / kPageSize;
    ASSERT_GE(pages, 4u);
    const std::size_t kept = pages * 3 / 5;
    std::set<int> readable;
    for (int i = 0; i < kValues; ++i) {
        std::set<std::size_t> where = PagesOf(file, Key(i));
        if (!where.empty() && *where.rbegin() < kept) readable.insert(i);
    }
    ASSERT_LT(readable.size(), static_cast<std::size_t>(kValues));
    ASSERT_FALSE(readable.empty());
    fs::resize_file(path(), kept * kPageSize);

    ExpectReadableKept(readable);
}

// When the log cannot grow on a full disk, folding it into the database frees its space and
// the commit goes in; when even that is not enough, the changes wait in memory.
TEST_F(PrefsFaults, AFullDiskMidRunDropsNoSet) {
    bwtest::SmallDisk disk(folder);
    if (!disk.mounted()) GTEST_SKIP() << "needs a small tmpfs, which needs root and the right to mount";
    WriteStore();
    ASSERT_TRUE(PlayerPrefs::Open(path()));
    for (int i = 0; i < 300; ++i) {
        PlayerPrefs::SetInt("counter", i);
        PlayerPrefs::Save();
    }
    ASSERT_GT(fs::file_size(path() + "-wal"), 100 * kPageSize);

    disk.Fill();
    {
        bwtest::LogCapture log;
        PlayerPrefs::SetString("after the fold", "in");
        PlayerPrefs::Save();
        EXPECT_EQ(log.Count(LogType::Error), 0u);
        EXPECT_LT(fs::file_size(path() + "-wal"), 10 * kPageSize);
    }
    disk.Fill();
    {
        // Nothing left to fold: the sets wait in memory, and the log says so once.
        bwtest::LogCapture log;
        for (int i = 0; i < 20; ++i) PlayerPrefs::SetString("big" + std::to_string(i), std::string(50000, 'b'));
        PlayerPrefs::Save();
        engine::RunFrameHooks(FramePhase::EndOfFrame);
        EXPECT_EQ(ErrorsWith(log, "cannot save to"), 1u);
        EXPECT_EQ(PlayerPrefs::GetString("big19"), std::string(50000, 'b'));
        disk.Free();
        engine::RunFrameHooks(FramePhase::EndOfFrame);
        EXPECT_TRUE(log.Has(LogType::Log, "works again"));
    }
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(path()));
    ExpectValues(All());
    EXPECT_EQ(PlayerPrefs::GetInt("counter"), 299);
    EXPECT_EQ(PlayerPrefs::GetString("after the fold"), "in");
    EXPECT_EQ(PlayerPrefs::GetString("big19"), std::string(50000, 'b'));
    EXPECT_TRUE(AsideFiles(folder).empty());
}

}  // namespace
