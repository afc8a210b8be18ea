// Clips opened from a file decode on first use, with their length from the header at once.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_decoder.h"
#include "engine/audio/sound_stream.h"

#include "support/sound_files.h"

#include <sndfile.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using engine::AudioClip;
using engine::AudioDataLoadState;

TEST(AudioClipDeferredTest, AnOpenedClipKnowsItsLengthAndDecodesOnFirstRead) {
    bwtest::TempDir dir;
    // The count is in interleaved values: 2 × 4410 makes 4410 stereo frames, which at 44100 Hz
    // last 0.1 seconds.
    const auto samples = bwtest::TestSamples(2 * 4410);
    bwtest::WriteSound(dir.File("song.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 44100, samples);

    auto clip = AudioClip::OpenFile(dir.File("song.flac"));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Unloaded);
    EXPECT_EQ(clip->memoryBytes(), 0u);
    EXPECT_EQ(clip->samples(), 4410);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_FLOAT_EQ(clip->length(), 0.1f);

    std::vector<float> data(4);
    // The offset is in frames while the buffer is in values. Frame 100 of a stereo clip begins at
    // value 200, so four floats take values 200 to 203. This read is what triggers the decoding.
    ASSERT_TRUE(clip->GetData(data, 100));
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Loaded);
    EXPECT_FLOAT_EQ(data[0], engine::SampleToFloat(samples[200]));
    EXPECT_FLOAT_EQ(data[3], engine::SampleToFloat(samples[203]));
}

TEST(AudioClipDeferredTest, AFileGoneBeforeFirstPlayFailsOnceAndReadsAsSilence) {
    bwtest::TempDir dir;
    bwtest::WriteSound(dir.File("song.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, bwtest::TestSamples(800));
    auto clip = AudioClip::OpenFile(dir.File("song.wav"));
    ASSERT_TRUE(clip);
    // Removed after the header has been read but before any samples are, so the clip knows its
    // length yet has nothing to decode.
    std::filesystem::remove(dir.File("song.wav"));

    EXPECT_FALSE(clip->LoadAudioData());
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Failed);
    std::vector<float> data(3, 1.0f);
    // Reading a failed clip still succeeds. The buffer starts at 1.0 so that the zeros are known
    // to have been written, and the length taken from the header survives the failure.
    ASSERT_TRUE(clip->GetData(data, 10));
    EXPECT_EQ(data, std::vector<float>(3, 0.0f));
    EXPECT_FLOAT_EQ(clip->length(), 0.1f);

    std::string error;
    EXPECT_FALSE(AudioClip::OpenFile(dir.File("missing.flac"), &error));
    EXPECT_FALSE(error.empty());
}

TEST(SoundStreamTest, ReadsInBlocksToTheEndOfAFileOrOfBytesInMemory) {
    bwtest::TempDir dir;
    const auto samples = bwtest::TestSamples(1000);
    bwtest::WriteSound(dir.File("a.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 8000, samples);
    for (bool memory : {false, true}) {
        engine::SoundStream stream;
        std::string error;
        // Both ways of opening must behave alike, so the same reads run first on the file and then
        // on its bytes.
        ASSERT_TRUE(memory ? stream.OpenMemory(bwtest::ReadBytes(dir.File("a.flac")), error)
                           : stream.OpenFile(dir.File("a.flac"), error))
            << error;
        EXPECT_EQ(stream.frames(), 1000);
        std::vector<std::int16_t> pcm;
        // Read returns the frames it got and appends them to the vector: 600, then the remaining
        // 400, then 0 at the end. The final comparison would fail if a call replaced what was
        // there.
        EXPECT_EQ(stream.Read(600, pcm), 600);
        EXPECT_EQ(stream.Read(600, pcm), 400);
        EXPECT_EQ(stream.Read(600, pcm), 0);
        EXPECT_EQ(pcm, samples);
    }
    engine::SoundStream broken;
    std::string error;
    // Bytes in no known sound format must fail on opening, with a reason given.
    EXPECT_FALSE(broken.OpenMemory({'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'u', 'n', 'd'}, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
