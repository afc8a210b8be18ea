// The music a first-time player meets: the tutorial holds the start's song back, and the main
// screen its end opens plays it, unless the player chose a song meanwhile (which plays on) or
// switched the music off. A relaunch past the tutorial's checkpoint starts it the same way.
#include "app/scenes.h"
#include "app/main_scene_fixture.h"

#include "foundation/game_config.h"
#include "gameplay/game_flow.h"
#include "gameplay/tutorial/tutorial_entry.h"
#include "gameplay/tutorial/tutorial_manager.h"
#include "music/music_player.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

using engine::Ref;

namespace {

struct MusicCase {
    const char* what;
    bool musicOn;
    bool checkpoint;  // a relaunch past the checkpoint: the tutorial ends at the start
    int chosen;       // the song chosen during the tutorial, -1 none
    int playing;      // the song playing on the main screen, -1 none
};

class FirstRunMusic : public bwtest::AppScenesTest, public ::testing::WithParamInterface<MusicCase> {};

TEST_P(FirstRunMusic, TheMainScreenAfterTheTutorialPlaysTheHeldBackSongUnlessOneWasChosen) {
    const MusicCase& c = GetParam();
    GameConfig::set_TutorialActive(true);
    GameConfig::set_TutorialCheckpoint(c.checkpoint);
    GameConfig::set_MusicOn(c.musicOn ? 1 : 0);
    GameFlow::set_SceneLoaded(true);
    world.LoadScene(kMainScene);
    world.RunFor(2.0f);
    MusicPlayer& player = *MusicPlayer::instance;
    if (!c.checkpoint) {
        ASSERT_TRUE(GameConfig::get_TutorialActive());
        EXPECT_FALSE(player.IsPlaying());  // held back while the tutorial runs
        if (c.chosen >= 0) player.PlaySong(c.chosen);
        world.Step();
        Ref<TutorialManager> tutorial = TutorialManager::get_Instance();
        tutorial->FinishTutorial(tutorial->get_CurrentEntryObject()->GetComponent<TutorialEntry>());
        world.RunFor(1.0f);
    }
    EXPECT_FALSE(GameConfig::get_TutorialActive());
    EXPECT_EQ(player.IsPlaying(), c.playing >= 0);
    if (c.playing >= 0) EXPECT_EQ(player.currentIndex, c.playing);
}

INSTANTIATE_TEST_SUITE_P(Cases, FirstRunMusic,
                         ::testing::Values(MusicCase{"no song chosen", true, false, -1, 0},
                                           MusicCase{"song 2 chosen", true, false, 2, 2},
                                           MusicCase{"song 0 chosen", true, false, 0, 0},
                                           MusicCase{"music off", false, false, -1, -1},
                                           MusicCase{"relaunch past the checkpoint", true, true, -1, 0}),
                         [](const ::testing::TestParamInfo<MusicCase>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

}  // namespace
