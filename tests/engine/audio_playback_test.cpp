#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_playback.h"
#include "support/sound_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

using engine::AudioClip;
using engine::AudioMixer;
using engine::AudioPlayback;

// A clip whose sample i of channel c is (i + 1) * (c ? -1 : 1) / 1024: every value is exact
// in float and tells where it came from.
std::shared_ptr<AudioClip> Ramp(const char* name, int frames, int channels, int frequency) {
    auto clip = AudioClip::Create(name, frames, channels, frequency);
    std::vector<float> data(static_cast<std::size_t>(frames * channels));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            data[static_cast<std::size_t>(i * channels + c)] = static_cast<float>(i + 1) * (c ? -1.0f : 1.0f) / 1024.0f;
    clip->SetData(data, 0);
    return clip;
}

class AudioPlaybackTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioMixer::Open(engine::AudioOutputMode::Null, 48000);
        AudioMixer::set_listenerVolume(1.0f);
        AudioMixer::set_listenerPause(false);
    }
    std::vector<float> Render(int frames) {
        std::vector<float> out(static_cast<std::size_t>(frames) * 2);
        AudioMixer::Render(out.data(), frames);
        return out;
    }
};

TEST_F(AudioPlaybackTest, PausePlayAndStop) {
    AudioPlayback source;
    source.set_clip(Ramp("song", 48000, 1, 48000));  // one second
    EXPECT_FALSE(source.isPlaying());

    source.Play();
    EXPECT_TRUE(source.isPlaying());
    AudioMixer::Update(0.25);
    EXPECT_EQ(source.timeSamples(), 12000);
    EXPECT_FLOAT_EQ(source.time(), 0.25f);

    source.Pause();
    EXPECT_FALSE(source.isPlaying());
    AudioMixer::Update(0.5);
    EXPECT_EQ(source.timeSamples(), 12000) << "a paused source holds its place";

    source.Play();  // continues where Pause left it
    EXPECT_TRUE(source.isPlaying());
    AudioMixer::Update(0.25);
    EXPECT_EQ(source.timeSamples(), 24000);

    source.Pause();
    source.UnPause();
    EXPECT_TRUE(source.isPlaying());

    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.timeSamples(), 0);
    AudioMixer::Update(0.1);
    EXPECT_EQ(source.timeSamples(), 0);
    source.Play();  // from the start after Stop
    AudioMixer::Update(0.1);
    EXPECT_EQ(source.timeSamples(), 4800);

    source.Play();  // while playing: restart
    EXPECT_EQ(source.timeSamples(), 0);
    AudioMixer::Update(0.1);

    source.set_clip(Ramp("other", 48000, 1, 48000));  // a new clip: stopped, at the start
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.timeSamples(), 0);
    source.Play();
    AudioMixer::Update(0.05);
    EXPECT_EQ(source.timeSamples(), 2400);

    source.Stop();
    source.set_time(0.5f);  // a set position is where Play starts
    source.Play();
    AudioMixer::Update(0.25);
    EXPECT_EQ(source.timeSamples(), 36000);
}

TEST_F(AudioPlaybackTest, EndOfClipStopsOrLoops) {
    AudioPlayback once, looped;
    once.set_clip(Ramp("a", 48000, 1, 48000));
    looped.set_clip(Ramp("b", 48000, 1, 48000));
    looped.set_loop(true);
    once.Play();
    looped.Play();
    AudioMixer::Update(0.75);
    EXPECT_TRUE(once.isPlaying());
    AudioMixer::Update(0.5);
    EXPECT_FALSE(once.isPlaying()) << "not playing after the end";
    EXPECT_EQ(once.timeSamples(), 0);
    EXPECT_TRUE(looped.isPlaying());
    EXPECT_EQ(looped.timeSamples(), 12000);
    once.Play();  // a finished clip plays again from the start
    EXPECT_TRUE(once.isPlaying());
    EXPECT_EQ(once.timeSamples(), 0);
}

TEST_F(AudioPlaybackTest, NullOutputKeepsExactTime) {
    // A 44.1 kHz song on a 48 kHz output, stepped at 60 frames a second for ten minutes.
    // The clip loops, and its odd length shows any frame gained or lost on the way.
    const int length = 1000003;
    AudioPlayback source;
    source.set_clip(AudioClip::Create("long", length, 1, 44100));
    source.set_loop(true);
    source.Play();
    for (int i = 0; i < 60 * 600; ++i) AudioMixer::Update(1.0 / 60.0);
    EXPECT_EQ(source.timeSamples(), (44100 * 600) % length);
    // Uneven steps add up just the same.
    for (double dt : {0.0071, 0.0329, 0.01, 0.05}) AudioMixer::Update(dt);
    EXPECT_EQ(source.timeSamples(), (44100 * 600 + 4410) % length);
    EXPECT_TRUE(source.isPlaying());

    AudioPlayback fast;
    fast.set_clip(AudioClip::Create("fast", 48000 * 10, 1, 48000));
    fast.set_pitch(2.0f);
    fast.Play();
    AudioMixer::Update(1.0);
    EXPECT_EQ(fast.timeSamples(), 96000);
}

