// The main scene with its interface, as the interface tests build it (its clock comes before
// the economy, whose second tick it follows), and what the economy reaches besides: the popup
// manager with recording dialogs, the purchase handler and the restart offer; the shipped data
// tables, the kit stand-ins reset, online.
#pragma once

#include "foundation/game_clock.h"
#include "screens/interface_fixture.h"
#include "screens/hud/restart_offer_panel.h"
#include "services/purchase_event_handler.h"
#include "support/kit_stand_ins.h"
#include "ui/popup_manager.h"

#include <string>
#include <utility>
#include <vector>

namespace bwtest {

// A dialog that keeps what it was shown with; Confirm runs the confirm callbacks (the plain
// one, then the int one with the options' int argument) and closes, as the message dialogs do.
class RecordingDialog : public PopupBase {
    BW_OBJECT(RecordingDialog, PopupBase)
public:
    int kind = 0;
    RecordingDialog() = default;
    RecordingDialog(const RecordingDialog& other) : PopupBase(other), kind(other.kind) {}
    void Confirm() {
        if (options->onConfirm) options->onConfirm();
        if (options->onConfirmInt) options->onConfirmInt(options->intArgument);
        ClearClosedCallback();
        Close();
    }
};

class EconomyTest : public InterfaceTest {
protected:
    void SetUp() override {
        InterfaceTest::SetUp();
        ResetKitStandIns();
        // Online for the store; a failed request (no song-data server here) does not hide it.
        engine::Application::set_networkFailureHoldSeconds(0.0);
        GoOnline();
        for (int kind = 0; kind < 8; ++kind)
            engine::Prefabs::Register("Tests/Dialog" + std::to_string(kind), [kind] {
                auto go = engine::GameObject::Create("Dialog" + std::to_string(kind));
                go->AddComponent<RecordingDialog>()->kind = kind;
                return go;
            });
        engine::Scenes::Register(GameFlow::MainSceneName, [this] {
            auto texts = engine::GameObject::Create<Localization>("Localization");
            texts->GetComponent<Localization>()->languageAssets = Localization::LoadShippedLanguageAssets();
            BuildMainScene();
            ui = MainInterface::Build();
            auto popupsGo = engine::GameObject::Create("PopupManager");
            popupsGo->SetActive(false);  // wired before it wakes
            popups = popupsGo->AddComponent<PopupManager>();
            engine::Ref<engine::GameObject>* prefabs[] = {&popups->messagePrefab, &popups->confirmPrefab,
                                                          &popups->kind2Prefab,   &popups->kind3Prefab,
                                                          &popups->kind4Prefab,   &popups->kind5Prefab,
                                                          &popups->kind6Prefab,   &popups->kind7Prefab};
            for (int kind = 0; kind < 8; ++kind)
                *prefabs[kind] = engine::Prefabs::Find("Tests/Dialog" + std::to_string(kind))->gameObject();
            popupsGo->SetActive(true);
            engine::GameObject::Create<PurchaseEventHandler>("PurchaseEventHandler");
            auto offer = engine::GameObject::Create<RestartOfferPanel>("RestartOffer");
            offer->GetComponent<RestartOfferPanel>()->root = offer;
            BuildSceneExtras();
        });
    }
    // What a derived fixture adds to the scene, last.
    virtual void BuildSceneExtras() {}
    void TearDown() override {
        ResetKitStandIns();
        InterfaceTest::TearDown();
    }

    // The main scene, started, with the data tables loaded. The clock's own ticks are held
    // back (they wait for the game to have started): the tests raise the ticks themselves.
    void StartEconomy() {
        StartMain();
        world.Steps(3);
        ASSERT_EQ(tables->get_State(), PresentationItem::StateDone);
        GameFlow::set_IsGameStarted(false);
    }
    void Tick(int seconds = 1) {
        for (int i = 0; i < seconds; ++i) clock->SecondTick.Raise();
    }

    // Every coin event, as (amount, reason code).
    void RecordCoins() {
        economy->add_CoinsChanged(CoinsChangedHandler(economy.get(), [this](double amount, CurrencyReason reason) {
            coinEvents.emplace_back(amount, ToCode(reason));
            order.push_back("coins " + std::to_string(ToCode(reason)));
        }));
        economy->add_PremiumCurrencyChanged(PremiumChangedHandler(economy.get(), [this](int amount, CurrencyReason reason) {
            premiumEvents.emplace_back(amount, ToCode(reason));
        }));
        economy->add_ItemBought(IntCallback(economy.get(), [this](int id) { order.push_back("item " + std::to_string(id)); }));
        economy->add_StageUpgraded(IntCallback(economy.get(), [this](int level) {
            order.push_back("stage " + std::to_string(level));
            coinsAtUpgrade = tables->coins;
        }));
        economy->add_Restarted(Callback(economy.get(), [this] {
            order.push_back("restarted");
            coinsAtRestarted = tables->coins;
        }));
    }

    // The dialog showing (active) with those options, or none.
    engine::Ref<RecordingDialog> Showing(const std::shared_ptr<PopupOptions>& options) const {
        for (const auto& d : engine::Object::FindObjectsOfType<RecordingDialog>())
            if (d->options == options) return d;
        return {};
    }
    bool LoadingShows() const { return static_cast<bool>(Showing(popups->loadingOptions)); }

    engine::Ref<PopupManager> popups;
    std::vector<std::pair<double, int>> coinEvents;
    std::vector<std::pair<int, int>> premiumEvents;
    std::vector<std::string> order;
    double coinsAtUpgrade = -1.0;
    double coinsAtRestarted = -1.0;
};

}  // namespace bwtest
