// The analytics, deep-link, offer-wall and attribution stand-ins: what they record (never a
// key's value) and how they answer.
#include "kit_fixture.h"

#include "platform/kits/analytics.h"
#include "platform/kits/deep_links.h"

namespace {

using platform::Analytics;
using platform::Attribution;
using platform::DeepLinks;
using platform::OfferWall;

class ServiceKitsTest : public bwtest::KitTest {};

TEST_F(ServiceKitsTest, AnalyticsRecordsTheSessionKeyAsSetAndEventsBareOrWithParameters) {
    Analytics::StartSession("secret-key");
    Analytics::LogEvent("restart");
    Analytics::LogEvent("song \"A\"", {{"seconds", "35"}, {"title", "A"}});
    // An event logged without parameters has no parameters member at all, not an empty one. Quotes
    // within a name are escaped, so every record stays one line of JSON.
    EXPECT_EQ(Recorded(Analytics::Kit),
              (std::vector<std::string>{R"({"call":"start_session","api_key":"set"})",
                                        R"({"call":"log_event","event":"restart"})",
                                        R"({"call":"log_event","event":"song \"A\"","parameters":{"seconds":"35","title":"A"}})"}));
}

TEST_F(ServiceKitsTest, ADeepLinkSessionReportsTheScriptedLinkOrErrorOnTheNextFrame) {
    struct Row {
        const char* params;
        const char* error;
        DeepLinks::Parameters heard;
        std::string heardError;
    };
    // The second row's text is split at each "&" and then at the first "=", so ref keeps "a=b".
    // "broken" has no equals sign and "=x" no name, and both are dropped. In the third row the
    // error wins: the callback gets it with no parameters, although a good link is set.
    const Row rows[] = {
        {nullptr, nullptr, {}, ""},
        {"campaign=spring&ref=a=b&broken&=x", nullptr, {{"campaign", "spring"}, {"ref", "a=b"}}, ""},
        {"campaign=spring", "no network", {}, "no network"},
    };
    for (const Row& row : rows) {
        // Clears the settings of the row before, since a row sets only those it names.
        ResetKits();
        if (row.params) platform::StandInSettings::Set(DeepLinks::ParamsSetting, row.params);
        if (row.error) platform::StandInSettings::Set(DeepLinks::ErrorSetting, row.error);
        int calls = 0;
        DeepLinks::Parameters heard;
        std::string heardError;
        // The callback writes to locals of this pass by reference, so it must be answered by the
        // step below, before they go.
        DeepLinks::InitSession(DeepLinks::SessionCallback(owner.get(), [&](const DeepLinks::Parameters& p, const std::string& e) {
            ++calls;
            heard = p;
            heardError = e;
        }));
        EXPECT_EQ(calls, 0);
        world.Step();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(heard, row.heard);
        EXPECT_EQ(heardError, row.heardError);
    }
    // The log belongs to the world and outlives the resets, so this counts all three rows. The
    // first and third add nothing.
    EXPECT_EQ(world.CountLogs(engine::LogType::Warning), 2);  // "broken" and "=x"
}

TEST_F(ServiceKitsTest, TheOfferWallConnectsWithBothValuesAndReportsActionsOnlyOnceConnected) {
    std::vector<std::string> heard;
    OfferWall::Connected().Add(owner.get(), [&] { heard.push_back("connected"); });
    OfferWall::ConnectFailed().Add(owner.get(), [&](const std::string&) { heard.push_back("connect failed"); });
    OfferWall::ActionCompleted().Add(owner.get(), [&](const std::string& id) { heard.push_back("action " + id); });

    // One value is empty, so the connect is answered with a failure on the next frame. The action
    // that follows it is refused and raises no event.
    OfferWall::Connect("app-7", "", {{"auto", true}});
    OfferWall::ActionComplete("bonus");
    world.Step();
    // An option is a bool or a text. Both are recorded as text, each under its name with "option."
    // before it.
    OfferWall::Connect("app-7", "s3cret", {{"auto", true}, {"store", std::string("app_store")}});
    world.Step();
    // The same action as before is accepted now, because the step above has delivered the
    // connection.
    OfferWall::ActionComplete("bonus");
    world.Step();
    EXPECT_EQ(heard, (std::vector<std::string>{"connect failed", "connected", "action bonus"}));
    const std::vector<std::string> lines = Recorded(OfferWall::Kit);
    // Every call leaves a line, the refused one included: failed connect, refused action, connect,
    // action.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], R"({"call":"action_complete","action":"bonus","result":"refused"})");
    EXPECT_EQ(lines[2], R"({"call":"connect","app_id":"set","secret_key":"set","option.auto":"true","option.store":"app_store"})");
}

TEST_F(ServiceKitsTest, AttributionMeasuresASessionOnlyWhenSetUpWithBothValues) {
    std::vector<std::string> heard;
    Attribution::SessionMeasured().Add(owner.get(), [&] { heard.push_back("measured"); });
    Attribution::SessionFailed().Add(owner.get(), [&](const std::string&) { heard.push_back("failed"); });
    // Both measurements wait for the same frame, with a complete Init between them. The first must
    // still fail, so its outcome is decided by the values held when it is asked for, and the
    // answers keep the order of the calls.
    Attribution::Init("adv-1", "");
    Attribution::MeasureSession();
    Attribution::Init("adv-1", "conv-2");
    Attribution::MeasureSession();
    world.Step();
    EXPECT_EQ(heard, (std::vector<std::string>{"failed", "measured"}));
    // The third line is the second Init, as the measurement before it has a line of its own.
    EXPECT_EQ(Recorded(Attribution::Kit)[2], R"({"call":"init","advertiser_id":"set","conversion_key":"set"})");
}

}  // namespace
