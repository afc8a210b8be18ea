// The analysis cache: whole-song mode with the cache on reads a finished analysis back instead
// of analysing, and any file that does not read back means a normal analysis that rewrites it.
#include "analyzer_fixture.h"

#include "engine/core/application.h"
#include "foundation/file_store.h"
#include "music/analysis/analysis_cache.h"
#include "support/click_track.h"
#include "support/scratch_dir.h"
#include "support/sound_files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using bwtest::AnalyzerScene;
using bwtest::ClickTrack;

using bwtest::ReadBytes;
using bwtest::WriteBytes;

// Points the store at a scratch folder, so the tests in this fixture read and write cache files
// without touching real data. A test usually runs one analyser to leave a file and a second one to
// meet it.
class AnalysisCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::set_logToFile(false);
        engine::Application::set_persistentDataPath(dir_ / "data");
    }
    // The data path and log setting belong to the whole process, so they are put back for the
    // tests that follow.
    void TearDown() override { engine::Application::ResetForTesting(); }

    // A whole-song analyser with the cache on, in a fresh engine.
    static void CacheOn(AnalyzerScene& s) {
        // Both flags are needed: without whole-song mode, NewSong switches the cache off again, as
        // the streaming test shows.
        s.analyzer->analyzeWholeSong = true;
        s.analyzer->cacheEnabled = true;
    }

    bwtest::ScratchDir dir_;
};

TEST_F(AnalysisCacheTest, ASecondSongOfTheSameNameAndLengthIsReadyWithNoAnalysis) {
    // The name holds a colon, a space and a slash, so used as it stands it could not serve as a
    // single file name.
    auto clip = ClickTrack{120, 20}.Clip("Song: one/two");
    std::vector<AnalysisFrame> lowFrames, extraFrames;
    std::vector<int> beats;
    {
        // The inner scope destroys the first engine before the second is made, so results can pass
        // between them only through the file.
        AnalyzerScene s;
        CacheOn(s);
        // Only the first analyser adds this band. When the second one has it too, it must have
        // come from the cache.
        s.analyzer->AddBand(100, 200, "Extra");
        s.analyzer->NewSong(clip);
        EXPECT_TRUE(s.receiver->messages.empty());
        ASSERT_TRUE(s.StepUntilReady());
        lowFrames = s.analyzer->get_Low()->get_Frames();
        extraFrames = s.analyzer->GetBand("Extra")->get_Frames();
        beats = s.analyzer->beats();
        ASSERT_FALSE(beats.empty());
    }
    // The clip's name is encoded into one file inside the store's folder.
    const std::string path = AnalysisCache::GetPath(clip->name());
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the path begins with the folder.
    EXPECT_EQ(path.rfind(FileStore::GetFolderPath(), 0), 0u);
    EXPECT_TRUE(std::filesystem::exists(path));

    AnalyzerScene s;
    CacheOn(s);
    s.analyzer->NewSong(clip);
    // The message is already there before any frame has run. A normal analysis reports nothing
    // until later frames, as the first scene checked.
    ASSERT_EQ(s.receiver->messages, std::vector<std::string>{"ready"});  // inside NewSong
    EXPECT_EQ(s.receiver->analyzedAtReady, s.analyzer->get_TotalFrames());
    EXPECT_TRUE(s.analyzer->get_AnalysisDone());
    ASSERT_EQ(s.analyzer->bands().size(), 5u);
    // Compares the objects, not their contents: after loading, the named bands must be the very
    // ones in the list and not copies beside them.
    EXPECT_EQ(s.analyzer->get_Low(), s.analyzer->bands()[0]);
    EXPECT_EQ(s.analyzer->get_All(), s.analyzer->bands()[3]);
    EXPECT_EQ(s.analyzer->get_Low()->get_Frames(), lowFrames);
    EXPECT_EQ(s.analyzer->GetBand("Extra")->get_Frames(), extraFrames);
    EXPECT_EQ(s.analyzer->beats(), beats);
    EXPECT_EQ(s.analyzer->beatTable().size(), beats.size());
    s.world.Steps(3);
    // Frames go by and the position stays at the end, so the loaded song does not start an
    // analysis later either.
    EXPECT_EQ(s.analyzer->get_LastAnalyzedFrame(), s.analyzer->get_TotalFrames());  // nothing ran
}

