/*
 * Exercises the file store on a real scratch directory: records are saved, loaded, damaged, hidden
 * behind links or cut short by a file size limit, and the outcome is compared with the bytes on
 * disk. The fixture points the persistent data path into the scratch directory, which puts the
 * store in data/store below it, and gathers error log entries so that a quiet absence can be told
 * from a reported failure. The link tests extend the fixture with a folder outside the data folder
 * and compare its contents before and after. The checks of size texts work on numbers alone and
 * need no fixture.
 */
#include "foundation/file_store.h"

#include "engine/core/application.h"
#include "engine/log/log.h"
#include "engine/runtime/errors.h"

#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include <sys/resource.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty vector, since reading from the failed stream ends at
// once. The binary mode keeps the bytes as they are on disk.
std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes around the store, so a test can put down bytes that the store itself would not produce.
// An existing file is truncated first and leaves no old tail behind.
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class FileStoreTest : public ::testing::Test {
protected:
    // The data path has to be set before a test touches the store, because the store's folder
    // follows from it. Only entries of type Error are kept, so errors_ counts reported failures
    // and not other log output.
    void SetUp() override {
        engine::Application::set_logToFile(false);
        engine::Application::set_persistentDataPath(root_ + "/data");
        token_ = engine::Debug::AddListener([this](const engine::LogEntry& e) {
            if (e.type == engine::LogType::Error) errors_.push_back(e.message);
        });
    }
    // The listener captures this, so it has to be removed before the fixture is destroyed.
    void TearDown() override {
        engine::Debug::RemoveListener(token_);
        engine::Application::ResetForTesting();
    }

    // Every file below the sandbox, as paths relative to it.
    std::vector<std::string> AllFiles() const {
        std::vector<std::string> files;
        // A directory walk has no fixed order. Tests therefore compare the whole list only where a
        // single file is expected, and otherwise look at its size or at each entry.
        for (auto& e : fs::recursive_directory_iterator(root_)) {
            if (!e.is_directory()) files.push_back(fs::relative(e.path(), root_).string());
        }
        return files;
    }

    // The entries cover edges: the first field at 0 and at 255, a label with a two-byte UTF-8
    // character, and an empty label. The floats are multiples of a quarter, so they are exact in
    // binary and can be compared for equality.
    const std::vector<SongSegment> segments_ = {{1, "intro", 0.0f, 12.5f},
                                                {0, "verse \xC3\xA9", 12.5f, 40.25f},
                                                {255, "", 40.25f, 61.0f}};
    // root_ is initialised from scratch_, and members are initialised in the order of declaration,
    // so scratch_ has to stay above it.
    bwtest::ScratchDir scratch_;
    const std::string root_ = scratch_.path().string();
    std::uint64_t token_ = 0;
    std::vector<std::string> errors_;
};

TEST_F(FileStoreTest, SegmentsAndTextsReadBackAsSaved) {
    ASSERT_FALSE(fs::exists(FileStore::GetFolderPath()));
    ASSERT_TRUE(FileStore::SaveObjectTo("Song - Artist.seg", segments_));  // creates the folder
    ASSERT_TRUE(FileStore::SaveObject("Song - Artist.cat", "Rock"));
    EXPECT_TRUE(FileStore::Exists("Song - Artist.seg"));

    std::optional<std::vector<SongSegment>> list;
    ASSERT_TRUE(FileStore::LoadSongDataList("Song - Artist.seg", list));
    EXPECT_EQ(list, segments_);
    std::optional<std::string> text;
    ASSERT_TRUE(FileStore::LoadText("Song - Artist.cat", text));
    EXPECT_EQ(text, "Rock");

    // A second save replaces the whole file.
    ASSERT_TRUE(FileStore::SaveObjectTo("Song - Artist.seg", {segments_[0]}));
    ASSERT_TRUE(FileStore::LoadSongDataList("Song - Artist.seg", list));
    EXPECT_EQ(list, std::vector<SongSegment>{segments_[0]});
    // An empty list is a valid record. It loads successfully as a list without segments, whereas a
    // missing file gives no list at all.
    ASSERT_TRUE(FileStore::SaveObjectTo("Song - Artist.seg", {}));
    ASSERT_TRUE(FileStore::LoadSongDataList("Song - Artist.seg", list));
    EXPECT_EQ(list, std::vector<SongSegment>{});
    EXPECT_TRUE(errors_.empty());
}

