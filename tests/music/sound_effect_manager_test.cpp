/*
 * Runs the sound effect manager against real sound files and a simulated world. A call to Play
 * looks its clip up by name, loads it on first use and keeps the result, then starts a one-shot or
 * a repeating loop on the manager's audio source. The tests count the one-shots still playing
 * while the world advances in fixed steps. Most use a short clip written to a temporary folder;
 * one checks the generated clips themselves. The resource roots are shared by the whole process,
 * so each test sets them and puts them back.
 */
#include "music/sound_effect_manager.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/resources/resources.h"
#include "engine/testing/world.h"
#include "foundation/game_config.h"
#include "music/sound_effect_names.h"
#include "support/prefs_store.h"
#include "support/sound_files.h"

#include <sndfile.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

using engine::AudioClip;
using engine::Ref;

// Steps of 1/64 s and clips of 48 kHz keep the waits and the mixer's audio time exact.
constexpr float kStep = 1.0f / 64.0f;
constexpr int kBeatFrames = 8;  // the test clip lasts 8 steps: 0.125 s

class SoundEffectManagerTest : public bwtest::PrefsStoreTest {
protected:
    void SetUp() override {
        bwtest::PrefsStoreTest::SetUp();
        std::filesystem::create_directories(root.path() / "sounds");
        WriteClip("beat", 6000);
        // The temporary folder supplies the test clip, and the generated resources supply the
        // combo sound that a manager loads as it wakes. The roots must therefore be set before a
        // manager is made.
        engine::Resources::set_roots({root.path().string(), BW_GENERATED_RESOURCES_DIR});
    }
    void TearDown() override {
        engine::Resources::ResetRoots();
        bwtest::PrefsStoreTest::TearDown();
    }

