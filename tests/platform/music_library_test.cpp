/*
 * Tests the scan of a music folder with sound files written for each test: which files are read,
 * in what order the items come, where covers are found and how the folder itself is chosen. The
 * library is pointed at a folder in a scratch directory that does not exist until a test makes it,
 * with a data folder beside it that holds the scan's index. The library's folder and the
 * application's paths are shared by the whole process, so they are set before each of the folder
 * tests and reset after it. The URL test touches no files and does without the fixture.
 */
#include "platform/ios/music_library.h"

#include "engine/core/application.h"
#include "engine/log/log.h"
#include "support/log_capture.h"
#include "support/music_files.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using platform::LibraryItem;
using platform::MusicLibrary;

class MusicLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::set_logToFile(false);
        engine::Application::set_persistentDataPath((dir.path() / "data").string());
        // The index lies in this folder, and later scans depend on it to leave unchanged files
        // unread.
        fs::create_directories(dir.path() / "data");
        MusicLibrary::set_folder(music.string());
    }
    void TearDown() override {
        MusicLibrary::Reset();
        engine::Application::ResetForTesting();
    }
    // For scans that must succeed; the library's own reason is printed if one does not. Tests of a
    // refusal call QueryItems themselves.
    std::vector<LibraryItem> Scan(platform::LibraryScanStats* stats = nullptr) {
        std::vector<LibraryItem> items;
        std::string error;
        EXPECT_TRUE(MusicLibrary::QueryItems(items, error, stats)) << error;
        return items;
    }

    bwtest::ScratchDir dir;
    // Initialised from dir, so it has to stay declared after it: members are initialised in the
    // order of their declaration.
    fs::path music = dir.path() / "Music";
};

TEST_F(MusicLibraryTest, ALaterScanReadsOnlyNewOrChangedFilesAndKeepsTheIds) {
    bwtest::WriteTaggedFlac(music / "b.flac", 1.0f, "Bee", "Band", "LP");
    bwtest::WriteTaggedFlac(music / "a" / "c.flac", 1.0f, "Sea", "Band", "LP");
    platform::LibraryScanStats stats;
    auto first = Scan(&stats);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].title, "Sea");  // "a/c.flac" before "b.flac"
    EXPECT_EQ(stats.filesRead, 2);

    // Nothing changed, so no file is opened for its tags, yet titles and ids must come out as
    // before. They can then only stem from what the first scan kept.
    auto again = Scan(&stats);
    EXPECT_EQ(stats.filesRead, 0);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[1].persistentId, first[1].persistentId);
    EXPECT_EQ(again[1].title, "Bee");

    // The two reads expected are b.flac, rewritten with another length and title, and the new
    // d.wav. The unchanged a/c.flac is not read.
    bwtest::WriteTaggedFlac(music / "b.flac", 2.0f, "Bee Two", "Band", "LP");
    bwtest::WriteWav(music / "d.wav", 1.0f);
    auto changed = Scan(&stats);
    EXPECT_EQ(stats.filesRead, 2);
    ASSERT_EQ(changed.size(), 3u);
    EXPECT_EQ(changed[1].title, "Bee Two");
    EXPECT_EQ(changed[1].persistentId, first[1].persistentId);  // same path, same id
    EXPECT_FLOAT_EQ(changed[1].duration, 2.0f);

    // A damaged index is read past: every file is read again.
    std::ofstream(dir.path() / "data" / MusicLibrary::IndexFileName, std::ios::binary | std::ios::app) << "junk";
    // All three files are read again, and the scan still succeeds: a damaged index costs time but
    // no items.
    Scan(&stats);
    EXPECT_EQ(stats.filesRead, 3);
}