TEST_F(FileStoreTest, MissingFilesLoadAsAbsent) {
    // The outputs start with a value to show that a failed load clears them and does not leave old
    // data for the caller. A missing file is an ordinary case, so no error is logged for it.
    std::optional<std::string> text = "stale";
    EXPECT_FALSE(FileStore::LoadText("nothing.cat", text));
    EXPECT_FALSE(text.has_value());
    std::optional<std::vector<SongSegment>> list = segments_;
    EXPECT_FALSE(FileStore::LoadSongDataList("nothing.seg", list));
    EXPECT_FALSE(list.has_value());
    EXPECT_FALSE(FileStore::Exists(""));
    EXPECT_FALSE(FileStore::Exists("nothing.seg"));
    EXPECT_FALSE(FileStore::SaveObject("", "x"));
    EXPECT_TRUE(errors_.empty());
}

TEST_F(FileStoreTest, AnotherTypeIsAFailedLoad) {
    ASSERT_TRUE(FileStore::SaveObjectTo("a.seg", segments_));
    ASSERT_TRUE(FileStore::SaveObject("a.cat", "Pop"));
    std::optional<std::string> text;
    EXPECT_FALSE(FileStore::LoadText("a.seg", text));
    EXPECT_FALSE(text.has_value());
    std::optional<std::vector<SongSegment>> list;
    EXPECT_FALSE(FileStore::LoadSongDataList("a.cat", list));
    // For segments, a file that is present but unusable gives an empty list, while a missing file
    // gives no value. Texts give no value in both cases.
    EXPECT_EQ(list, std::vector<SongSegment>{});
    EXPECT_TRUE(FileStore::Exists("a.seg"));  // a good file of another type stays
    // One error for each of the two refused loads; the checks of existence add none.
    EXPECT_EQ(errors_.size(), 2u);
}

TEST_F(FileStoreTest, DamagedSegmentFilesLoadAsMissing) {
    ASSERT_TRUE(FileStore::SaveObjectTo("good.seg", segments_));
    const std::string path = FileStore::GetFilePath("good.seg");
    const std::vector<std::uint8_t> good = ReadBytes(path);

    struct Damage {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Damage> damages;
    damages.push_back({"empty", {}});
    // The first four bytes are the magic, so this file starts correctly and then ends.
    damages.push_back({"magic only", {good.begin(), good.begin() + 4}});
    damages.push_back({"truncated in the middle", {good.begin(), good.begin() + static_cast<long>(good.size() / 2)}});
    damages.push_back({"last byte missing", {good.begin(), good.end() - 1}});
    auto flipped = good;
    // The exclusive or turns over one bit in the middle. The file keeps its length, so comparing
    // sizes cannot reveal the damage.
    flipped[good.size() / 2] ^= 0x10;
    damages.push_back({"one bit flipped", flipped});
    auto longer = good;
    // The record itself is intact here; the byte behind it alone makes the file invalid.
    longer.push_back(0);
    damages.push_back({"trailing byte", longer});
    damages.push_back({"not ours", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}});

    for (const Damage& d : damages) {
        // Each pass writes the file again because the failed load of the pass before has deleted
        // it. Clearing errors_ makes the expected count of 1 belong to this case alone.
        WriteBytes(path, d.bytes);
        errors_.clear();
        std::optional<std::vector<SongSegment>> list;
        EXPECT_FALSE(FileStore::LoadSongDataList("good.seg", list)) << d.what;
        EXPECT_EQ(list, std::vector<SongSegment>{}) << d.what;
        EXPECT_EQ(errors_.size(), 1u) << d.what;
        // The damaged file is gone, so the caller fetches the segments again.
        EXPECT_FALSE(FileStore::Exists("good.seg")) << d.what;
    }
}

