// The library song controller: its play states and events over built-in clips and exported
// library songs, its fades, and the JSON segment lookup that hands a song to the stage.
#include "music/song_library_controller.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "foundation/file_store.h"
#include "gameplay/stage_controller.h"
#include "music/music_fixture.h"
#include "platform/kits/kit_log.h"
#include "platform/kits/media_library_kit.h"
#include "support/http_server.h"
#include "support/music_files.h"
#include "tools/song_data_server/song_data_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>

namespace {

using engine::GameObject;
using engine::LogType;
using engine::Ref;
using State = SongLibraryController::PlayState;

// Reads the whole file unchanged. A file that cannot be opened gives an empty vector, so comparing
// two missing files would succeed.
std::vector<std::uint8_t> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SongLibraryControllerTest : public bwtest::MusicTest {
protected:
    void SetUp() override {
        MusicTest::SetUp();
        // The events and the instance are static and outlive a test, so each test starts by
        // clearing what an earlier one may have left.
        SongLibraryController::ResetEventsForTesting();
        SongLibraryController::instance = nullptr;
        platform::KitLog::Reset();
        const auto music = dir.path() / "Music";
        bwtest::WriteWav(music / "library.wav", 1.5f);
        platform::MusicLibrary::set_folder(music.string());
        std::vector<platform::LibraryItem> items;
        std::string error;
        ASSERT_TRUE(platform::MusicLibrary::QueryItems(items, error)) << error;
        // The folder holds just the one wave file, so the item kept for the tests is certainly
        // that file.
        ASSERT_EQ(items.size(), 1u);
        libraryItem = items[0];

        // The test listens first, so that it sees ClipReady before the controller plays.
        for (const char* name : {"Restarted", "Playing", "Paused", "Stopped", "Advancing", "ExportStarted", "ClipReady",
                                 "LoadFailed"})
            Listen(name);
        auto go = GameObject::Create("Library");
        // The object stays inactive until its audio source and clips are in place. Without this
        // the controller would wake on an incomplete object, and one that finds no audio source
        // removes itself.
        go->SetActive(false);
        go->AddComponent<engine::AudioSource>()->set_playOnAwake(false);
        controller = go->AddComponent<SongLibraryController>();
        // Three clips of two seconds each take the indices 0 to 2, so the first song a test adds
        // to the list has index 3.
        for (int i = 0; i < 3; ++i)
            controller->builtInClips.push_back(engine::AudioClip::Create("clip" + std::to_string(i), 2 * kClipRate, 1, kClipRate));
        go->SetActive(true);
        world.Steps(2);  // Start, and the list routine that clears the songs
    }
    void TearDown() override {
        // The recorders capture this fixture, so they must be gone before it is destroyed.
        SongLibraryController::ResetEventsForTesting();
        MusicTest::TearDown();
    }
    // Records an event by its name. ClipReady also carries the state at the moment it is raised,
    // as in "ClipReady@Loading", which shows that listeners hear of the clip before the state
    // becomes Playing. A name missing from the table makes at() throw.
    void Listen(const std::string& name) {
        auto record = [this, name] { events.push_back(name + (name == "ClipReady" ? std::string("@") + SongLibraryController::StateName(controller->state) : "")); };
        const std::map<std::string, void (*)(SongLibraryController::LibraryEvent)> adders = {
            {"Restarted", &SongLibraryController::add_Restarted}, {"Playing", &SongLibraryController::add_Playing},
            {"Paused", &SongLibraryController::add_Paused},       {"Stopped", &SongLibraryController::add_Stopped},
            {"Advancing", &SongLibraryController::add_Advancing}, {"ExportStarted", &SongLibraryController::add_ExportStarted},
            {"ClipReady", &SongLibraryController::add_ClipReady}, {"LoadFailed", &SongLibraryController::add_LoadFailed},
        };
        adders.at(name)(record);
    }
    // The duration text is in milliseconds: "1500" matches the 1.5 s of the wave file. Only the
    // address decides whether the export can succeed.
    std::shared_ptr<SongRecord> LibrarySong(const std::string& url) {
        return std::make_shared<SongRecord>(url, "Library", "Artist", "Album", "1500", "", nullptr, std::nullopt);
    }
    // Hands over the events and leaves the list empty, so each check sees only what happened since
    // the one before.
    std::vector<std::string> TakeEvents() { return std::exchange(events, {}); }

    Ref<SongLibraryController> controller;
    platform::LibraryItem libraryItem;
    std::vector<std::string> events;
};

TEST_F(SongLibraryControllerTest, ABuiltInClipLoadsThenRestartsAndTheSameIndexPausesAndResumesWithoutARestart) {
    auto source = controller->get_AudioSource();
    // A built-in clip needs no export, so the whole sequence up to Playing has happened by the
    // time the call returns, without a step of the world.
    controller->PlayOrToggle(2);
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"ClipReady@Loading", "Restarted", "Playing"}));
    EXPECT_EQ(controller->get_State(), State::Playing);
    EXPECT_EQ(source->clip(), controller->builtInClips[2]);
    EXPECT_TRUE(source->isPlaying());
    // Moves the playing position well away from zero. A resume that wrongly began again could then
    // not pass the comparison with the paused time below.
    world.RunFor(0.5f);

    controller->PlayOrToggle(2);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"Paused"});
    EXPECT_EQ(controller->get_State(), State::Paused);
    const float pausedAt = source->time();
    EXPECT_GT(pausedAt, 0.4f);
    controller->PlayOrToggle(2);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"Playing"});
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->time(), pausedAt);  // continued, not started again
    EXPECT_TRUE(world.Logged(LogType::Warning, "SongLibraryController state: Paused"));
}

