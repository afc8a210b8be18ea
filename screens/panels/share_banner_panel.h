// ShareBannerPanel: the banner with the player's name that fades in over the game while a
// screenshot is shared, with the main panels out of the way.
//
//   ShareBannerPanel::Instance->ShowWithName(onShown);   // panels away, banner in, then onShown
//   ShareBannerPanel::Instance->Open();                  // the flash there and back, the extra object
//   ShareBannerPanel::Instance->Close();                 // banner out, then the panels come back
//
// ShowWithName hides the main panels, shows the banner with PlayerProgress's name and plays
// the second fade, whose end runs onDone. Open plays the first fade, which FadeBack reverses
// and plays again at its end, and shows the extra object. Close hides the extra object and
// plays the second fade reversed; its end (HideBanner) hides the banner and brings the main
// panels back. Fields left unset are passed over.
#pragma once

#include "engine/core/game_object.h"
#include "engine/script/mono_behaviour.h"
#include "engine/ui/text.h"
#include "foundation/callbacks.h"
#include "ui/tweens/graphic_color_fade.h"

class ShareBannerPanel : public engine::MonoBehaviour {
    BW_OBJECT(ShareBannerPanel, engine::MonoBehaviour)
public:
    static engine::Ref<ShareBannerPanel> Instance;

    engine::Ref<engine::GameObject> banner;
    engine::Ref<GraphicColorFade> firstFade;
    engine::Ref<GraphicColorFade> secondFade;
    engine::Ref<engine::Text> nameLabel;
    engine::Ref<engine::GameObject> extra;

    ShareBannerPanel() = default;
    ShareBannerPanel(const ShareBannerPanel& other)
        : MonoBehaviour(other), banner(other.banner), firstFade(other.firstFade), secondFade(other.secondFade),
          nameLabel(other.nameLabel), extra(other.extra) {}

    void Awake() override;

    void ShowWithName(Callback onDone);
    void Open();
    void Close();
    void FadeBack();
    void HideBanner();
};