TEST_F(FileStoreTest, TheFormatOnDiskStaysReadable) {
    // A file written by hand from the layout: magic, version, type, payload, CRC-32.
    const std::vector<std::uint8_t> file = ReadBytes(BW_FIXTURES_DIR "/fuzz/file_store/segments_file");
    // A span owns nothing, so the bytes it is set to must live until DecodeSegments has read them.
    // That is why the file's bytes are held in a variable of their own.
    std::span<const std::uint8_t> payload;
    std::string why;
    ASSERT_EQ(FileStore::DecodeRecord(file, FileStore::FileType::SongSegments, payload, why),
              FileStore::DecodeResult::Ok) << why;
    std::vector<SongSegment> list;
    ASSERT_TRUE(FileStore::DecodeSegments(payload, list, why)) << why;
    EXPECT_EQ(list, segments_);
    // Decoding alone would miss a changed writer whose output the changed reader still accepts.
    // Comparing the encoded bytes with the stored file pins both directions.
    EXPECT_EQ(FileStore::EncodeRecord(FileStore::FileType::SongSegments, FileStore::EncodeSegments(segments_)), file);
    // The same intact bytes, asked for as a text, give a result of their own. The store needs that
    // distinction because a good file of another type is kept while a damaged segment file is
    // deleted.
    EXPECT_EQ(FileStore::DecodeRecord(file, FileStore::FileType::Text, payload, why),
              FileStore::DecodeResult::WrongType);
}

TEST_F(FileStoreTest, SomethingOtherThanAFileIsAFailedLoadNotAHang) {
    fs::create_directories(FileStore::GetFolderPath());
    // Opening a FIFO for reading normally blocks until someone opens it for writing, and nobody
    // does so here. A load that simply opened the path would never return.
    ASSERT_EQ(mkfifo(FileStore::GetFilePath("pipe.seg").c_str(), 0600), 0);
    fs::create_directory(FileStore::GetFilePath("folder.seg"));
    std::optional<std::vector<SongSegment>> list;
    EXPECT_FALSE(FileStore::LoadSongDataList("pipe.seg", list));
    EXPECT_FALSE(FileStore::LoadSongDataList("folder.seg", list));
    EXPECT_FALSE(FileStore::Exists("pipe.seg"));
    EXPECT_FALSE(FileStore::Exists("folder.seg"));
}

TEST_F(FileStoreTest, CountsBeyondTheFileAreRejectedBeforeReading) {
    // A well-formed container whose count promises far more segments than the file holds.
    std::vector<std::uint8_t> payload = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x01};
    // SaveRecord accepts the payload and wraps it properly, so the refusal has to come from
    // decoding the segments. The count reads 4294967295 while two bytes follow it; reserving
    // memory for that many segments up front would be ruinous.
    ASSERT_TRUE(FileStore::SaveRecord("huge.seg", FileStore::FileType::SongSegments, payload));
    std::optional<std::vector<SongSegment>> list;
    EXPECT_FALSE(FileStore::LoadSongDataList("huge.seg", list));
    EXPECT_EQ(list, std::vector<SongSegment>{});

    // A label whose length runs past the end.
    payload = {0x01, 0x00, 0x00, 0x00, 0x7F, 'a', 'b', 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The count is 1 and the length byte 0x7F claims 127 bytes, but only 11 follow it.
    ASSERT_TRUE(FileStore::SaveRecord("label.seg", FileStore::FileType::SongSegments, payload));
    EXPECT_FALSE(FileStore::LoadSongDataList("label.seg", list));
    std::optional<std::string> text;
    // The high bit of a length byte means that another one follows. Five bytes in a row carry it
    // here, so the length goes on into a sixth byte.
    payload = {0x85, 0x80, 0x80, 0x80, 0x80, 0x01};  // a length of more than five bytes
    ASSERT_TRUE(FileStore::SaveRecord("t.cat", FileStore::FileType::Text, payload));
    EXPECT_FALSE(FileStore::LoadText("t.cat", text));
    EXPECT_FALSE(text.has_value());
}

// Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. The signal is
// therefore ignored first, and the write then fails with an ordinary error that the store can
// handle.
TEST_F(FileStoreTest, ASaveThatFailsMidwayKeepsTheOldFile) {
    ASSERT_TRUE(FileStore::SaveObject("song.cat", "old category"));
    const std::vector<std::uint8_t> before = ReadBytes(FileStore::GetFilePath("song.cat"));

    // Let the process write only a few hundred bytes per file: the write of the large text
    // fails part of the way through, as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Only the soft limit is lowered. The hard limit keeps its value, so the process is allowed to
    // raise the soft one again afterwards.
    small.rlim_cur = 300;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool saved = FileStore::SaveObject("song.cat", std::string(5000, 'x'));
    // The limit holds for the whole process, so it is lifted before the first check. An assertion
    // that failed earlier would leave the test with the limit in force, and files written by later
    // tests would be cut too.
    setrlimit(RLIMIT_FSIZE, &old);

    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadBytes(FileStore::GetFilePath("song.cat")), before);
    std::optional<std::string> text;
    ASSERT_TRUE(FileStore::LoadText("song.cat", text));
    EXPECT_EQ(text, "old category");
    EXPECT_EQ(AllFiles(), std::vector<std::string>{"data/store/song.cat"});  // no temporary left
}

TEST_F(FileStoreTest, OutsideNamesStayInsideTheFolder) {
    // The name with a zero byte needs its explicit length of 8, since a string built from the bare
    // literal would end after "nul".
    const std::string names[] = {"../../x", "a/b", "c\\d", std::string("nul\0name", 8), "..", ".",
                                 "/etc/passwd", "tab\there", "100%", std::string(300, 'z') + ".seg"};
    for (const std::string& name : names) {
        ASSERT_TRUE(FileStore::SaveObject(name, name)) << name;
        std::optional<std::string> text;
        ASSERT_TRUE(FileStore::LoadText(name, text)) << name;
        EXPECT_EQ(text, name);
        std::string encoded = FileStore::EncodeFileName(name);
        // The last name has 304 bytes and has to be shortened to meet this limit.
        EXPECT_LE(encoded.size(), FileStore::MaxNameLength);
        EXPECT_EQ(encoded.find('/'), std::string::npos);
    }
    // Every file sits directly in the store's folder: nothing above it, no subfolders.
    std::vector<std::string> files = AllFiles();
    // Ten names must give ten files. Two names that fell onto one file would pass the loads above,
    // because each name is read right after it is saved, but they would lower this count.
    EXPECT_EQ(files.size(), std::size(names));
    for (const std::string& f : files) EXPECT_EQ(fs::path(f).parent_path(), "data/store") << f;
    for (auto& e : fs::directory_iterator(FileStore::GetFolderPath())) EXPECT_TRUE(e.is_regular_file());
}

