// The settings: the switches and their sounds, the music switch on the player, the language
// buttons and the stored choice, the back operation and the state operations by state.
#include "engine/prefs/player_prefs.h"
#include "foundation/game_config.h"
#include "foundation/pref_keys.h"
#include "screens/dialogs/dialog_fixture.h"
#include "screens/dialogs/settings_dialog.h"

#include <gtest/gtest.h>

namespace {

// The tests read the dialog's images directly and compare them with its sprite arrays, where index
// 1 is the on or lit picture and index 0 the off one.
class Settings : public bwtest::DialogTest {
protected:
    // The map is reached through the class, not a dialog, so its entries would outlive the test.
    // It is emptied before the base teardown.
    void TearDown() override {
        SettingsDialog::LanguageIndexMap().clear();
        DialogTest::TearDown();
    }
    // The step after opening runs Start, so callers get a dialog that has already read the stored
    // settings.
    engine::Ref<SettingsDialog> OpenSettings() {
        StartBonus();
        auto d = Open<SettingsDialog>(DialogPrefabs::SettingsPrefab);
        world.Step();  // Start
        return d;
    }
    // Returns a list of indices rather than one index, so a test can tell no lit button, exactly
    // one, and several apart.
    static std::vector<int> Lit(const SettingsDialog& d) {
        std::vector<int> lit;
        for (std::size_t i = 0; i < d.languageButtons.size(); ++i)
            if (d.languageButtons[i]->sprite() == d.languageSprites[1]) lit.push_back(int(i));
        return lit;
    }
};

TEST_F(Settings, WithNothingStoredEverySwitchIsOnAndNoLanguageIsLit) {
    StartBonus();
    // The localisation stores its language as it loads; a first run has none yet.
    engine::PlayerPrefs::DeleteKey(PrefKeys::Language);
    // Opened by hand because OpenSettings leaves no gap between StartBonus and the opening in
    // which to delete the key.
    auto d = Open<SettingsDialog>(DialogPrefabs::SettingsPrefab);
    world.Step();  // Start
    EXPECT_EQ(d->musicImage->sprite(), d->musicSprites[1]);
    EXPECT_EQ(d->soundImage->sprite(), d->soundSprites[1]);
    EXPECT_EQ(d->notificationImage->sprite(), d->notificationSprites[1]);
    EXPECT_TRUE(Lit(*d).empty());
    EXPECT_EQ(d->get_HighlightedLanguage(), -1);
}

TEST_F(Settings, SoundOffIsSilentAndSoundOnIsHeard) {
    auto d = OpenSettings();
    // Starts from on, so the first toggle goes from 1 to 0. The sound must follow the new value:
    // judged by the old one, switching off would be heard and switching on would be silent.
    GameConfig::set_SoundOn(1);
    std::size_t sounds = SoundsPlaying();
    d->Toggle(SettingsDialog::SoundToggle);
    EXPECT_EQ(GameConfig::get_SoundOn(), 0);
    EXPECT_EQ(d->soundImage->sprite(), d->soundSprites[0]);
    EXPECT_EQ(SoundsPlaying(), sounds);
    d->Toggle(SettingsDialog::SoundToggle);
    EXPECT_EQ(GameConfig::get_SoundOn(), 1);
    EXPECT_EQ(SoundsPlaying(), sounds + 1);
    d->Toggle(SettingsDialog::NotificationToggle);
    EXPECT_EQ(GameConfig::get_NotificationsOn(), 0);
    EXPECT_EQ(d->notificationImage->sprite(), d->notificationSprites[0]);
}

TEST_F(Settings, MusicOffStopsTheSongAndMusicOnStartsNone) {
    auto d = OpenSettings();
    GameConfig::set_MusicOn(1);
    // The stop proves something only if a song is playing, so one is started when the scene has
    // none.
    if (!player->IsPlaying()) player->PlaySong(0);
    world.Step();
    ASSERT_TRUE(player->IsPlaying());
    d->Toggle(SettingsDialog::MusicToggle);
    EXPECT_EQ(GameConfig::get_MusicOn(), 0);
    world.Step();
    EXPECT_FALSE(player->IsPlaying());
    d->Toggle(SettingsDialog::MusicToggle);
    EXPECT_EQ(GameConfig::get_MusicOn(), 1);
    EXPECT_EQ(d->musicImage->sprite(), d->musicSprites[1]);
    // Three more steps give a song that would start late the chance to show itself.
    world.Steps(3);
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(Settings, ALanguageChosenIsLitAloneStoredAndLitByTheNextDialog) {
    auto d = OpenSettings();
    d->SetLanguage(3);
    EXPECT_EQ(Lit(*d), std::vector<int>{3});
    EXPECT_EQ(Localization::get_language(), Localization::LanguageNames[3]);
    EXPECT_EQ(engine::PlayerPrefs::GetString(PrefKeys::Language, ""), Localization::LanguageNames[3]);
    // A second instance, made while the first still exists, has only the stored choice to light
    // its button from.
    auto next = engine::Object::Instantiate(engine::Prefabs::Find(DialogPrefabs::SettingsPrefab))->GetComponent<SettingsDialog>();
    next->gameObject()->SetActive(true);
    world.Step();
    EXPECT_EQ(Lit(*next), std::vector<int>{3});
    // A stored name that is none of the ten lights nothing.
    engine::PlayerPrefs::SetString(PrefKeys::Language, "Klingon");
    // The stored name is read again on this call, so the button that Start lit must go dark: {3}
    // becomes an empty list.
    next->HighlightSavedLanguage();
    EXPECT_TRUE(Lit(*next).empty());
    // The language is static, so the default is put back for the tests that follow.
    Localization::set_language(Localization::DefaultLanguage);
}

TEST_F(Settings, TheBackOperationAndTheStateOperationsActOnlyInTheirStates) {
    auto d = OpenSettings();
    AppState& state = State();
    // Back acts when its state is the current one, or when it is the previous one and the current
    // is 10. So {10, 37, 37} acts, while {12, 37, 37} does not.
    struct Case {
        int current, previous, state;
        bool acts;
    } cases[] = {
        {37, 10, 37, true}, {10, 37, 37, true}, {10, 10, 37, false}, {12, 37, 37, false},
        {36, 10, 36, true}, {10, 36, 36, true}, {10, 37, 36, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + "/" + std::to_string(c.previous) + " back " + std::to_string(c.state));
        // A back to 36 that acts closes the dialog, so the next case needs a new one. The 37 cases
        // leave it open for reuse.
        if (!d->gameObject()->activeSelf()) d = Open<SettingsDialog>(DialogPrefabs::SettingsPrefab);
        d->OnButton(SettingsDialog::MorePage);
        ASSERT_TRUE(d->pages[1]->activeSelf());
        // Written after the button press and just before GoBack, so nothing done while opening the
        // dialog or turning the page can alter the case.
        state.current = c.current;
        state.previous = c.previous;
        d->GoBack(c.state);
        if (c.state == SettingsDialog::FirstPageState37) {
            EXPECT_EQ(d->pages[0]->activeSelf(), c.acts);
            EXPECT_EQ(d->pages[1]->activeSelf(), !c.acts);
            EXPECT_EQ(d->backButton->activeSelf(), !c.acts);
        } else {
            // Closing may still be under way or already finished at this point, and either counts
            // as acting.
            EXPECT_EQ(d->get_IsClosing() || !d->gameObject()->activeSelf(), c.acts);
        }
        // Gives a closing dialog time to become inactive, which is what the check at the top of
        // the loop looks for.
        world.RunFor(0.5f);
    }
    // From 10 the open succeeds and 10 moves into previous. From 12 it is refused, and previous
    // keeps the 5 planted before the call.
    struct StateCase {
        int current;
        int expectCurrent, expectPrevious;
    } opens[] = {{10, 36, 10}, {12, 12, 5}};
    for (const StateCase& c : opens) {
        state.current = c.current;
        state.previous = 5;
        SettingsDialog::OpenState(36);
        EXPECT_EQ(state.current, c.expectCurrent) << c.current;
        EXPECT_EQ(state.previous, c.expectPrevious) << c.current;
    }
    state.current = 36;
    SettingsDialog::CloseState(37);  // not the current state: nothing
    EXPECT_EQ(state.current, 36);
    SettingsDialog::CloseState(36);
    EXPECT_EQ(state.current, AppState::MainScreen);
    EXPECT_EQ(state.previous, 36);
}

}  // namespace
