// WheelItemShopPanel: the item-shop page's overview of the wheel items: for item i (wheel item
// id i + 1) its price, its income per level and level, an affordability bar and a look by
// state, and its buy button.
//
//   itemButton->onClick.AddPersistentListener(shop, "Buy", i);
//
// Every second of the clock while enabled the bars (0 below an affordability of 0.05) and the
// looks are refreshed: affordable when the bar reads exactly 1 (whatever the level), owned
// below that with a level above 0, not owned otherwise (its bar hidden). Prices and incomes
// change only at start and after a purchase, which also restarts the page's fill routine. A
// purchase while navigation is locked does nothing; one the economy refuses changes nothing.
// The fill images are the page's own, taken at start. At start a caption that carries a
// LocalizedLabel takes its item's name key from the wheel-item table, so the tiles a built
// scene lays out name their items in the current language and follow a language change.
#pragma once

#include "engine/graphics/sprite.h"
#include "engine/script/mono_behaviour.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "foundation/callbacks.h"

#include <memory>
#include <vector>

class MainPage;

class WheelItemShopPanel : public engine::MonoBehaviour {
    BW_OBJECT(WheelItemShopPanel, engine::MonoBehaviour)
public:
    // Looks by index: not owned, owned, affordable.
    static constexpr int NotOwnedLook = 0;
    static constexpr int OwnedLook = 1;
    static constexpr int AffordableLook = 2;
    static constexpr int AmountDigits = 3;
    static constexpr const char* HeaderPrefix = "Characters: ";
    // The income label: the income a level adds, then on a line of its own the item's level
    // ("Lv 3") or, before its first level, that it is not owned yet.
    static constexpr const char* LevelPrefix = "Lv ";
    static constexpr const char* NotOwnedText = "not owned";
    // {0} the income's number, {1} its suffix, {2} the level text.
    static constexpr const char* IncomeFormat = "+{0}{1} /s\n{2}";

    static inline engine::Ref<WheelItemShopPanel> Instance;

    static void Methods(engine::MethodTable<WheelItemShopPanel>& t) { t.Add("Buy", &WheelItemShopPanel::Buy); }

    engine::Ref<engine::Text> headerLabel;
    std::vector<engine::Ref<engine::Text>> itemLabels;
    std::vector<engine::Ref<engine::Image>> itemIcons;
    std::vector<std::shared_ptr<engine::Sprite>> itemIconSprites;
    std::vector<engine::Ref<engine::Image>> itemBadges;
    std::vector<std::shared_ptr<engine::Sprite>> badgeSprites;
    std::vector<engine::Ref<engine::Text>> itemCaptions;
    std::vector<engine::Ref<engine::Text>> priceLabels;
    std::vector<engine::Ref<engine::Text>> incomeLabels;
    std::vector<engine::Ref<engine::Image>> fillImages;
    engine::Ref<MainPage> page;

    WheelItemShopPanel() = default;
    WheelItemShopPanel(const WheelItemShopPanel& other) = default;

    void Awake() override { Instance = this; }
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnSecondTick() { RefreshItems(); }
    void OnFiveSecondTick() {}

    void UpdateFills();
    void UpdatePrice(int index);
    void UpdateIncome(int index);
    void RefreshItems();
    void Buy(int index);
    void Refresh(bool full);

private:
    void NameItems();
    void UpdateTexts();

    Callback secondHandler_;
    Callback fiveSecondHandler_;
};