TEST_F(FileStoreTest, TheSameTitleAndArtistShareOneFile) {
    const std::string name = "Song/With Slash - Artist.seg";
    // The path depends on the characters of the name alone, not on how the string was put
    // together.
    EXPECT_EQ(FileStore::GetFilePath(name), FileStore::GetFilePath(std::string("Song/With Slash") + " - Artist.seg"));
    ASSERT_TRUE(FileStore::SaveObjectTo(name, segments_));
    std::optional<std::vector<SongSegment>> list;
    ASSERT_TRUE(FileStore::LoadSongDataList("Song/With Slash - Artist.seg", list));
    EXPECT_EQ(list, segments_);

    // Names that look alike after encoding stay apart; long names differ by their hash.
    EXPECT_NE(FileStore::EncodeFileName("a/b"), FileStore::EncodeFileName("a%2Fb"));
    // A name that already spells an escape must come out differently from the name whose character
    // would be turned into that escape. Otherwise the two would share a file.
    EXPECT_NE(FileStore::EncodeFileName(".x"), FileStore::EncodeFileName("%2Ex"));
    const std::string longA = std::string(250, 'q') + "A.seg";
    const std::string longB = std::string(250, 'q') + "B.seg";
    // The names agree in their first 250 characters and in the extension, so the hash has to carry
    // the difference.
    EXPECT_NE(FileStore::EncodeFileName(longA), FileStore::EncodeFileName(longB));
    EXPECT_EQ(FileStore::EncodeFileName(longA), FileStore::EncodeFileName(longA));
    EXPECT_EQ(FileStore::EncodeFileName(longA).substr(FileStore::EncodeFileName(longA).size() - 4), ".seg");
    // Plain names keep their readable form.
    EXPECT_EQ(FileStore::EncodeFileName("Song - Artist.seg"), "Song - Artist.seg");
}

TEST_F(FileStoreTest, LongNamesAreNeverCutInsideACharacter) {
    std::string name;
    for (int i = 0; i < 150; ++i) name += "\xC3\xA9";  // 300 bytes of two-byte characters
    std::string encoded = FileStore::EncodeFileName(name);
    std::size_t marker = encoded.rfind("%~");
    ASSERT_NE(marker, std::string::npos);
    // Each character takes two bytes, so an odd position would mean that one had lost its second
    // byte.
    EXPECT_EQ(marker % 2, 0u);  // the kept start is whole characters
    std::string slashes(300, '/');
    encoded = FileStore::EncodeFileName(slashes);
    // An escape is three characters long, a percent sign and two hex digits, so a start made of
    // whole escapes has a length divisible by three.
    EXPECT_EQ(encoded.rfind("%~") % 3, 0u);  // and whole escapes
}

TEST_F(FileStoreTest, NamesWhoseEncodingsWouldMeetStayApart) {
    // A short name spelled exactly like a long name's encoding (its start, the marker, the
    // hash, the extension) is still another file.
    const std::string longName = std::string(300, 'q') + ".cat";
    const std::string lookalike = FileStore::EncodeFileName(longName);
    // The lookalike is short enough to be stored without shortening, so a hash of its own would
    // not be what sets it apart.
    ASSERT_LE(lookalike.size(), FileStore::MaxNameLength);
    // If this name passed unchanged as a plain one, it would land in the long name's file.
    EXPECT_NE(FileStore::EncodeFileName(lookalike), lookalike);
    ASSERT_TRUE(FileStore::SaveObject(longName, "the long one"));
    ASSERT_TRUE(FileStore::SaveObject(lookalike, "the lookalike"));
    std::optional<std::string> text;
    // Both texts are saved before either is read. With a shared file the second save would have
    // replaced the first text, and this load would return "the lookalike".
    ASSERT_TRUE(FileStore::LoadText(longName, text));
    EXPECT_EQ(text, "the long one");
    ASSERT_TRUE(FileStore::LoadText(lookalike, text));
    EXPECT_EQ(text, "the lookalike");
}

// Links planted in the store: nothing outside the data folder is written, read or deleted.
class FileStoreLinks : public FileStoreTest {
protected:
    // The base has to run first, as it sets the data path. Only the data folder is created and not
    // the store folder inside it, so a test can still put a link in that place.
    void SetUp() override {
        FileStoreTest::SetUp();
        fs::create_directories(outside_);
        fs::create_directories(root_ + "/data");
    }
    // Every file outside the data folder with its bytes.
    std::map<std::string, std::vector<std::uint8_t>> Outside() const {
        // The map is sorted by path, so two snapshots can be compared directly whatever order the
        // directory walk returns.
        std::map<std::string, std::vector<std::uint8_t>> files;
        for (auto& e : fs::recursive_directory_iterator(outside_)) {
            if (e.is_regular_file()) files[e.path().string()] = ReadBytes(e.path().string());
        }
        return files;
    }
    const std::string outside_ = root_ + "/outside";
};