TEST_F(AnalysisCacheTest, ASongOfAnotherLengthIsAnalysedAndReplacesTheFile) {
    {
        AnalyzerScene s;
        CacheOn(s);
        s.analyzer->NewSong(ClickTrack{120, 10}.Clip("same name"));
        ASSERT_TRUE(s.StepUntilReady());
    }
    AnalyzerScene s;
    CacheOn(s);
    s.analyzer->NewSong(ClickTrack{120, 12}.Clip("same name"));
    EXPECT_TRUE(s.receiver->messages.empty());
    ASSERT_TRUE(s.StepUntilReady());
    std::string why;
    auto back = AnalysisCache::Load("same name", why);
    ASSERT_TRUE(back) << why;
    // The second track, of length 12, gives 360 frames, 30 for each unit. The first, of length 10,
    // would give 300, so this count shows the file was replaced.
    EXPECT_EQ(back->frameCount, 360);
}

TEST_F(AnalysisCacheTest, AFileThatDoesNotReadBackIsAnalysedAnewAndRewritten) {
    struct Damage {
        // A plain function pointer, which the lambdas in the table convert to because they capture
        // nothing.
        const char* name;
        void (*apply)(const std::string& path);
    };
    const Damage damages[] = {
        {"a flipped byte", [](const std::string& p) { auto b = ReadBytes(p); b[b.size() / 2] ^= 0x40; WriteBytes(p, b); }},
        {"cut short", [](const std::string& p) { auto b = ReadBytes(p); b.resize(b.size() - 9); WriteBytes(p, b); }},
        {"another type", [](const std::string&) { FileStore::SaveObject(AnalysisCache::FileName("damaged"), "text"); }},
        {"a payload that does not decode", [](const std::string&) {
             const std::uint8_t junk[] = {0, 10, 0, 0, 0, 255, 255, 255, 255};
             // Saved through the store under the right type, so the record itself is sound. Only
             // decoding the payload can reject it, unlike the rows that damage the file's bytes.
             FileStore::SaveRecord(AnalysisCache::FileName("damaged"), FileStore::FileType::AnalysisCache, junk);
         }},
    };
    auto clip = ClickTrack{120, 8}.Clip("damaged");
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        {
            AnalyzerScene s;
            CacheOn(s);
            // Makes sure a good file is in place before the damage, so each row tests its own
            // fault only.
            s.analyzer->NewSong(clip);
            ASSERT_TRUE(s.StepUntilReady());
        }
        const std::string path = AnalysisCache::GetPath("damaged");
        d.apply(path);

        AnalyzerScene s;
        CacheOn(s);
        s.analyzer->NewSong(clip);
        // No message yet means the damaged file was not taken as a finished analysis.
        EXPECT_TRUE(s.receiver->messages.empty());
        EXPECT_TRUE(s.world.Logged(engine::LogType::Warning, "does not read back"));
        ASSERT_TRUE(s.StepUntilReady());
        EXPECT_EQ(s.receiver->messages, std::vector<std::string>{"ready"});
        std::string why;
        auto back = AnalysisCache::Load("damaged", why);
        ASSERT_TRUE(back) << why;
        // Reading the file back with the full frame count shows that the new analysis was saved
        // over the damaged one.
        EXPECT_EQ(back->frameCount, s.analyzer->get_TotalFrames());
    }
}

TEST_F(AnalysisCacheTest, AFailedWriteIsLoggedAndTheSongIsReadyAllTheSame) {
    // A folder stands where the file should go, and since it has something inside, it cannot
    // simply be replaced by a file. The write is sure to fail.
    std::filesystem::create_directories(AnalysisCache::GetPath("blocked") + "/inside");
    AnalyzerScene s;
    CacheOn(s);
    s.analyzer->NewSong(ClickTrack{120, 8}.Clip("blocked"));
    ASSERT_TRUE(s.StepUntilReady());
    // The cache only saves time, so a failed write costs an error in the log and not the song.
    EXPECT_TRUE(s.analyzer->get_AnalysisDone());
    EXPECT_TRUE(s.world.Logged(engine::LogType::Error, "could not write the analysis cache of 'blocked'"));
}

