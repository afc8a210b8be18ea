// The generated built-in songs against their table: each clip is as long as the table says,
// carries a kick on the beats of its grid, and has its cover.
#include "music/built_in_songs.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/sound_stream.h"
#include "engine/graphics/texture2d.h"
#include "engine/resources/resources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

std::string SongFile(const BuiltInSongs::Song& song) {
    auto file = engine::Resources::FindFile(std::string(BuiltInSongs::SongFolder) + "/" + song.file, {".flac"});
    return file ? *file : std::string();
}

// Mean absolute level of `seconds` of samples from `at` (seconds).
double Level(const std::vector<std::int16_t>& pcm, double at, double seconds) {
    const auto from = static_cast<std::size_t>(std::max(0.0, at) * BuiltInSongs::SampleRate);
    const auto count = static_cast<std::size_t>(seconds * BuiltInSongs::SampleRate);
    double sum = 0.0;
    for (std::size_t i = from; i < from + count && i < pcm.size(); ++i) sum += std::abs(pcm[i]);
    return sum / static_cast<double>(count);
}

TEST(BuiltInSongsTest, EachClipIsAsLongAsItsTableRowAndStartsEveryBeatWithAKick) {
    for (const BuiltInSongs::Song& song : BuiltInSongs::All) {
        SCOPED_TRACE(song.title);
        const std::string file = SongFile(song);
        ASSERT_FALSE(file.empty());
        auto clip = engine::AudioClip::OpenFile(file);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->loadState(), engine::AudioDataLoadState::Unloaded);
        EXPECT_EQ(clip->frequency(), BuiltInSongs::SampleRate);
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_EQ(clip->samples(), BuiltInSongs::DurationSamples(song));
        EXPECT_EQ(std::lround(clip->length() * 1000.0f), BuiltInSongs::DurationMs(song));

        // The first 24 beats: each is louder in its first 60 ms than in the 60 ms before it.
        engine::SoundStream stream;
        std::string error;
        ASSERT_TRUE(stream.OpenFile(file, error)) << error;
        std::vector<std::int16_t> pcm;
        const double beat = BuiltInSongs::BeatSeconds(song);
        stream.Read(static_cast<std::int64_t>((song.firstBeat + 25 * beat) * BuiltInSongs::SampleRate), pcm);
        for (int k = 1; k < 24; ++k) {
            const double t = song.firstBeat + k * beat;
            EXPECT_GT(Level(pcm, t, 0.06), 1.5 * Level(pcm, t - 0.06, 0.06)) << "beat " << k;
        }
    }
}

TEST(BuiltInSongsTest, EachSongHasASquareCover) {
    for (const BuiltInSongs::Song& song : BuiltInSongs::All) {
        auto cover = engine::Texture2D::LoadResource(std::string(BuiltInSongs::CoverFolder) + "/" + song.file);
        ASSERT_TRUE(cover) << song.file;
        EXPECT_EQ(cover->width(), BuiltInSongs::CoverSize);
        EXPECT_EQ(cover->height(), BuiltInSongs::CoverSize);
    }
}

}  // namespace