    void WriteClip(const std::string& name, std::size_t samples) {
        bwtest::WriteSound(root.File("sounds/" + name + ".wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 48000,
                           bwtest::TestSamples(samples));
    }

    Ref<SoundEffectManager> MakeManager(std::string name = "Sounds") {
        auto go = engine::GameObject::Create(std::move(name));
        // Added ahead of the manager, which takes its audio source when it wakes.
        go->AddComponent<engine::AudioSource>();
        return go->AddComponent<SoundEffectManager>();
    }

    static std::size_t OneShots(const Ref<SoundEffectManager>& m) { return m->audio->playback().oneShotCount(); }

    // The most one-shots playing at once over `frames` steps.
    static std::size_t MostOneShots(engine::testing::World& w, const Ref<SoundEffectManager>& m, int frames) {
        // Sampled after each step, so a brief overlap in the middle of the run is caught too,
        // which a single count at the end would miss.
        std::size_t most = 0;
        for (int i = 0; i < frames; ++i) {
            w.Step(kStep);
            most = std::max(most, OneShots(m));
        }
        return most;
    }

    bwtest::TempDir root;
    engine::testing::World world;
};

TEST_F(SoundEffectManagerTest, EveryListedEffectHasAGeneratedClip) {
    // Back to the default roots, so the clips come from where they are found without the fixture's
    // temporary folder.
    engine::Resources::ResetRoots();
    for (const SoundEffects::Effect& effect : SoundEffects::All) {
        auto clip = engine::Resources::Load<AudioClip>(std::string(SoundEffects::Folder) + "/" + effect.name);
        ASSERT_TRUE(clip) << effect.name;
        EXPECT_NEAR(clip->length(), effect.seconds, 0.001f) << effect.name;
        EXPECT_EQ(clip->channels(), 1) << effect.name;
        std::vector<float> data(static_cast<std::size_t>(clip->samples()));
        ASSERT_TRUE(clip->GetData(data, 0));
        float peak = 0.0f;
        for (float s : data) {
            ASSERT_TRUE(std::isfinite(s)) << effect.name;
            peak = std::max(peak, std::fabs(s));
        }
        EXPECT_GT(peak, 0.5f) << effect.name;  // audible, and
        EXPECT_LT(peak, 0.95f) << effect.name;  // not clipped
        // Compares addresses: Find must return the entry of the list itself and not a copy.
        EXPECT_EQ(SoundEffects::Find(effect.name), &effect);
    }
    for (int n = 1; n <= SoundEffects::MascotVoiceCount; ++n)
        EXPECT_NE(SoundEffects::Find(std::string(SoundEffects::MascotVoicePrefix) + std::to_string(n)), nullptr);
    EXPECT_EQ(SoundEffects::Find("nothing"), nullptr);
}

TEST_F(SoundEffectManagerTest, AwakePublishesItselfAndPreloadsTheComboSound) {
    auto first = MakeManager("First");
    EXPECT_EQ(SoundEffectManager::instance, first);
    ASSERT_TRUE(first->audio);
    ASSERT_EQ(first->get_Clips().size(), 1u);
    EXPECT_TRUE(first->get_Clips().at(SoundEffects::ComboHundred));
    auto second = MakeManager("Second");
    EXPECT_EQ(SoundEffectManager::instance, second);  // the last one woken
}

TEST_F(SoundEffectManagerTest, NothingLoadsOrPlaysWhileSoundIsOff) {
    auto m = MakeManager();
    // Switched off only after the manager woke, so its preloaded sound is already there, and the
    // checks below concern "beat" alone.
    GameConfig::set_SoundOn(0);
    m->Play("beat");
    m->Play("beat", true);
    EXPECT_FALSE(m->clips.count("beat"));
    EXPECT_TRUE(m->loops.empty());
    EXPECT_EQ(OneShots(m), 0u);

    GameConfig::set_SoundOn(1);
    m->Play("beat");
    ASSERT_TRUE(m->clips.count("beat"));
    EXPECT_TRUE(m->clips.at("beat"));
    EXPECT_EQ(OneShots(m), 1u);

    // Eight steps are the full length of the clip, so it is heard once and has ended by the last
    // of them.
    EXPECT_EQ(MostOneShots(world, m, kBeatFrames), 1u);
    EXPECT_EQ(OneShots(m), 0u);  // played out

    // A loop that runs goes on when sound is switched off.
    m->Play("beat", true);
    GameConfig::set_SoundOn(0);
    // Three clip lengths give the loop time to start again with sound off, which shows that the
    // setting is checked when a sound is started and not on each repeat.
    EXPECT_EQ(MostOneShots(world, m, 3 * kBeatFrames), 1u);
    EXPECT_EQ(OneShots(m), 1u);
}

TEST_F(SoundEffectManagerTest, ALoopStartedTwiceRunsOnce) {
    auto m = MakeManager();
    m->Play("beat", true);
    m->Play("beat", true);
    EXPECT_EQ(m->loops.size(), 1u);
    EXPECT_EQ(OneShots(m), 1u);  // a second routine would have played at once
    // It repeats every clip length and never overlaps itself.
    EXPECT_EQ(MostOneShots(world, m, 4 * kBeatFrames + 3), 1u);
    EXPECT_EQ(OneShots(m), 1u);
}

TEST_F(SoundEffectManagerTest, AOneShotOverlapsALoopOfTheSameClip) {
    auto m = MakeManager();
    m->Play("beat", true);
    world.Step(kStep);
    m->Play("beat");
    // The loop's current shot and the separate one sound together: the guard against a second
    // start applies to loops only.
    EXPECT_EQ(OneShots(m), 2u);
}

TEST_F(SoundEffectManagerTest, StopAllEndsLoopsAndOneShots) {
    auto m = MakeManager();
    m->Play("beat", true);
    m->Play(SoundEffects::ComboHundred);
    world.Step(kStep);
    m->StopAll();
    EXPECT_EQ(OneShots(m), 0u);
    EXPECT_TRUE(m->loops.empty());
    // Waits three clip lengths, since a loop that was only silenced would come back at its next
    // repeat.
    EXPECT_EQ(MostOneShots(world, m, 3 * kBeatFrames), 0u);

    // Started again right after StopAll, the loop still runs once.
    m->Play("beat", true);
    // Stops the loop before any step has run. If its routine lived on beside the new one, two
    // one-shots would overlap.
    m->StopAll();
    m->Play("beat", true);
    EXPECT_EQ(MostOneShots(world, m, 3 * kBeatFrames), 1u);
}

TEST_F(SoundEffectManagerTest, AMissingNameIsRememberedAndNotLoadedAgain) {
    auto m = MakeManager();
    m->Play("not_there");
    ASSERT_TRUE(m->clips.count("not_there"));
    // The name is in the map with an empty clip. That entry is what marks the load as already
    // tried.
    EXPECT_FALSE(m->clips.at("not_there"));
    EXPECT_EQ(OneShots(m), 0u);

    WriteClip("not_there", 6000);  // appears later: no new load is tried
    m->Play("not_there");
    m->Play("not_there", true);  // its loop ends at once
    EXPECT_FALSE(m->clips.at("not_there"));
    EXPECT_EQ(MostOneShots(world, m, 2 * kBeatFrames), 0u);
}

TEST_F(SoundEffectManagerTest, ABrokenFilePlaysNothing) {
    std::ofstream(root.File("sounds/broken.wav")) << "not a sound";
    auto m = MakeManager();
    m->Play("broken");
    // Only the presence of the name is checked, as the failed load is remembered too.
    EXPECT_TRUE(m->clips.count("broken"));
    EXPECT_EQ(OneShots(m), 0u);
    // Either level will do: the test asks for a trace of the failure, not for its severity.
    EXPECT_TRUE(world.Logged(engine::LogType::Error) || world.Logged(engine::LogType::Warning));
}

}  // namespace
