// The store's three lists on the main scene's store page: prices before and after the store's
// product list (through the store kit stand-in and the purchase handler), the store items by
// position, the coin offers at an income, and rows refilled for other indexes.
#include "services/economy_fixture.h"

#include "engine/resources/resources.h"
#include "engine/ui/text_generator.h"
#include "foundation/localization.h"
#include "platform/kits/store_kit.h"
#include "screens/lists/income_table_list.h"
#include "screens/lists/premium_pack_list.h"
#include "screens/lists/store_item_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using platform::StoreKit;

// The store table of these tests: two packs (the second sold under a product the store's list
// below lacks), the four store items, and one coin offer of 60 income seconds.
constexpr const char* StoreTable = R"({
  "packs": [
    {"id": 1, "name": "pack.1", "price": 0.99, "amount": 60, "icon": "gems_1", "label": "none",
     "productId": "com.beatwheel.gems.1"},
    {"id": 2, "name": "pack.2", "price": 4.99, "amount": 330, "icon": "gems_2", "badge": true,
     "badgeIcon": "badge_best", "badgeText": "badge.best", "label": "pack.bonus,10",
     "productId": "com.beatwheel.gems.unlisted"}],
  "items": [
    {"id": 1, "name": "store.tap_boost", "premiumPrice": 25, "amount": 40, "icon": "store_tap_boost", "productId": "none"},
    {"id": 2, "name": "store.idle_boost", "premiumPrice": 40, "amount": 41, "icon": "store_idle_boost", "productId": "none"},
    {"id": 3, "name": "store.capacity", "price": 1.99, "amount": 35, "icon": "store_capacity", "productId": "com.beatwheel.capacity"},
    {"id": 4, "name": "store.double_income", "price": 4.99, "amount": 36, "icon": "store_double_income",
     "productId": "com.beatwheel.doubleincome"}],
  "exchange": [{"id": 1, "name": "exchange.1", "premiumPrice": 5, "amount": 60, "icon": "coins_1"}]
})";

class StoreLists : public bwtest::EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        const auto res = dir.path() / "res";
        std::filesystem::create_directories(res / "data");
        std::ofstream(res / "data" / "store.json") << StoreTable;
        std::vector<std::string> roots = engine::Resources::roots();
        roots.insert(roots.begin(), res.string());
        engine::Resources::set_roots(roots);
        StartEconomy();
        ui.navigator->GoToScreen(3);
        world.RunFor(0.5f);
    }
    // The store's sub-page `page` shown and its list laid out.
    void ShowStorePage(int page) {
        ui.store->ShowPage(page);
        world.Steps(2);
    }
    template <class Row>
    Row& RowOf(const engine::Ref<RecyclingListView>& list, int index) {
        auto* row = dynamic_cast<Row*>(list->GetVisibleCell(index));
        if (!row) throw std::runtime_error("row not shown");
        return *row;
    }
    PremiumPackRow& Pack(int index) { return RowOf<PremiumPackRow>(ui.packList->listView, index); }
    StoreItemRow& Item(int index) { return RowOf<StoreItemRow>(ui.storeItemList->listView, index); }
    IncomeTableRow& Offer(int index) { return RowOf<IncomeTableRow>(ui.incomeList->listView, index); }
};

TEST_F(StoreLists, PackPricesReadTheRecordsUntilTheStoresListThenTheStoresOwn) {
    // No prices yet: the start's product list is forgotten and the rows filled again.
    tables->productPrices.Clear();
    PremiumPackList::Instance->RefreshList();
    world.Step();
    EXPECT_EQ(Pack(0).priceText->text(), "$0.99");
    EXPECT_EQ(Pack(1).priceText->text(), "$4.99");

    StoreKit::RequestProductData({"com.beatwheel.gems.1", "com.beatwheel.gems.unlisted"});
    world.Steps(2);
    struct Case {
        int pack;
        const char* price;
    } cases[] = {
        {0, "$0.99"},  // the store's own text for its product
        {1, "$4.99"},  // not in the store's list: the record's price, never an empty label
    };
    for (const Case& c : cases) EXPECT_EQ(Pack(c.pack).priceText->text(), c.price) << c.pack;
    // The store's text replaces the record's where it differs.
    tables->productPrices.Set("com.beatwheel.gems.1", "EUR 1,09");
    PremiumPackList::Instance->RefreshList();
    world.Step();
    EXPECT_EQ(Pack(0).priceText->text(), "EUR 1,09");
    EXPECT_EQ(Pack(1).priceText->text(), "$4.99");
}

TEST_F(StoreLists, APackShowsItsBadgeAndSubLineOrItsNameCentred) {
    EXPECT_FALSE(Pack(0).badge->gameObject()->activeSelf());
    EXPECT_EQ(Pack(0).nameRect->anchoredPosition().y, PremiumPackRow::NameYAlone);
    EXPECT_EQ(Pack(0).nameText->alignment(), engine::TextAnchor::MiddleCenter);
    EXPECT_TRUE(Pack(1).badge->gameObject()->activeSelf());
    EXPECT_EQ(Pack(1).nameRect->anchoredPosition().y, PremiumPackRow::NameYWithSubLine);
    EXPECT_EQ(Pack(1).subLineRect->anchoredPosition().y, PremiumPackRow::SubLineY);
    EXPECT_EQ(Pack(1).nameText->alignment(), engine::TextAnchor::LowerCenter);
}

// The store's two badge texts, in every language, each on one line in its place beside the
// badge's ribbon (a text laid over the ribbon hid its mark and ran past its ends), and no
// smaller when fitted than a readable size (26 units: 15 pixels on a phone 640 wide).
constexpr int ReadableBadgeSize = 26;

