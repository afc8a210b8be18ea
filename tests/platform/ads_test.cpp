// The ad client's stand-in: requests recorded in the data folder, answers on the next frame,
// success or failure chosen by the settings file or an override.
#include "platform/kits/ads.h"

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/testing/world.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::set_persistentDataPath(dir.path().string());
        platform::Ads::Reset();
        platform::Ads::InterstitialShown().Add(owner.get(), [this](const std::string& l) { answers.push_back("shown " + l); });
        platform::Ads::InterstitialHidden().Add(owner.get(), [this](const std::string& l) { answers.push_back("hidden " + l); });
        platform::Ads::InterstitialFailed().Add(owner.get(), [this](const std::string& l) { answers.push_back("failed " + l); });
    }
    void TearDown() override {
        platform::Ads::Reset();
        engine::Application::ResetForTesting();
    }
    std::string Recorded() const {
        std::ifstream in(dir / platform::Ads::RecordFileName);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    engine::testing::World world;
    bwtest::ScratchDir dir;
    engine::Ref<engine::GameObject> owner = engine::GameObject::Create("Listener");
    std::vector<std::string> answers;
};

TEST_F(AdsTest, AnInterstitialIsRecordedAndAnsweredOnTheNextFrame) {
    platform::Ads::ShowInterstitial("Main \"Menu\"");
    EXPECT_TRUE(answers.empty());  // returns at once
    world.Step();
    EXPECT_EQ(answers, (std::vector<std::string>{"shown Main \"Menu\"", "hidden Main \"Menu\""}));
    ASSERT_EQ(platform::Ads::get_Requests().size(), 1u);
    EXPECT_EQ(platform::Ads::get_Requests()[0].request, "show_interstitial");
    EXPECT_EQ(Recorded(), "{\"request\": \"show_interstitial\", \"location\": \"Main \\\"Menu\\\"\", \"result\": \"shown\"}\n");
}

TEST_F(AdsTest, TheSettingsFileOrAnOverrideMakesInterstitialsFail) {
    std::ofstream(dir / platform::Ads::SettingsFileName) << "# stand-ins\n  ads.interstitial =  fail \nother = 1\n";
    platform::Ads::ShowInterstitial("A");
    world.Step();
    EXPECT_EQ(answers, std::vector<std::string>{"failed A"});
    EXPECT_FALSE(platform::Ads::get_Requests().back().succeeded);

    platform::Ads::SetSetting(platform::Ads::InterstitialSetting, "succeed");
    platform::Ads::ShowInterstitial("B");
    platform::Ads::SetSetting(platform::Ads::InterstitialSetting, std::nullopt);
    platform::Ads::FetchInterstitial("C");  // the file again
    world.Step();
    EXPECT_EQ(answers, (std::vector<std::string>{"failed A", "shown B", "hidden B"}));
    EXPECT_FALSE(platform::Ads::get_Requests().back().succeeded);
    EXPECT_NE(Recorded().find("{\"request\": \"fetch_interstitial\", \"location\": \"C\", \"result\": \"failed\"}"),
              std::string::npos);
}

}  // namespace