TEST_F(SongLibraryControllerTest, PlayNextAnnouncesItselfAndWrapsFromTheLastIndexToTheFirst) {
    controller->songs.push_back(LibrarySong(libraryItem.assetUrl));
    controller->PlayOrToggle(2);
    // Discards the events of the first song, so that the next check starts with Advancing.
    TakeEvents();
    // Index 3 is a library song, and its export finishes only in later steps. So far there is no
    // ClipReady, but the index has already moved.
    controller->PlayNext();  // 2 -> 3, the library song
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"Advancing", "ExportStarted"}));
    EXPECT_EQ(controller->get_CurrentIndex(), 3);
    // Three clips and one song make four entries, so the step from 3 leads back to 0. The export
    // of song 3 is still under way, and the built-in clip starts regardless.
    controller->PlayNext();  // past the last: 0
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"Advancing", "ClipReady@Loading", "Restarted", "Playing"}));
    EXPECT_EQ(controller->get_CurrentIndex(), 0);
}

TEST_F(SongLibraryControllerTest, ALibrarySongPlaysTheExportedFileOnceTheExportIsDone) {
    controller->songs.push_back(LibrarySong(libraryItem.assetUrl));
    controller->PlayOrToggle(3);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"ExportStarted"});
    EXPECT_EQ(controller->get_ExportStatus(), SongLibraryController::Exporting);
    // The parent folder is made, and no clip is loaded before the kit reports the file.
    const std::string target = FileStore::GetFolderPath() + SongLibraryController::ExportName;
    // The single call so far is the export. The load of the clip is the second call, counted once
    // the song plays.
    EXPECT_EQ(platform::KitLog::CallsOf(platform::MediaLibraryKit::Kit).size(), 1u);
    // The export and the load take a few steps, and their number is not fixed here. The loop ends
    // at the first step that reaches Playing and gives up after ten, leaving the checks below to
    // fail.
    for (int i = 0; i < 10 && controller->get_State() != State::Playing; ++i) world.Step();
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"ClipReady@Loading", "Restarted", "Playing"}));
    EXPECT_EQ(controller->get_ExportStatus(), SongLibraryController::ClipLoaded);
    // Compares the content byte for byte, so a file that is merely present under the right name is
    // not enough.
    EXPECT_EQ(Bytes(target), Bytes(libraryItem.path));
    auto clip = controller->get_AudioSource()->clip();
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->samples(), 12000);  // 1.5 s at 8 kHz: the exported song itself
    const auto calls = platform::KitLog::CallsOf(platform::MediaLibraryKit::Kit);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].call, "export");
    EXPECT_EQ(calls[1].call, "load_clip");
}

