// The backend stand-in: its object file, the two query conditions, finds that complete after
// their frames or fail by setting, and what it records.
#include "kit_fixture.h"

#include "platform/ios/remote_notifications.h"
#include "platform/kits/backend.h"

namespace {

using engine::LogType;
using platform::Backend;
using platform::BackendQuery;

class BackendTest : public bwtest::KitTest {
protected:
    void WriteObjects(std::string_view text) const {
        // The stream is a temporary that closes at the end of this statement, so the whole text is
        // on disk before a find reads it.
        std::ofstream(dir / Backend::ObjectsFileName, std::ios::binary) << text;
    }
    static std::vector<std::string> Titles(const std::vector<platform::BackendObject>& objects) {
        std::vector<std::string> titles;
        // An object without a title is listed as "?", so one that was wrongly found shows up in
        // the comparison instead of vanishing from it.
        for (const auto& o : objects) titles.push_back(o.Get("title").value_or("?"));
        return titles;
    }
};

TEST_F(BackendTest, AFindCompletesAfterItsFramesWithTheObjectsOfBothConditionsInFileOrder) {
    // Each entry tests one condition: A and C have a title and the right country, the second has
    // no title, B is from another country, the text entry is no object, and D belongs to another
    // class.
    WriteObjects(R"({"classes": {"Song": [
        {"title": "A", "country": "US"}, {"country": "US"}, {"title": "B", "country": "DE"},
        {"title": "C", "country": "US", "plays": 3, "tags": ["x"]}, "not an object"],
        "Other": [{"title": "D", "country": "US"}]}})");
    // Unset means one frame, and "soon", which is no number, falls back to the same one frame with
    // a warning. With "0" the find is complete as soon as the call returns.
    const struct {
        std::optional<std::string> setting;
        int frames;
    } cases[] = {{std::nullopt, 1}, {"0", 0}, {"3", 3}, {"soon", 1}};
    for (const auto& c : cases) {
        platform::StandInSettings::Set(Backend::FindFramesSetting, c.setting);
        auto task = BackendQuery("Song").WhereExists("title").WhereEqualTo("country", "US").FindAsync();
        // With zero frames this loop never runs, so the task must already be complete at the
        // assertion after it.
        for (int frame = 0; frame < c.frames; ++frame) {
            EXPECT_FALSE(task->IsCompleted()) << c.frames << " at " << frame;
            EXPECT_TRUE(task->Result().empty());
            world.Step();
        }
        ASSERT_TRUE(task->IsCompleted()) << c.frames;
        EXPECT_FALSE(task->IsFaulted());
        EXPECT_EQ(Titles(task->Result()), (std::vector<std::string>{"A", "C"})) << c.frames;
        // Only text members are fields.
        EXPECT_EQ(task->Result()[1].fields.size(), 2u);
    }
    EXPECT_TRUE(world.Logged(LogType::Warning, "backend.find_frames takes a whole number"));
    EXPECT_TRUE(world.Logged(LogType::Error, "holds an entry that is no object"));
    // The first line comes from the case with the setting unset. Both conditions appear in it, the
    // equality joined as field=value.
    EXPECT_EQ(Recorded(Backend::Kit).front(),
              R"({"call":"find","class":"Song","exists":"title","equals":"country=US","result":"found"})");
}

TEST_F(BackendTest, AFailingFindCompletesFaultedWithoutObjects) {
    WriteObjects(R"({"classes": {"Song": [{"title": "A"}]}})");
    platform::StandInSettings::Set(Backend::FindSetting, "fail");
    auto task = BackendQuery("Song").FindAsync();
    EXPECT_FALSE(task->IsFaulted());  // not before it completes
    world.Step();
    EXPECT_TRUE(task->IsFaulted());
    EXPECT_FALSE(task->Error().empty());
    EXPECT_TRUE(task->Result().empty());
}

TEST_F(BackendTest, AMissingOrBrokenFileIsAnEmptyStoreLoggedOncePerRun) {
    // No objects file is written here. Two finds may leave only one plain log line, since an
    // absent file is no error.
    for (int i = 0; i < 2; ++i) {
        auto task = BackendQuery("Song").FindAsync();
        world.Step();
        EXPECT_TRUE(task->Result().empty());
    }
    EXPECT_EQ(world.CountLogs(LogType::Log), 1);
    // The texts are broken in three ways: classes is a list, the text is no JSON, and a class
    // holds an object where a list belongs.
    for (const char* broken : {"{\"classes\": [1, 2]}", "not json", "{\"classes\": {\"Song\": {\"title\": \"A\"}}}"}) {
        WriteObjects(broken);
        auto task = BackendQuery("Song").FindAsync();
        world.Step();
        EXPECT_TRUE(task->Result().empty()) << broken;
        EXPECT_FALSE(task->IsFaulted()) << broken;
        // A second find on the same broken text must log nothing more. Six finds over the three
        // texts therefore give only the two errors counted below.
        BackendQuery("Song").FindAsync();
    }
    EXPECT_EQ(world.CountLogs(LogType::Error), 2);  // the first two are one fault: not an objects document
}

TEST_F(BackendTest, TheInstallationSaveAndTheNotificationRegistrationAreRecordedAndNothingIsSent) {
    Backend::SaveInstallation();
    platform::RemoteNotifications::RegisterForRemoteNotificationTypes(7);
    // Each kit has a record file of its own, so both lists can be compared whole, with no line of
    // the other kit between.
    EXPECT_EQ(Recorded(Backend::Kit), std::vector<std::string>{R"({"call":"save_installation"})"});
    EXPECT_EQ(Recorded(platform::RemoteNotifications::Kit),
              std::vector<std::string>{R"({"call":"register_remote","types":"7"})"});
    EXPECT_EQ(platform::RemoteNotifications::get_RegisteredTypes(), 7);
}

}  // namespace
