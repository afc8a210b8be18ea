// Sounds that lie about their length, are cut short, or are not files at all.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_decoder.h"
#include "support/log_capture.h"
#include "support/scratch_dir.h"
#include "support/sound_files.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

// libsndfile's Ogg Vorbis reader leaves the codec setup that libvorbis allocated for a stream
// whose headers are cut short (one block of about 6 KB per failed open): a leak inside the
// system libraries, not of ours. The leak checker is told to pass over that one allocation
// site only.
extern "C" const char* __lsan_default_suppressions() { return "leak:vorbis_info_init\n"; }

namespace {

using engine::AudioClip;

// The FLAC stream header alone: a STREAMINFO block and no audio frames.
std::vector<std::uint8_t> FlacHeader(std::uint64_t rate, std::uint64_t channels, std::uint64_t totalFrames) {
    std::vector<std::uint8_t> b = {'f', 'L', 'a', 'C', 0x80, 0x00, 0x00, 34,  // last block, STREAMINFO
                                   0x10, 0x00, 0x10, 0x00,                      // block sizes 4096
                                   0, 0, 0, 0, 0, 0};                          // frame sizes unknown
    const std::uint64_t packed = rate << 44 | (channels - 1) << 41 | std::uint64_t(15) << 36 | totalFrames;
    for (int shift = 56; shift >= 0; shift -= 8) b.push_back(std::uint8_t(packed >> shift));
    b.resize(b.size() + 16, 0);  // no MD5
    return b;
}

class DecodeLimit {
public:
    explicit DecodeLimit(double seconds) : old_(AudioClip::maxDecodeSeconds()) { AudioClip::set_maxDecodeSeconds(seconds); }
    ~DecodeLimit() { AudioClip::set_maxDecodeSeconds(old_); }

private:
    double old_;
};

TEST(AudioLimits, AFlacClaimingAnHourOfEightChannelsFailsOnItsHeader) {
    EXPECT_EQ(AudioClip::maxDecodeSeconds(), 20 * 60);
    bwtest::LogCapture log;
    const auto hour = FlacHeader(48000, 8, 3600ull * 48000);
    std::string why;
    EXPECT_EQ(AudioClip::LoadFromMemory("claims", hour, &why), nullptr);
    EXPECT_EQ(why, "the sound says it is 60 minutes long, past the limit of 20 minutes");

    bwtest::TempDir dir;
    std::ofstream(dir.File("hour.flac"), std::ios::binary).write(reinterpret_cast<const char*>(hour.data()), std::streamsize(hour.size()));
    EXPECT_EQ(AudioClip::LoadFromFile(dir.File("hour.flac"), &why), nullptr);
    EXPECT_NE(why.find("past the limit"), std::string::npos) << why;
    EXPECT_EQ(log.Count(engine::LogType::Error), 2u);
}

TEST(AudioLimits, TheLengthLimitHoldsToTheFrame) {
    DecodeLimit limit(1.0);
    bwtest::TempDir dir;
    struct Case {
        int frames;
        bool ok;
    } cases[] = {{999, true}, {1000, true}, {1001, false}};  // at 1000 frames a second
    for (const Case& c : cases) {
        const std::string path = dir.File(std::to_string(c.frames) + ".wav");
        bwtest::WriteSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 1000, bwtest::TestSamples(std::size_t(c.frames) * 2));
        std::string why;
        auto clip = AudioClip::LoadFromFile(path, &why);
        EXPECT_EQ(clip != nullptr, c.ok) << c.frames << ": " << why;
        if (clip) {
            EXPECT_EQ(clip->samples(), c.frames);
        }
    }
}

TEST(AudioLimits, ASoundOfUnknownLengthStopsAtTheLimit) {
    // A real FLAC whose header is rewritten to say "length unknown": the limit is met while
    // decoding, and nothing of the half-read sound is kept.
    bwtest::TempDir dir;
    bwtest::WriteSound(dir.File("long.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 8000, bwtest::TestSamples(8000 * 3));
    auto bytes = bwtest::ReadBytes(dir.File("long.flac"));
    ASSERT_GE(bytes.size(), 26u);
    bytes[21] &= 0xF0;  // the low 36 bits of STREAMINFO's sample fields: total frames 0
    bytes[22] = bytes[23] = bytes[24] = bytes[25] = 0;
    engine::DecodedAudio out;
    std::string why;
    EXPECT_FALSE(engine::DecodeSoundMemory(bytes, 2.0, out, why));
    EXPECT_EQ(why, "the sound is longer than the limit of 2 seconds");
    EXPECT_TRUE(out.samples.empty());
    EXPECT_EQ(out.samples.capacity(), 0u);
    EXPECT_TRUE(engine::DecodeSoundMemory(bytes, 3.0, out, why)) << why;
    EXPECT_EQ(out.frames, 8000 * 3);
}

TEST(AudioLimits, ACutOggFailsOrDecodesItsStartAndLeaksNothing) {
    bwtest::TempDir dir;
    std::vector<float> tone(44100 * 2);
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.4f * std::sin(float(i) * 0.05f);
    bwtest::WriteSoundFloat(dir.File("tone.ogg"), SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, tone);
    const auto whole = bwtest::ReadBytes(dir.File("tone.ogg"));
    bwtest::LogCapture log;
    // In the identification header, the comments, the codebooks, the first audio page, later.
    for (std::size_t keep : {std::size_t(20), std::size_t(60), std::size_t(200), std::size_t(3000),
                             whole.size() / 2, whole.size() - 1}) {
        std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(keep));
        std::string why;
        auto clip = AudioClip::LoadFromMemory("cut", cut, &why);
        if (clip) {
            EXPECT_LE(clip->samples(), 44100) << keep;
        } else {
            EXPECT_FALSE(why.empty()) << keep;
        }
    }
    EXPECT_GT(log.Count(engine::LogType::Error), 0u);
}

TEST(AudioLimits, APathThatIsNoFileFailsAtOnce) {
    bwtest::ScratchDir dir;
    for (const bwtest::SpecialPath& p : bwtest::MakeSpecialPaths(dir)) {
        std::string why;
        EXPECT_EQ(AudioClip::LoadFromFile(p.path, &why), nullptr);
        EXPECT_NE(why.find(std::string(p.is) + ", not a regular file"), std::string::npos) << why;
    }
}

}  // namespace
