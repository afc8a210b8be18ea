/*
 * Checks that clips come out right however they are made: decoded from files or memory, created
 * empty and filled, or found through Resources. Lossless sounds are written with libsndfile and
 * compared value by value, while lossy ones are compared by length and loudness. Offsets passed to
 * GetData and SetData count frames, but the buffers hold interleaved values, so the tests multiply
 * by the channel count. Failures must give a null clip and a logged error.
 */
#include "engine/audio/audio_clip.h"
#include "engine/log/log.h"
#include "engine/resources/resources.h"
#include "engine/runtime/errors.h"
#include "support/sound_files.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <fstream>
#include <vector>

namespace {

using engine::AudioClip;

// The format field holds libsndfile's combined container and encoding flags, passed straight to
// the writer.
struct Format {
    const char* file;
    int format;
    int channels;
    int frequency;
};

TEST(AudioClip, DecodesWavAndFlacToExactSamplesWithZerosPastTheEnd) {
    bwtest::TempDir dir;
    const Format formats[] = {
        {"stereo.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100},
        {"mono.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050},
        {"stereo.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 48000},
        {"mono.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 8000},
    };
    const int frames = 5000;
    for (const Format& f : formats) {
        SCOPED_TRACE(f.file);
        // The helper takes a count of values, not frames: 5000 for mono and 10000 for stereo.
        auto samples = bwtest::TestSamples(static_cast<std::size_t>(frames * f.channels));
        bwtest::WriteSound(dir.File(f.file), f.format, f.channels, f.frequency, samples);
        auto clip = AudioClip::LoadFromFile(dir.File(f.file));
        ASSERT_NE(clip, nullptr);
        // The clip is named after its file without the extension, so "stereo.wav" becomes
        // "stereo".
        EXPECT_EQ(clip->name(), std::string(f.file).substr(0, std::string(f.file).find('.')));
        EXPECT_EQ(clip->samples(), frames);
        EXPECT_EQ(clip->channels(), f.channels);
        EXPECT_EQ(clip->frequency(), f.frequency);
        EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(frames) / static_cast<float>(f.frequency));
        // Kept as 16-bit samples.
        EXPECT_EQ(clip->memoryBytes(), samples.size() * sizeof(std::int16_t));

        std::vector<float> all(samples.size());
        // Exact equality is fair here: a 16-bit value divided by 32768 is represented in a float
        // without rounding.
        ASSERT_TRUE(clip->GetData(all, 0));
        for (std::size_t i = 0; i < samples.size(); ++i)
            ASSERT_EQ(all[i], static_cast<float>(samples[i]) / 32768.0f) << "value " << i;

        // A window from 10 frames before the end reaches 20 frames past it.
        std::vector<float> tail(static_cast<std::size_t>(30 * f.channels), 7.0f);
        // For stereo the window starts at value 9980 and holds 60: the first 20 are real samples
        // and the other 40 must be zero. The buffer is filled with 7 beforehand, so an untouched
        // value would show.
        ASSERT_TRUE(clip->GetData(tail, frames - 10));
        for (std::size_t i = 0; i < tail.size(); ++i) {
            std::size_t at = static_cast<std::size_t>((frames - 10) * f.channels) + i;
            float want = at < samples.size() ? static_cast<float>(samples[at]) / 32768.0f : 0.0f;
            ASSERT_EQ(tail[i], want) << "tail value " << i;
        }
        std::vector<float> past(8, 7.0f);
        ASSERT_TRUE(clip->GetData(past, frames + 100));
        for (float v : past) EXPECT_EQ(v, 0.0f);
        // A start past the end is silence, but a negative one is refused.
        EXPECT_FALSE(clip->GetData(past, -1));
    }
}

TEST(AudioClip, DecodesFromMemory) {
    bwtest::TempDir dir;
    auto samples = bwtest::TestSamples(600);
    bwtest::WriteSound(dir.File("a.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 44100, samples);
    auto bytes = bwtest::ReadBytes(dir.File("a.flac"));
    auto clip = AudioClip::LoadFromMemory("downloaded", bytes);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "downloaded");
    EXPECT_EQ(clip->samples(), 300);
    std::vector<float> data(4);
    clip->GetData(data, 1);
    // An offset of 1 frame in stereo skips two values, hence the 2 + i.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(data[static_cast<std::size_t>(i)], samples[static_cast<std::size_t>(2 + i)] / 32768.0f);
}

TEST(AudioClip, LossyFormatsDecodeToTheirSignal) {
    struct Lossy {
        const char* file;
        int format;
    } formats[] = {
        {"tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
        {"tone.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
    };
    bwtest::TempDir dir;
    const int rate = 44100, frames = rate;  // one second of a 441 Hz tone at half scale
    // Written as stereo floats: libsndfile's MP3 encoder mangles 16-bit and mono input.
    std::vector<float> samples(static_cast<std::size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        // A 441 Hz tone at 44100 Hz repeats every 100 frames, so the stretch measured below holds
        // many periods and a partial one hardly shifts its average.
        auto v = static_cast<float>(0.5 * std::sin(2 * M_PI * 441.0 * i / rate));
        samples[static_cast<std::size_t>(2 * i)] = v;
        samples[static_cast<std::size_t>(2 * i + 1)] = v;
    }
    for (const Lossy& f : formats) {
        SCOPED_TRACE(f.file);
        SF_INFO probe{};
        probe.channels = 2;
        probe.samplerate = rate;
        probe.format = f.format;
        // If the installed libsndfile lacks an encoder, the test fails for that format but still
        // goes on to the other.
        if (!sf_format_check(&probe)) {
            ADD_FAILURE() << "libsndfile cannot write " << f.file;
            continue;
        }
        bwtest::WriteSoundFloat(dir.File(f.file), f.format, 2, rate, samples);
        auto clip = AudioClip::LoadFromFile(dir.File(f.file));
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->channels(), 2);
        EXPECT_EQ(clip->frequency(), rate);
        // Encoders pad the start and end a little.
        EXPECT_NEAR(clip->samples(), frames, 3000);
        std::vector<float> data(static_cast<std::size_t>(clip->samples()) * 2);
        clip->GetData(data, 0);
        // The middle half, away from the encoders' edges.
        double sum = 0;
        // Lossy coding changes single samples, so loudness is compared instead. A sine of
        // amplitude 0.5 has an RMS of 0.5 / √2, about 0.354, and the result may differ from it by
        // 0.05.
        std::size_t from = data.size() / 4, to = data.size() * 3 / 4;
        for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(data[i]) * data[i];
        double rms = std::sqrt(sum / static_cast<double>(to - from));
        EXPECT_NEAR(rms, 0.5 / std::sqrt(2.0), 0.05);
    }
}

TEST(AudioClip, WiderSamplesAreRoundedTo16BitAndClipped) {
    bwtest::TempDir dir;
    SF_INFO info{};
    info.channels = 1;
    info.samplerate = 48000;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* f = sf_open(dir.File("f.wav").c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr);
    // Scaled by 32768, 1.5 is past the top and stops at 32767, while -3.0 stops at -32768, which
    // reads back as -1.0. The fifth value is 3/65536, or 1.5 steps, and must round to 2 rather
    // than be cut to 1.
    const float in[] = {0.5f, -1.0f, 1.5f, -3.0f, 1.0f / 65536.0f * 3.0f, 0.0f};
    sf_writef_float(f, in, 6);
    sf_close(f);
    auto clip = AudioClip::LoadFromFile(dir.File("f.wav"));
    ASSERT_NE(clip, nullptr);
    std::vector<float> out(6);
    clip->GetData(out, 0);
    const float want[] = {0.5f, -1.0f, 32767 / 32768.0f, -1.0f, 2 / 32768.0f, 0.0f};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(out[static_cast<std::size_t>(i)], want[i]) << i;
}

TEST(AudioClip, BrokenOrMissingFilesGiveNoClipAndALoggedReason) {
    bwtest::TempDir dir;
    std::ofstream(dir.File("junk.wav"), std::ios::binary) << "RIFF\x10\x00\x00\x00WAVEjunkjunkjunk";
    std::vector<engine::LogEntry> errors;
    // The listener writes to a local vector through a reference, so it has to be removed before
    // that vector goes out of scope.
    auto token = engine::Debug::AddListener([&](const engine::LogEntry& e) {
        if (e.type == engine::LogType::Error) errors.push_back(e);
    });
    std::string why;
    EXPECT_EQ(AudioClip::LoadFromFile(dir.File("junk.wav"), &why), nullptr);
    EXPECT_FALSE(why.empty());
    // The reason pointer may be left out; the failure is logged all the same.
    EXPECT_EQ(AudioClip::LoadFromFile(dir.File("absent.wav")), nullptr);
    std::vector<std::uint8_t> noise(1000, 0x55);
    EXPECT_EQ(AudioClip::LoadFromMemory("noise", noise), nullptr);
    EXPECT_EQ(AudioClip::LoadFromMemory("empty", {}), nullptr);
    engine::Debug::RemoveListener(token);
    // Four failed loads give exactly four errors, so no failure is silent or reported twice. This
    // is an ASSERT because the first entry is read next.
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_NE(errors[0].message.find("junk.wav"), std::string::npos);
}

TEST(AudioClip, CreatedClipsKeepWhatSetDataWrites) {
    auto clip = AudioClip::Create("made", 4, 2, 1000);
    EXPECT_EQ(clip->samples(), 4);
    EXPECT_FLOAT_EQ(clip->length(), 0.004f);
    const float values[] = {0.1f, -0.2f, 0.3f, -0.4f, 0.123456f, 2.0f};
    ASSERT_TRUE(clip->SetData(values, 1));  // frames 1..3; nothing past the end
    std::vector<float> out(10, 9.0f);
    clip->GetData(out, 0);
    // The first two zeros are frame 0, which was never written, and the last two lie past the end
    // of the clip. Getting 0.123456 and 2.0 back unchanged shows that a created clip is neither
    // rounded to 16 bits nor clipped, unlike a decoded one.
    const float want[] = {0, 0, 0.1f, -0.2f, 0.3f, -0.4f, 0.123456f, 2.0f, 0, 0};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(out[static_cast<std::size_t>(i)], want[i]) << i;
    // Writing wholly past the end is accepted, not reported as a failure.
    EXPECT_TRUE(clip->SetData(values, 100));
    EXPECT_THROW(AudioClip::Create("bad", 10, 0, 44100), engine::ArgumentOutOfRangeError);
}

TEST(AudioClip, LoadsFromResourcesByPath) {
    bwtest::TempDir dir;
    std::filesystem::create_directories(dir.path() / "sounds");
    auto samples = bwtest::TestSamples(64);
    bwtest::WriteSound(dir.File("sounds/click.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, samples);
    bwtest::WriteSound(dir.File("sounds/combo.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 44100, samples);
    std::ofstream(dir.File("sounds/broken.ogg"), std::ios::binary) << "OggS not really";
    // The roots are global to Resources, so they are put back at the end of the test.
    engine::Resources::set_roots({dir.path().string()});

    // Paths carry no extension: "sounds/click" finds the WAV file and "sounds/combo" the FLAC.
    auto click = engine::Resources::Load<AudioClip>("sounds/click");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->name(), "click");
    EXPECT_EQ(click->samples(), 64);
    // The pointer held in click keeps the clip alive, so a second load must return that same
    // object instead of decoding again.
    EXPECT_EQ(engine::Resources::Load<AudioClip>("sounds/click"), click) << "one clip while it is held";
    // The load without a type has to work out for itself that this is a sound; the cast gives null
    // if it made anything else.
    auto combo = std::dynamic_pointer_cast<AudioClip>(engine::Resources::Load("sounds/combo"));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->channels(), 2);

    EXPECT_EQ(engine::Resources::Load<AudioClip>("sounds/missing"), nullptr);
    // A file that is found but cannot be decoded gives null, just as a missing one does.
    EXPECT_EQ(engine::Resources::Load<AudioClip>("sounds/broken"), nullptr);
    engine::Resources::ResetRoots();
}

}  // namespace