TEST_F(SongLibraryControllerTest, AFailedExportRaisesLoadFailedWithoutALoadAndAnIndexPastTheListsIsRefused) {
    // The library holds one item and none with this id, so the export starts and then fails in the
    // kit.
    controller->songs.push_back(LibrarySong("music-library://item?id=999"));
    controller->PlayOrToggle(3);
    world.Steps(3);
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"ExportStarted", "LoadFailed"}));
    EXPECT_EQ(controller->get_ExportStatus(), SongLibraryController::LoadFailedStatus);
    // A failed export does not bring the state back: it stays at Loading, and LoadFailed is the
    // only sign for a listener.
    EXPECT_EQ(controller->get_State(), State::Loading);
    EXPECT_EQ(platform::KitLog::CallsOf(platform::MediaLibraryKit::Kit).size(), 1u);  // no clip load

    // With three clips and one song the valid indices are 0 to 3, so 4 is the first past the end
    // and -1 lies before the start. A refused index leaves the current one at 3 and raises no
    // event.
    for (int index : {4, -1}) {
        controller->PlayOrToggle(index);
        EXPECT_EQ(controller->get_CurrentIndex(), 3) << index;
        EXPECT_TRUE(TakeEvents().empty()) << index;
    }
    EXPECT_TRUE(world.Logged(LogType::Warning, "no song 4 among its 4"));
}

TEST_F(SongLibraryControllerTest, FadesStepTheVolumeEachFrameAndStopExactlyAtTheEnd) {
    auto source = controller->get_AudioSource();
    controller->StartFadeIn();
    EXPECT_EQ(source->volume(), 0.0f);
    // Ten steps bring the volume to 0.5, so one frame adds 0.05 and a full fade takes about 20
    // frames. The further 15 steps run past the end, where the volume must be exactly 1 and the
    // routine over.
    world.Steps(10);
    EXPECT_NEAR(source->volume(), 0.5f, 1e-5f);
    world.Steps(15);
    EXPECT_EQ(source->volume(), 1.0f);
    EXPECT_FALSE(controller->fadeInRoutine.isRunning());

    // Starting the fade out does not touch the volume yet. The first change comes with the next
    // step.
    controller->StartFadeOut();
    EXPECT_EQ(source->volume(), 1.0f);
    world.Steps(25);
    EXPECT_EQ(source->volume(), 0.0f);
    EXPECT_FALSE(controller->fadeOutRoutine.isRunning());
}

TEST_F(SongLibraryControllerTest, WithoutAnAudioSourceTheControllerRemovesItself) {
    // Cleared first, since the fixture's own controller may be published here and would hide
    // whether the lone one left itself behind.
    SongLibraryController::instance = nullptr;
    auto lone = GameObject::Create("Lone")->AddComponent<SongLibraryController>();
    world.Step();
    // A reference to a destroyed object tests as false, so this holds once the controller has
    // removed itself.
    EXPECT_FALSE(lone);
    EXPECT_FALSE(SongLibraryController::instance);
    EXPECT_TRUE(world.Logged(LogType::Error, "needs an audio source"));
}

// Counted between the separators "|" and ";", two lines with a final ";" give nine tokens, the
// last one empty. The second group starts at 4 and needs a token at 8, which is there. Without the
// final ";" there are eight tokens, so only the first group is read, and the parse still succeeds.
// An empty text likewise succeeds with no segments.
TEST(SegmentTextTest, GroupsOfFourAreReadWhileFourMoreTokensFollow) {
    const struct {
        const char* name;
        const char* text;
        bool parsed;
        std::vector<SongSegment> segments;
    } cases[] = {
        {"two lines with the final separator", "0|a:b|0|12.5sec;1|c:d|12.5|40sec;", true,
         {{0, "a:b", 0, 12.5f}, {1, "c:d", 12.5f, 40}}},
        {"without it the last line is skipped", "0|a:b|0|12.5sec;1|c:d|12.5|40sec", true, {{0, "a:b", 0, 12.5f}}},
        {"a marker line is left out", "0|marker|0|0sec;2|e:f|1|2sec;", true, {{2, "e:f", 1, 2}}},
        {"a flag of 255", "255|a:b|0|1sec;", true, {{255, "a:b", 0, 1}}},
        {"a flag of 256 is no byte", "256|a:b|0|1sec;", false, {}},
        {"a start that is no number", "1|a:b|soon|1sec;", false, {}},
        {"nothing", "", true, {}},
    };
    for (const auto& c : cases) {
        std::vector<SongSegment> segments;
        std::string why;
        EXPECT_EQ(SongLibraryController::ParseSegmentText(c.text, segments, why), c.parsed) << c.name;
        // The segments are compared only after a successful parse, so the test sets no rule for
        // what a failed one leaves in the list.
        if (c.parsed) EXPECT_EQ(segments, c.segments) << c.name;
    }
}

