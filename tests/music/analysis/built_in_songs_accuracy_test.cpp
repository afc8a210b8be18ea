// The tracker on the eight built-in songs against the beat grid of their table.
#include "analyzer_fixture.h"

#include "engine/resources/resources.h"
#include "music/built_in_songs.h"

#include <gtest/gtest.h>

#include <iostream>

namespace {

// Runs the analyzer over each built-in song's audio file and compares the beats it finds with a
// grid computed from that song's table row. The file is located and loaded first, then the scene
// is stepped until analysis is ready, and only then are the beats measured.
TEST(BuiltInSongsAccuracy, TempoWithin1PercentAndBeatsWithin20MsOfTheGrid) {
    for (const BuiltInSongs::Song& song : BuiltInSongs::All) {
        SCOPED_TRACE(song.title);
        auto file = engine::Resources::FindFile(std::string(BuiltInSongs::SongFolder) + "/" + song.file, {".flac"});
        ASSERT_TRUE(file);
        auto clip = engine::AudioClip::LoadFromFile(*file);
        ASSERT_TRUE(clip);

        bwtest::AnalyzerScene s;
        s.analyzer->analyzeWholeSong = true;
        s.analyzer->NewSong(clip);
        ASSERT_TRUE(s.StepUntilReady());

        std::vector<double> grid;
        // The grid starts at the song's first beat and stops before the clip's end, one entry per
        // beat period.
        for (double t = song.firstBeat; t < clip->length(); t += BuiltInSongs::BeatSeconds(song)) grid.push_back(t);
        const bwtest::BeatAccuracy a = bwtest::MeasureBeats(*s.analyzer, grid, song.bpm);
        std::cout << song.title << " (" << song.bpm << " bpm): last tempo " << a.lastTempo << " (error "
                  << a.tempoError * 100 << " %), lead " << a.lead * 1000 << " ms, " << a.share * 100 << " % of "
                  << a.beats << " beats within 20 ms\n";
        EXPECT_LE(a.tempoError, 0.01);
        EXPECT_GE(a.share, 0.95);
        // The first 10 s and the untracked tail are not counted as time in which beats are due.
        const double tracked = clip->length() - 10.0 - BeatAnalyzer::kTrackingLag * s.analyzer->get_FrameLength();
        EXPECT_GE(a.beats, int(0.95 * tracked * song.bpm / 60.0));
    }
}

}  // namespace