TEST_F(AudioPlaybackTest, OneShotsOverlapWithoutTouchingTheClip) {
    AudioPlayback source;
    auto music = Ramp("music", 48000, 1, 48000);
    source.set_clip(music);
    auto blip = Ramp("blip", 4, 1, 48000);
    auto blop = Ramp("blop", 6, 2, 48000);

    source.PlayOneShot(blip);
    Render(2);
    source.PlayOneShot(blop, 0.5f);  // starts while the first one still plays
    auto out = Render(8);
    EXPECT_EQ(source.clip(), music);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.timeSamples(), 0);

    // blip frames 3 and 4 on both channels, then blop at half volume (left +, right -).
    const float want[8][2] = {{3 + 0.5f * 1, 3 - 0.5f * 1}, {4 + 0.5f * 2, 4 - 0.5f * 2},
                              {0.5f * 3, -0.5f * 3},        {0.5f * 4, -0.5f * 4},
                              {0.5f * 5, -0.5f * 5},        {0.5f * 6, -0.5f * 6},
                              {0, 0},                       {0, 0}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(out[static_cast<std::size_t>(2 * i)], want[i][0] / 1024.0f) << i;
        EXPECT_EQ(out[static_cast<std::size_t>(2 * i + 1)], want[i][1] / 1024.0f) << i;
    }
    EXPECT_EQ(source.oneShotCount(), 0u);

    // Stop ends one-shots too.
    source.Play();
    source.PlayOneShot(blip);
    source.PlayOneShot(blip);
    EXPECT_EQ(source.oneShotCount(), 2u);
    source.Stop();
    EXPECT_EQ(source.oneShotCount(), 0u);
    for (float v : Render(4)) EXPECT_EQ(v, 0.0f);
}

TEST_F(AudioPlaybackTest, VolumeMuteAndTheListener) {
    auto clip = Ramp("c", 100, 1, 48000);
    AudioPlayback source;
    source.set_clip(clip);
    source.set_loop(true);
    source.Play();
    source.set_volume(0.5f);
    AudioMixer::set_listenerVolume(0.5f);
    auto out = Render(2);
    EXPECT_EQ(out[0], 0.25f * 1 / 1024.0f);
    EXPECT_EQ(out[1], out[0]) << "mono plays on both sides";
    EXPECT_EQ(out[2], 0.25f * 2 / 1024.0f);

    source.set_mute(true);
    for (float v : Render(2)) EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(source.timeSamples(), 4) << "a muted source keeps playing";
    source.set_mute(false);

    AudioMixer::set_listenerPause(true);
    for (float v : Render(2)) EXPECT_EQ(v, 0.0f);
    AudioMixer::Update(0.001);
    EXPECT_EQ(source.timeSamples(), 4) << "the listener's pause holds every source";
    EXPECT_TRUE(source.isPlaying());
    source.set_ignoreListenerPause(true);
    AudioMixer::Update(0.001);
    EXPECT_EQ(source.timeSamples(), 52);
    AudioMixer::set_listenerPause(false);

    source.set_volume(3.0f);
    EXPECT_EQ(source.volume(), 1.0f);
    source.set_volume(-1.0f);
    EXPECT_EQ(source.volume(), 0.0f);
}

TEST_F(AudioPlaybackTest, SlowerClipsAreInterpolated) {
    AudioPlayback source;
    source.set_clip(Ramp("half", 10, 1, 24000));  // two output frames per clip frame
    source.Play();
    auto out = Render(6);
    const float want[] = {1, 1.5f, 2, 2.5f, 3, 3.5f};
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(out[static_cast<std::size_t>(2 * i)], want[i] / 1024.0f) << i;
    EXPECT_EQ(source.timeSamples(), 3);
}

}  // namespace

namespace {

// Values within the output range, none of them zero.
float Saw(std::size_t i) { return static_cast<float>(static_cast<int>(i % 2000) - 999) / 1024.0f + 1.0f / 4096.0f; }

// The device path end to end, through SDL's file-writing audio driver: what the mixer queues
// from the main thread reaches the device, and sources advance as the device consumes it.
TEST(AudioDevice, QueuedMixReachesTheDevice) {
    bwtest::TempDir dir;
    std::string file = dir.File("out.raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "21", 1);  // about real time for 1024 frames at 48 kHz
    ASSERT_TRUE(AudioMixer::Open(engine::AudioOutputMode::Device, 48000));
    EXPECT_TRUE(AudioMixer::usingDevice());
    {
        AudioPlayback source;
        auto clip = AudioClip::Create("saw", 48000, 2, 48000);
        std::vector<float> saw(96000);
        for (std::size_t i = 0; i < saw.size(); ++i) saw[i] = Saw(i);
        clip->SetData(saw, 0);
        source.set_clip(clip);
        source.Play();
        // The bound only stops a broken device from hanging the test; a loaded machine may be slow.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (source.timeSamples() < 8192 && std::chrono::steady_clock::now() < until) {
            AudioMixer::Update(0.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_GE(source.timeSamples(), 8192);
        AudioMixer::Close();
    }
    EXPECT_FALSE(AudioMixer::usingDevice());
    auto bytes = bwtest::ReadBytes(file);
    std::vector<float> got(bytes.size() / sizeof(float));
    std::memcpy(got.data(), bytes.data(), got.size() * sizeof(float));
    // The device plays silence until the first mix is queued (and whenever the queue runs
    // dry); the clip's frames come through in order, none lost or repeated.
    std::vector<float> heard;
    for (std::size_t i = 0; i + 1 < got.size(); i += 2) {
        if (got[i] == 0.0f && got[i + 1] == 0.0f) continue;
        heard.push_back(got[i]);
        heard.push_back(got[i + 1]);
    }
    ASSERT_GE(heard.size(), 2048u * 2);
    for (std::size_t i = 0; i < heard.size(); ++i) ASSERT_EQ(heard[i], Saw(i)) << i;
}

}  // namespace