TEST_F(FileStoreLinks, ALinkAtTheTemporaryNameIsNeverWritten) {
    fs::create_directories(FileStore::GetFolderPath());
    WriteBytes(outside_ + "/victim", {'k', 'e', 'e', 'p'});
    // Where a save of "song.cat" once put its temporary file.
    fs::create_symlink(outside_ + "/victim", FileStore::GetFolderPath() + ".song.cat.tmp");
    const auto before = Outside();
    ASSERT_TRUE(FileStore::SaveObject("song.cat", "category"));
    // The first save creates the record and the second one replaces it; neither may write through
    // the link to the file outside.
    ASSERT_TRUE(FileStore::SaveObject("song.cat", "category again"));
    EXPECT_EQ(Outside(), before);
    std::optional<std::string> text;
    ASSERT_TRUE(FileStore::LoadText("song.cat", text));
    EXPECT_EQ(text, "category again");
    // The planted link is left in place as well, neither followed nor cleaned away.
    EXPECT_TRUE(fs::is_symlink(FileStore::GetFolderPath() + ".song.cat.tmp"));
}

// The record outside is valid and of the right type, so when it fails to load the cause is the
// linked folder and not the content.
TEST_F(FileStoreLinks, ALinkedStoreFolderIsRefused) {
    // A record of ours outside, behind a store folder that is a link to it.
    WriteBytes(outside_ + "/song.cat", FileStore::EncodeRecord(FileStore::FileType::Text, FileStore::EncodeText("outside")));
    fs::create_directory_symlink(outside_, root_ + "/data/store");
    const auto before = Outside();

    EXPECT_FALSE(FileStore::SaveObject("new.cat", "x"));
    EXPECT_FALSE(FileStore::SaveObject("song.cat", "x"));
    std::optional<std::string> text;
    EXPECT_FALSE(FileStore::LoadText("song.cat", text));
    EXPECT_FALSE(text.has_value());
    EXPECT_FALSE(FileStore::Exists("song.cat"));
    // A damaged segment file in a real store folder is deleted when it is loaded. This one lies
    // behind the link, and the load must leave it alone.
    WriteBytes(outside_ + "/broken.seg", {'n', 'o', 't', ' ', 'o', 'u', 'r', 's'});
    std::optional<std::vector<SongSegment>> list;
    EXPECT_FALSE(FileStore::LoadSongDataList("broken.seg", list));

    auto after = Outside();
    // The broken file was written after the first snapshot, so it is taken out before the two are
    // compared. An erase count of 1 also proves that it still exists.
    EXPECT_EQ(after.erase(outside_ + "/broken.seg"), 1u);
    EXPECT_EQ(after, before);
    ASSERT_FALSE(errors_.empty());
    EXPECT_NE(errors_.front().find("is a link; refused"), std::string::npos) << errors_.front();
}

TEST_F(FileStoreLinks, ALinkedRecordIsNeitherReadNorDeleted) {
    fs::create_directories(FileStore::GetFolderPath());
    WriteBytes(outside_ + "/good", FileStore::EncodeRecord(FileStore::FileType::Text, FileStore::EncodeText("outside")));
    WriteBytes(outside_ + "/damaged", {'n', 'o', 't', ' ', 'o', 'u', 'r', 's'});
    fs::create_symlink(outside_ + "/good", FileStore::GetFilePath("good.cat"));
    fs::create_symlink(outside_ + "/damaged", FileStore::GetFilePath("damaged.cat"));
    const auto before = Outside();

    std::optional<std::string> text;
    EXPECT_FALSE(FileStore::LoadText("good.cat", text));
    EXPECT_FALSE(text.has_value());
    EXPECT_FALSE(FileStore::LoadText("damaged.cat", text));
    EXPECT_FALSE(FileStore::Exists("good.cat"));
    // The damaged target would be refused on its content too, yet neither the link nor the file
    // behind it may be removed.
    EXPECT_TRUE(fs::is_symlink(FileStore::GetFilePath("damaged.cat")));
    // A save replaces the link itself with a file of the store.
    ASSERT_TRUE(FileStore::SaveObject("good.cat", "inside"));
    // is_symlink looks at the entry itself and not at its target. Together with the unchanged
    // snapshot below it shows that the save replaced the link and did not write through it.
    EXPECT_FALSE(fs::is_symlink(FileStore::GetFilePath("good.cat")));
    ASSERT_TRUE(FileStore::LoadText("good.cat", text));
    EXPECT_EQ(text, "inside");
    EXPECT_EQ(Outside(), before);
}

