// The reminders and the notification plug-in, read back from the stand-in's notifications.json:
// what a pause schedules, the repeat units, cancelling by text, renumbering, registration,
// the share sheet and a damaged file.
#include "services/economy_fixture.h"

#include "foundation/localization.h"
#include "foundation/localization_keys.h"
#include "platform/ios/notifications.h"
#include "platform/ios/remote_notifications.h"
#include "services/local_notification_scheduler.h"
#include "services/native/local_notification_bridge.h"
#include "services/native/local_notification_bridge_test.h"
#include "services/native/local_notifications.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

using bwtest::EconomyTest;
using platform::Notifications;
using platform::StandInSettings;

class LocalNotificationsTest : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        Notifications::Reset();
        platform::RemoteNotifications::Reset();
        // Removed after the Reset, so a file left by an earlier test can't be read as this test's
        // state. A missing file is no error for remove.
        std::filesystem::remove(File());
    }
    void TearDown() override {
        Notifications::Reset();
        EconomyTest::TearDown();
    }
    static std::filesystem::path File() {
        return std::filesystem::path(engine::Application::persistentDataPath()) / Notifications::FileName;
    }
    // The file as a fresh process would read it.
    static nlohmann::json ReadBack() {
        // The parse throws on a missing or cut-off file, which fails the test, so call this only
        // once something has been written.
        std::ifstream in(File());
        return nlohmann::json::parse(in);
    }
    // Each scheduled body with its delay from now (within a second) as "body@seconds".
    static std::vector<std::string> Reminders() {
        // The order of the file is kept, so comparing the result with a list also checks the order
        // of scheduling.
        std::vector<std::string> out;
        const std::int64_t now = Notifications::Now();
        const nlohmann::json doc = ReadBack();
        for (const auto& n : doc["scheduled"]) {
            const std::int64_t delay = n["fire_time"].get<std::int64_t>() - now;
            // A second may pass between scheduling and reading, so one is added before cutting to
            // whole minutes: 3599 gives 3600 / 60 * 60 = 3600, and 3600 gives the same. Expected
            // delays therefore have to be multiples of 60. A delay of zero or less is kept as it
            // is, so an overdue reminder stays visible.
            out.push_back(n["body"].get<std::string>() + "@" + std::to_string(delay <= 0 ? delay : (delay + 1) / 60 * 60));
        }
        return out;
    }
    // The economy comes up before the reminder component is created, and one frame runs before a
    // test pauses the world.
    void StartScheduler() {
        StartEconomy();
        scheduler = engine::GameObject::Create<LocalNotificationScheduler>("Reminders")->GetComponent<LocalNotificationScheduler>();
        world.Step();
    }
    engine::Ref<LocalNotificationScheduler> scheduler;
};

