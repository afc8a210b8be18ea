/*
 * Checks file reading and writing that accept regular files and refuse directories, pipes and
 * devices. Reads take a byte limit and an optional callback that can stop them, and a failed read
 * must leave the output empty. Replacing a file must also refuse a symbolic link, which reading
 * follows. Most tests build their files in a scratch directory of their own, and they judge a
 * failure by the return value together with a phrase in the error text.
 */
#include "engine/runtime/regular_file.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using engine::ReadRegularFile;
using engine::ReplaceRegularFile;

// The stream is a temporary, so it is flushed and closed when the statement ends and the test can
// read the file right away.
void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(RegularFile, ReadsUpToTheLimitAndRefusesWhatIsPastIt) {
    bwtest::ScratchDir dir;
    Write(dir / "ten", "0123456789");
    // The limit is inclusive: the ten-byte file passes at 10 and fails at 9.
    struct Case {
        std::size_t limit;
        bool ok;
    } cases[] = {{11, true}, {10, true}, {9, false}};
    for (const Case& c : cases) {
        // Starting from "old" shows both outcomes: success replaces the earlier contents, and
        // failure clears them instead of leaving stale text.
        std::string out = "old", error;
        EXPECT_EQ(ReadRegularFile(dir / "ten", c.limit, out, error), c.ok) << c.limit;
        EXPECT_EQ(out, c.ok ? "0123456789" : "") << c.limit;
        if (!c.ok) {
            EXPECT_NE(error.find("larger than the limit of 9 bytes"), std::string::npos) << error;
        }
    }
    // A link to a regular file reads as the file.
    fs::create_symlink(dir / "ten", dir / "link");
    std::string out, error;
    EXPECT_TRUE(ReadRegularFile(dir / "link", 100, out, error)) << error;
    EXPECT_FALSE(ReadRegularFile(dir / "missing", 100, out, error));
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

// A kernel file says it holds nothing until it is read: all of it is read still, under the
// same limit.
TEST(RegularFile, AFileThatTellsNoSizeIsReadToItsEndWithinTheLimit) {
    const std::string path = "/proc/self/cmdline";
    std::string whole, error;
    ASSERT_TRUE(ReadRegularFile(path, 1 << 20, whole, error)) << error;
    ASSERT_FALSE(whole.empty());
    // The kernel ends each argument in this file with a NUL byte, so the text before the first one
    // is the name the program was started with.
    EXPECT_EQ(whole.substr(0, whole.find('\0')), std::string(program_invocation_name));
    // The size cannot be known beforehand, so the limits around it are taken from the first,
    // generous read.
    struct Case {
        std::size_t limit;
        bool ok;
    } cases[] = {{whole.size() + 1, true}, {whole.size(), true}, {whole.size() - 1, false}};
    for (const Case& c : cases) {
        std::string out = "old";
        EXPECT_EQ(ReadRegularFile(path, c.limit, out, error), c.ok) << c.limit;
        EXPECT_EQ(out, c.ok ? whole : "") << c.limit;
    }
}

TEST(RegularFile, SpecialFilesFailAtOnceWithoutBeingRead) {
    bwtest::ScratchDir dir;
    for (const bwtest::SpecialPath& s : bwtest::MakeSpecialPaths(dir)) {
        std::string out, error;
        EXPECT_FALSE(ReadRegularFile(s.path, 1 << 20, out, error)) << s.path;
        // The error must name the kind of file found, not merely report that opening failed.
        EXPECT_NE(error.find(std::string(s.is) + ", not a regular file"), std::string::npos) << error;
        // The reader class is held to the same rule, and a failed Open must leave it closed.
        engine::RegularFileReader reader;
        EXPECT_FALSE(reader.Open(s.path, error));
        EXPECT_FALSE(reader.isOpen());
        EXPECT_EQ(engine::OpenRegularFileForWriting(s.path, error), nullptr) << s.path;
    }
}

TEST(RegularFile, AStoppedReadKeepsNothing) {
    bwtest::ScratchDir dir;
    Write(dir / "f", std::string(3 << 20, 'x'));
    int asked = 0;
    std::string out, error;
    // The callback returns true on its first call and false on its second. The file is 3 MiB so
    // that the second call comes before the end; one read whole before that would succeed and
    // break the test. The 8 MiB limit is out of reach, so only the callback can end the read.
    EXPECT_FALSE(ReadRegularFile(dir / "f", 8 << 20, out, error, [&] { return ++asked < 2; }));
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(out.empty());
    EXPECT_NE(error.find("stopped"), std::string::npos);
}

TEST(RegularFile, ReplacingChangesOnlyTheNamedPath) {
    bwtest::ScratchDir dir;
    const std::vector<std::uint8_t> bytes = {'n', 'e', 'w'};
    std::string error;
    // A new file and an existing regular one.
    ASSERT_TRUE(ReplaceRegularFile(dir / "a", bytes, error)) << error;
    EXPECT_EQ(bwtest::ReadText(dir / "a"), "new");
    Write(dir / "b", "old contents");
    ASSERT_TRUE(ReplaceRegularFile(dir / "b", bytes, error)) << error;
    EXPECT_EQ(bwtest::ReadText(dir / "b"), "new");

    // A link at the path is refused, and what it points to stays.
    Write(dir / "target", "keep me");
    fs::create_symlink(dir / "target", dir / "link");
    // Reading follows a link, but replacing must not: the link has to survive as a link and its
    // target keep its text.
    EXPECT_FALSE(ReplaceRegularFile(dir / "link", bytes, error));
    EXPECT_NE(error.find("a link, not a regular file"), std::string::npos) << error;
    EXPECT_EQ(bwtest::ReadText(dir / "target"), "keep me");
    EXPECT_TRUE(fs::is_symlink(dir / "link"));

    for (const bwtest::SpecialPath& s : bwtest::MakeSpecialPaths(dir)) {
        if (s.path == "/dev/zero") continue;  // not ours to try writing
        EXPECT_FALSE(ReplaceRegularFile(s.path, bytes, error)) << s.path;
        EXPECT_NE(error.find(s.is), std::string::npos) << error;
    }
    // Replacing by renaming a new file over the path would have destroyed the pipe, so its type is
    // checked again after the refusals.
    EXPECT_EQ(fs::status(dir / "fifo").type(), fs::file_type::fifo);
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    // /dev/null is not a directory, so nothing can be created beneath it and the call has to
    // report failure.
    EXPECT_FALSE(ReplaceRegularFile("/dev/null/x", bytes, error));

    // No temporary file is left behind, and none had a name another writer could guess.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before the comparison. The
    // expected list holds what the test and MakeSpecialPaths put there; a leftover temporary file
    // would show up as an extra name.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "fifo", "folder", "link", "target"}));
}

TEST(RegularFile, WritingTruncatesARegularFileOrMakesOne) {
    bwtest::ScratchDir dir;
    Write(dir / "rec", "a much longer old recording");
    std::string error;
    // The old text in "rec" is longer than "new", so a file opened without truncation would keep a
    // visible tail. "fresh" does not exist yet.
    for (const char* name : {"rec", "fresh"}) {
        std::FILE* f = engine::OpenRegularFileForWriting(dir / name, error);
        ASSERT_NE(f, nullptr) << error;
        std::fputs("new", f);
        // Closing flushes the buffered text, so it has to come before the file is read back.
        std::fclose(f);
        EXPECT_EQ(bwtest::ReadText(dir / name), "new");
    }
}

}  // namespace