TEST_F(MusicLibraryTest, ACoverBesideTheFileServesWhenNoneIsEmbedded) {
    bwtest::WriteTaggedFlac(music / "album" / "one.flac", 1.0f, "One", "Band", "LP");
    // Only this file is written with a picture inside. The two share a folder, so they differ in
    // nothing else that decides the cover.
    bwtest::WriteTaggedFlac(music / "album" / "two.flac", 1.0f, "Two", "Band", "LP", "", 64);
    const auto png = bwtest::PicturePng(32, 32);
    std::ofstream(music / "album" / "Folder.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    auto items = Scan();
    ASSERT_EQ(items.size(), 2u);
    // The cover comes back byte for byte as it lies in the folder, not decoded and encoded again.
    EXPECT_EQ(MusicLibrary::ReadCover(items[0]), png);
    EXPECT_TRUE(items[1].embeddedCover);
    const auto embedded = MusicLibrary::ReadCover(items[1]);
    EXPECT_FALSE(embedded.empty());
    // The embedded picture wins over the one beside the file.
    EXPECT_NE(embedded, png);

    // A FIFO named as a cover is no picture: it is skipped without blocking the scan.
    bwtest::WriteTaggedFlac(music / "other" / "three.flac", 1.0f, "Three", "Band", "LP");
    ASSERT_EQ(mkfifo((music / "other" / "cover.jpg").c_str(), 0600), 0);
    items = Scan();
    ASSERT_EQ(items.size(), 3u);
    // Items come in path order, so the new file in "other" is the third, after the two in "album".
    EXPECT_TRUE(MusicLibrary::ReadCover(items[2]).empty());
}

TEST_F(MusicLibraryTest, AMissingFolderIsAnEmptyLibraryLoggedOnceAndAnUnreadableOneFails) {
    bwtest::LogCapture log;
    // The set-up only names the music folder and never makes it, so both scans meet a folder that
    // is not there.
    EXPECT_TRUE(Scan().empty());
    EXPECT_TRUE(Scan().empty());
    std::size_t told = 0;
    // Each comparison adds 0 or 1, which counts the entries that tell of the absent folder.
    for (const auto& e : log.entries) told += e.message.find("no folder") != std::string::npos;
    EXPECT_EQ(told, 1u);

    fs::create_directories(music);
    fs::permissions(music, fs::perms::none);
    std::vector<LibraryItem> items;
    std::string error;
    // Taking the permissions away does not stop root, so the two checks of the refusal are left
    // out when the folder can be read after all.
    const bool readable = access(music.c_str(), R_OK) == 0;  // root reads everything
    if (!readable) {
        EXPECT_FALSE(MusicLibrary::QueryItems(items, error));
        EXPECT_NE(error.find("cannot be read"), std::string::npos);
    }
    // The permissions are given back so that the folder can be listed and removed again with the
    // rest of the scratch directory.
    fs::permissions(music, fs::perms::owner_all);
    std::ofstream(dir.path() / "file") << "x";
    MusicLibrary::set_folder((dir.path() / "file").string());
    // A plain file given as the folder is an error, unlike a folder that does not exist, which is
    // an empty library.
    EXPECT_FALSE(MusicLibrary::QueryItems(items, error));
}

// The sources are added from the weakest to the strongest, and the weaker ones stay in place. Each
// answer thus shows that the new source wins over those before it.
TEST_F(MusicLibraryTest, TheFolderIsTheFlagElseXdgMusicDirElseUserDirsElseHomeMusic) {
    const char* oldHome = std::getenv("HOME");
    // Copied at once, because the pointer from getenv may no longer hold the old value after the
    // setenv below.
    const std::string home = oldHome ? oldHome : "";
    setenv("HOME", dir.path().c_str(), 1);
    // This folder does not exist yet, so there is no user-dirs file to read and the answer falls
    // through to Music under HOME.
    setenv("XDG_CONFIG_HOME", (dir.path() / "config").c_str(), 1);
    // A value from the machine the tests run on would otherwise win over the two weaker sources.
    unsetenv("XDG_MUSIC_DIR");
    MusicLibrary::set_folder("");
    EXPECT_EQ(MusicLibrary::folder(), (dir.path() / "Music").string());
    fs::create_directories(dir.path() / "config");
    // The reader has to pass over the comment line, drop the quotes and put HOME's value in place
    // of the variable.
    std::ofstream(dir.path() / "config" / "user-dirs.dirs") << "# comment\nXDG_MUSIC_DIR=\"$HOME/Songs\"\n";
    EXPECT_EQ(MusicLibrary::folder(), dir.path().string() + "/Songs");
    setenv("XDG_MUSIC_DIR", "/srv/music", 1);
    EXPECT_EQ(MusicLibrary::folder(), "/srv/music");
    MusicLibrary::set_folder("/given");
    EXPECT_EQ(MusicLibrary::folder(), "/given");
    unsetenv("XDG_MUSIC_DIR");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", home.c_str(), 1);
}

TEST(MusicLibraryUrlTest, TheIdIsTheTextBetweenTheFirstAndSecondEqualsSign) {
    struct Case {
        const char* url;
        const char* id;
    } cases[] = {
        {"music-library://item?id=123", "123"}, {"x://y?a=1=2", "1"}, {"x://y?id", ""}, {"x://y", ""}, {"x://y?id=", ""},
    };
    // The name before the equals sign plays no part: "a=1=2" gives 1 although it is no id. Without
    // an equals sign, or with nothing after it, the id is empty.
    for (const Case& c : cases) EXPECT_EQ(MusicLibrary::IdFromUrl(c.url), c.id) << c.url;
    // Whatever form UrlForId gives the address, its id has to be the text that IdFromUrl takes out
    // again.
    EXPECT_EQ(MusicLibrary::IdFromUrl(MusicLibrary::UrlForId("42")), "42");
}

}  // namespace