TEST_F(LocalNotificationsTest, APauseSchedulesTheRemindersByTheCountdownAndTheOfflineCap) {
    StartScheduler();
    const std::string hour = Localization::Get(L10nKeys::NotifyOneHour);
    const std::string gift = Localization::Get(L10nKeys::NotifyGift);
    const std::string offline = Localization::Get(L10nKeys::NotifyOfflineFull);
    struct Row {
        int countdown;
        double secondsToCap;  // 0: full already; < 0: no income
        std::vector<std::string> expected;
    };
    // The gift reminder waits for the countdown but at least 900 seconds: 899 and 0 both give 900,
    // while 960 stays 960. The offline reminder has a floor of 60, so 30 gives 60. The third row
    // adds 59 because Reminders cuts to minutes: 901 would read as 900 and 61 as 60, the same as
    // in the row before.
    const Row rows[] = {
        {899, 30, {hour + "@3600", gift + "@900", offline + "@60"}},
        {900, 60, {hour + "@3600", gift + "@900", offline + "@60"}},
        {901 + 59, 61 + 59, {hour + "@3600", gift + "@960", offline + "@120"}},
        {0, 0, {hour + "@3600", gift + "@900"}},
        {0, -1, {hour + "@3600", gift + "@900"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.countdown);
        GameClock::set_CountdownSeconds(row.countdown);
        // With an income of 1 the cap is also the number of seconds until it is reached. A
        // negative row sets the income to 0, so the cap can't be reached, and std::max keeps the
        // cap itself from going below 0.
        tables->itemIncome = row.secondsToCap < 0 ? 0.0 : 1.0;
        tables->offlineCap = std::max(0.0, row.secondsToCap);
        // Cleared before each pause, so a row doesn't depend on what the previous pause and resume
        // left behind.
        PlayerProgress::set_HasOfflineEarnings(false);
        world.Pause();
        EXPECT_EQ(Reminders(), row.expected);
        const nlohmann::json doc = ReadBack();
        for (const auto& n : doc["scheduled"]) {
            // A one-off reminder may either lack the repeat field or hold 0 in it; both are
            // accepted.
            EXPECT_FALSE(n.contains("repeat") && n["repeat"] != 0);
            // All the reminders of a pause carry badge 1, unlike the 1, 2, 3 that the bridge's
            // renumbering gives.
            EXPECT_EQ(n["badge"], 1);
            EXPECT_FALSE(n["time_zone"].get<std::string>().empty());
        }
        world.Resume();  // back in the foreground: everything is cancelled
        EXPECT_TRUE(ReadBack()["scheduled"].empty());
        EXPECT_EQ(ReadBack()["badge"], 0);
    }
}

TEST_F(LocalNotificationsTest, WithNotificationsOffAPauseOrAQuitCancelsAllAndSchedulesNothing) {
    StartScheduler();
    // A pending notification and a badge of 3 are put in place first, so the empty list and the 0
    // below prove a cancellation and not just a fresh start.
    _scheduleLocalNotification("left over", 50, 0);
    Notifications::set_ApplicationBadge(3);
    GameConfig::set_NotificationsOn(0);
    world.Pause();
    EXPECT_TRUE(ReadBack()["scheduled"].empty());
    EXPECT_EQ(ReadBack()["badge"], 0);
    world.Resume();
    // The quit handler is called directly, since the world goes on running and the file can be
    // read afterwards.
    scheduler->OnApplicationQuit();
    EXPECT_TRUE(ReadBack()["scheduled"].empty());
    // The same handler with the setting on again shows that the setting is read at each quit, not
    // once at the start.
    GameConfig::set_NotificationsOn(1);
    scheduler->OnApplicationQuit();
    EXPECT_EQ(ReadBack()["scheduled"].size(), 2u);  // no income yet: no offline reminder
}

TEST_F(LocalNotificationsTest, RepeatIndexesGiveTheirUnitsAndOthersLeaveItUnset) {
    struct Row {
        int index;
        std::optional<int> unit;
    };
    // From 1 to 11 the unit is 1 shifted left by the index: 1 gives 2, 7 gives 128, 11 gives 2048.
    // Index 0 gives 0, not 1. The rows -1 and 12 lie just outside the range and must leave the
    // field out altogether.
    const Row rows[] = {{-1, {}}, {0, 0}, {1, 2}, {7, 128}, {8, 256}, {11, 2048}, {12, {}}};
    for (const Row& row : rows) _scheduleLocalNotification(std::to_string(row.index).c_str(), 10, row.index);
    const nlohmann::json list = ReadBack()["scheduled"];
    // Stops the test here on a wrong count, because the loop uses the same index for the list and
    // for the rows.
    ASSERT_EQ(list.size(), std::size(rows));
    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(rows[i].index);
        if (rows[i].unit)
            EXPECT_EQ(list[i]["repeat"], *rows[i].unit);
        else
            EXPECT_FALSE(list[i].contains("repeat"));
    }
}

TEST_F(LocalNotificationsTest, CancellingASharedTextCancelsBothAndRenumbersTheRest) {
    // The shared text sits at places 2 and 4, so cancelling it leaves gaps in the middle and the
    // renumbering has to move both "b" and "c".
    for (const char* body : {"a", "shared", "b", "shared", "c"}) LocalNotificationBridge::ScheduleNotification("t", body, 100, 0);
    EXPECT_TRUE(LocalNotificationBridge::NotificationExists("shared"));
    EXPECT_TRUE(world.Logged(engine::LogType::Log, "the notification is exist "));
    LocalNotificationBridge::CancelNotification("shared");
    EXPECT_FALSE(LocalNotificationBridge::NotificationExists("shared"));
    EXPECT_EQ(LocalNotificationBridge::GetNotificationCount(), 3);
    std::vector<std::pair<std::string, int>> left;
    const nlohmann::json doc = ReadBack();
    for (const auto& n : doc["scheduled"]) left.emplace_back(n["body"], n["badge"]);
    EXPECT_EQ(left, (std::vector<std::pair<std::string, int>>{{"a", 1}, {"b", 2}, {"c", 3}}));
    // The message is logged once for each cancelled notification, hence 2. The count compares
    // whole strings, so a change of wording in the bridge breaks it.
    EXPECT_EQ(std::ranges::count(world.Messages(engine::LogType::Log), "the notification this is canceld is shared"), 2);
}