TEST_F(StoreLists, EveryBadgeTextFitsInsideItsBadgeInEveryLanguage) {
    PremiumPackRow& row = Pack(1);
    const engine::Rect badge = row.badge->rectTransform()->rect();
    const auto textRect = row.badgeText->rectTransform();
    // The text stands right of the ribbon, clear of the mark in its middle.
    const auto ribbon = row.badge->rectTransform()->GetWorldCorners(), place = textRect->GetWorldCorners();
    ASSERT_GE(place[0].x, ribbon[2].x);
    ASSERT_LE(textRect->rect().height, badge.height);
    for (const char* language : Localization::LanguageNames) {
        Localization::set_language(language);
        for (const char* key : {"badge.popular", "badge.best"}) {
            const std::string text = Localization::Get(key);
            SCOPED_TRACE(std::string(language) + ": " + text);
            ASSERT_NE(text, key);
            engine::TextGenerator laidOut;
            ASSERT_TRUE(laidOut.Populate(text, row.badgeText->GetGenerationSettings(textRect->rect().size())));
            EXPECT_EQ(laidOut.lineCount(), 1);
            EXPECT_EQ(laidOut.characterCountVisible(), laidOut.characterCount());
            EXPECT_LE(laidOut.rectExtents().width, textRect->rect().width + 0.5f);
            EXPECT_GE(laidOut.fontSizeUsedForBestFit(), ReadableBadgeSize);
        }
    }
}

TEST_F(StoreLists, StoreItemsByPosition) {
    GameConfig::set_CapacityLimit(25);
    GameConfig::set_IncomeDoubled(false);
    ShowStorePage(2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(Item(i).premiumMarker->gameObject()->activeSelf()) << i;
        EXPECT_TRUE(Item(i).buyArea->activeSelf()) << i;
    }
    EXPECT_EQ(Item(0).priceText->text(), "25");
    EXPECT_EQ(Item(1).priceText->text(), "40");
    EXPECT_FALSE(Item(2).premiumMarker->gameObject()->activeSelf());
    EXPECT_EQ(Item(2).priceText->text(), "$1.99");
    EXPECT_TRUE(Item(2).buyArea->activeSelf());
    EXPECT_TRUE(Item(3).buyArea->activeSelf());

    // Owned, each hides its buy area at the store's next item request, whichever item it was.
    GameConfig::set_CapacityLimit(StoreItemRow::FullCapacity);
    PlayerProgress::set_PremiumCurrency(0);
    StoreController::BuyStoreItem(0);
    EXPECT_FALSE(Item(2).buyArea->activeSelf());
    EXPECT_TRUE(Item(3).buyArea->activeSelf());
    GameConfig::set_IncomeDoubled(true);
    StoreController::BuyStoreItem(1);
    EXPECT_FALSE(Item(3).buyArea->activeSelf());
    EXPECT_TRUE(Item(0).buyArea->activeSelf());

    // And when filled again.
    StoreItemList::Instance->RefreshList();
    world.Step();
    EXPECT_FALSE(Item(2).buyArea->activeSelf());
    EXPECT_FALSE(Item(3).buyArea->activeSelf());
}

TEST_F(StoreLists, ACoinOfferIsWorthItsSecondsOfIncomeAtLeastOneCoinASecond) {
    struct Case {
        double income;
        const char* amount;
    } cases[] = {{10.5, "630"}, {1.0, "60"}, {0.5, "60"}, {0.0, "60"}};
    ShowStorePage(1);
    tables->itemIncomeMultiplier = 1.0;
    for (const Case& c : cases) {
        tables->itemIncome = c.income;
        Offer(0).SetIndex(0);
        EXPECT_EQ(Offer(0).amountText->text(), c.amount) << c.income;
        EXPECT_EQ(Offer(0).priceText->text(), "5");
    }
}

TEST_F(StoreLists, TheSecondTickRewritesAnOfferOnlyWhenItsShortAmountChanges) {
    ShowStorePage(1);
    tables->itemIncomeMultiplier = 1.0;
    tables->itemIncome = 20000.0;  // 1.20 M
    Offer(0).SetIndex(0);
    ASSERT_EQ(Offer(0).amountText->text(), "1.20M");
    Offer(0).priceText->set_text("marked");
    tables->itemIncome = 20000.01;  // still 1.20 M: nothing written
    Tick();
    EXPECT_EQ(Offer(0).priceText->text(), "marked");
    tables->itemIncome = 21000.0;  // 1.26 M
    Tick();
    EXPECT_EQ(Offer(0).amountText->text(), "1.26M");
    EXPECT_EQ(Offer(0).priceText->text(), "5");
}

TEST_F(StoreLists, ARowFilledAgainKeepsOneListenerThatBuysItsNewIndex) {
    ShowStorePage(1);
    ShowStorePage(2);
    StoreItemRow& row = Item(0);
    row.SetIndex(1);
    row.SetIndex(1);
    EXPECT_EQ(row.buyButton->onClick.listenerCount(), 1);
    EXPECT_EQ(Pack(0).buyButton->onClick.listenerCount(), 1);
    EXPECT_EQ(Offer(0).button->onClick.listenerCount(), 1);
    // Its one listener buys item 1 (the idle boost for 40 premium units).
    PlayerProgress::set_PremiumCurrency(40);
    row.buyButton->onClick.Invoke();
    EXPECT_EQ(PlayerProgress::get_PremiumCurrency(), 0);

    // A coin offer's button opens the exchange confirmation for its own index.
    Offer(0).button->onClick.Invoke();
    EXPECT_TRUE(Showing(ui.store->valueOptions));
    EXPECT_EQ(ui.store->valueOptions->intArgument, 0);
}

}  // namespace
