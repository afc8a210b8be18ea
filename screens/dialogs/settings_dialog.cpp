/*
 * Paints stored settings onto a popup's images when it starts, then lets the toggles and language
 * buttons change the stored value and repaint the matching image. Pages are switched by activating
 * and deactivating objects, while the interface state lives in the shared AppState, which the
 * static state operations edit without needing a dialog. The button relay forwards its own state
 * and index to these operations. The order of its calls matters, because an object can be switched
 * only while the relay's state is the current one.
 */
#include "screens/dialogs/settings_dialog.h"

#include "engine/prefs/player_prefs.h"
#include "foundation/game_config.h"
#include "foundation/localization.h"
#include "foundation/pref_keys.h"
#include "music/sound_effect_manager.h"
#include "music/sound_effect_names.h"
#include "services/game_center_manager.h"
#include "services/sdk_manager.h"
#include "ui/navigation/app_state.h"
#include "ui/popup_manager.h"

namespace {

void PlaySound(const char* name) {
    if (SoundEffectManager::instance) SoundEffectManager::instance->Play(name);
}

// The image takes sprite [on] at the sprite's own size.
void ShowSwitch(const engine::Ref<engine::Image>& image, const std::vector<std::shared_ptr<engine::Sprite>>& sprites, bool on) {
    const std::size_t at = on ? 1 : 0;
    // With a single sprite wired, off still finds index 0, while on asks for index 1, fails this
    // test and leaves the image as it was.
    if (!image || at >= sprites.size()) return;
    image->set_sprite(sprites[at]);
    image->SetNativeSize();
}

AppState* State() { return AppState::instance.get(); }

}  // namespace

std::map<std::string, int>& SettingsDialog::LanguageIndexMap() {
    // One map serves every dialog. It starts empty here and is filled by HighlightSavedLanguage.
    static std::map<std::string, int> map;
    return map;
}

void SettingsDialog::Awake() {
    PopupBase::Awake();
    Instance = this;
}

void SettingsDialog::OnDestroy() {
    // Only the registered dialog clears the pointer, so destroying an older dialog after a newer
    // one woke leaves the newer one registered.
    if (Instance == this) Instance = nullptr;
}

void SettingsDialog::Start() {
    for (const auto& icon : {firstIcon, secondIcon}) {
        if (!icon) continue;
        icon->rectTransform()->set_sizeDelta({IconSide, IconSide});
        icon->set_sprite(iconSprite);
    }
    HighlightSavedLanguage();
    // The settings are compared with 0, so any non-zero stored value shows the on sprite.
    ShowSwitch(musicImage, musicSprites, GameConfig::get_MusicOn() != 0);
    ShowSwitch(soundImage, soundSprites, GameConfig::get_SoundOn() != 0);
    ShowSwitch(notificationImage, notificationSprites, GameConfig::get_NotificationsOn() != 0);
}

void SettingsDialog::ShowWithOptions(const PopupOptions& o) {
    PopupBase::ShowWithOptions(o);
    // This resets whatever page was open at the last showing, and it also makes the page sound
    // part of every showing.
    ShowFirstPage();
    ApplySocialLooks();
}

void SettingsDialog::Toggle(int which) {
    if (which == NotificationToggle) {
        // Comparing with 0 yields the new value, not the current one: a stored 1 gives false and
        // writes 0, a stored 0 gives true and writes 1.
        const bool on = GameConfig::get_NotificationsOn() == 0;
        ShowSwitch(notificationImage, notificationSprites, on);
        GameConfig::set_NotificationsOn(on ? 1 : 0);
    } else if (which == SoundToggle) {
        const bool on = GameConfig::get_SoundOn() == 0;
        ShowSwitch(soundImage, soundSprites, on);
        GameConfig::set_SoundOn(on ? 1 : 0);
    } else if (which == MusicToggle) {
        SetMusicOn(GameConfig::get_MusicOn() == 0);
    }
    // The sound effects read the sound setting as they play: switching sound off is silent.
    PlaySound(SoundEffects::Toggle);
}

void SettingsDialog::SetMusicOn(bool on) {
    ShowSwitch(musicImage, musicSprites, on);
    GameConfig::set_MusicOn(on ? 1 : 0);
}

void SettingsDialog::OnButton(int type) {
    PlaySound(SoundEffects::Button);
    switch (type) {
        case Leaderboard:
        case Achievements:
            if (GameConfig::get_IsOnline()) {
                GameCenterManager::ShowUI(type == Leaderboard ? GameCenterManager::LeaderboardsScreen
                                                              : GameCenterManager::AchievementsScreen);
            } else {
                PopupManager::instance->ShowNoConnectionPopup();
            }
            return;
        case MorePage:
        case LanguagePage:
            // The button type doubles as the page index: MorePage is 1 and opens pages[1],
            // LanguagePage is 2 and opens pages[2]. Renumbering the enum or reordering the wired
            // pages breaks this match.
            ShowPage(type);
            return;
        case Restore: SdkManager::Instance->RestorePurchases(); return;
        case LinkC: SdkManager::Instance->OpenLinkC(); return;
        case LinkB: SdkManager::Instance->OpenLinkB(); return;
        case LinkA: SdkManager::Instance->OpenLinkA(); return;
        default: return;
    }
}