TEST_F(LocalNotificationsTest, RenumberingAnEmptyListOnlyClearsTheBadge) {
    Notifications::set_ApplicationBadge(4);
    // Counted after the badge is set, so that call isn't mistaken for one made by the renumbering.
    const std::size_t calls = platform::KitLog::CallsOf(Notifications::Kit).size();
    LocalNotificationBridge::RenumberBadges();
    EXPECT_EQ(ReadBack()["badge"], 0);
    EXPECT_TRUE(ReadBack()["scheduled"].empty());
    const auto after = platform::KitLog::CallsOf(Notifications::Kit);
    // Exactly one more call means that nothing was cancelled or scheduled again on the way.
    ASSERT_EQ(after.size(), calls + 1);
    EXPECT_EQ(after.back().call, "badge");
}

TEST_F(LocalNotificationsTest, RegistrationAndTheShareSheetFollowTheSystemVersion) {
    struct Row {
        const char* version;
        bool settings;
        std::string anchor;
    };
    engine::Screen::SetResolution(640, 1136);
    // Versions below 8 register plain types and get no anchor; from 8.0 on there are settings and
    // a 1x1 popover at the screen's centre, 640 / 2 = 320 and 1136 / 2 = 568. The "10.3" row would
    // fail if versions were compared as text, where it sorts before "8.0".
    const Row rows[] = {{"7.1", false, "none"}, {"8.0", true, "popover 320,568 1x1"}, {"10.3", true, "popover 320,568 1x1"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version);
        // Without this the registration of the row before would remain, and the check that only
        // one of the two kinds is present would fail.
        platform::RemoteNotifications::Reset();
        StandInSettings::Set(Notifications::SystemVersionSetting, row.version);
        LocalNotificationBridge::RegisterForNotifications();
        EXPECT_EQ(platform::RemoteNotifications::get_SettingsTypes().has_value(), row.settings);
        if (row.settings) EXPECT_EQ(*platform::RemoteNotifications::get_SettingsTypes(), 7);
        EXPECT_EQ(platform::RemoteNotifications::get_RegisteredTypes().has_value(), !row.settings);
        LocalNotificationBridge::ShareText("I play Beatwheel");
        const auto sheet = Notifications::get_LastShareSheet();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->text, "I play Beatwheel");
        EXPECT_EQ(sheet->excludedTypes.size(), 2u);
        EXPECT_EQ(sheet->anchor, row.anchor);
    }
}

TEST_F(LocalNotificationsTest, ADamagedFileStartsEmptyAndTheDeveloperPanelWorksTheBridge) {
    // An output stream doesn't create folders, so the parent has to exist before the damaged text
    // is written.
    std::filesystem::create_directories(File().parent_path());
    std::ofstream(File()) << "{\"scheduled\": [";
    // Asking for the count has to survive JSON that ends inside an array: the answer is 0, and the
    // error is logged instead of thrown.
    EXPECT_EQ(LocalNotificationBridge::GetNotificationCount(), 0);
    EXPECT_TRUE(world.Logged(engine::LogType::Error, "notifications.json.damaged"));

    auto panel = engine::GameObject::Create<LocalNotificationBridgeTest>("NotificationPanel");
    // The panel's methods are reached by name, so renaming one there means changing these strings
    // too. Scheduling comes first, because the check logs what it finds at that moment.
    for (const char* button : {"ScheduleTestNotification", "CheckTestNotification"}) panel->SendMessage(button);
    EXPECT_TRUE(world.Logged(engine::LogType::Log, "Test notification scheduled"));
    panel->SendMessage("CancelTestNotification");
    panel->SendMessage("CheckTestNotification");
    EXPECT_TRUE(world.Logged(engine::LogType::Log, "Test notification not scheduled"));
    EXPECT_EQ(ReadBack()["scheduled"].size(), 0u);
}

}  // namespace
