// The ad networks' stand-in: interstitials of the partner network and the mediation network's
// rewarded videos with their one result slot, answered on the next frame.
#include "kit_fixture.h"

namespace {

using platform::Ads;

// One list takes the answers of all three events, so a test checks their order across events as
// well as their text.
class AdsTest : public bwtest::KitTest {
protected:
    void SetUp() override {
        // The base set-up comes first: it points the data path at the scratch folder and resets
        // the kits, so the handlers below are added to kits in their starting state.
        KitTest::SetUp();
        Ads::InterstitialShown().Add(owner.get(), [this](const std::string& l) { answers.push_back("shown " + l); });
        Ads::InterstitialHidden().Add(owner.get(), [this](const std::string& l) { answers.push_back("hidden " + l); });
        Ads::InterstitialFailed().Add(owner.get(), [this](const std::string& l) { answers.push_back("failed " + l); });
    }
    std::vector<std::string> answers;
};

TEST_F(AdsTest, AnInterstitialIsRecordedAndAnsweredOnTheNextFrame) {
    // The quotes in the location test the escaping: the events carry the text as given, while the
    // record file holds each inner quote with a backslash before it.
    Ads::ShowInterstitial("Main \"Menu\"");
    EXPECT_TRUE(answers.empty());  // returns at once
    world.Step();
    EXPECT_EQ(answers, (std::vector<std::string>{"shown Main \"Menu\"", "hidden Main \"Menu\""}));
    EXPECT_EQ(Recorded(Ads::Kit),
              std::vector<std::string>{R"({"call":"show_interstitial","location":"Main \"Menu\"","result":"shown"})"});
}

TEST_F(AdsTest, TheSettingMakesInterstitialsFail) {
    WriteSettings("ads.interstitial = fail\n");
    Ads::FetchInterstitial("A");
    Ads::ShowInterstitial("A");
    // The setting changes while A's answer is still waiting for the frame. A is expected to fail
    // all the same, so an outcome is fixed by the show call, not when the answer is delivered.
    platform::StandInSettings::Set(Ads::InterstitialSetting, "succeed");
    Ads::ShowInterstitial("B");
    world.Step();
    EXPECT_EQ(answers, (std::vector<std::string>{"failed A", "shown B", "hidden B"}));
    EXPECT_EQ(platform::KitLog::Calls()[0].Field("result"), "failed");
}

TEST_F(AdsTest, ARewardedVideoIsReadyOnceFetchedAndReportsByTheSetting) {
    struct Row {
        const char* setting;  // nullptr: unset
        bool fetch;
        bool ready;
        bool watched;
    };
    // An unknown word such as "bogus" must act like an unset setting. The row without a fetch is
    // not ready, and showing it still has to answer, with false.
    const Row rows[] = {
        {nullptr, true, true, true},        {"complete", true, true, true}, {"skip", true, true, false},
        {"unavailable", true, false, false}, {nullptr, false, false, false}, {"bogus", true, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.setting ? row.setting : "(unset)");
        // A tag fetched for one row must not count as ready in the next, or the row without a
        // fetch would prove nothing.
        ResetKits();
        if (row.setting) platform::StandInSettings::Set(Ads::RewardedSetting, row.setting);
        // The callback holds this by reference, so its answer has to come in the step below,
        // within the same pass of the loop.
        std::vector<bool> results;
        Ads::SetRewardedVideoResult(Ads::RewardedResult(owner.get(), [&results](bool watched) { results.push_back(watched); }));
        if (row.fetch) Ads::FetchRewardedVideo("tag");
        EXPECT_EQ(Ads::IsRewardedVideoReady("tag"), row.ready);
        EXPECT_FALSE(Ads::IsRewardedVideoReady("other tag"));
        Ads::ShowRewardedVideo("tag");
        EXPECT_TRUE(results.empty());
        world.Step();
        // The comparison is with a list of one, so a second report would fail the test as surely
        // as none.
        EXPECT_EQ(results, std::vector<bool>{row.watched});
    }
}

TEST_F(AdsTest, TheLastRegistrationWinsAndAGoneOwnerHearsNothing) {
    Ads::FetchRewardedVideo("tag");
    std::vector<std::string> heard;
    Ads::SetRewardedVideoResult(Ads::RewardedResult(owner.get(), [&heard](bool) { heard.push_back("first"); }));
    auto second = engine::GameObject::Create("Second");
    // There is a single result slot: this registration replaces the first even though that owner
    // is still alive.
    Ads::SetRewardedVideoResult(Ads::RewardedResult(second.get(), [&heard](bool) { heard.push_back("second"); }));
    Ads::ShowRewardedVideo("tag");
    world.Step();
    EXPECT_EQ(heard, std::vector<std::string>{"second"});

    Ads::ShowRewardedVideo("tag");
    // The owner goes between the show and its answer. The list must stay at the one entry from the
    // first show.
    engine::Object::DestroyImmediate(second);
    world.Step();
    EXPECT_EQ(heard, std::vector<std::string>{"second"});
}

TEST_F(AdsTest, TheStartRecordsWhetherThePublisherIdIsSetNeverItsValue) {
    Ads::Start("pub-1234", 0);
    Ads::Start("", 0);
    EXPECT_EQ(Recorded(Ads::Kit), (std::vector<std::string>{R"({"call":"start","publisher_id":"set","flags":"0"})",
                                                            R"({"call":"start","publisher_id":"empty","flags":"0"})"}));
}

}  // namespace