void SettingsDialog::ShowPage(int page) {
    // Only page 0 is hidden, so further pages are expected to open from the first page.
    // ShowFirstPage is what clears the others.
    if (!pages.empty() && pages[0]) pages[0]->SetActive(false);
    // The cast turns a negative page into a very large number, so this one comparison rejects both
    // ends of the range.
    if (static_cast<std::size_t>(page) < pages.size() && pages[static_cast<std::size_t>(page)])
        pages[static_cast<std::size_t>(page)]->SetActive(true);
    if (backButton) backButton->SetActive(true);
}

void SettingsDialog::ShowFirstPage() {
    PlaySound(SoundEffects::Page);
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i]) pages[i]->SetActive(i == 0);
    if (backButton) backButton->SetActive(false);
}

void SettingsDialog::SetLanguage(int index) {
    PlaySound(SoundEffects::Click);
    // The highlight runs before the range check, so -1 returns every button to its normal sprite
    // and leaves the language and its stored name untouched.
    HighlightLanguage(index);
    if (index < 0 || index >= static_cast<int>(Localization::LanguageNames.size())) return;
    const std::string name = Localization::LanguageNames[static_cast<std::size_t>(index)];
    Localization::set_language(name);
    // The name is stored, not the index, so a saved choice still finds its button if the list of
    // names is reordered.
    engine::PlayerPrefs::SetString(PrefKeys::Language, name);
}

void SettingsDialog::HighlightSavedLanguage() {
    const std::string saved = engine::PlayerPrefs::GetString(PrefKeys::Language, "");
    auto& map = LanguageIndexMap();
    // Filled only while empty, so names added later in the run are not picked up. If a name
    // occurred twice, the later index would win.
    if (map.empty())
        for (std::size_t i = 0; i < Localization::LanguageNames.size(); ++i) map[Localization::LanguageNames[i]] = static_cast<int>(i);
    const auto found = map.find(saved);
    HighlightLanguage(saved.empty() || found == map.end() ? -1 : found->second);
}

void SettingsDialog::HighlightLanguage(int index) {
    // With ten buttons, index 12 is recorded as -1. The loop below never reaches 12 either, so
    // every button gets sprite 0.
    highlighted_ = index >= 0 && index < static_cast<int>(languageButtons.size()) ? index : -1;
    for (std::size_t i = 0; i < languageButtons.size(); ++i) {
        const std::size_t sprite = static_cast<int>(i) == index ? 1 : 0;
        if (languageButtons[i] && sprite < languageSprites.size()) languageButtons[i]->set_sprite(languageSprites[sprite]);
    }
}

void SettingsDialog::OpenState(int state) {
    AppState* app = State();
    // Opening is allowed from the main screen alone, so states do not nest: a second open is
    // ignored until the first state is closed.
    if (!app || app->current != AppState::MainScreen) return;
    app->current = state;
    app->previous = AppState::MainScreen;
}

void SettingsDialog::CloseState(int state) {
    AppState* app = State();
    // The main screen test matters when state is itself the main screen: the last comparison would
    // let it through and overwrite previous with the main screen.
    if (!app || app->current == AppState::MainScreen || app->current != state) return;
    app->current = AppState::MainScreen;
    app->previous = state;
}

void SettingsDialog::SetStateObjectActive(int state, int index, bool active) {
    AppState* app = State();
    if (!app || app->current != state || index < 0 || static_cast<std::size_t>(index) >= stateObjects.size()) return;
    if (stateObjects[static_cast<std::size_t>(index)]) stateObjects[static_cast<std::size_t>(index)]->SetActive(active);
}

void SettingsDialog::GoBack(int state) {
    PlaySound(SoundEffects::Click);
    AppState* app = State();
    // The click has already sounded by now, so a refused step back is still audible.
    if (!app || !app->IsState(state)) return;
    if (state == FirstPageState37) {
        ShowFirstPage();
    } else if (state == CloseState36) {
        Close();
    }
}

void SettingsDialog::ApplySocialLooks() {
    // Social login joins with the social kit.
}

void SettingsDialog::OnFacebookButton(int kind) {
    PlaySound(SoundEffects::Social);
    (void)kind;
}

void SettingsButtonRelay::ShowObject() {
    if (SettingsDialog::Instance) SettingsDialog::Instance->SetStateObjectActive(state, index, true);
}

void SettingsButtonRelay::HideObject() {
    if (SettingsDialog::Instance) SettingsDialog::Instance->SetStateObjectActive(state, index, false);
}

void SettingsButtonRelay::CloseState() {
    // Hiding must come first. For state 36, closing sets the current state to the main screen,
    // after which SetStateObjectActive would refuse 36 and the object would stay visible.
    HideObject();
    SettingsDialog::CloseState(state);
}

void SettingsButtonRelay::OpenState() {
    // Opening must come first, since the object is shown only once state is current. If another
    // state blocks the opening, the showing is refused as well.
    SettingsDialog::OpenState(state);
    ShowObject();
}

void SettingsButtonRelay::GoBack() {
    // Hiding requires state to be current, while the dialog's GoBack asks IsState, so the two
    // steps can be accepted or refused separately.
    HideObject();
    if (SettingsDialog::Instance) SettingsDialog::Instance->GoBack(state);
}
