// The one settings reader of the kit stand-ins: the file, its overrides, and lines it ignores.
#include "kit_fixture.h"

namespace {

using platform::StandInSettings;

class StandInSettingsTest : public bwtest::KitTest {};

TEST_F(StandInSettingsTest, TheFileGivesTrimmedValuesTheLastLineWinsAndOverridesComeFirst) {
    EXPECT_EQ(StandInSettings::Get("store.purchase"), std::nullopt);  // no file yet
    EXPECT_EQ(StandInSettings::Get("store.purchase", "succeed"), "succeed");

    WriteSettings("# the stand-ins\n\n  store.purchase =  fail \r\nads.rewarded=skip\nstore.purchase = cancel\nempty =\n");
    EXPECT_EQ(StandInSettings::Get("store.purchase"), "cancel");
    EXPECT_EQ(StandInSettings::Get("ads.rewarded"), "skip");
    EXPECT_EQ(StandInSettings::Get("empty"), "");  // set, to nothing: the default does not apply
    EXPECT_EQ(StandInSettings::Get("empty", "x"), "");
    EXPECT_EQ(StandInSettings::Get("store"), std::nullopt);  // a name, not a prefix

    StandInSettings::Set("store.purchase", "succeed");
    EXPECT_EQ(StandInSettings::Get("store.purchase"), "succeed");
    StandInSettings::Set("store.purchase", std::nullopt);
    EXPECT_EQ(StandInSettings::Get("store.purchase"), "cancel");
}

TEST_F(StandInSettingsTest, AMalformedLineIsLoggedOnceByItsNumberAloneAndChangesNothing) {
    WriteSettings("analytics.api_key = k1\nsecret-without-equals\n= orphan-value\nads.rewarded = skip\n");
    EXPECT_EQ(StandInSettings::Get("ads.rewarded"), "skip");
    EXPECT_EQ(StandInSettings::Get("analytics.api_key"), "k1");

    const std::vector<std::string> warnings = world.Messages(engine::LogType::Warning);
    ASSERT_EQ(warnings.size(), 2u);  // the second read reports nothing again
    EXPECT_NE(warnings[0].find("line 2 "), std::string::npos);
    EXPECT_NE(warnings[1].find("line 3 "), std::string::npos);
    for (const engine::LogEntry& e : world.log()) {
        EXPECT_EQ(e.message.find("secret-without-equals"), std::string::npos);
        EXPECT_EQ(e.message.find("orphan-value"), std::string::npos);
        EXPECT_EQ(e.message.find("k1"), std::string::npos);
    }
}

}  // namespace
