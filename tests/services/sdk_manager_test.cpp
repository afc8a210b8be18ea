#include "services/economy_manager.h"
#include "services/sdk_manager.h"

#include "engine/core/application.h"
#include "engine/core/scene.h"
#include "engine/testing/world.h"
#include "foundation/json_node.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using engine::GameObject;
using engine::Ref;

class SdkManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::set_logToFile(false);
        engine::Application::set_persistentDataPath(scratch_.path().string());
        engine::Scenes::Register("SdkManagerTest.Empty", [] {});
    }
    void TearDown() override { engine::Application::ResetForTesting(); }

    std::vector<std::string> AnalyticsLines() const {
        std::ifstream in(scratch_ / SdkManager::AnalyticsFileName);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    bwtest::ScratchDir scratch_;
    engine::testing::World world;
};

TEST_F(SdkManagerTest, TheHubPublishesItselfAndOutlivesLevelLoads) {
    Ref<SdkManager> hub = GameObject::Create("Services")->AddComponent<SdkManager>();
    EXPECT_EQ(SdkManager::Instance, hub);
    world.LoadScene("SdkManagerTest.Empty");
    world.Step();
    EXPECT_TRUE(hub);
    EXPECT_EQ(SdkManager::Instance, hub);
}

TEST_F(SdkManagerTest, AnalyticsEventsReachTheServiceBareOrWithParameters) {
    Ref<SdkManager> hub = GameObject::Create("Services")->AddComponent<SdkManager>();
    hub->LogEvent("song_play", {{"title", "Blue \"Moon\""}});
    hub->LogEvent("restart");
    hub->LogEvent("listened", {{"seconds", "35"}, {"title", "A"}});

    std::vector<std::string> lines = AnalyticsLines();
    ASSERT_EQ(lines.size(), 3u);
    JsonNodePtr first = JsonNode::Parse(lines[0]);
    ASSERT_FALSE(first.IsNull());
    EXPECT_EQ(JsonNode::op_ImplicitToString(first["event"]), "song_play");
    EXPECT_EQ(JsonNode::op_ImplicitToString(first["parameters"]["title"]), "Blue \"Moon\"");
    EXPECT_EQ(lines[1], "{\"event\": \"restart\"}");  // no parameters at all
    JsonNodePtr third = JsonNode::Parse(lines[2]);
    EXPECT_EQ(third["parameters"]->get_Count(), 2);
}

TEST_F(SdkManagerTest, ProductRequestsReturnAtOnceAndAreKept) {
    Ref<SdkManager> hub = GameObject::Create("Services")->AddComponent<SdkManager>();
    hub->RequestProducts({"pack_small", "pack_large"});
    hub->RequestProducts({"gift_box"});
    EXPECT_EQ(hub->get_RequestedProducts(), (std::vector<std::string>{"pack_small", "pack_large", "gift_box"}));
}

// The economy's events, seen from a subscriber.
class TestEconomy : public EconomyManager {
    BW_OBJECT(TestEconomy, EconomyManager)
public:
    void Earn(double amount, CurrencyReason reason) { coinsChanged_.Raise(amount, reason); }
    void Buy(int item) { itemBought_.Raise(item); }
};

TEST_F(SdkManagerTest, TheEconomyPublishesItselfAndItsEvents) {
    Ref<TestEconomy> economy = GameObject::Create("Economy")->AddComponent<TestEconomy>();
    EXPECT_EQ(EconomyManager::Instance, economy);

    std::vector<std::pair<double, CurrencyReason>> seen;
    CoinsChangedHandler onCoins = [&](double amount, CurrencyReason reason) { seen.emplace_back(amount, reason); };
    economy->add_CoinsChanged(onCoins);
    economy->add_CoinsChanged(onCoins);
    economy->Earn(3.0, CurrencyReason::StageTap);
    EXPECT_EQ(seen.size(), 2u);
    economy->remove_CoinsChanged(onCoins);
    economy->Earn(1.0, CurrencyReason::IncomeTick);
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen.back(), std::make_pair(1.0, CurrencyReason::IncomeTick));

    int bought = 0;
    IntCallback onBought = [&](int id) { bought = id; };
    economy->remove_ItemBought(onBought);  // never added: nothing changes
    economy->add_ItemBought(onBought);
    economy->Buy(7);
    EXPECT_EQ(bought, 7);

    // The economy lives with its scene.
    world.LoadScene("SdkManagerTest.Empty");
    world.Step();
    EXPECT_FALSE(EconomyManager::Instance);
}

}  // namespace
