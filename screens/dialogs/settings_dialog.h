// SettingsDialog: the settings popup: music, sound and reminder switches, the ten interface
// languages, restoring purchases, three outside links, the leaderboard and the achievements,
// and the social buttons. It has a first page and two further pages behind a back button.
// SettingsButtonRelay connects scene buttons to the dialog's state operations.
//
//   SettingsDialog::Instance->SetMusicOn(true);   // the song list switches the music on
//   dialog->Toggle(SettingsDialog::SoundToggle);  // off silently, on with the toggle sound
//   dialog->SetLanguage(3);                       // lights button 3, switches and stores it
//   SettingsDialog::OpenState(SettingsDialog::CloseState36);
//
// What callers rely on:
// - Each switch writes its setting at once (1 on, 0 off; on when nothing is stored) and its
//   image takes sprite [value] at the sprite's own size. Switching music off stops the song;
//   on, it starts none.
// - The toggle sound plays after the change, so it is heard only when sound is then on.
// - The chosen language's name is stored under the localisation's own key; a stored name that
//   is not one of the ten lights no button.
// - State operations act on the interface state (AppState): OpenState only from the main
//   screen (10); CloseState only from that state; GoBack(37) shows the first page and
//   GoBack(36) closes the dialog, each when the current state is that state, or the main
//   screen just left from it.
// - Offline, the leaderboard and the achievements show the no-connection popup.
#pragma once

#include "engine/graphics/sprite.h"
#include "engine/ui/image.h"
#include "ui/popup_base.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class SettingsDialog : public PopupBase {
    BW_OBJECT(SettingsDialog, PopupBase)
public:
    static constexpr int MusicToggle = 0;
    static constexpr int SoundToggle = 1;
    static constexpr int NotificationToggle = 2;
    // The interface states the back operation knows: 36 closes, 37 returns to the first page.
    static constexpr int CloseState36 = 36;
    static constexpr int FirstPageState37 = 37;
    static constexpr float IconSide = 35.0f;
    // OnButton's types.
    enum Button { Leaderboard = 0, MorePage = 1, LanguagePage = 2, Restore = 3, LinkC = 4, LinkB = 5, LinkA = 6, Achievements = 7 };
    // OnFacebookButton's kinds.
    static constexpr int ShareKind = 0;
    static constexpr int InviteKind = 1;
    static inline const engine::Color32 LoggedInTint{255, 255, 255, 255};
    static inline const engine::Color32 LoggedOutTint{79, 79, 79, 255};

    static inline engine::Ref<SettingsDialog> Instance;
    // Language name to button index, built on first use.
    static std::map<std::string, int>& LanguageIndexMap();

    // Wired by the prefab.
    std::vector<engine::Ref<engine::GameObject>> pages;
    engine::Ref<engine::GameObject> backButton;
    std::vector<engine::Ref<engine::GameObject>> stateObjects;
    engine::Ref<engine::Image> musicImage, soundImage, notificationImage;
    // Index 0 off, 1 on.
    std::vector<std::shared_ptr<engine::Sprite>> musicSprites, soundSprites, notificationSprites;
    std::vector<engine::Ref<engine::Image>> languageButtons;
    // Index 0 normal, 1 selected.
    std::vector<std::shared_ptr<engine::Sprite>> languageSprites;
    std::vector<engine::Ref<engine::Image>> socialImages;
    engine::Ref<engine::Image> firstIcon;
    std::shared_ptr<engine::Sprite> iconSprite;
    engine::Ref<engine::Image> secondIcon;
    // Index 0 logged in, 1 not.
    std::vector<std::shared_ptr<engine::Sprite>> socialSprites;

    SettingsDialog() = default;
    SettingsDialog(const SettingsDialog& other)
        : PopupBase(other), pages(other.pages), backButton(other.backButton), stateObjects(other.stateObjects),
          musicImage(other.musicImage), soundImage(other.soundImage), notificationImage(other.notificationImage),
          musicSprites(other.musicSprites), soundSprites(other.soundSprites),
          notificationSprites(other.notificationSprites), languageButtons(other.languageButtons),
          languageSprites(other.languageSprites), socialImages(other.socialImages), firstIcon(other.firstIcon),
          iconSprite(other.iconSprite), secondIcon(other.secondIcon), socialSprites(other.socialSprites) {}

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // The base show, the first page, the social buttons' looks.
    void ShowWithOptions(const PopupOptions& o) override;

    void Toggle(int which);
    void SetMusicOn(bool on);
    void OnButton(int type);
    void OnFacebookButton(int kind);
    void SetLanguage(int index);
    void HighlightSavedLanguage();
    void HighlightLanguage(int index);
    void ShowFirstPage();

    static void OpenState(int state);
    static void CloseState(int state);
    void SetStateObjectActive(int state, int index, bool active);
    void GoBack(int state);

    // The highlighted language button; -1 for none.
    int get_HighlightedLanguage() const { return highlighted_; }

private:
    void ShowPage(int page);
    void ApplySocialLooks();

    int highlighted_ = -1;
};

// On a scene button: the dialog's state operations with this relay's state and index.
class SettingsButtonRelay : public engine::MonoBehaviour {
    BW_OBJECT(SettingsButtonRelay, engine::MonoBehaviour)
public:
    int state = 0;
    int index = 0;

    void ShowObject();
    void HideObject();
    void CloseState();
    void OpenState();
    void GoBack();

    static void Methods(engine::MethodTable<SettingsButtonRelay>& t) {
        t.Add("ShowObject", &SettingsButtonRelay::ShowObject);
        t.Add("HideObject", &SettingsButtonRelay::HideObject);
        t.Add("CloseState", &SettingsButtonRelay::CloseState);
        t.Add("OpenState", &SettingsButtonRelay::OpenState);
        t.Add("GoBack", &SettingsButtonRelay::GoBack);
    }
};