TEST(FileStoreSizeTest, SizeTexts) {
    struct Case {
        std::uint64_t bytes;
        const char* text;
    };
    // A unit is left only above 1024 of it: 1024 stays in bytes, while 1025 becomes 1 KB with the
    // remainder dropped. GB is the largest unit, so 5 * 2^40 bytes read as 5 * 1024 = 5120 GB.
    const Case cases[] = {{0, "0 B"},          {1024, "1024 B"},        {1025, "1 KB"},
                          {1048576, "1024 KB"}, {1048577, "1 MB"},        {1073741824, "1024 MB"},
                          {1073741825, "1 GB"}, {5ull << 40, "5120 GB"}};
    for (const Case& c : cases) EXPECT_EQ(FileStore::FormatSize(c.bytes), c.text) << c.bytes;

    EXPECT_EQ(FileStore::ToBytes(1, "kb"), 1024u);  // not case-sensitive
    EXPECT_EQ(FileStore::ToBytes(2, "MB"), 2097152u);
    // 3 * 1073741824 = 3221225472 does not fit a signed 32-bit integer, so the product has to be
    // formed in a wider type.
    EXPECT_EQ(FileStore::ToBytes(3, "Gb"), 3221225472u);
    EXPECT_EQ(FileStore::ToBytes(5, "B"), 5u);
    // An unknown unit counts as bytes, so the number comes back unchanged.
    EXPECT_EQ(FileStore::ToBytes(5, "furlongs"), 5u);
    EXPECT_EQ(FileStore::FormatSizeWithUnit(2, "KB"), "2 KB");
    EXPECT_EQ(FileStore::FormatSizeWithUnit(1024, "B"), "1024 B");

    // The conversion goes through bytes and drops the fraction: 500 / 1024 gives 0.
    EXPECT_EQ(FileStore::ConvertSize(500, "B", "KB"), "0 KB");  // no threshold
    EXPECT_EQ(FileStore::ConvertSize(2048, "KB", "mb"), "2 MB");
    EXPECT_EQ(FileStore::ConvertSize(1, "GB", "KB"), "1048576 KB");
    EXPECT_EQ(FileStore::ConvertSize(3, "GB", "GB"), "3 GB");
    EXPECT_EQ(FileStore::ConvertSize(7, "KB", "B"), "7168 B");
    // An unknown target falls back to bytes: 7 * 1024 = 7168.
    EXPECT_EQ(FileStore::ConvertSize(7, "KB", "??"), "7168 B");
    EXPECT_EQ(FileStore::get_Kilobyte(), 1024);
    EXPECT_EQ(FileStore::get_Megabyte(), 1048576);
    EXPECT_EQ(FileStore::get_Gigabyte(), 1073741824);
}

// These functions take a path as it stands, not a name inside the store. A missing file throws,
// unlike the store's loads, which return false.
TEST_F(FileStoreTest, FileSizesOfFullPaths) {
    const std::string path = root_ + "/three";
    WriteBytes(path, {1, 2, 3});
    EXPECT_EQ(FileStore::GetFileSize(path), 3);
    EXPECT_EQ(FileStore::GetFileSizeText(path), "3 B");
    EXPECT_THROW(FileStore::GetFileSize(root_ + "/missing"), engine::IoError);
    EXPECT_THROW(FileStore::GetFileSizeText(root_ + "/missing"), engine::IoError);
}

}  // namespace
