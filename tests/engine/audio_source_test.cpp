/*
 * These tests drive an AudioSource component through the player loop of a simulated world and
 * check its position, state and settings. The fixture opens the mixer on the null output and puts
 * a source on a game object; a test then sets a clip, plays it and steps the world. At 60 frames a
 * second and 48000 samples a second one step moves a playing source by 800 samples, which gives
 * the expected positions. Listener settings and the time scale are static, so the tests that
 * change them set them back at the end.
 */
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/script/mono_behaviour.h"
#include "engine/testing/world.h"
#include "engine/time/time.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace engine;

// The length is cut to whole samples, so 0.1 seconds gives 4800. No sample data is written, as the
// tests look only at timing and state.
std::shared_ptr<AudioClip> Silence(const char* name, float seconds) {
    return AudioClip::Create(name, static_cast<int>(seconds * 48000), 1, 48000);
}

class Player : public MonoBehaviour {
    BW_OBJECT(Player, MonoBehaviour)
public:
    // Stays at -1 until the coroutine wakes, so that a count of 0 can be told from not having run
    // yet.
    int oneShotsAtWake = -1;
    // Plays a one-shot, then waits for the clip's length in game time.
    Coroutine OneShotThenWait(std::shared_ptr<AudioClip> clip) {
        auto source = GetComponent<AudioSource>();
        source->PlayOneShot(clip);
        // The count read after this wait is 0 only if the mixer has passed the clip's end before
        // the coroutine resumes.
        co_yield WaitForSeconds(clip->length());
        oneShotsAtWake = static_cast<int>(source->playback().oneShotCount());
    }
};

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioMixer::Open(AudioOutputMode::Null, 48000);
        go = GameObject::Create("Speaker");
        source = go->AddComponent<AudioSource>();
    }
    // Declared before the Refs, so it is built before SetUp creates objects and destroyed after
    // the Refs are gone.
    engine::testing::World world;
    Ref<GameObject> go;
    Ref<AudioSource> source;
};

TEST_F(AudioSourceTest, PlaysInAudioTimeFromThePlayerLoop) {
    source->set_clip(Silence("song", 2.0f));
    source->Play();
    world.Steps(30);  // half a second at 60 frames a second
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->timeSamples(), 24000);
    EXPECT_FLOAT_EQ(source->time(), 0.5f);

    // Audio time is real time: a stopped game clock does not hold the song.
    Time::set_timeScale(0.0f);
    world.Steps(30);
    EXPECT_EQ(source->timeSamples(), 48000);
    Time::set_timeScale(1.0f);

    source->Pause();
    world.Steps(30);
    EXPECT_EQ(source->timeSamples(), 48000);
    source->Play();
    // Exactly 60 steps of sound remain; one more takes the position clearly past the end.
    world.Steps(61);
    EXPECT_FALSE(source->isPlaying()) << "ended after two seconds";
}

TEST_F(AudioSourceTest, PlayOnAwakeAndDisablingStopTheSound) {
    auto second = GameObject::Create("Quiet");
    // Deactivated before the source is added, so the clip and loop are set by the time playOnAwake
    // takes effect.
    second->SetActive(false);
    auto other = second->AddComponent<AudioSource>();
    EXPECT_TRUE(other->playOnAwake());
    other->set_clip(Silence("loop", 1.0f));
    other->set_loop(true);
    second->SetActive(true);  // plays as it becomes active
    EXPECT_TRUE(other->isPlaying());
    world.Steps(6);
    EXPECT_EQ(other->timeSamples(), 4800);

    second->SetActive(false);
    EXPECT_FALSE(other->isPlaying());
    EXPECT_EQ(other->timeSamples(), 0);
    other->Play();  // refused: the object is inactive
    EXPECT_FALSE(other->isPlaying());
    EXPECT_TRUE(world.Logged(LogType::Warning, "inactive"));

    // With this off, becoming active again must leave the source stopped.
    other->set_playOnAwake(false);
    second->SetActive(true);
    EXPECT_FALSE(other->isPlaying());

    other->Play();
    other->set_enabled(false);
    EXPECT_FALSE(other->isPlaying());
    other->set_enabled(true);

    other->Play();
    Object::Destroy(second);
    world.Step();  // destroyed at the end of the frame; the mixer lets go of it
    world.Step();
    EXPECT_TRUE(other == nullptr);
}

TEST_F(AudioSourceTest, AOneShotHasEndedWhenAWaitOfItsLengthEnds) {
    auto player = go->AddComponent<Player>();
    auto blip = Silence("blip", 0.1f);
    player->StartCoroutine(player->OneShotThenWait(blip));
    // StartCoroutine runs the body up to its first wait at once, so the one-shot counts before any
    // step.
    EXPECT_EQ(source->playback().oneShotCount(), 1u);
    // The wait takes about 6 frames; the limit of 20 ends the loop if the coroutine never wakes.
    for (int i = 0; i < 20 && player->oneShotsAtWake < 0; ++i) world.Step();
    EXPECT_EQ(player->oneShotsAtWake, 0);
    EXPECT_EQ(source->clip(), nullptr);
}

TEST_F(AudioSourceTest, CopiesTakeTheSettingsButNotThePlayingState) {
    auto clip = Silence("song", 1.0f);
    source->set_clip(clip);
    source->set_volume(0.25f);
    source->set_loop(true);
    source->set_mute(true);
    source->Play();
    world.Steps(3);
    auto copy = Object::Instantiate(source);
    EXPECT_EQ(copy->clip(), clip);
    EXPECT_EQ(copy->volume(), 0.25f);
    EXPECT_TRUE(copy->loop());
    EXPECT_TRUE(copy->mute());
    // The copy's object wakes active with playOnAwake, so it starts from the beginning.
    EXPECT_TRUE(copy->isPlaying());
    EXPECT_EQ(copy->timeSamples(), 0);
    EXPECT_EQ(source->timeSamples(), 2400);
}

TEST_F(AudioSourceTest, TheListenerScalesAndPausesEverything) {
    go->AddComponent<AudioListener>();
    source->set_clip(Silence("song", 1.0f));
    source->Play();
    AudioListener::set_pause(true);
    world.Steps(6);
    EXPECT_EQ(source->timeSamples(), 0);
    EXPECT_TRUE(source->isPlaying());
    AudioListener::set_pause(false);
    world.Steps(6);
    EXPECT_EQ(source->timeSamples(), 4800);
    AudioListener::set_volume(0.5f);
    EXPECT_EQ(AudioMixer::listenerVolume(), 0.5f);
    AudioListener::set_volume(1.0f);
}

}  // namespace