class SegmentLookupTest : public bwtest::MusicTest {
protected:
    void SetUp() override {
        MusicTest::SetUp();
        store.Add({"Lookup Song", "Looker", "Looked", "Funk", 120, 0, 60, {{1, "intro:calm", 0, 10}, {2, "verse:drive", 10, 60}}});
        std::string error;
        ASSERT_TRUE(server.Start("127.0.0.1", 0, error)) << error;
        MusicPlayer::songDataBaseUrl = server.BaseUrl();
        // One host serves two ends: it runs the lookup routine, and its sequence shows whether the
        // song reached the stage. The step after it lets the new component start.
        host = GameObject::Create("Host")->AddComponent<StageController>();
        world.Step();
    }
    void TearDown() override {
        server.Stop();
        MusicTest::TearDown();
    }
    // Runs the lookup to its end, with a short sleep per step because the server answers in real
    // time. After 5000 steps it returns even if the routine still runs, and the caller's checks
    // then decide.
    void LookUp(const std::shared_ptr<SongRecord>& song) {
        auto routine = host->StartCoroutine(SongLibraryController::LookUpSongSegments(song));
        for (int i = 0; i < 5000 && routine.isRunning(); ++i) {
            world.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    songdata::SongDataStore store;
    songdata::SongDataServer server{store};
    Ref<StageController> host;
};

TEST_F(SegmentLookupTest, TheReplyFillsTheSegmentsAndTheCategoryAndTheSongGoesToTheStage) {
    auto song = std::make_shared<SongRecord>("u", "Lookup Song", "Looker", "Looked", "60000", "", nullptr, std::nullopt);
    LookUp(song);
    ASSERT_TRUE(song->segments);
    EXPECT_EQ(*song->segments, (std::vector<SongSegment>{{1, "intro:calm", 0, 10}, {2, "verse:drive", 10, 60}}));
    // A new record carries the placeholder as its category, so "Funk" can only have come from the
    // reply.
    EXPECT_EQ(song->category, "Funk");
    EXPECT_TRUE(host->get_SequenceRunning());
}

TEST_F(SegmentLookupTest, ASongWithSegmentsOrAMalformedReplyChangesNothingAndStaysFromTheStage) {
    auto known = std::make_shared<SongRecord>("u", "Lookup Song", "Looker", "Looked", "60000", "", nullptr, std::nullopt);
    // The server knows this title and would answer with two segments and "Funk". One segment and
    // the placeholder category afterwards show that the song's own segments kept the reply out.
    known->segments = std::vector<SongSegment>{{7, "own:one", 0, 1}};
    LookUp(known);
    EXPECT_EQ(known->segments->size(), 1u);
    EXPECT_EQ(known->category, SongData::RecordPlaceholder);

    bwtest::HttpServer other;
    // The reply is valid JSON with a usable category, but the start "x" in its timing is no
    // number. The bad segment voids the reply as a whole: "Pop" must not be taken over either.
    other.Route("GET", "/segments", bwtest::Reply{200, "{\"timing\":\"1|a:b|x|1sec;\",\"category\":\"Pop\"}"});
    MusicPlayer::songDataBaseUrl = other.Url("");
    auto song = std::make_shared<SongRecord>("u", "Other", "Artist", "Album", "60000", "", nullptr, std::nullopt);
    LookUp(song);
    EXPECT_FALSE(song->segments);
    EXPECT_EQ(song->category, SongData::RecordPlaceholder);
    // Covers both lookups of this test, since they share the host: neither may have started the
    // sequence.
    EXPECT_FALSE(host->get_SequenceRunning());
    EXPECT_TRUE(world.Logged(LogType::Error, "segment 1 has a field that is not a number"));
}

}  // namespace
