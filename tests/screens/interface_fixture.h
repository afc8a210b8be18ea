// The main scene of the gameplay tests with the interface built into it as the app builds it,
// and pointer helpers that press the interface through the engine's event system.
#pragma once

#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "foundation/localization.h"
#include "gameplay/gameplay_fixture.h"
#include "screens/main_interface.h"
#include "screens/pages/main_page.h"

namespace bwtest {

class InterfaceTest : public GameplayTest {
protected:
    void SetUp() override {
        GameplayTest::SetUp();
        ResetInterfaceState();
        MainInterface::RegisterPrefabs();
        engine::Scenes::Register(GameFlow::MainSceneName, [this] {
            auto texts = engine::GameObject::Create<Localization>("Localization");
            texts->GetComponent<Localization>()->languageAssets = Localization::LoadShippedLanguageAssets();
            BuildMainScene();
            ui = MainInterface::Build();
        });
        GameConfig::set_TutorialActive(false);
    }
    void TearDown() override {
        ResetInterfaceState();
        GameplayTest::TearDown();
    }
    static void ResetInterfaceState() {
        ScreenNavigator::currentScreen = ScreenNavigator::HomeScreen;
        ScreenNavigator::shownScreen = ScreenNavigator::HomeScreen;
        ScreenNavigator::currentPage = nullptr;
        ScreenNavigator::contentY = 0.0f;
        LevelReloadScreen::mode = false;
        MenuButton::set_IsNavigationLocked(false);
    }

    // The main scene up and its first second gone (the bar, the pages and the navigator
    // started; the panels in).
    void StartInterface() {
        StartMain();
        world.RunFor(1.0f);
    }

    static engine::Vector2 CentreOf(const engine::Ref<engine::Component>& c) {
        auto corners = c->GetComponent<engine::RectTransform>()->GetWorldCorners();
        return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    }
    // A finger down on the object, a frame, the finger up, a frame: down, up and click.
    void Tap(const engine::Ref<engine::Component>& c) {
        engine::Vector2 at = CentreOf(c);
        engine::InputFeed::TouchDown(0, at);
        world.Step();
        engine::InputFeed::TouchUp(0, at);
        world.Step();
    }
    std::size_t SoundsPlaying() const { return SoundEffectManager::instance->audio->playback().oneShotCount(); }

    AppState& State() { return *ui.state; }
    // The bar's tab and store button: the bar kept for the process (a bar of a later scene
    // destroys itself).
    static engine::Ref<NavigationBarButton> TabButton(int i) {
        return engine::Ref<NavigationBarButton>(
            dynamic_cast<NavigationBarButton*>(NavigationBar::instance->tabButtons.at(std::size_t(i)).get()));
    }
    static engine::Ref<engine::Button> StoreButton() {
        return NavigationBar::instance->storeImage->GetComponent<engine::Button>();
    }

    MainInterface::Objects ui;
};

}  // namespace bwtest