TEST_F(AnalysisCacheTest, StreamingModeNeitherReadsNorWritesTheCache) {
    AnalyzerScene s;
    s.analyzer->cacheEnabled = true;
    s.receiver->playOnReady = true;
    s.analyzer->NewSong(ClickTrack{120, 4}.Clip("streamed"));
    // Streaming mode switches the flag off inside NewSong. The wait that follows gives a wrong
    // write the chance to happen before the file is looked for.
    EXPECT_FALSE(s.analyzer->cacheEnabled);
    while (s.receiver->messages.size() < 2) s.world.Step();
    EXPECT_FALSE(AnalysisCache::Exists("streamed"));
}

// Builds the smallest cache that keeps the rules: five bands of three frames, a matching frame
// count, rising beats and an entry in the table for each beat. Tests break one rule at a time from
// here.
AnalysisCache SmallCache() {
    AnalysisCache c;
    for (const char* name : {"Low", "Mid", "High", "All", "Extra"}) {
        auto band = std::make_shared<BandAnalysis>(1, 9, name);
        band->Init(3);
        // Only the middle frame is filled, with mostly different values, so fields read in the
        // wrong order or a frame shifted by one would show.
        band->frames[1] = AnalysisFrame{1, 2, 3, 4, 5, 2, 7};
        c.bands.push_back(band);
    }
    // The named bands share the objects in the list. A band outside the list cannot be saved, as
    // the last test checks.
    c.low = c.bands[0];
    c.mid = c.bands[1];
    c.high = c.bands[2];
    c.all = c.bands[3];
    c.beats = {0, 2};
    c.beatTable = {{0, Beat{2, 120, 0}}, {2, Beat{2, 121, 2}}};
    c.clipName = "small";
    c.frameCount = 3;
    return c;
}

TEST(AnalysisCacheFormat, EveryCountIsCheckedAgainstTheBytes) {
    const std::vector<std::uint8_t> payload = SmallCache().Encode();
    std::string why;
    auto back = AnalysisCache::Decode(payload, why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->bands[4]->frames[1], (AnalysisFrame{1, 2, 3, 4, 5, 2, 7}));
    EXPECT_EQ(back->low, back->bands[0]);
    EXPECT_EQ(back->beatTable.at(2), (Beat{2, 121, 2}));
    // Every shorter payload and one with a byte more fail.
    for (std::size_t length = 0; length < payload.size(); ++length)
        ASSERT_FALSE(AnalysisCache::Decode(std::span(payload.data(), length), why)) << "length " << length;
    std::vector<std::uint8_t> longer = payload;
    // Decoding must also use up the payload exactly, so one byte left over is an error.
    longer.push_back(0);
    EXPECT_FALSE(AnalysisCache::Decode(longer, why));
}

TEST(AnalysisCacheFormat, RecordsThatBreakTheAnalysisRulesDoNotLoad) {
    struct Row {
        const char* name;
        void (*change)(AnalysisCache&);
    };
    const Row rows[] = {
        {"beats out of order", [](AnalysisCache& c) { c.beats = {2, 0}; }},
        {"a beat twice", [](AnalysisCache& c) { c.beats = {2, 2}; }},
        {"a band of another length", [](AnalysisCache& c) { c.bands[4]->Init(4); }},
        {"a negative frame count", [](AnalysisCache& c) {
             c.frameCount = -1;
             // The comma joins both actions into the loop body, so each band gets the count and
             // loses its frames. All counts then agree on -1, and a mismatch between them cannot
             // be the reason for the refusal.
             for (auto& b : c.bands) b->frameCount = -1, b->frames.clear();
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AnalysisCache c = SmallCache();
        row.change(c);
        std::string why;
        // Encode writes the broken values without complaint, so it is Decode that has to refuse
        // them and give a reason.
        EXPECT_FALSE(AnalysisCache::Decode(c.Encode(), why));
        EXPECT_FALSE(why.empty());
    }
    // A default band that is not in the list cannot be saved.
    AnalysisCache c = SmallCache();
    // The band is valid in itself but is not in the list of bands, so the file would have no way
    // to point to it. Save refuses, and the reason names the band at fault.
    c.high = std::make_shared<BandAnalysis>(0, 1, "stray");
    std::string why;
    EXPECT_FALSE(c.Save(why));
    EXPECT_NE(why.find("high"), std::string::npos);
}

}  // namespace
