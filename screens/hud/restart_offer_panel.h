// RestartOfferPanel: the HUD's offer of a new tour. Its root shows once the player owns wheel
// item 10 or higher; its button opens a confirmation whose confirm runs the economy's restart.
//
//   RestartOfferPanel::Instance->root->SetActive(true);   // the economy, at the tenth item
//   offerButton->onClick.AddListener("ShowOffer");          // wired by the scene
//
// The message carries the income multiplier now and after the restart, in percent: 100 x n +
// 100 and 100 x n + 200 for n restarts so far. The first panel of a scene is the instance.
#pragma once

#include "engine/core/game_object.h"
#include "engine/script/mono_behaviour.h"
#include "ui/popup_options.h"

#include <memory>
#include <string>

class RestartOfferPanel : public engine::MonoBehaviour {
    BW_OBJECT(RestartOfferPanel, engine::MonoBehaviour)
public:
    static engine::Ref<RestartOfferPanel> Instance;

    // The size value of the confirmation.
    static constexpr float PopupSize = 550.0f;
    // The confirmation popup it opens: the two-button message.
    static constexpr int ConfirmKind = 1;

    // Wired by the scene: what shows and hides the offer.
    engine::Ref<engine::GameObject> root;

    RestartOfferPanel() = default;
    RestartOfferPanel(const RestartOfferPanel& other) : MonoBehaviour(other), root(other.root) {}

    void Awake() override;
    // Builds the confirmation; hides the root while the highest owned item id is below 10.
    void Start() override;

    // Shows the confirmation with the current restart count.
    void ShowOffer();
    // The confirmation's confirm: the restart.
    static void ConfirmRestart();
    // The confirmation's message for `restarts` restarts so far.
    static std::string FormatMessage(int restarts);

    const std::shared_ptr<PopupOptions>& get_Options() const { return options_; }

    static void Methods(engine::MethodTable<RestartOfferPanel>& t) { t.Add("ShowOffer", &RestartOfferPanel::ShowOffer); }

private:
    std::shared_ptr<PopupOptions> options_;
};
